#pragma once
#include <QString>
#include <QStringView>

// The text of an engine record's array: up to the first NUL, or the whole array
// when the engine filled it to the end without one.
template <int Units>
QStringView engineTextView(const char16_t (&array)[Units])
{
    int length = 0;
    while (length < Units && array[length] != u'\0')
        ++length;
    return QStringView(array, length);
}

template <int Units>
QString engineText(const char16_t (&array)[Units])
{
    return engineTextView(array).toString();
}

// Writes text into an engine record's array, cut so that the NUL still fits.
template <int Units>
void setEngineText(char16_t (&array)[Units], QStringView text)
{
    const int length = int(qMin<qsizetype>(text.size(), Units - 1));
    for (int i = 0; i < length; ++i)
        array[i] = text[i].unicode();
    array[length] = u'\0';
}
