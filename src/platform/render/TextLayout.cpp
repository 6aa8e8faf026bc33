#include "platform/render/TextLayout.h"

#include <algorithm>
#include <initializer_list>

namespace noctel {

namespace {

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

bool IsByteOrderMark(char32_t c) { return c == 0xFEFF || c == 0xFFFE; }

bool IsLineFeed(std::string_view text, size_t i) { return text[i] == '\n' || text[i] == '\r'; }

// Chinese ideographs, kana and full-width forms: written without spaces between words.
bool IsIdeographic(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FFF) || (c >= 0x3000 && c <= 0x30FF) ||
         (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFF00 && c <= 0xFFEF) ||
         (c >= 0x20000 && c <= 0x3FFFF);
}

bool OneOf(char32_t c, std::initializer_list<char32_t> set) {
  return std::find(set.begin(), set.end(), c) != set.end();
}

// Marks a line may not start with: closing brackets, stops, small kana, the long vowel mark.
bool IsClosing(char32_t c) {
  return OneOf(c, {')',    ']',    '}',    ',',    '.',    '!',    '?',    ':',
                   ';',    0x3001, 0x3002, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
                   0x3015, 0x3017, 0x3019, 0x301E, 0x30FB, 0x30FC, 0xFF01, 0xFF09,
                   0xFF0C, 0xFF0E, 0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D}) ||
         OneOf(c, {0x3041, 0x3043, 0x3045, 0x3047, 0x3049, 0x3063, 0x3083, 0x3085,
                   0x3087, 0x308E, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30C3,
                   0x30E3, 0x30E5, 0x30E7, 0x30EE, 0x30F5, 0x30F6});
}

// Marks a line may not end with.
bool IsOpening(char32_t c) {
  return OneOf(c, {'(', '[', '{', 0x3008, 0x300A, 0x300C, 0x300E, 0x3010, 0x3014, 0x3016, 0x3018,
                   0x301D, 0xFF08, 0xFF3B, 0xFF5B});
}

// Whether a line may end between a and b without a space.
bool BreaksBetween(char32_t a, char32_t b) {
  return (IsIdeographic(a) || IsIdeographic(b)) && !IsClosing(b) && !IsOpening(a) && a != ' ' &&
         b != ' ' && a != '\t' && b != '\t';
}

// End of a window of about `bytes` bytes from `start`, on a character boundary, stopping at the
// first line feed.
size_t WindowEnd(std::string_view text, size_t start, size_t bytes, bool& whole) {
  size_t end = std::min(text.size(), start + bytes);
  while (end < text.size() && IsContinuation(static_cast<unsigned char>(text[end]))) ++end;
  for (size_t i = start; i < end; ++i)
    if (IsLineFeed(text, i)) {
      whole = true;
      return i;
    }
  whole = end == text.size();
  return end;
}

size_t CountCharacters(std::string_view text) {
  size_t n = 0;
  for (size_t i = 0; i < text.size(); i += Utf8Length(text, i))
    if (!IsByteOrderMark(Utf8At(text, i))) ++n;
  return n;
}

// How many characters of the line starting at `start` fit: measured on a window that grows until
// the line ends inside it, from `window` bytes.
size_t FittingCharacters(std::string_view text, size_t start, int width, const TextFit& fit,
                         size_t& window) {
  for (;;) {
    bool whole = false;
    size_t end = WindowEnd(text, start, window, whole);
    std::string_view slice = text.substr(start, end - start);
    size_t fits = fit(slice, width);
    // A few characters of margin: the last glyph that fits may lean on the next one.
    if (whole || fits + 4 < CountCharacters(slice)) return std::max<size_t>(1, fits);
    window *= 2;
  }
}

}  // namespace

size_t Utf8Length(std::string_view text, size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  size_t len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len <= 1 || i + len > text.size()) return 1;
  for (size_t k = 1; k < len; ++k)
    if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return 1;
  return len;
}

char32_t Utf8At(std::string_view text, size_t i) {
  auto c = static_cast<unsigned char>(text[i]);
  size_t len = Utf8Length(text, i);
  if (len == 1) return c < 0x80 ? c : 0xFFFD;
  char32_t cp = c & (0x7F >> len);
  for (size_t k = 1; k < len; ++k)
    cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
  return cp;
}

std::vector<TextLine> BreakLines(std::string_view text, int wrapWidth, const TextFit& fit) {
  std::vector<TextLine> lines;
  size_t window = 64, start = 0;
  while (start < text.size()) {
    const bool wrap = wrapWidth > 0;
    const size_t limit = wrap ? FittingCharacters(text, start, wrapWidth, fit, window) : 0;
    size_t count = 0, cut = std::string_view::npos, i = start;
    char32_t previous = 0;
    TextLine line{start, text.size()};
    size_t next = text.size();
    while (i < text.size()) {
      const char32_t c = Utf8At(text, i);
      const size_t after = i + Utf8Length(text, i);
      if (IsByteOrderMark(c)) {
        i = after;
        continue;
      }
      ++count;
      if (c == '\n' || c == '\r') {
        // "\r\n" is one line end.
        line.end = i;
        next = c == '\r' && after < text.size() && text[after] == '\n' ? after + 1 : after;
        break;
      }
      if (wrap && (c == ' ' || c == '\t')) cut = after;
      if (wrap && count > 1 && BreaksBetween(previous, c)) cut = i;
      previous = c;
      // A line that ends just before a line feed is left for the line feed to end.
      if (wrap && count == limit && after < text.size() && !IsLineFeed(text, after)) {
        if (BreaksBetween(c, Utf8At(text, after))) cut = after;
        next = line.end = cut != std::string_view::npos ? cut : after;
        break;
      }
      i = after;
    }
    lines.push_back(line);
    window = std::max<size_t>(64, 2 * (next - start));  // the next line is likely as long
    start = next;
  }
  return lines;
}

}  // namespace noctel
