#pragma once
#include <QAccessibleTableInterface>
#include <QAccessibleWidget>
#include <QHash>

class CMessageListView;

// What an accessibility client reads of the general message list: a table with
// one row per message, a cell per column (time, text) and a heading per column.
// The list paints its rows itself, so without this a client would find nothing.
// Cells are made on demand and keep no copy of the text.
class MessageListAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
public:
    explicit MessageListAccessible(CMessageListView* list);
    ~MessageListAccessible() override;

    // Lets Qt build this interface for every message list; safe to call repeatedly.
    static void InstallFactory();
    // Tells clients that rows came or went.
    static void NotifyRows(CMessageListView* list, QAccessibleTableModelChangeEvent::ModelChangeType change,
                           int first, int last);

    void* interface_cast(QAccessible::InterfaceType type) override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;
    QAccessibleInterface* childAt(int x, int y) const override;

    // The column headings come first among the children, then the cells row by row.
    QAccessibleInterface* HeadingAt(int column) const;

    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QAccessibleInterface* cellAt(int row, int column) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface*> selectedCells() const override;
    QString columnDescription(int column) const override;
    QString rowDescription(int) const override { return QString(); }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override;
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int row) const override;
    bool selectRow(int row) override;
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent* event) override;

    CMessageListView* list() const;

private:
    // Row -1 is the headings' row.
    QAccessibleInterface* Cell(int row, int column) const;
    void ForgetCells();

    mutable QHash<qint64, QAccessible::Id> m_cells;
};
