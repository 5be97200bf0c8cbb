#include "widgets/CustomFileDialog.h"

#include <algorithm>

namespace {

// A pattern made of nothing but stars and dots ("*.*", "*.*.*") matches every
// name, as the stations' users expect from such patterns.
QString NormalisedPattern(const QString& pattern)
{
    const QString trimmed = pattern.trimmed();
    const bool matchesAll = trimmed.contains(u'*')
        && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) { return c == u'*' || c == u'.'; });
    return matchesAll ? QStringLiteral("*") : trimmed;
}

} // namespace

CCustomFileDialog::CCustomFileDialog(Kind kind, const QString& filter, QWidget* parent)
    : QFileDialog(parent)
    , m_nameFilters(NameFilters(filter))
{
    setAcceptMode(kind == SaveFile ? AcceptSave : AcceptOpen);
    setFileMode(kind == SaveFile ? AnyFile : ExistingFile);
    setOption(DontConfirmOverwrite, false);
    setSizeGripEnabled(true);
    // The type list shows each name as the filter gives it; the patterns beside
    // it only do the filtering.
    setOption(HideNameFilterDetails, true);
    if (!m_nameFilters.isEmpty())
        setNameFilters(m_nameFilters);
}

QStringList CCustomFileDialog::NameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty())
            break;
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(u';', Qt::SkipEmptyParts))
            patterns << NormalisedPattern(pattern);
        filters << QStringLiteral("%1 (%2)").arg(parts[i], patterns.join(u' '));
    }
    return filters;
}

// The dialog names its filter by the full text or, with the details hidden, by
// the name it shows.
int CCustomFileDialog::FilterIndexOf(const QString& selected) const
{
    for (qsizetype i = 0; i < m_nameFilters.size(); ++i) {
        if (m_nameFilters[i] == selected || m_nameFilters[i].startsWith(selected + QStringLiteral(" (")))
            return int(i) + 1;
    }
    return 0;
}

void CCustomFileDialog::done(int result)
{
    if (result == Accepted && !selectedFiles().isEmpty()) {
        m_chosen = true;
        m_chosenPath = selectedFiles().constFirst();
        m_filterIndex = FilterIndexOf(selectedNameFilter());
    }
    QFileDialog::done(result);
}
