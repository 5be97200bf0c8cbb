/*
 * Loads Qt's qtbase catalogue for Chinese (China) from Qt's translation directory and installs it
 * for the whole application; when it cannot be loaded, only a warning is logged. The translator is
 * a child of the owner and goes when the owner is deleted.
 */
#include "app/QtTranslations.h"

#include "common/BilingualText.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void InstallQtTranslations(QObject& owner)
{
    if (InterfaceIsEnglish())
        return;
    auto* texts = new QTranslator(&owner);
    if (texts->load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                    QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(texts);
    else
        qWarning("Qt's Chinese translations are not installed; standard dialogs stay in English");
}
