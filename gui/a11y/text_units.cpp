/*
 * Finds a unit by walking outward from an offset, one character at a time, until a boundary test
 * holds or the text ends. The text is first reduced to one byte per character, so indices are
 * character offsets throughout. Neighbouring units come from asking again just outside the span
 * found.
 */
#include "gui/a11y/text_units.h"

#include <algorithm>
#include <vector>

namespace gui::a11y {
namespace {

// One entry per character: its first byte. Enough to find blanks, stops and
// breaks, which are all ASCII.
std::vector<char> charactersOf(std::string_view text) {
    std::vector<char> out;
    // UTF-8 continuation bytes (10xxxxxx) are skipped, so "é." gives two entries.
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) out.push_back(c);
    return out;
}

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isStop(char c) { return c == '.' || c == '!' || c == '?'; }

// Whether a unit's boundary lies before character `i` (0 <= i <= size).
bool boundaryAt(const std::vector<char>& t, int i, TextUnit unit) {
    const int n = static_cast<int>(t.size());
    const auto at = [&](int k) { return t[static_cast<std::size_t>(k)]; };
    switch (unit) {
        case TextUnit::Character: return true;
        case TextUnit::WordStart: return i < n && !isBlank(at(i)) && (i == 0 || isBlank(at(i - 1)));
        case TextUnit::WordEnd: return i > 0 && !isBlank(at(i - 1)) && (i == n || isBlank(at(i)));
        case TextUnit::SentenceStart: {
            if (i >= n || isBlank(at(i))) return false;
            // In "Hi. Yo", i = 4 skips the blank at 3 and lands on the stop at k = 2: a start.
            // Requiring k < i - 1 keeps "3.5" whole.
            int k = i - 1;
            while (k >= 0 && isBlank(at(k))) --k;
            return k < 0 || (k < i - 1 && isStop(at(k)));
        }
        case TextUnit::SentenceEnd: return i > 0 && isStop(at(i - 1)) && (i == n || isBlank(at(i)));
        case TextUnit::LineStart: return i > 0 && at(i - 1) == '\n';
        // The break itself opens the next unit: "ab\ncd" splits into [0, 2) and [2, 5).
        case TextUnit::LineEnd: return i < n && at(i) == '\n';
        case TextUnit::Whole: return false;
    }
    return false;
}

}  // namespace

TextSpan unitAt(std::string_view text, int offset, TextUnit unit) {
    const std::vector<char> t = charactersOf(text);
    const int n = static_cast<int>(t.size());
    offset = std::clamp(offset, 0, n);
    if (unit == TextUnit::Character) return offset < n ? TextSpan{offset, offset + 1} : TextSpan{n, n};
    // The text's start and end bound every unit.
    int start = offset;
    while (start > 0 && !boundaryAt(t, start, unit)) --start;
    // Begins past offset, since a boundary at offset opens this unit; with offset == n it
    // overshoots, hence the min.
    int end = offset + 1;
    while (end < n && !boundaryAt(t, end, unit)) ++end;
    return TextSpan{start, std::min(end, n)};
}

TextSpan unitBefore(std::string_view text, int offset, TextUnit unit) {
    const TextSpan at = unitAt(text, offset, unit);
    // The character before start is the previous unit's last.
    return at.start > 0 ? unitAt(text, at.start - 1, unit) : TextSpan{0, 0};
}

TextSpan unitAfter(std::string_view text, int offset, TextUnit unit) {
    const TextSpan at = unitAt(text, offset, unit);
    const int n = static_cast<int>(charactersOf(text).size());
    // The excluded end is already the next unit's first character.
    return at.end < n ? unitAt(text, at.end, unit) : TextSpan{n, n};
}

}  // namespace gui::a11y
