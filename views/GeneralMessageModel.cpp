/*
 * Holds the message rows in a deque and serves them to a two-column view. Append and Clear wrap
 * their changes in the row insert and remove notifications. The accessors answer -1 or an empty
 * string for a row out of range. data serves the time text and the message text for display, and
 * the picture index through ImageRole on the time column only.
 */
#include "views/GeneralMessageModel.h"

GeneralMessageModel::GeneralMessageModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void GeneralMessageModel::SetHeadings(const QString& time, const QString& text)
{
    m_headings[TimeColumn] = time;
    m_headings[TextColumn] = text;
    emit headerDataChanged(Qt::Horizontal, TimeColumn, TextColumn);
}

int GeneralMessageModel::Append(const QTime& time, const QString& text, int image)
{
    const int row = Count();
    QString kept = text;
    // Texts built piece by piece carry spare room; a row keeps only its characters.
    if (kept.capacity() > kept.size())
        kept.squeeze();
    beginInsertRows(QModelIndex(), row, row);
    // Only whole seconds are kept, 86399 at most, which fits the 17-bit field. A negative time or
    // image is clamped to 0, so Image returns -1 only for a row that does not exist.
    m_rows.push_back({std::move(kept), quint32(qMax(0, time.msecsSinceStartOfDay() / 1000)), quint32(qMax(0, image))});
    endInsertRows();
    return row;
}

void GeneralMessageModel::Clear()
{
    if (m_rows.empty())
        return;
    // Removing the rows rather than resetting keeps the columns' widths.
    beginRemoveRows(QModelIndex(), 0, Count() - 1);
    // Swapping with an empty deque releases its blocks, which clear need not do.
    std::deque<Row>().swap(m_rows);
    endRemoveRows();
}

QString GeneralMessageModel::TimeText(int row) const
{
    if (!IsRow(row))
        return QString();
    const int seconds = int(m_rows[size_t(row)].secondOfDay);
    // Example: 3725 seconds give 01:02:05.
    return QString::asprintf("%02d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

QString GeneralMessageModel::Text(int row) const
{
    return IsRow(row) ? m_rows[size_t(row)].text : QString();
}

int GeneralMessageModel::Image(int row) const
{
    return IsRow(row) ? int(m_rows[size_t(row)].image) : -1;
}

int GeneralMessageModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : Count();
}

int GeneralMessageModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant GeneralMessageModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !IsRow(index.row()))
        return QVariant();
    if (role == Qt::DisplayRole)
        return index.column() == TimeColumn ? TimeText(index.row()) : Text(index.row());
    if (role == ImageRole && index.column() == TimeColumn)
        return Image(index.row());
    return QVariant();
}

QVariant GeneralMessageModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 || section >= ColumnCount)
        return QVariant();
    return m_headings[section];
}
