/*
 * Installs a desktop service and a message-box handler while the object lives, and the previous
 * ones return when it goes. Each box first writes its text as one prefixed line to the log stream,
 * then shows a QMessageBox only on the user-interface thread where there is a screen; otherwise it
 * returns the declining answer for its buttons.
 */
#include "app/WindowServices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>

namespace {

int DeclinedAnswer(int buttons)
{
    switch (buttons) {
    case Platform::MB_OKCANCEL: return Platform::IDCANCEL;
    case Platform::MB_YESNO: return Platform::IDNO;
    // A box with only OK has no way to decline, so OK is its answer.
    default: return Platform::IDOK;
    }
}

// A box can only be shown by the user-interface thread, and only where there is a
// screen: elsewhere the logged text is all, and the box answers as if declined.
bool CanShowBoxes()
{
    return QThread::currentThread() == QCoreApplication::instance()->thread() && WindowServices::HasScreen();
}

} // namespace

WindowServices::WindowServices(std::FILE* log)
    : m_log(log)
    , m_desktopInstalled(DesktopService::slot(), &m_desktop)
    , m_messageBoxInstalled(Platform::messageBoxSlot(),
                            [this](const QString& text, const QString& caption, int buttons) {
                                return ShowMessageBox(text, caption, buttons);
                            })
{
}

bool WindowServices::HasScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != u"offscreen" && platform != u"minimal";
}

QString WindowServices::LogLine(const QString& text)
{
    // Each run of line breaks, with the spaces around it, becomes one space, so "a \r\n b" is
    // logged as "a b".
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QStringLiteral("ZARV_UI: ") + text.trimmed().replace(lineBreaks, QStringLiteral(" "));
}

int WindowServices::ShowMessageBox(const QString& text, const QString& caption, int buttons)
{
    const QByteArray line = LogLine(text).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), m_log);
    // Flushed before any box is shown, so the text is in the log even if the box is never
    // answered.
    std::fflush(m_log);
    if (!CanShowBoxes())
        return DeclinedAnswer(buttons);

    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(caption.isEmpty() ? QStringLiteral("ZARV_UI") : caption);
    box.setText(text);
    switch (buttons) {
    case Platform::MB_OKCANCEL:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok ? Platform::IDOK : Platform::IDCANCEL;
    case Platform::MB_YESNO:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        return box.exec() == QMessageBox::Yes ? Platform::IDYES : Platform::IDNO;
    default:
        box.setStandardButtons(QMessageBox::Ok);
        box.exec();
        return Platform::IDOK;
    }
}
