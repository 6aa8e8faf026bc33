/*
 * Converts text between UTF-8 and UTF-16 without a failure result: what cannot be decoded becomes
 * U+FFFD and the scan goes on. Both directions go through a whole code point, checked and then
 * encoded anew, so the output is well formed whatever the input.
 */
#include "platform/Utf16.h"

#include <cstdint>

namespace noctel {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text) {
  std::u16string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    const auto b = static_cast<uint8_t>(text[i]);
    // Length 0 marks a byte that cannot begin a character: a continuation byte, or 0xF8 and above.
    size_t len = b < 0x80           ? 1
                 : (b >> 5) == 0x6  ? 2
                 : (b >> 4) == 0xE  ? 3
                 : (b >> 3) == 0x1E ? 4
                                    : 0;
    char32_t c = kReplacement;
    if (len == 1) {
      c = b;
    } else if (len > 1 && i + len <= text.size()) {
      // Keeps the lead byte's payload bits. For E2 82 AC the mask is 0x0F, and v goes 0x2, 0x82,
      // 0x20AC.
      char32_t v = b & (0xFF >> (len + 1));
      bool ok = true;
      for (size_t k = 1; k < len && ok; ++k) {
        const auto cont = static_cast<uint8_t>(text[i + k]);
        ok = (cont & 0xC0) == 0x80;
        v = (v << 6) | (cont & 0x3F);
      }
      // Overlong forms, surrogates and values past U+10FFFF are not characters.
      static constexpr char32_t kMin[5] = {0, 0, 0x80, 0x800, 0x10000};
      // A failed sequence gives up just its lead byte: E2 82 41 yields two U+FFFD and then "A".
      if (ok && v >= kMin[len] && v <= 0x10FFFF && !IsSurrogate(v))
        c = v;
      else
        len = 1;
    } else {
      len = 1;
    }
    if (c >= 0x10000) {
      // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
    i += len;
  }
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (IsSurrogate(c)) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

}  // namespace noctel
