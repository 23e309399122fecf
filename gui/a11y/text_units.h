#pragma once
// Words, sentences and lines of a caption, in characters, as a screen reader
// reads a text unit by unit (ATK's boundaries): a word runs from one word's
// start to the next one's (or from one word's end to the next one's), a
// sentence ends at ".", "!" or "?" before a blank or the end, a line at a
// line break.

#include <string_view>

namespace gui::a11y {

enum class TextUnit { Character, WordStart, WordEnd, SentenceStart, SentenceEnd, LineStart, LineEnd, Whole };

// Character offsets, end excluded.
struct TextSpan {
    int start = 0;
    int end = 0;
    friend bool operator==(const TextSpan&, const TextSpan&) = default;
};

// The unit holding `offset` in UTF-8 `text`, the one before it and the one
// after it; an empty span at the text's start or end where there is none.
TextSpan unitAt(std::string_view text, int offset, TextUnit unit);
TextSpan unitBefore(std::string_view text, int offset, TextUnit unit);
TextSpan unitAfter(std::string_view text, int offset, TextUnit unit);

}  // namespace gui::a11y
