#pragma once
#include "records/StationSummary.h"

#include <QChartView>
#include <QList>

class QBarCategoryAxis;
class QBarSet;
class QValueAxis;

// Units per hour as stacked bars, passed under failed (cut-off phones count as
// failed), one bar per hour, labelled with the hour of the day.
class HourlyYieldChart : public QChartView {
    Q_OBJECT

public:
    explicit HourlyYieldChart(QWidget* parent = nullptr);

    void setHours(const QList<HourCounts>& hours);
    QBarSet* passedSet() const { return m_passed; }
    QBarSet* failedSet() const { return m_failed; }

private:
    QBarSet* m_passed;
    QBarSet* m_failed;
    QBarCategoryAxis* m_hoursAxis;
    QValueAxis* m_unitsAxis;
};
