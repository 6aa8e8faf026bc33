#pragma once
// Breaking a text into the lines a label shows. Lines break at line feeds (and lone carriage
// returns), and, when the label wraps, after the last space or tab that fits; a word too long
// for the line is cut where the line is full. Chinese and Japanese, written without spaces, may
// break between any two of their characters, but never before closing punctuation nor after
// opening punctuation. Korean keeps its words whole, as its spaces allow.
//
// The work is linear in the text's length: each line is measured on a window of the text a few
// times its own length, never on the rest of the text.
#include <cstddef>
#include <functional>
#include <string_view>
#include <vector>

namespace noctel {

struct TextLine {
  size_t begin = 0, end = 0;  // bytes of the text; a line's breaking line feed is left out
  bool operator==(const TextLine&) const = default;
};

// How many characters (code points) of `text`, from its start, fit within `width` pixels.
using TextFit = std::function<size_t(std::string_view text, int width)>;

// The lines of `text`; wrapWidth 0 breaks at line feeds only. An empty text has no lines.
std::vector<TextLine> BreakLines(std::string_view text, int wrapWidth, const TextFit& fit);

// The number of bytes of the UTF-8 character that starts at text[i] (1 for a malformed byte).
size_t Utf8Length(std::string_view text, size_t i);
// The code point at text[i] (U+FFFD for a malformed sequence).
char32_t Utf8At(std::string_view text, size_t i);

}  // namespace noctel
