#pragma once
#include <QSize>
#include <QWidget>

class CFlatSplitterWnd;

// A frame window whose client area is one flat splitter of panes. Each pane is
// made from its class as a child of the frame, then built by its Create(parent)
// when the class has one, and placed in the splitter; a pane that cannot be
// created fails the frame's creation.
class CSplitterFrame : public QWidget {
    Q_OBJECT

public:
    // The platform's first pane identifier, which the splitter carries.
    static constexpr int kSplitterId = 59648;

    explicit CSplitterFrame(QWidget* parent = nullptr);

    // Makes the frame a child of parent at its initial size, then its client area.
    // On failure the splitter is gone and the frame stays empty.
    bool Create(QWidget* parent, QSize initialSize);

    CFlatSplitterWnd* GetSplitter() const { return m_splitter; }

protected:
    // Creates the splitter's rows, columns and panes; false on any failure.
    virtual bool OnCreateClient(CFlatSplitterWnd* splitter) = 0;
    // Runs after the splitter has followed a resize of the frame.
    virtual void OnFrameResized() {}

    template <typename Pane>
    Pane* CreatePane(int row, int column, QSize initialSize)
    {
        auto* pane = new Pane(this);
        bool created = true;
        if constexpr (requires { pane->Create(this); })
            created = pane->Create(this);
        if (!created || !PlacePane(pane, row, column, initialSize)) {
            delete pane;
            return nullptr;
        }
        return pane;
    }

    void resizeEvent(QResizeEvent* event) override;

private:
    bool PlacePane(QWidget* pane, int row, int column, QSize initialSize);

    CFlatSplitterWnd* m_splitter = nullptr;
};
