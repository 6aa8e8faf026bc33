// Checks on the shipped localisation table that the reader itself cannot catch: a text that
// breaks the row into the wrong cells, a shifted column, a key missing from the key list.

#include <gtest/gtest.h>

#include <cstddef>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "ui/CsvRowSplit.h"

namespace noctel {
namespace {

// Opened in binary so that carriage returns reach the line ending check unchanged. A file that
// cannot be opened gives an empty string, which the callers assert against.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Splits at line feeds and also keeps what follows the last one, so "a\nb\n" gives "a", "b" and
// "". The result has at least one entry even for empty text, which makes reading the first line
// valid.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back(text.substr(start));
  return lines;
}

// Decodes UTF-8; false on a malformed sequence.
bool CodePoints(std::string_view text, std::vector<char32_t>& out) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The high bits of the lead byte give the length of the sequence. A continuation byte in the
    // lead position, or a byte from 0xF8 up, matches no pattern and gets 0.
    const int length = lead < 0x80           ? 1
                       : (lead >> 5) == 0x6  ? 2
                       : (lead >> 4) == 0xE  ? 3
                       : (lead >> 3) == 0x1E ? 4
                                             : 0;
    // The length is checked against the end of the text here, so the loop below can read its
    // continuation bytes without a bounds test.
    if (length == 0 || i + static_cast<std::size_t>(length) > text.size()) {
      return false;
    }
    // The mask strips the length bits: 0x1F for two bytes, 0x0F for three, 0x07 for four. For the
    // bytes D0 96, 0xD0 leaves 0x10, and shifting by 6 and adding 0x16 gives 0x416. A single byte
    // is taken whole, since the mask would cut its bit 6.
    char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
    for (int k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((next >> 6) != 0x2) {
        return false;
      }
      cp = (cp << 6) | (next & 0x3F);
    }
    out.push_back(cp);
    i += static_cast<std::size_t>(length);
  }
  return true;
}

// One code point in the range, ends included, is enough, so a text may mix in Latin letters,
// digits or punctuation. On malformed input only the points decoded before the fault are searched.
bool HasCodePointIn(std::string_view text, char32_t low, char32_t high) {
  std::vector<char32_t> cps;
  CodePoints(text, cps);
  for (const char32_t cp : cps) {
    if (cp >= low && cp <= high) {
      return true;
    }
  }
  return false;
}

// In the order of the table's columns. Column 0 holds the key, so the text in column c belongs to
// kCodes[c - 1].
constexpr const char* kCodes[] = {"en", "fr", "es", "ru", "ko"};

class ShippedTable : public ::testing::Test {
 protected:
  // The file is read again for each test. A failed assertion here keeps the test body from
  // running, so the tests can rely on text_ not being empty.
  void SetUp() override {
    text_ = ReadFile(std::string(NOCTEL_ASSETS_DIR) + "/text/localisation.csv");
    ASSERT_FALSE(text_.empty());
    lines_ = Lines(text_);
  }

  // key -> its six trimmed cells, for every row after the header.
  std::map<std::string, std::vector<std::string>> Rows() const {
    std::map<std::string, std::vector<std::string>> rows;
    for (std::size_t i = 1; i < lines_.size(); ++i) {
      if (lines_[i].empty()) {
        continue;
      }
      std::vector<std::string> cells;
      for (const std::string& cell : SplitCsvRow(lines_[i])) {
        cells.push_back(TrimCell(cell));
      }
      // emplace keeps the first row of a repeated key. Repeats are reported by
      // EveryRowIsOneKeyWithFiveTexts, which reads the lines itself instead of this map.
      rows.emplace(cells[0], cells);
    }
    return rows;
  }

  std::string text_;
  std::vector<std::string> lines_;
};

TEST_F(ShippedTable, IsUtf8WithLineFeedsOnly) {
  std::vector<char32_t> cps;
  EXPECT_TRUE(CodePoints(text_, cps));
  EXPECT_EQ(text_.find('\r'), std::string::npos);
  EXPECT_EQ(text_.back(), '\n');
}

TEST_F(ShippedTable, HeaderFindsEachLanguageInItsOwnColumn) {
  EXPECT_EQ(lines_[0], R"("key","en","fr","es","ru","ko")");
  const std::vector<std::string> header = SplitHeader(lines_[0]);
  // Takes the first header cell that contains the code, so a code that also occurred in an earlier
  // cell would be found in the wrong column. "ko" has index 4 and must be found in column 5.
  for (std::size_t code = 0; code < std::size(kCodes); ++code) {
    std::size_t column = 0;
    while (column < header.size() && header[column].find(kCodes[code]) == std::string::npos) {
      ++column;
    }
    EXPECT_EQ(column, code + 1) << kCodes[code];
  }
}

