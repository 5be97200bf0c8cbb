#pragma once
#include <QDialog>

// The program's about box: its icon, name and version, and OK.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    static constexpr int kTemplateId = 100;
    static constexpr int kApplicationIcon = 128;

    explicit CAboutDlg(QWidget* parent = nullptr);

    // The second line: the program's name and version.
    static QString VersionLine();
};
