/*
 * Exposes the message list to assistive tools as a table. A factory, installed once, maps each
 * CMessageListView to a MessageListAccessible. That interface presents a heading row (row -1) and
 * the model's rows as its children, making a cell interface the first time one is asked for and
 * caching its registered id by position. NotifyRows sends the table change event that QAccessible
 * passes on to modelChange, where the cached cells are dropped after anything but an insertion. A
 * cell keeps only a guarded pointer to the list and its position, and reads its text, rectangle
 * and selection from the list each time.
 */
#include "views/MessageListAccessible.h"

#include "views/GeneralMessageModel.h"
#include "views/MessageListView.h"

#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>

namespace {

qint64 CellKey(int row, int column)
{
    // With two columns, the headings take keys 0 and 1 and row 0 takes keys 2 and 3, matching the
    // child index that child() decodes.
    return (qint64(row) + 1) * GeneralMessageModel::ColumnCount + column;
}

// One cell of the list, or one heading (row -1), addressed by its position.
class MessageCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface {
public:
    MessageCellAccessible(CMessageListView* list, int row, int column)
        : m_list(list)
        , m_row(row)
        , m_column(column)
    {
    }

    // A heading's row of -1 is always below the count; a cell whose row was removed becomes
    // invalid.
    bool isValid() const override { return m_list && m_row < m_list->Model().Count(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    // This is the list's interface, looked up through the installed factory; columnHeaderCells
    // relies on it being a MessageListAccessible.
    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(m_list.data()); }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessible::Role role() const override { return m_row < 0 ? QAccessible::ColumnHeader : QAccessible::Cell; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid() || kind != QAccessible::Name)
            return QString();
        const GeneralMessageModel& model = m_list->Model();
        return m_row < 0 ? model.headerData(m_column, Qt::Horizontal).toString()
                         : model.data(model.index(m_row, m_column)).toString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid())
            return state;
        state.selectable = m_row >= 0;
        state.selected = isSelected();
        state.invisible = rect().isEmpty();
        state.offscreen = state.invisible;
        return state;
    }

    QRect rect() const override
    {
        if (!isValid())
            return QRect();
        QHeaderView* header = m_list->Header();
        // The column position comes from the header for headings and cells alike, so cells follow
        // scrolled and resized columns.
        const int left = header->sectionViewportPosition(m_column);
        QRect cell;
        const QWidget* area = header;
        if (m_row < 0) {
            cell = QRect(left, 0, header->sectionSize(m_column), header->height());
        } else {
            area = m_list->viewport();
            // Every row is taken to be RowHeight high. Example: row 10 with a height of 20,
            // scrolled by 150, puts the cell at y 50.
            cell = QRect(left, m_row * m_list->RowHeight() - m_list->verticalScrollBar()->value(),
                         header->sectionSize(m_column), m_list->RowHeight());
        }
        // Only the part inside the header or the viewport counts; a cell scrolled fully out gives
        // an empty rectangle, which state reports as invisible and offscreen.
        const QRect shown = cell.intersected(area->rect());
        return shown.isEmpty() ? QRect() : QRect(area->mapToGlobal(shown.topLeft()), shown.size());
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        // Headings offer no table cell interface, which is why indexOfChild finds them by role
        // instead.
        return type == QAccessible::TableCellInterface && m_row >= 0 ? static_cast<QAccessibleTableCellInterface*>(this)
                                                                     : nullptr;
    }

    bool isSelected() const override { return m_row >= 0 && m_list && m_list->SelectedRow() == m_row; }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    int columnIndex() const override { return m_column; }
    int rowIndex() const override { return m_row; }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    QList<QAccessibleInterface*> columnHeaderCells() const override
    {
        auto* list = static_cast<MessageListAccessible*>(table());
        return list ? QList<QAccessibleInterface*>{list->HeadingAt(m_column)} : QList<QAccessibleInterface*>{};
    }
    QAccessibleInterface* table() const override { return parent(); }

private:
    QPointer<CMessageListView> m_list;
    int m_row;
    int m_column;
};

QAccessibleInterface* messageListFactory(const QString&, QObject* object)
{
    if (auto* list = qobject_cast<CMessageListView*>(object))
        return new MessageListAccessible(list);
    return nullptr;
}

} // namespace

MessageListAccessible::MessageListAccessible(CMessageListView* list)
    : QAccessibleWidget(list, QAccessible::Table)
{
}

MessageListAccessible::~MessageListAccessible()
{
    ForgetCells();
}

void MessageListAccessible::InstallFactory()
{
    // The static's initialiser runs only once, so repeated calls install the factory once.
    static const bool installed = (QAccessible::installFactory(messageListFactory), true);
    Q_UNUSED(installed);
}

