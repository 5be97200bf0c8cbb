#include "tests/app/StationOperator.h"

#include "app/LoginWnd.h"
#include "app/MainFrame.h"
#include "views/config/ConfigDlg.h"
#include "widgets/ListCtrlEx.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

StationOperator::~StationOperator()
{
    if (m_login && m_login->MainFrame())
        delete m_login->MainFrame();
    delete m_login;
}

CMainFrame& StationOperator::logIn()
{
    m_login = new CLoginWnd;
    if (!m_login->Create())
        qFatal("the login could not be created");
    m_login->show();
    if (!QTest::qWaitForWindowExposed(m_login))
        qFatal("the login did not show");
    QTest::keyClicks(m_login->findChild<QLineEdit*>(QStringLiteral("id1002")), QStringLiteral("6180"));
    QTest::mouseClick(m_login->findChild<QPushButton*>(QStringLiteral("id1")), Qt::LeftButton);
    if (!m_login->MainFrame())
        qFatal("the login did not open the main frame");
    return *m_login->MainFrame();
}

CMainFrame* StationOperator::frame() const
{
    return m_login ? m_login->MainFrame() : nullptr;
}

QStringList StationOperator::runConfig(const std::function<void(CConfigDlg&)>& work, int limitSeconds)
{
    CMainFrame& frame = *m_login->MainFrame();
    QStringList seen;
    QTimer::singleShot(0, &frame, [&seen, work, limitSeconds] {
        auto* dialog = qobject_cast<CConfigDlg*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        QTimer::singleShot(limitSeconds * 1000, dialog, [&seen, dialog] {
            seen = logTexts(*dialog);
            dialog->CloseConfig();
        });
        QObject::connect(dialog, &QDialog::finished, dialog, [&seen, dialog] { seen = logTexts(*dialog); });
        work(*dialog);
    });
    frame.OnCommand(CMainFrame::ID_CONFIG);
    return seen;
}

void StationOperator::applyPackage(CConfigDlg& dialog, const QString& package)
{
    dialog.findChild<QLineEdit*>(QStringLiteral("id1020"))->setText(package);
    QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("id1026")), Qt::LeftButton);
}

QStringList StationOperator::logTexts(CConfigDlg& dialog)
{
    auto* log = dialog.findChild<ListCtrlEx::CListCtrlEx*>(QStringLiteral("id1024"));
    QStringList texts;
    for (int row = 0; log && row < log->rowCount(); ++row)
        texts << log->GetItemText(row, 0);
    return texts;
}
