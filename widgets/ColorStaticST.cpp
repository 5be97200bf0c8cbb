/*
 * A label that paints its own background and text, each in a set colour or in a two-phase blink.
 * An invalid (unset) colour falls back to the palette's button text or button face. The text blink
 * and the background blink share one timer: Tick flips the phase of each active blink, repaints,
 * and when any active blink has just turned on, posts a notify event to the receiver given to
 * EnableNotify. paintEvent reads the current colours each time, so every setter only needs
 * update().
 */
#include "widgets/ColorStaticST.h"

#include "widgets/ControlNotifyEvent.h"
#include "widgets/SystemColors.h"

#include <QCoreApplication>
#include <QPainter>

CColorStaticST::CColorStaticST(QWidget* parent)
    : QLabel(parent)
{
    // A static text breaks its lines between words and starts at the top.
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    const QPalette& colours = palette();
    // Index 0 is the off phase and 1 the on phase; by default the text alternates between button
    // text and face, the background between face and shadow.
    m_textBlink.colours[0] = SystemColors::ButtonText(colours);
    m_textBlink.colours[1] = SystemColors::ButtonFace(colours);
    m_bkBlink.colours[0] = SystemColors::ButtonFace(colours);
    m_bkBlink.colours[1] = SystemColors::ButtonShadow(colours);
    connect(&m_blinkTimer, &QTimer::timeout, this, &CColorStaticST::Tick);
}

void CColorStaticST::SetTextColor(const QColor& colour)
{
    m_textColour = colour;
    update();
}

void CColorStaticST::SetBkColor(const QColor& colour)
{
    m_bkColour = colour;
    update();
}

QColor CColorStaticST::GetTextColor() const
{
    // The palette is read on each call, so an unset colour follows palette changes.
    return m_textColour.isValid() ? m_textColour : SystemColors::ButtonText(palette());
}

QColor CColorStaticST::GetBkColor() const
{
    return m_bkColour.isValid() ? m_bkColour : SystemColors::ButtonFace(palette());
}

void CColorStaticST::SetBlinkTextColors(const QColor& off, const QColor& on)
{
    m_textBlink.colours[0] = off;
    m_textBlink.colours[1] = on;
    update();
}

void CColorStaticST::SetBlinkBkColors(const QColor& off, const QColor& on)
{
    m_bkBlink.colours[0] = off;
    m_bkBlink.colours[1] = on;
    update();
}

void CColorStaticST::StartTextBlink(bool start, int periodMs)
{
    StartBlink(m_textBlink, start, periodMs);
}

void CColorStaticST::StartBkBlink(bool start, int periodMs)
{
    StartBlink(m_bkBlink, start, periodMs);
}

void CColorStaticST::StartBlink(Blink& blink, bool start, int periodMs)
{
    blink.active = start;
    // Starting or stopping resets the phase to off, and the first tick turns it on.
    blink.on = false;
    // Either blink restarts the shared timer, so both blinks tick at the most recently given
    // period.
    if (start)
        m_blinkTimer.start(periodMs);
    else if (!m_textBlink.active && !m_bkBlink.active)
        m_blinkTimer.stop();
    update();
}

void CColorStaticST::EnableNotify(QObject* receiver, int message)
{
    m_notifyReceiver = receiver;
    m_notifyMessage = message;
}

void CColorStaticST::Tick()
{
    bool phaseOn = false;
    for (Blink* blink : {&m_textBlink, &m_bkBlink}) {
        if (blink->active) {
            blink->on = !blink->on;
            // True when at least one active blink entered its on phase on this tick.
            phaseOn = phaseOn || blink->on;
        }
    }
    update();
    // The event is posted, so the receiver handles it later from its event loop, and Qt takes
    // ownership of it.
    if (m_notifyReceiver && phaseOn)
        QCoreApplication::postEvent(m_notifyReceiver, new ControlNotifyEvent(m_notifyMessage, ControlNotifyEvent::IdOf(this)));
}

QColor CColorStaticST::CurrentTextColor() const
{
    // The on flag picks the pair's entry: false gives colours[0], true gives colours[1].
    return m_textBlink.active ? m_textBlink.colours[m_textBlink.on] : GetTextColor();
}

QColor CColorStaticST::CurrentBkColor() const
{
    return m_bkBlink.active ? m_bkBlink.colours[m_bkBlink.on] : GetBkColor();
}

void CColorStaticST::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole rectangle is filled, margins included, while the text keeps to the contents
    // rectangle.
    painter.fillRect(rect(), CurrentBkColor());
    painter.setPen(CurrentTextColor());
    painter.setFont(font());
    const int wrap = wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
    // With TextShowMnemonic an '&' underlines the next character instead of being drawn.
    painter.drawText(contentsRect(), int(alignment()) | wrap | Qt::TextShowMnemonic, text());
}