void MessageListAccessible::NotifyRows(CMessageListView* list, QAccessibleTableModelChangeEvent::ModelChangeType change,
                                       int first, int last)
{
    // Nothing is built when no assistive tool is listening.
    if (!QAccessible::isActive())
        return;
    QAccessibleTableModelChangeEvent event(list, change);
    event.setFirstRow(first);
    event.setLastRow(last);
    event.setFirstColumn(0);
    event.setLastColumn(GeneralMessageModel::ColumnCount - 1);
    QAccessible::updateAccessibility(&event);
}

CMessageListView* MessageListAccessible::list() const
{
    return static_cast<CMessageListView*>(widget());
}

void* MessageListAccessible::interface_cast(QAccessible::InterfaceType type)
{
    return type == QAccessible::TableInterface ? static_cast<QAccessibleTableInterface*>(this)
                                               : QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface* MessageListAccessible::Cell(int row, int column) const
{
    // Row -1 is accepted here for headings; a row or column beyond the model gives null.
    if (column < 0 || column >= columnCount() || row < -1 || row >= rowCount())
        return nullptr;
    const qint64 key = CellKey(row, column);
    auto known = m_cells.constFind(key);
    if (known == m_cells.constEnd())
        known = m_cells.insert(key, QAccessible::registerAccessibleInterface(new MessageCellAccessible(list(), row, column)));
    return QAccessible::accessibleInterface(*known);
}

void MessageListAccessible::ForgetCells()
{
    // Deleting through QAccessible also unregisters each id.
    for (QAccessible::Id id : std::as_const(m_cells))
        QAccessible::deleteAccessibleInterface(id);
    m_cells.clear();
}

QAccessibleInterface* MessageListAccessible::HeadingAt(int column) const
{
    return Cell(-1, column);
}

QAccessibleInterface* MessageListAccessible::cellAt(int row, int column) const
{
    // Headings are reached through HeadingAt, not cellAt.
    return row >= 0 ? Cell(row, column) : nullptr;
}

int MessageListAccessible::childCount() const
{
    // The extra row holds the headings.
    return (rowCount() + 1) * columnCount();
}

QAccessibleInterface* MessageListAccessible::child(int index) const
{
    if (index < 0)
        return nullptr;
    // Example: with two columns, index 0 is heading 0 and index 3 is row 0, column 1; an index
    // past the last row gets null from Cell.
    return Cell(index / columnCount() - 1, index % columnCount());
}

int MessageListAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    // A cell's parent() is the list's registered interface, which is this one.
    if (!child || child->parent() != this)
        return -1;
    if (child->role() == QAccessible::ColumnHeader) {
        for (int column = 0; column < columnCount(); ++column) {
            // HeadingAt returns the cached interface, so the pointers compare equal for the same
            // heading.
            if (HeadingAt(column) == child)
                return column;
        }
        return -1;
    }
    // tableCellInterface is not const, hence the cast.
    const auto* cell = const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    return cell ? (cell->rowIndex() + 1) * columnCount() + cell->columnIndex() : -1;
}

QAccessibleInterface* MessageListAccessible::childAt(int x, int y) const
{
    CMessageListView* view = list();
    // x and y are screen coordinates.
    const QPoint inViewport = view->viewport()->mapFromGlobal(QPoint(x, y));
    const int row = view->RowAt(inViewport);
    const int column = view->Header()->logicalIndexAt(inViewport.x());
    return row >= 0 && column >= 0 ? Cell(row, column) : nullptr;
}

int MessageListAccessible::selectedCellCount() const
{
    return selectedRowCount() * columnCount();
}

QList<QAccessibleInterface*> MessageListAccessible::selectedCells() const
{
    QList<QAccessibleInterface*> cells;
    // The list selects at most one row, so this yields at most one row of cells.
    for (int row : selectedRows()) {
        for (int column = 0; column < columnCount(); ++column)
            cells << Cell(row, column);
    }
    return cells;
}

QString MessageListAccessible::columnDescription(int column) const
{
    return list()->Model().headerData(column, Qt::Horizontal).toString();
}

int MessageListAccessible::selectedRowCount() const
{
    return int(selectedRows().size());
}

int MessageListAccessible::columnCount() const
{
    return list()->Model().columnCount();
}

int MessageListAccessible::rowCount() const
{
    return list()->Model().rowCount();
}

QList<int> MessageListAccessible::selectedRows() const
{
    const int row = list()->SelectedRow();
    return row >= 0 ? QList<int>{row} : QList<int>{};
}

bool MessageListAccessible::isRowSelected(int row) const
{
    return row >= 0 && list()->SelectedRow() == row;
}

bool MessageListAccessible::selectRow(int row)
{
    list()->SelectRow(row);
    // Success is judged by what the list reports after the call, so a row the list did not take
    // reports false.
    return list()->SelectedRow() == row;
}

// Cells of rows that went are made again when asked for.
void MessageListAccessible::modelChange(QAccessibleTableModelChangeEvent* event)
{
    // Appending adds rows only at the end and leaves the cached positions right. A removal or
    // reset could leave a cached cell standing for a different row, so all cached cells are
    // dropped.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::RowsInserted)
        ForgetCells();
}
