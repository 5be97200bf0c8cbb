#pragma once
#include "widgets/ImageList.h"

#include <QAbstractScrollArea>

#include <optional>

class GeneralMessageModel;
class QHeaderView;
class QHelpEvent;

// The report view of the general message list: a heading per column, one row per
// message with the level picture before the time, full-row selection. It paints
// only the rows in sight, so its cost does not grow with the number of rows.
class CMessageListView : public QAbstractScrollArea {
    Q_OBJECT

public:
    CMessageListView(GeneralMessageModel* model, QWidget* parent = nullptr);

    void SetImageList(const CImageList& images);
    QHeaderView* Header() const { return m_header; }
    const GeneralMessageModel& Model() const { return *m_model; }
    int RowHeight() const { return m_rowHeight; }
    int SelectedRow() const { return m_selected; }
    void SelectRow(int row);
    // Scrolls so that the row is entirely in sight.
    void EnsureVisible(int row);
    // The row under a point of the viewport, or -1.
    int RowAt(QPoint point) const;
    // Paints of the viewport so far.
    int PaintCount() const { return m_paints; }

protected:
    bool viewportEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void OnRowsInserted(int first, int last);
    void OnRowsRemoved();
    void UpdateRowHeight();
    void UpdateGeometries();
    void PaintRow(QPainter& painter, int row, int top) const;
    void ShowWholeText(const QHelpEvent* event);

    GeneralMessageModel* m_model;
    QHeaderView* m_header;
    std::optional<CImageList> m_images;
    int m_rowHeight = 0;
    int m_selected = -1;
    int m_paints = 0;
    bool m_following = true;
};
