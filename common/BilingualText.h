#pragma once
#include <QString>

#include <cstdint>

// The login publishes the language as a number: 1 English, anything else Chinese.
constexpr bool IsEnglish(int32_t language)
{
    return language == 1;
}

// Whether the interface shows English (the language the login chose).
bool InterfaceIsEnglish();

// A text the interface shows in either of its two languages.
struct BilingualText {
    const char* chinese;
    const char* english;

    constexpr const char* pick(int32_t language) const { return IsEnglish(language) ? english : chinese; }
    QString text(int32_t language) const { return QString::fromUtf8(pick(language)); }
    // The text in the interface's language.
    QString current() const;
};
