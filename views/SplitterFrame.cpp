/*
 * Holds the frame's single splitter. Create sizes the frame, lays the splitter over its whole
 * client area and lets the subclass fill it; resizeEvent keeps it covering the frame before
 * OnFrameResized runs.
 */
#include "views/SplitterFrame.h"
#include "widgets/ControlName.h"

#include "widgets/FlatSplitterWnd.h"

CSplitterFrame::CSplitterFrame(QWidget* parent)
    : QWidget(parent)
{
}

bool CSplitterFrame::Create(QWidget* parent, QSize initialSize)
{
    if (parent)
        setParent(parent);
    resize(initialSize);
    m_splitter = new CFlatSplitterWnd(this);
    m_splitter->setObjectName(ControlName(kSplitterId));
    m_splitter->setGeometry(rect());
    if (!OnCreateClient(m_splitter)) {
        delete m_splitter;
        m_splitter = nullptr;
        return false;
    }
    m_splitter->show();
    return true;
}

bool CSplitterFrame::PlacePane(QWidget* pane, int row, int column, QSize initialSize)
{
    return m_splitter->CreateView(row, column, pane, initialSize);
}

void CSplitterFrame::resizeEvent(QResizeEvent*)
{
    // Resizes before Create has built the splitter are ignored.
    if (!m_splitter)
        return;
    m_splitter->setGeometry(rect());
    OnFrameResized();
}
