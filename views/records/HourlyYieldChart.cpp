/*
 * Draws passed and failed units per hour as stacked bars. The constructor builds the chart once
 * around two bar sets and two axes kept as members. setHours then replaces the bars, the hour
 * labels and the unit range on each call.
 */
#include "views/records/HourlyYieldChart.h"

#include "common/BilingualText.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QDateTime>
#include <QStackedBarSeries>
#include <QValueAxis>

#include <algorithm>

namespace {

constexpr BilingualText kPassedSet{"通过", "Passed"};
constexpr BilingualText kFailedSet{"失败", "Failed"};
constexpr BilingualText kTitle{"最近12小时每小时数量", "Units per hour, last 12 hours"};

} // namespace

HourlyYieldChart::HourlyYieldChart(QWidget* parent)
    : QChartView(parent)
    , m_passed(new QBarSet(kPassedSet.current()))
    , m_failed(new QBarSet(kFailedSet.current()))
    , m_hoursAxis(new QBarCategoryAxis)
    , m_unitsAxis(new QValueAxis)
{
    m_passed->setColor(QColor(29, 170, 0));
    m_failed->setColor(QColor(220, 35, 35));
    auto* series = new QStackedBarSeries;
    series->append(m_passed);
    series->append(m_failed);
    auto* chart = new QChart;
    chart->addSeries(series);
    chart->setTitle(kTitle.current());
    chart->addAxis(m_hoursAxis, Qt::AlignBottom);
    chart->addAxis(m_unitsAxis, Qt::AlignLeft);
    series->attachAxis(m_hoursAxis);
    series->attachAxis(m_unitsAxis);
    m_unitsAxis->setLabelFormat(QStringLiteral("%d"));
    chart->legend()->setAlignment(Qt::AlignTop);
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setMargins(QMargins(2, 2, 2, 2));
    setChart(chart);
    setRenderHint(QPainter::Antialiasing);
}

void HourlyYieldChart::setHours(const QList<HourCounts>& hours)
{
    // Old bars are removed first, so each set holds exactly one value per entry of hours.
    m_passed->remove(0, m_passed->count());
    m_failed->remove(0, m_failed->count());
    QStringList labels;
    std::int64_t highest = 0;
    for (const HourCounts& hour : hours) {
        m_passed->append(qreal(hour.passed));
        m_failed->append(qreal(hour.failed));
        // Each label is the two-digit hour of hourStart in local time.
        labels << QDateTime::fromSecsSinceEpoch(hour.hourStart).toString(QStringLiteral("HH"));
        highest = std::max(highest, hour.passed + hour.failed);
    }
    m_hoursAxis->setCategories(labels);
    // The range top is the tallest stack, with a minimum of 4 so an empty or quiet chart still
    // gets a usable axis; applyNiceNumbers may then round it up.
    m_unitsAxis->setRange(0, qreal(std::max<std::int64_t>(highest, 4)));
    m_unitsAxis->applyNiceNumbers();
}
