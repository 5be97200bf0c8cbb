#pragma once
#include <QColor>
#include <QObject>

// The program's two looks. The default look paints with the colours the windows
// were designed with; the high-contrast look keeps their hues and moves their
// lightness until every painted text reaches the WCAG AA ratio of 4.5:1 against
// what it is painted on. Windows that paint fixed colours ask Readable() for
// them and repaint when the look changes.
class ContrastLook : public QObject {
    Q_OBJECT

public:
    static constexpr double kMinimumRatio = 4.5;

    static ContrastLook& Instance();

    bool IsHighContrast() const { return m_high; }
    void SetHighContrast(bool on);

    // The WCAG contrast ratio of two opaque colours, 1 to 21.
    static double Ratio(const QColor& first, const QColor& second);
    // The colour with its hue and saturation, its lightness moved away from the
    // other colour's just far enough to reach the ratio (or as far as it goes).
    static QColor Readable(const QColor& colour, const QColor& against, double ratio = kMinimumRatio);
    // In the high-contrast look Readable(colour, against), else the colour as it is.
    QColor Painted(const QColor& colour, const QColor& against) const;

    // Whether the desktop asks for high contrast: a GTK theme named for it
    // ("HighContrast", "HighContrastInverse"), as GNOME and its relatives set.
    static bool DesktopAsksForHighContrast();

signals:
    void Changed(bool highContrast);

private:
    ContrastLook() = default;

    bool m_high = false;
};
