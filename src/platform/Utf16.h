#pragma once
// Conversions between the store's UTF-8 text and 16-bit character units, for game code that
// works on single 16-bit characters.
#include <string>
#include <string_view>

namespace noctel {

// Invalid UTF-8 bytes become U+FFFD; characters beyond the 16-bit range become surrogate pairs.
std::u16string Utf8ToUtf16(std::string_view text);
// A lone surrogate becomes U+FFFD; the character of code 0 stays a zero byte.
std::string Utf16ToUtf8(std::u16string_view text);

}  // namespace noctel
