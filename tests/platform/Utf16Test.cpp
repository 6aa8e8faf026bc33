// UTF-8 text to 16-bit units and back, including what damaged text turns into.
#include <gtest/gtest.h>

#include "platform/Utf16.h"

namespace noctel {
namespace {

TEST(Utf16, ConvertsBothWays) {
  struct Case {
    std::string utf8;
    std::u16string units;
  };
  const Case cases[] = {
      {"", u""},
      {std::string("a\0b", 3), std::u16string(u"a\0b", 3)},
      {"é€가", u"é€가"},
      {"😀", u"\xD83D\xDE00"},  // beyond 16 bits: a surrogate pair
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToUtf16(c.utf8), c.units) << c.utf8;
    EXPECT_EQ(Utf16ToUtf8(c.units), c.utf8) << c.utf8;
  }
}

TEST(Utf16, DamagedTextBecomesReplacementCharacters) {
  struct Case {
    std::string utf8;
    std::u16string units;
  };
  const Case cases[] = {
      {"\xFF"
       "a",
       u"\xFFFD"
       "a"},                                    // not a lead byte
      {"\xC3", u"\xFFFD"},                      // cut short
      {"\xC0\xAF", u"\xFFFD\xFFFD"},            // overlong
      {"\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},  // an encoded surrogate
      {"\xE2\x82"
       "x",
       u"\xFFFD\xFFFD"
       "x"},  // broken continuation
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToUtf16(c.utf8), c.units);
  EXPECT_EQ(Utf16ToUtf8(std::u16string(1, u'\xD800')), "\xEF\xBF\xBD");
  EXPECT_EQ(Utf16ToUtf8(u"\xDC00"
                        "a"),
            "\xEF\xBF\xBD"
            "a");
}

}  // namespace
}  // namespace noctel