TEST_F(ShippedTable, EveryRowIsOneKeyWithFiveTexts) {
  std::set<std::string> keys;
  for (std::size_t i = 1; i < lines_.size(); ++i) {
    const std::string& line = lines_[i];
    if (line.empty()) {
      continue;  // only the end of the file
    }
    SCOPED_TRACE("line " + std::to_string(i + 1) + ": " + line);
    const std::vector<std::string> cells = SplitCsvRow(line);
    // Fatal, because the checks below index the cells and kCodes on the strength of this count.
    ASSERT_EQ(cells.size(), 6u) << "a comma outside quotes, or a quote inside a text";
    const std::string key = TrimCell(cells[0]);
    // The length test rejects a bare "_id", which has the ending but no name before it.
    EXPECT_TRUE(key.size() > 3 && key.ends_with("_id")) << key;
    EXPECT_TRUE(keys.insert(key).second) << "duplicate key " << key;
    for (std::size_t c = 1; c < cells.size(); ++c) {
      // Written as one quoted text: anything before the opening quote or after the closing
      // one (a space the trim would eat, a second quoted stretch) is a slip.
      const std::string& raw = cells[c];
      EXPECT_TRUE(raw.size() > 2 && raw.front() == '"' && raw.back() == '"') << kCodes[c - 1];
      const std::string text = TrimCell(raw);
      EXPECT_FALSE(text.empty()) << kCodes[c - 1];
      EXPECT_EQ(text.find('"'), std::string::npos) << kCodes[c - 1];
      EXPECT_NE(text.front(), ' ') << kCodes[c - 1];
    }
  }
}

// The ranges are the Cyrillic block and the Hangul syllables. If a row's texts slipped by one
// column, the Russian cell would hold Spanish or Korean and contain no Cyrillic letter.
TEST_F(ShippedTable, RussianAndKoreanColumnsHoldTheirScripts) {
  for (const auto& [key, cells] : Rows()) {
    EXPECT_TRUE(HasCodePointIn(cells[4], 0x0400, 0x04FF)) << key << ": " << cells[4];
    EXPECT_TRUE(HasCodePointIn(cells[5], 0xAC00, 0xD7A3)) << key << ": " << cells[5];
  }
}

TEST_F(ShippedTable, StatusMessagesAndParchmentsArePresent) {
  const auto rows = Rows();
  for (const char* key : {"Checkpoint_id", "KeyNeed_id", "NoBalise_id", "UpdateBeacon_id"}) {
    EXPECT_TRUE(rows.contains(key)) << key;
  }
  // The people count follows this text directly.
  for (std::size_t c = 1; c < 6 && rows.contains("KeyNeed_id"); ++c) {
    // The closing space lies inside the quotes, so a count such as 3/3 does not run into the last
    // word.
    EXPECT_TRUE(rows.at("KeyNeed_id")[c].ends_with(" ")) << kCodes[c - 1];
  }
  int parchments = 0;
  // Counts upwards from 1 and stops at the first gap: with Parchment4_id missing the result is 3,
  // even if later numbers exist.
  while (rows.contains("Parchment" + std::to_string(parchments + 1) + "_id")) {
    ++parchments;
  }
  EXPECT_GE(parchments, 6);
}

TEST_F(ShippedTable, KeyListNamesExactlyTheTablesKeys) {
  const std::string list =
      ReadFile(std::string(NOCTEL_ASSETS_DIR) + "/../docs/localisation-keys.md");
  ASSERT_FALSE(list.empty());
  // Key rows of the list start with the key quoted in the first column: | "Key_id" | ...
  std::set<std::string> listed;
  for (const std::string& line : Lines(list)) {
    const std::string_view start = "| \"";
    // The search starts after the opening three characters. In a row that begins with |
    // "KeyNeed_id" | the key starts at 3 and the closing quote is at 13, so 10 characters are
    // taken. Headings and rows without a quoted first cell are skipped.
    const std::size_t close = line.find("\" |", start.size());
    if (line.starts_with(start) && close != std::string::npos) {
      listed.insert(line.substr(start.size(), close - start.size()));
    }
  }
  std::set<std::string> inTable;
  for (const auto& entry : Rows()) {
    inTable.insert(entry.first);
  }
  // Equality fails both ways: for a key in the table that the list lacks, and for a listed key
  // that the table no longer has.
  EXPECT_EQ(listed, inTable);
}

}  // namespace
}  // namespace noctel
