#pragma once
#include <QAbstractTableModel>
#include <QString>
#include <QTime>

#include <deque>

// The rows of the general message list: the time a message came, the level
// picture and the text. A row costs its text and eight bytes beside it, so a
// long shift of messages stays small, and adding one costs the same at the
// millionth row as at the first.
class GeneralMessageModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { TimeColumn = 0, TextColumn = 1, ColumnCount = 2 };
    // Column 0's level picture: its position in the list's image list.
    static constexpr int ImageRole = Qt::UserRole + 1;

    explicit GeneralMessageModel(QObject* parent = nullptr);

    void SetHeadings(const QString& time, const QString& text);
    // Returns the new row's index.
    int Append(const QTime& time, const QString& text, int image);
    void Clear();

    int Count() const { return int(m_rows.size()); }
    // "hh:mm:ss", two digits each.
    QString TimeText(int row) const;
    QString Text(int row) const;
    int Image(int row) const;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    struct Row {
        QString text;
        quint32 secondOfDay : 17;
        quint32 image : 15;
    };

    bool IsRow(int row) const { return row >= 0 && row < Count(); }

    // A deque grows without moving the rows it holds: no pause at a reallocation.
    std::deque<Row> m_rows;
    QString m_headings[ColumnCount];
};
