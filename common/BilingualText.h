#pragma once
#include <cstdint>

// A text the interface shows in either of its two languages.
struct BilingualText {
    const char* chinese;
    const char* english;

    // language: 1 English, anything else Chinese (the values the login publishes).
    constexpr const char* pick(int32_t language) const { return language == 1 ? english : chinese; }
};
