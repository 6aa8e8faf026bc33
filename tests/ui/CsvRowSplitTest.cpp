/*
 * Holds SplitCsvRow to a regular-expression splitter, first on 20000 generated rows and then on
 * hand-written ones, and pins SplitHeader and TrimCell with fixed cases. RowGenerator supplies the
 * rows, SplitRowWithRegex the expected cells, and Visible prints a mismatch legibly. Splitting
 * leaves quotes and spaces in the cells; trimming is a separate step, which Trimmed applies cell
 * by cell so that the hand cases can check both results.
 */
#include <gtest/gtest.h>

#include <cstddef>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "support/RegexRowSplit.h"
#include "ui/CsvRowSplit.h"

namespace noctel {
namespace {

using Cells = std::vector<std::string>;

// Makes carriage returns, quotes and non-ASCII bytes readable in failure messages.
std::string Visible(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (c == '\r') {
      out += "\\r";
    } else if (static_cast<unsigned char>(c) >= 0x80) {
      static constexpr char kHex[] = "0123456789abcdef";
      // The cast matters where char is signed: a negative value would shift to a negative index.
      // Byte 0xC3 gives kHex[12] and kHex[3], printed as c3.
      const auto byte = static_cast<unsigned char>(c);
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

// Each cell is put in angle brackets, so that an empty cell shows as <> and leading or trailing
// spaces can be seen.
std::string Visible(const Cells& cells) {
  std::string out = "{";
  for (std::size_t i = 0; i < cells.size(); ++i) {
    out += (i == 0 ? "<" : ", <") + Visible(cells[i]) + ">";
  }
  return out + "}";
}

Cells Trimmed(const Cells& cells) {
  Cells out;
  for (const std::string& cell : cells) {
    out.push_back(TrimCell(cell));
  }
  return out;
}

// Rows of two kinds: loose character soup, where quotes fall anywhere and are often unbalanced,
// and rows shaped like the table (keys, plain and quoted texts, empty cells, a space before a
// quoted text, doubled quotes, a carriage return at the end).
class RowGenerator {
 public:
  // A fixed seed repeats the same rows from run to run. The standard fixes the engine's numbers
  // but not how the distribution maps them, so another standard library may give other rows.
  explicit RowGenerator(unsigned seed) : random_(seed) {}

  std::string Next() { return Pick(2) == 0 ? Soup() : TableLike(); }

 private:
  // Both bounds are inclusive, hence n - 1: Pick(2) gives 0 or 1. n must be at least 1.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

  std::string Piece() {
    // Repeated entries act as weights: quotes and commas each take 3 of the 19 places, because
    // they decide where a row splits. The non-ASCII characters are whole entries, so no row holds
    // a broken UTF-8 sequence.
    static constexpr std::string_view kPieces[] = {
        "\"",           "\"", "\"", ",", ",", ",", " ", " ", "\r", "a", "Z", "q", "'", ";",
        "\xc3\xa9",      // é
        "\xd0\x96",      // Ж
        "\xed\x95\x9c",  // 한
        "\xe2\x80\x99",  // ’
        "\xc2\xa0",      // no-break space
    };
    return std::string(kPieces[static_cast<std::size_t>(Pick(std::size(kPieces)))]);
  }

  std::string Soup() {
    std::string row;
    // Takes 0 to 39 pieces, so the empty row can turn up too.
    for (int i = Pick(40); i > 0; --i) {
      row += Piece();
    }
    return row;
  }

  // Draws 1 to 6 pieces but drops quotes and commas, so a word may come out shorter than drawn, or
  // empty. Spaces and carriage returns can remain inside it.
  std::string Word() {
    std::string word;
    for (int i = 1 + Pick(6); i > 0; --i) {
      const std::string piece = Piece();
      if (piece != "\"" && piece != ",") {
        word += piece;
      }
    }
    return word;
  }

  // Two of the seven numbers give a plain word, which makes it twice as likely as an empty cell.
  std::string Cell() {
    switch (Pick(7)) {
      case 0:
        return "";
      case 1:
      case 2:
        return Word();
      case 3:
        return "\"" + Word() + ", " + Word() + "\"";
      case 4:
        return " \"" + Word() + "\"";
      case 5:
        // The cell's comma follows five quotes and comes before a sixth, so it lies within a
        // quoted stretch and tests that doubled quotes do not end the text early.
        return "\"" + Word() + "\"\"" + Word() + "\"\",\"";
      default:
        return "\"" + Word() + (Pick(2) == 0 ? "\"" : "");  // sometimes left open
    }
  }

  // A key and 0 to 7 further cells; about a third of the rows get a carriage return at the end.
  std::string TableLike() {
    std::string row = Word();
    for (int i = Pick(8); i > 0; --i) {
      row += "," + Cell();
    }
    if (Pick(3) == 0) {
      row += "\r";
    }
    return row;
  }

  std::mt19937 random_;
};

TEST(CsvRowSplit, GivesTheRegularExpressionsCellsOnGeneratedRows) {
  RowGenerator generator(20240611u);
  for (int i = 0; i < 20000; ++i) {
    const std::string row = generator.Next();
    const Cells expected = testing_support::SplitRowWithRegex(row);
    const Cells actual = SplitCsvRow(row);
    // ASSERT stops at the first mismatch, so a broken splitter prints one row and not thousands.
    ASSERT_EQ(actual, expected) << "row <" << Visible(row) << ">\n  ours  " << Visible(actual)
                                << "\n  regex " << Visible(expected);
  }
}

struct RowCase {
  const char* what;
  std::string row;
  Cells cells;
  Cells trimmed;
};

TEST(CsvRowSplit, HandCases) {
  // The cells fit one rule: a comma splits when an even number of quotes follows it. In k,a,"b,c
  // the first two commas have one quote after them and join, while the last has none and splits.
  const RowCase cases[] = {
      {"plain row",
       "greeting,Hello,Bonjour,Hola,Privet,Annyeong",
       {"greeting", "Hello", "Bonjour", "Hola", "Privet", "Annyeong"},
       {"greeting", "Hello", "Bonjour", "Hola", "Privet", "Annyeong"}},
      {"quoted text with a comma stays one cell",
       "k,\"Hello, world\",x",
       {"k", "\"Hello, world\"", "x"},
       {"k", "Hello, world", "x"}},
      {"a space then a quoted text",
       "k, \"Bonjour\",x",
       {"k", " \"Bonjour\"", "x"},
       {"k", "Bonjour", "x"}},
      {"row ending in a carriage return", "k,a,b\r", {"k", "a", "b\r"}, {"k", "a", "b\r"}},
      {"quoted last cell then a carriage return keeps its closing quote",
       "k,a,\"b, c\"\r",
       {"k", "a", "\"b, c\"\r"},
       {"k", "a", "b, c\"\r"}},
      {"empty cells, leading and trailing too", ",a,,", {"", "a", "", ""}, {"", "a", "", ""}},
      {"empty row is one empty cell", "", {""}, {""}},
      {"doubled quotes are not unescaped",
       "k,\"say \"\"hi\"\", then go\",x",
       {"k", "\"say \"\"hi\"\", then go\"", "x"},
       {"k", "say \"\"hi\"\", then go", "x"}},
      {"an unclosed quote joins the commas before it, not the one after",
       "k,a,\"b,c",
       {"k,a,\"b", "c"},
       {"k,a,\"b", "c"}},
      {"trailing spaces stay",
       "k,  text  ,\"x\"  ",
       {"k", "  text  ", "\"x\"  "},
       {"k", "text  ", "x\"  "}},
      {"UTF-8 texts",
       "k,\"Всё, что\",한국어",
       {"k", "\"Всё, что\"", "한국어"},
       {"k", "Всё, что", "한국어"}},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SplitCsvRow(c.row), c.cells);
    // The reference splitter is held to the same hand-written cells, so the generated comparison
    // does not rest on it unchecked.
    EXPECT_EQ(testing_support::SplitRowWithRegex(c.row), c.cells);
    EXPECT_EQ(Trimmed(SplitCsvRow(c.row)), c.trimmed);
  }
}

// The separator is the three characters quote, comma, quote, and it is removed whole. Inner names
// therefore lose their quotes, while the first keeps its opening quote and the last its closing
// one. In the overlap case the first three characters are used up, leaving a comma and a quote as
// the second cell.
TEST(CsvRowSplit, HeaderSplitsAtQuoteCommaQuote) {
  const struct {
    const char* what;
    std::string row;
    Cells cells;
  } cases[] = {
      {"quoted names keep the outer quotes", "\"key\",\"en\",\"fr\"", {"\"key", "en", "fr\""}},
      {"carriage return stays on the last cell", "\"key\",\"ko\"\r", {"\"key", "ko\"\r"}},
      {"empty name kept", "\"key\",\"\",\"en\"", {"\"key", "", "en\""}},
      {"plain commas do not split", "key,en,\"fr\",\"es\"", {"key,en,\"fr", "es\""}},
      {"separators do not overlap", "\",\",\"", {"", ",\""}},
      {"no separator", "key", {"key"}},
      {"empty row", "", {""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(SplitHeader(c.row), c.cells);
  }
}

// The two ends follow different rules: spaces and quotes both go from the front, but only quotes
// from the back. A space or carriage return after the closing quote therefore keeps that quote.
TEST(CsvRowSplit, TrimCell) {
  const struct {
    std::string cell;
    std::string trimmed;
  } cases[] = {
      {"\"Hello\"", "Hello"},
      {"  \"Hello\"", "Hello"},
      {"\" \" x\"", "x"},  // spaces and quotes mixed at the front all go
      {"x\"\"", "x"},
      {"\"x\" ", "x\" "},  // a space after the closing quote protects it
      {"\"x\"\r", "x\"\r"},
      {"text  ", "text  "},
      {"a \"b\" c", "a \"b\" c"},
      {"\"\"", ""},
      {"   ", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TrimCell(c.cell), c.trimmed) << "cell <" << Visible(c.cell) << ">";
  }
}

}  // namespace
}  // namespace noctel
