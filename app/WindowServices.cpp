#include "app/WindowServices.h"

#include <QApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QThread>

WindowServices::WindowServices(std::FILE* log)
    : m_log(log)
    , m_previousDesktop(DesktopService::installed())
{
    DesktopService::install(&m_desktop);
    m_previousMessageBox = Platform::setMessageBoxHandler(
        [this](const QString& text, const QString& caption, int buttons) { return ShowMessageBox(text, caption, buttons); });
}

WindowServices::~WindowServices()
{
    Platform::setMessageBoxHandler(m_previousMessageBox);
    DesktopService::install(m_previousDesktop);
}

QString WindowServices::LogLine(const QString& text)
{
    static const QRegularExpression lineBreaks(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return QStringLiteral("ZARV_UI: ") + text.trimmed().replace(lineBreaks, QStringLiteral(" "));
}

int WindowServices::ShowMessageBox(const QString& text, const QString& caption, int buttons)
{
    const QByteArray line = LogLine(text).toLocal8Bit() + '\n';
    std::fwrite(line.constData(), 1, size_t(line.size()), m_log);
    std::fflush(m_log);
    // A window can only be shown by the user-interface thread; elsewhere the text
    // is logged and the box answers as if declined.
    if (QThread::currentThread() != QCoreApplication::instance()->thread())
        return buttons == Platform::MB_OKCANCEL ? Platform::IDCANCEL : buttons == Platform::MB_YESNO ? Platform::IDNO : Platform::IDOK;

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
