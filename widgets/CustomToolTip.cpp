/*
 * Draws a balloon-shaped tooltip window whose pointer tip lands on a target point, and decides
 * when it appears and goes. Every request, whether from ShowAtControl, ShowAtPoint or a relayed
 * mouse move, goes through ArmShowTimer, which stores the text and target and restarts a
 * single-shot timer. When that timer fires, ShowBalloon sizes the window from BodySize, masks it
 * with Shape and places it. paintEvent uses the same BodySize, TextRect and Shape, so the geometry
 * and the painting agree while m_text, m_icon and the font stay unchanged. In tracking mode a
 * repeating timer hides the balloon once the cursor is off the target.
 */
#include "widgets/CustomToolTip.h"
#include "widgets/ControlName.h"

#include "widgets/ResourceImage.h"
#include "widgets/SystemColors.h"

#include <QApplication>
#include <QCursor>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// The pointer hangs 25 px below the body; its tip is 12 px from the right edge.
const int kPointerDepth = 25;
const int kTipFromRight = 12;
// The pointer spans kPointerDepth from its base, 10 px inside the body, to its tip: 15 + 10 = 25.
const int kTipBelowBody = 15;

// What stays of the region when every pixel within the distance of its edge
// is taken away.
QRegion Eroded(const QRegion& region, int distance)
{
    // A pixel survives only if the pixels the distance away to its left, right, top and bottom are
    // also in the region, so a straight edge loses its outer distance pixels.
    return region & region.translated(distance, 0) & region.translated(-distance, 0)
        & region.translated(0, distance) & region.translated(0, -distance);
}

} // namespace

CCustomToolTip::CCustomToolTip()
{
    // Every ArmShowTimer restarts this timer, so several requests within kShowDelayMs show only
    // the last one.
    m_showTimer.setSingleShot(true);
    m_showTimer.setInterval(kShowDelayMs);
    connect(&m_showTimer, &QTimer::timeout, this, &CCustomToolTip::ShowBalloon);
    // Unlike the show timer, this one repeats until HideIfMouseLeft stops it.
    m_leaveTimer.setInterval(kLeaveCheckMs);
    connect(&m_leaveTimer, &QTimer::timeout, this, &CCustomToolTip::HideIfMouseLeft);
}

bool CCustomToolTip::Create(QWidget* owner, Mode mode)
{
    setParent(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFont(QApplication::font());
    // m_owner reads as null once the owner is deleted, and ShowAtControl then returns false.
    m_owner = owner;
    m_mode = mode;
    hide();
    return true;
}

void CCustomToolTip::SetIcon(int iconId)
{
    SetIcon(ResourceImage::Icon(iconId));
}

void CCustomToolTip::SetIcon(const QPixmap& icon)
{
    // In tracking mode the icon comes instead from the AddTool entry under the mouse.
    if (m_mode != Manual)
        return;
    m_icon = icon;
    update();
}

bool CCustomToolTip::ShowAtControl(const QString& text, int controlId)
{
    if (m_mode != Manual || !m_owner)
        return false;
    // The control is looked up by object name; with no match nothing is armed.
    const QWidget* control = m_owner->findChild<QWidget*>(ControlName(controlId));
    if (!control)
        return false;
    const QRect area(control->mapToGlobal(QPoint(0, 0)), control->size());
    const int right = area.left() + area.width();
    const int bottom = area.top() + area.height();
    // The target is the control's centre: at global (100, 50) with size 80×20, right is 180,
    // bottom 70, and the target is (140, 60).
    ArmShowTimer(text, QPoint(right - area.width() / 2, bottom - area.height() / 2));
    return true;
}

bool CCustomToolTip::ShowAtPoint(const QString& text, std::optional<QPoint> point)
{
    if (m_mode != Tracking)
        return false;
    // The cursor position is read now, not when the timer fires.
    ArmShowTimer(text, point.value_or(QCursor::pos()));
    return true;
}

void CCustomToolTip::RelayEvent(QObject* target, QEvent* event)
{
    switch (event->type()) {
    // A balloon about a window goes with it, also one still waiting to show.
    case QEvent::Hide:
    case QEvent::Close:
        // Only the owner's own events count, and stopping the timer keeps a pending balloon from
        // appearing later.
        if (target == m_owner) {
            m_showTimer.stop();
            hide();
        }
        break;
    case QEvent::MouseButtonPress: {
        const Qt::MouseButton button = static_cast<QMouseEvent*>(event)->button();
        if (button == Qt::LeftButton || button == Qt::RightButton || button == Qt::MiddleButton)
            hide();
        break;
    }
    case QEvent::NonClientAreaMouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            hide();
        break;
    case QEvent::MouseMove: {
        if (m_mode != Tracking)
            break;
        const QPoint mouse = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
        // The comparison is exact, so a visible balloon hides on a one-pixel move and is then
        // re-armed for the new position.
        if (isVisible() && mouse != m_target)
            hide();
        // Walks from the widget that got the event up through its parents, so a child of a
        // registered window shows that window's text; the nearest registered ancestor wins.
        for (auto* window = qobject_cast<QWidget*>(target); window; window = window->parentWidget()) {
            const auto tool = m_tools.constFind(window);
            if (tool != m_tools.constEnd()) {
                m_icon = tool->icon;
                // ShowAtPoint restarts the show timer on every move, so the balloon appears only
                // once the mouse rests for kShowDelayMs.
                ShowAtPoint(tool->text, mouse);
                break;
            }
        }
        break;
    }
    default:
        break;
    }
}

void CCustomToolTip::AddTool(QWidget* window, const QString& text, const QPixmap& icon)
{
    // A window added again replaces its entry.
    if (m_mode == Tracking && window)
        m_tools.insert(window, TipToolInfo{text, icon});
}

QSize CCustomToolTip::BodySize() const
{
    const QRect text = fontMetrics().boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, m_text);
    // The text gets 12 px on each side and 10 px above and below: text 100×16 with a 16×16 icon
    // gives 124 + 21 = 145 by 36.
    int width = text.width() + 24;
    int height = text.height() + 20;
    if (!m_icon.isNull()) {
        width += m_icon.width() + 5;
        height = qMax(height, m_icon.height());
    }
    return QSize(width, height);
}

