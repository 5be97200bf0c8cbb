/*
 * Builds a fixed-size about box whose controls are placed in dialog units measured from the dialog
 * font, so the whole layout scales with that font; the second line of text comes from VersionLine,
 * and OK accepts the dialog.
 */
#include "app/AboutDlg.h"

#include "widgets/DialogUnits.h"
#include "widgets/ControlName.h"
#include "widgets/ResourceImage.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(ControlName(kTemplateId));
    setWindowTitle(QStringLiteral("About ZARV"));
    setFont(DialogUnits::DialogFont());
    // Made after setFont so its conversions use the dialog font; the fixed size and every
    // rectangle below go through it.
    const DialogUnits units(font());
    setFixedSize(units.size(228, 62));

    auto* icon = new QLabel(this);
    icon->setGeometry(units.rect(14, 14, 20, 20));
    icon->setPixmap(ResourceImage::Icon(kApplicationIcon));
    icon->setScaledContents(true);

    auto* name = new QLabel(QStringLiteral("ZARV_Download_Plarform"), this);
    name->setTextFormat(Qt::PlainText);
    name->setGeometry(units.rect(42, 14, 114, 8));

    auto* version = new QLabel(VersionLine(), this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(units.rect(41, 26, 187, 8));

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("id1"));
    ok->setGeometry(units.rect(171, 41, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

QString CAboutDlg::VersionLine()
{
    return QStringLiteral("ZARV_UI Version " ZARV_PROGRAM_VERSION);
}
