#pragma once
#include <QString>

#include <cstdint>

// The login publishes the language as a number: 1 English, anything else Chinese.
inline constexpr int32_t kChinese = 0;
inline constexpr int32_t kEnglish = 1;

constexpr bool IsEnglish(int32_t language)
{
    return language == kEnglish;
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
