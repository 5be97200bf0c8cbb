/*
 * Builds a bar that cannot be moved or floated, holding a caption and the recent list; the caption
 * also serves as the list's accessible name and as its buddy for keyboard access.
 */
#include "app/RecentPackageBand.h"

#include "widgets/ControlName.h"
#include "widgets/CustomComboBox.h"

#include <QLabel>

RecentPackageBand::RecentPackageBand(const QString& label, QWidget* parent)
    : QToolBar(parent)
{
    setObjectName(QStringLiteral("RecentBand"));
    setMovable(false);
    setFloatable(false);
    auto* title = new QLabel(label, this);
    m_recentList = new CCustomComboBox(this);
    m_recentList->setObjectName(ControlName(kRecentListId));
    m_recentList->SetTextFormat(CCustomComboBox::FormatLeft);
    m_listFont.CreateFont(QStringLiteral("Consolas"), -14, 700);
    m_recentList->setFont(m_listFont.GetFont());
    // Added in this order so that image index 0 is the package picture and 1 the GPS image, which
    // is the kind AddRecentPackage receives.
    m_recentList->AddImage(kPackagePicture);
    m_recentList->AddImage(kImagePicture);
    m_recentList->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_recentList->setAccessibleName(label);
    title->setBuddy(m_recentList);
    addWidget(title);
    addWidget(m_recentList);
}

void RecentPackageBand::AddRecentPackage(const QString& text, int kind)
{
    // Each entry goes in at index 0 and is selected; the same text added twice appears twice.
    m_recentList->insertItem(0, text);
    m_recentList->SetItemImage(0, kind);
    m_recentList->setCurrentIndex(0);
}
