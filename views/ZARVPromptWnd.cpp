/*
 * Assembles the prompt window: a toolbar across the top, and under it a CMessageListView over a
 * GeneralMessageModel that this window creates. AddMessage stamps each line with the clock's
 * current time and appends it. The toolbar's commands reach OnCommand, which either saves every
 * row to a chosen text file or empties the model. resizeEvent places the list under the toolbar
 * and stretches the message column.
 */
#include "views/ZARVPromptWnd.h"

#include "common/BilingualText.h"
#include "platform/Clock.h"
#include "platform/NamedLock.h"
#include "platform/NamedLockGuard.h"
#include "views/GeneralMessageModel.h"
#include "views/MessageListView.h"
#include "widgets/ControlName.h"
#include "widgets/CustomToolBar.h"

#include <QHeaderView>

namespace {

constexpr int kInitialColumnWidth = 100;
// Room kept right of the message column for the vertical scroll bar.
constexpr int kScrollBarRoom = 20;

constexpr BilingualText kSaveText{"保存", "Save"};
constexpr BilingualText kClearText{"清理", "Clear"};
constexpr BilingualText kTimeHeading{"时间", "Time"};
constexpr BilingualText kMessageHeading{"来自ZARV的提示", "General Message"};

} // namespace

CZARVPromptWnd::CZARVPromptWnd(QWidget* parent)
    : QWidget(parent)
    , m_messages(new GeneralMessageModel(this))
    , m_list(new CMessageListView(m_messages, this))
    , m_toolbar(new CCustomToolBar(this))
    , m_levelImages(18, 18)
{
    m_list->setObjectName(ControlName(kListId));
    m_toolbar->Create(this, 16, 16, true);
    connect(m_toolbar, &CCustomToolBar::CommandTriggered, this, &CZARVPromptWnd::OnCommand);
    BuildList();
}

CZARVPromptWnd::~CZARVPromptWnd() = default;

void CZARVPromptWnd::BuildList()
{
    // PaintRow draws each row's image number from this list, so the model's image numbers follow
    // this order.
    for (int bitmap : {kInformationImage, kSuccessImage, kErrorImage})
        m_levelImages.AddBitmapKeepingPlace(bitmap);
    m_list->SetImageList(m_levelImages);
    m_messages->SetHeadings(kTimeHeading.current(), kMessageHeading.current());
    m_list->Header()->resizeSection(GeneralMessageModel::TimeColumn, kInitialColumnWidth);
    // This is only a starting width: every resize gives the message column the remaining width.
    m_list->Header()->resizeSection(GeneralMessageModel::TextColumn, kInitialColumnWidth);
    m_list->setAccessibleName(kMessageHeading.current());

    m_toolbar->AddSeparator();
    m_toolbar->AddButton(ID_SAVE, kSaveImage, kSaveText.current(), CCustomToolBar::PlainButton);
    m_toolbar->AddSeparator();
    m_toolbar->AddButton(ID_CLEAR, kClearImage, kClearText.current(), CCustomToolBar::PlainButton);
    m_toolbar->AddSeparator();
}

void CZARVPromptWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // One pixel of space is left under the toolbar.
    const int top = m_toolbar->height() + 1;
    m_list->setGeometry(0, top, width(), qMax(0, height() - top));
    QHeaderView* header = m_list->Header();
    // A width of 500 with a 100-pixel time column leaves 380 for messages.
    header->resizeSection(GeneralMessageModel::TextColumn,
                          qMax(0, width() - header->sectionSize(GeneralMessageModel::TimeColumn) - kScrollBarRoom));
}

void CZARVPromptWnd::AddMessage(const QString& text, MessageLevel level)
{
    // Only the time of day is stored with each message.
    m_messages->Append(Clock::instance().now().time(), text, shownLevel(level));
}

void CZARVPromptWnd::OnCommand(int commandId)
{
    if (commandId == ID_SAVE)
        Save();
    else if (commandId == ID_CLEAR)
        Clear();
}

void CZARVPromptWnd::Save()
{
    QString path;
    // Nothing is written unless BrowseSaveFile returns true.
    if (!m_utilities.BrowseSaveFile({QStringLiteral("*.txt")}, {QStringLiteral("txt")}, path))
        return;
    QString text;
    for (int row = 0; row < m_messages->Count(); ++row)
        text += m_messages->TimeText(row) + u'\t' + m_messages->Text(row) + QStringLiteral("\r\n");
    // The outcome goes into the list itself after the text was built, so it is not in the saved
    // file.
    if (m_utilities.WriteTextFile(path, text))
        AddMessage(path + QStringLiteral(" saved successful!"), MessageSuccess);
    else
        AddMessage(path + QStringLiteral(" saved failed!"), MessageError);
}

void CZARVPromptWnd::Clear()
{
    // The guard holds the lock named by this string until the function returns, so the model is
    // emptied while it is held.
    NamedLock lock(QStringLiteral("MyMutex"));
    NamedLockGuard guard(lock);
    m_messages->Clear();
}
