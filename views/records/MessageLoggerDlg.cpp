#include "views/records/MessageLoggerDlg.h"

#include "common/BilingualText.h"
#include "widgets/ContrastLook.h"
#include "widgets/ControlName.h"

#include <QScrollBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextEdit>

#include <memory>

namespace {

constexpr int kMargin = 5;

constexpr BilingualText kLoggerName{"下载消息记录", "Message Logger"};
constexpr BilingualText kPageName{"CELL%1 消息", "CELL%1 messages"};

} // namespace

CMessageLoggerDlg::CMessageLoggerDlg(QWidget* parent)
    : QWidget(parent)
{
    for (int cell = 0; cell < kCellCount; ++cell)
        m_pages[cell] = MakePage(cell);
    m_model.setListener(this);
    connect(&ContrastLook::Instance(), &ContrastLook::Changed, this, &CMessageLoggerDlg::RepaintLines);
}

CMessageLoggerDlg::~CMessageLoggerDlg()
{
    m_model.setListener(nullptr);
}

bool CMessageLoggerDlg::Create(QWidget* parent)
{
    if (parent)
        setParent(parent);
    setAccessibleName(kLoggerName.current());
    for (int cell = 0; cell < kCellCount; ++cell)
        m_pages[cell]->setAccessibleName(kPageName.current().arg(cell));
    LayoutCurrentPage();
    return true;
}

int CMessageLoggerDlg::PageId(int cell)
{
    return cell == 0 ? 1017 : 1021 + cell;
}

QTextEdit* CMessageLoggerDlg::MakePage(int cell)
{
    auto* page = new QTextEdit(this);
    page->setObjectName(ControlName(PageId(cell)));
    page->setReadOnly(true);
    page->setUndoRedoEnabled(false);
    page->setLineWrapMode(QTextEdit::WidgetWidth);
    page->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette colours = page->palette();
    colours.setColor(QPalette::Base, Background());
    page->setPalette(colours);
    page->setVisible(cell == 0);
    FollowNewestLine(page);
    return page;
}

// Like a terminal, a page follows its newest line while the operator is at the
// end of it, through insertions and resizes alike; scrolled up, it stays put.
void CMessageLoggerDlg::FollowNewestLine(QTextEdit* page)
{
    QScrollBar* bar = page->verticalScrollBar();
    auto following = std::make_shared<bool>(true);
    connect(bar, &QScrollBar::valueChanged, page, [bar, following] { *following = bar->value() >= bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, page, [bar, following] {
        if (*following)
            bar->setValue(bar->maximum());
    });
}

QTextEdit* CMessageLoggerDlg::Page(int cell) const
{
    return IsCell(cell) ? m_pages[cell] : nullptr;
}

// A page on show lays itself out again at every insertion, which costs far more
// than the line itself; lines are therefore gathered and inserted together, in
// one edit, when the event loop comes round.
void CMessageLoggerDlg::lineAppended(int cell, const PageLine& line)
{
    m_pending[cell].append(line);
    m_insertPendingLines.Request();
}

void CMessageLoggerDlg::InsertPendingLines()
{
    for (int cell = 0; cell < kCellCount; ++cell) {
        if (m_pending[cell].isEmpty())
            continue;
        QTextCursor end(m_pages[cell]->document());
        end.movePosition(QTextCursor::End);
        end.beginEditBlock();
        for (const PageLine& line : std::as_const(m_pending[cell]))
            end.insertText(line.text, FormatOf(line));
        end.endEditBlock();
        m_pending[cell].clear();
    }
}

// The line keeps the colour it was sent with beside the one it is painted in,
// so a change of look can paint it again.
QTextCharFormat CMessageLoggerDlg::FormatOf(const PageLine& line)
{
    QTextCharFormat format;
    format.setFontPointSize(line.heightTwips / 20.0);
    format.setFontWeight(line.weight);
    const QColor sent(line.colour.red, line.colour.green, line.colour.blue);
    format.setProperty(kSentColour, sent);
    format.setForeground(LineColourOnPage(sent));
    return format;
}

QColor CMessageLoggerDlg::LineColourOnPage(const QColor& sent)
{
    return ContrastLook::Instance().Painted(sent, Background());
}

void CMessageLoggerDlg::RepaintLines()
{
    for (QTextEdit* page : m_pages) {
        QTextCursor cursor(page->document());
        for (QTextBlock block = page->document()->begin(); block.isValid(); block = block.next()) {
            for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
                const QTextFragment piece = fragment.fragment();
                QTextCharFormat format = piece.charFormat();
                if (!format.hasProperty(kSentColour))
                    continue;
                format.setForeground(LineColourOnPage(format.property(kSentColour).value<QColor>()));
                cursor.setPosition(piece.position());
                cursor.setPosition(piece.position() + piece.length(), QTextCursor::KeepAnchor);
                cursor.setCharFormat(format);
            }
        }
    }
}

void CMessageLoggerDlg::pageCleared(int cell)
{
    m_pending[cell].clear();
    m_pages[cell]->clear();
}

void CMessageLoggerDlg::currentPageChanged(int cell)
{
    if (cell != m_shownPage)
        m_pages[m_shownPage]->hide();
    m_shownPage = cell;
    LayoutCurrentPage();
    // The page the operator asked for takes the keyboard; a resize leaves it where it is.
    m_pages[m_shownPage]->setFocus();
}

void CMessageLoggerDlg::LayoutCurrentPage()
{
    QTextEdit* page = m_pages[m_shownPage];
    page->setGeometry(rect().adjusted(kMargin, kMargin, -kMargin, -kMargin));
    page->show();
}

void CMessageLoggerDlg::resizeEvent(QResizeEvent*)
{
    LayoutCurrentPage();
}
