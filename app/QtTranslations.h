#pragma once

class QObject;

// Qt's own texts (the file dialogs, the context menus of edits) in the language of
// the interface, from the translations Qt ships; English needs none. The
// translations go with their owner.
void InstallQtTranslations(QObject& owner);
