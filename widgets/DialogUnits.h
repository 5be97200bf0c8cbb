#pragma once
#include <QFont>
#include <QRect>

// Turns a dialog layout given in dialog units into pixels for the dialog's font:
// a horizontal unit is a quarter of the font's average character width, a
// vertical unit an eighth of its height, as the dialog templates were drawn.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);

    // The dialogs' font, "MS Shell Dlg" 8 points, or what the system offers for it.
    static QFont DialogFont();

    int x(int units) const;
    int y(int units) const;
    QRect rect(int left, int top, int width, int height) const;
    QSize size(int width, int height) const;

private:
    double m_averageCharWidth;
    int m_charHeight;
};
