/*
 * Converts between UTF-8 and UTF-16 one code point at a time: decodeUtf8 reads one sequence and
 * appendUtf8 writes one. Malformed input never fails. Each bad sequence, overlong form,
 * out-of-range value or lone surrogate becomes U+FFFD, and the rest of the text is still
 * converted.
 */
#include "engine-shared/TextCodec.h"

namespace marlow {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one UTF-8 sequence at text[i], advancing i past it.
char32_t decodeUtf8(std::string_view text, std::size_t& i)
{
    // i always advances by at least one byte, so the callers' loops end even on bad input.
    const unsigned char lead = static_cast<unsigned char>(text[i++]);
    if (lead < 0x80)
        return lead;
    int length = 0;
    char32_t code = 0;
    char32_t minimum = 0;
    // The lead byte gives the number of continuation bytes and the smallest code point that length
    // may encode. Stray continuation bytes (0x80 to 0xBF) and 0xF8 to 0xFF give U+FFFD.
    if ((lead & 0xE0) == 0xC0) {
        length = 1, code = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 2, code = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 3, code = lead & 0x07, minimum = 0x10000;
    } else {
        return kReplacement;
    }
    for (int k = 0; k < length; ++k) {
        // A missing or wrong continuation byte gives U+FFFD. i stays on that byte, so the next
        // call decodes it as the start of a new sequence.
        if (i >= text.size() || (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
            return kReplacement;
        code = (code << 6) | (static_cast<unsigned char>(text[i++]) & 0x3F);
    }
    const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
    // The minimum catches overlong forms: C0 80 decodes to 0, which is below 0x80, so it gives
    // U+FFFD.
    return (code < minimum || code > 0x10FFFF || surrogate) ? kReplacement : code;
}

void appendUtf8(std::string& out, char32_t code)
{
    // Expects a valid code point, at most 0x10FFFF and not a surrogate, as both callers here
    // supply.
    if (code < 0x80) {
        out += char(code);
    } else if (code < 0x800) {
        out += char(0xC0 | (code >> 6));
        out += char(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += char(0xE0 | (code >> 12));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    } else {
        out += char(0xF0 | (code >> 18));
        out += char(0x80 | ((code >> 12) & 0x3F));
        out += char(0x80 | ((code >> 6) & 0x3F));
        out += char(0x80 | (code & 0x3F));
    }
}

} // namespace

std::u16string toUtf16(std::string_view utf8)
{
    std::u16string out;
    // UTF-16 never needs more units than the UTF-8 has bytes, so this reserve is enough.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const char32_t code = decodeUtf8(utf8, i);
        if (code < 0x10000) {
            out += char16_t(code);
        } else {
            // For example, U+1F600 minus 0x10000 is 0xF600. The high unit is 0xD800 + 0x3D =
            // 0xD83D and the low unit is 0xDC00 + 0x200 = 0xDE00.
            out += char16_t(0xD800 + ((code - 0x10000) >> 10));
            out += char16_t(0xDC00 + ((code - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string toUtf8(std::u16string_view utf16)
{
    std::string out;
    out.reserve(utf16.size());
    for (std::size_t i = 0; i < utf16.size(); ++i) {
        const char16_t unit = utf16[i];
        const bool high = unit >= 0xD800 && unit <= 0xDBFF;
        const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
        // A high surrogate pairs only with a low one right after it, and the pair consumes both
        // units.
        if (high && i + 1 < utf16.size() && utf16[i + 1] >= 0xDC00 && utf16[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (char32_t(utf16[i + 1]) - 0xDC00));
            ++i;
        } else {
            // Lone high or low surrogates become U+FFFD.
            appendUtf8(out, (high || low) ? kReplacement : char32_t(unit));
        }
    }
    return out;
}

std::u16string readHostText(const char16_t* text, std::size_t maxUnits)
{
    std::u16string out;
    if (!text)
        return out;
    // Stops at the NUL or after maxUnits units, whichever comes first, so an unterminated buffer
    // is read no further than maxUnits.
    for (std::size_t i = 0; i < maxUnits && text[i] != u'\0'; ++i)
        out += text[i];
    return out;
}

} // namespace marlow