QRect CCustomToolTip::TextRect() const
{
    const QRect text = fontMetrics().boundingRect(QRect(), Qt::AlignLeft | Qt::AlignTop, m_text);
    // Matches BodySize's padding and the 5 px icon gap, with the icon painted at (12, 10).
    const int left = m_icon.isNull() ? 12 : 12 + m_icon.width() + 5;
    return QRect(left, 10, text.width(), text.height());
}

QRegion CCustomToolTip::Shape() const
{
    const QSize body = BodySize();
    const int w = body.width();
    const int h = body.height();
    QPainterPath rounded;
    rounded.addRoundedRect(QRectF(0, 0, w, h), 6, 5);
    // The triangle's base lies 10 px inside the body, so the union is one piece.
    const QPolygon pointer({QPoint(w - kTipFromRight, h - 10), QPoint(w - kTipFromRight, h + kTipBelowBody),
        QPoint(w - 37, h - 10)});
    return QRegion(rounded.toFillPolygon().toPolygon()) | QRegion(pointer);
}

void CCustomToolTip::ArmShowTimer(const QString& text, QPoint target)
{
    m_text = text;
    // The text is painted, so assistive technology learns it from the name.
    setAccessibleName(text);
    m_target = target;
    m_showTimer.start();
}

void CCustomToolTip::ShowBalloon()
{
    const QSize body = BodySize();
    // The extra kPointerDepth height holds the pointer below the body.
    resize(body.width(), body.height() + kPointerDepth);
    // Pixels outside the rounded body and the pointer are not part of the window.
    setMask(Shape());
    // Puts the pointer tip, at (w - 12, h + 15) in the balloon, onto the target: x = target.x - w
    // + 12, y = target.y - h - 15.
    move(m_target.x() - body.width() + kTipFromRight, m_target.y() - (body.height() + kPointerDepth) + 10);
    show();
    update();
    if (m_mode == Tracking)
        m_leaveTimer.start();
}

void CCustomToolTip::HideIfMouseLeft()
{
    // The test is exact equality; any other cursor position hides the balloon and stops the
    // checks.
    if (QCursor::pos() == m_target)
        return;
    hide();
    m_leaveTimer.stop();
}

void CCustomToolTip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRegion shape = Shape();
    const QColor light = SystemColors::ThreeDLight(palette());
    // Filled, framed 2 px in the text colour, then 1 px in the fill colour on the very edge.
    painter.setClipRegion(shape);
    // The net result is a light fill and a light outer pixel, with the ring between one and two
    // pixels from the edge left in the text colour.
    painter.fillRect(rect(), palette().color(QPalette::WindowText));
    painter.setClipRegion(Eroded(shape, 2));
    painter.fillRect(rect(), light);
    painter.setClipRegion(shape - Eroded(shape, 1));
    painter.fillRect(rect(), light);
    painter.setClipping(false);

    if (!m_icon.isNull())
        painter.drawPixmap(12, 10, m_icon);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(TextRect(), Qt::AlignLeft | Qt::AlignTop, m_text);
}
