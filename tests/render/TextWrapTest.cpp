// Texts broken into lines by the game itself, one line drawn at a time: the same lines and pixels
// as SDL_ttf's own wrapped drawing for the shipped texts, and work that grows with the text's
// length, not its square.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/render/Font.h"
#include "platform/render/TextLayout.h"
#include "ui/CSVloader.h"

namespace noctel {
namespace {

// Every character 10 px wide: the lines a monospaced font would give.
size_t Monospace(std::string_view s, int width) {
  // Counts whole characters, not bytes, and caps the count at one per 10 px: at width 90, "the
  // door is locked" gives 9 of its 18. A width under 10 gives 0, so in the narrow case below it is
  // BreakLines that must still take one character, or it would not advance.
  size_t n = 0;
  for (size_t i = 0; i < s.size(); i += Utf8Length(s, i)) ++n;
  return std::min(n, static_cast<size_t>(width / 10));
}

std::vector<std::string> Lines(std::string_view text, int width) {
  std::vector<std::string> out;
  // Each TextLine holds byte offsets into the text, the end exclusive. The slices are copied into
  // strings so that a case can list its lines as plain literals.
  for (const TextLine& l : BreakLines(text, width, Monospace))
    out.emplace_back(text.substr(l.begin, l.end - l.begin));
  return out;
}

struct BreakCase {
  const char* what;
  const char* text;
  // A width of 0 turns wrapping off, and only line breaks in the text then end a line.
  int width;  // 10 px a character
  std::vector<std::string> lines;
};

TEST(TextLayout, BreaksLinesWhereAReaderExpects) {
  // The space after a word counts towards the width. At 90, "the door " is exactly 9 characters
  // and stays together; at 80, "the door" would fit but its space would not, so "door" moves down
  // and the lines are "the ", "door is " and "locked".
  const BreakCase cases[] = {
      {"no wrapping: one line", "the door is locked", 0, {"the door is locked"}},
      {"no wrapping: line feeds still break", "one\ntwo", 0, {"one", "two"}},
      {"a carriage return and line feed are one break",
       "one\r\ntwo\rthree",
       0,
       {"one", "two", "three"}},
      {"empty lines are kept, a final line feed adds none", "a\n\nb\n", 0, {"a", "", "b"}},
      {"words move whole to the next line, the space ends the line",
       "the door is locked",
       90,
       {"the door ", "is locked"}},
      // As SDL_ttf's wrapping did: the player's texts keep the lines they always had.
      {"a word that fills the line but for its space moves down",
       "the door is locked",
       80,
       {"the ", "door is ", "locked"}},
      {"a word longer than the line is cut where it is full",
       "unbelievable",
       50,
       {"unbel", "ievab", "le"}},
      {"a line narrower than a character still takes one", "abc", 5, {"a", "b", "c"}},
      {"wrapping and line feeds together", "aa bb\ncc dd ee", 50, {"aa bb", "cc ", "dd ee"}},
      {"Korean keeps its words whole", "문이 잠겨 있습니다", 40, {"문이 ", "잠겨 ", "있습니다"}},
      {"a Korean word longer than the line is cut between syllables",
       "있습니다있습니다",
       50,
       {"있습니다있", "습니다"}},
      {"Japanese breaks between any two characters",
       "扉は閉まっている",
       30,
       {"扉は閉", "まって", "いる"}},
      {"no line starts with a closing stop", "扉は閉じた。開けて", 50, {"扉は閉じ", "た。開けて"}},
      {"no line ends with an opening bracket", "鍵「赤い」", 20, {"鍵", "「赤", "い」"}},
      {"Chinese beside a Latin word breaks at either side", "门OK门门", 30, {"门OK", "门门"}},
      {"a byte order mark takes no room",
       "\xEF\xBB\xBF"
       "abcd",
       30,
       {"\xEF\xBB\xBF"
        "abc",
        "d"}},
      {"a malformed byte is one character",
       "ab\xFF\xFE"
       "cd",
       30,
       {"ab\xFF",
        "\xFE"
        "cd"}},
      {"an empty text has no lines", "", 100, {}},
  };
  for (const BreakCase& c : cases) EXPECT_EQ(Lines(c.text, c.width), c.lines) << c.what;
}

// The fault behind a one-frame stall of 48 s on a text of 141,000 characters: each line was
// measured on the whole rest of the text.
TEST(TextLayout, MeasuresEachCharacterAFewTimesOnly) {
  struct Shape {
    const char* what;
    std::string text;
    int width;
  };
  // The phrase is 24 bytes, so the loop stops at exactly 141,000.
  std::string words;
  while (words.size() < 141'000) words += "the dead walk the halls ";
  // At width 300 a line holds 30 characters. A width of 10,000,000 has room for a million, so that
  // text is never wrapped and the cost of measuring one huge line shows.
  const Shape shapes[] = {
      {"many short lines of words", words, 300},
      {"one word, cut many times", std::string(141'000, 'x'), 300},
      {"one line of the whole text", words, 10'000'000},
      {"many line feeds", std::string(141'000, '\n'), 300},
      {"Japanese, no spaces",
       [] {
         // Each of these characters takes 3 bytes in UTF-8, so the 141,000 bytes are 47,000
         // characters.
         std::string s;
         while (s.size() < 141'000) s += "扉は閉まっている";
         return s;
       }(),
       300},
  };
  for (const Shape& s : shapes) {
    size_t measured = 0;
    auto lines = BreakLines(s.text, s.width, [&](std::string_view slice, int width) {
      // The cost is the size of the slice handed over, not the number of characters that fit,
      // since a measurer may have to walk the whole slice.
      measured += slice.size();
      return Monospace(slice, width);
    });
    EXPECT_FALSE(lines.empty()) << s.what;
    // The bound is linear: 8 x 141,000 is about 1.1 million bytes. Measuring the whole rest for
    // each of the 4,700 lines of the one long word would add up to about 331 million.
    EXPECT_LE(measured, 8 * s.text.size()) << s.what;
  }
}

// SDL_ttf's own wrapped drawing, as the game used it before.
SDL_Surface* SdlWrapped(const std::filesystem::path& file, int px, const std::string& text,
                        int wrap, int horizontal) {
  TTF_Font* f = TTF_OpenFont(file.string().c_str(), px);
  if (!f) return nullptr;
  // The alignment is a setting of the open font, so it has to be set before the text is rendered.
  // Any value other than 1 or 2 means left.
  TTF_SetFontWrappedAlign(f, horizontal == 1   ? TTF_WRAPPED_ALIGN_CENTER
                             : horizontal == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                               : TTF_WRAPPED_ALIGN_LEFT);
  SDL_Surface* drawn = TTF_RenderUTF8_Blended_Wrapped(
      f, text.c_str(), SDL_Color{255, 255, 255, 255}, static_cast<Uint32>(wrap));
  TTF_CloseFont(f);
  if (!drawn) return nullptr;
  // RGBA32 fixes the byte order in memory as red, green, blue, alpha on every machine, which lets
  // Difference read alpha at byte 3. The caller owns the returned surface and must free it.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(drawn, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(drawn);
  return rgba;
}

// Empty when the two pictures agree: same size, same alpha, same colour where anything shows.
std::string Difference(SDL_Surface* want, const Sprite* got) {
  // Two nulls count as agreement: a text that SDL_ttf declines to draw must not be drawn by the
  // game either.
  if (!want || !got) return want ? "none drawn" : got ? "SDL drew none" : "";
  std::ostringstream why;
  // The sizes are compared first because the loops below use the expected picture's bounds to
  // index both.
  if (want->w != got->width() || want->h != got->height()) {
    why << want->w << " x " << want->h << " drawn as " << got->width() << " x " << got->height();
    return why.str();
  }
  const auto* theirs = static_cast<const uint8_t*>(got->surface()->pixels);
  for (int y = 0; y < want->h; ++y)
    for (int x = 0; x < want->w; ++x) {
      // Rows are stepped by each surface's own pitch, as a row may be padded beyond width x 4
      // bytes.
      const uint8_t* a = static_cast<const uint8_t*>(want->pixels) + y * want->pitch + x * 4;
      const uint8_t* b = theirs + y * got->surface()->pitch + x * 4;
      // Colour is compared only where alpha is not zero, since the colour bytes of a fully
      // transparent pixel don't show. Alphas already match by then, so testing one side is enough.
      if (a[3] != b[3] || (a[3] && std::memcmp(a, b, 3) != 0)) {
        why << "pixel " << x << ", " << y << " alpha " << int(a[3]) << " drawn as " << int(b[3]);
        return why.str();
      }
    }
  return "";
}

TEST(TextWrap, ShippedTextsDrawAsSdlWrappedThem) {
  ASSERT_EQ(TTF_Init(), 0);
  CSVloader table;
  table.LoadCSV();
  const auto latin = Font::Find(Font::kDefault), korean = Font::Find(Font::kKorean);
  ASSERT_FALSE(latin.empty());
  std::vector<std::string> faults;
  int compared = 0;
  for (const char* language : {"en", "fr", "es", "ru", "ko"}) {
    for (const auto& [key, text] : table.GetDictionnaryValues(language)) {
      if (text.empty()) continue;
      // The condition groups as (covers or no Korean font) ? latin : korean, so without a Korean
      // font its texts are still compared, both sides using the same Latin file.
      const auto file = Font::Covers(latin, text) || korean.empty() ? latin : korean;
      for (int px : {20, 36})
        for (int wrap : {0, 90, 200, 420})
          for (int horizontal : {0, 1, 2}) {
            // Each text is drawn 24 times by both sides: 2 sizes x 4 wrap widths x 3 alignments.
            SDL_Surface* want = SdlWrapped(file, px, text, wrap, horizontal);
            auto got = Font::Rasterize(file, px, text, wrap, horizontal);
            const std::string why = Difference(want, got.get());
            if (want) SDL_FreeSurface(want);
            ++compared;
            if (!why.empty())
              faults.push_back(std::string(language) + " " + key + " at " + std::to_string(px) +
                               " px, wrap " + std::to_string(wrap) + ", align " +
                               std::to_string(horizontal) + ": " + why);
          }
    }
  }
  TTF_Quit();
  // Without this, a table that loaded no texts would pass with nothing compared.
  EXPECT_GT(compared, 0);
  std::string all;
  // Only the first 30 differences are printed; the message still gives the full count.
  for (size_t i = 0; i < faults.size() && i < 30; ++i) all += faults[i] + "\n";
  EXPECT_TRUE(faults.empty()) << faults.size() << " of " << compared << " differ:\n" << all;
}

TEST(TextWrap, LineFeedsAndSpacesDrawAsSdlWrappedThem) {
  ASSERT_EQ(TTF_Init(), 0);
  const auto font = Font::Find(Font::kDefault);
  const char* texts[] = {
      "one\ntwo",
      "\nafter an empty first line",
      "two\n\nparagraphs",
      "ends with a feed\n",
      "   ",
      "spaced   out   words here",
      "tab\tand more words",
      "averyveryverylongwordwithoutanyspaceatall",
      "a line that is wide enough to wrap twice over",
  };
  for (const char* text : texts)
    for (int wrap : {0, 60, 150})
      for (int horizontal : {0, 1, 2}) {
        SDL_Surface* want = SdlWrapped(font, 20, text, wrap, horizontal);
        auto got = Font::Rasterize(font, 20, text, wrap, horizontal);
        // A non-fatal check, so the surface below is still freed after a mismatch and the
        // remaining combinations run.
        EXPECT_EQ(Difference(want, got.get()), "")
            << "\"" << text << "\" wrap " << wrap << " align " << horizontal;
        if (want) SDL_FreeSurface(want);
      }
  TTF_Quit();
}

// The text of 141,000 characters that once held one frame for 48 s and 1.8 GB: its lines are
// laid out whole and drawn down to the tallest picture a texture can be.
TEST(TextWrap, AVeryLongTextIsDrawnDownToTheTallestPicture) {
  std::string story;
  while (story.size() < 141'000) story += "The corridor is silent; the echo comes back late. ";
  const auto font = Font::Find(Font::kDefault);
  auto drawn = Font::Rasterize(font, 24, story, 500);
  ASSERT_TRUE(drawn);
  // The picture is as wide as the wrap width itself, not as its longest line.
  EXPECT_EQ(drawn->width(), 500);
  EXPECT_EQ(drawn->height(), 16384);
  int inkNearTheFoot = 0;  // lines are drawn all the way down
  // A band of 40 rows is searched, as the last row alone could fall between two lines of text.
  for (int y = 16384 - 40; y < 16384; ++y)
    for (int x = 0; x < 500; ++x) inkNearTheFoot += drawn->PixelAt(x, y).a > 0;
  EXPECT_GT(inkNearTheFoot, 0);
  // Measure must report the same capped height as the drawn picture, or a layout built on it would
  // not match what is shown.
  const Vec2 size = Font::Measure(font, 24, story, 500);
  EXPECT_EQ(size.x, 500);
  EXPECT_EQ(size.y, 16384);
}

}  // namespace
}  // namespace noctel
