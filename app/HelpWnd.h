#pragma once
#include <QTextBrowser>

// The program's own help window, titled "ZARV_HELP": it shows an HTML document of
// the installation folder and follows its links inside the window only, so a help
// page never makes the station start another program.
class CHelpWnd : public QTextBrowser {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("ZARV_HELP");
    // Where the help's Chinese part begins.
    static inline const QString kChineseAnchor = QStringLiteral("zh");

    explicit CHelpWnd(QWidget* parent = nullptr);

    // Loads the document, at its Chinese part in the Chinese interface; a missing
    // file is shown as a page that says so.
    void Open(const QString& path);
};
