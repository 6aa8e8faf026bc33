/*
 * Checks how a CSV table of translations becomes a dictionary of key to text for one language, and
 * what gets logged on the way. A table reaches the loader in two ways: LoadCSV reads it from an
 * asset folder named by an environment variable, or LoaderFor puts the text straight into csvFile.
 * GetDictionnaryValues then picks the column for a language code and gathers the rows that reach
 * it. The fixture captures the log around each test, so a test can demand silence or exactly one
 * error.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Log.h"
#include "support/TempFolder.h"
#include "ui/CSVloader.h"

namespace noctel {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::WriteFile;
using Dictionary = CSVloader::Dictionary;

// The order fixes which cell of a row holds which text: key is cell 0, en 1, fr 2, es 3, ru 4 and
// ko 5. The rows below rely on it.
constexpr const char* kHeader = R"("key","en","fr","es","ru","ko")";

// Fills csvFile without calling LoadCSV, so the "CsvLoaded" line stays out of the capture and the
// tests can count what the lookup alone logs.
CSVloader LoaderFor(std::string text) {
  CSVloader loader;
  loader.csvFile = std::move(text);
  return loader;
}

class CSVloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Debug::SetStdout(false);
    // Capture starts before the test body, since Debug is reached through static calls and its
    // state would outlive one test; TearDown resets it for the next.
    Debug::StartCapture();
  }
  void TearDown() override { Debug::Reset(); }
};

TEST_F(CSVloaderTest, LoadsTheLocalisationResourceAndLogs) {
  TempFolder assets;
  WriteFile(assets.path() / "text" / "localisation.csv",
            std::string(kHeader) + "\ngreeting,Hello,Bonjour,Hola,Privet,Annyeong\n");
  ScopedEnv env("NOCTEL_ASSETS", assets.path().c_str());

  CSVloader loader;
  EXPECT_FALSE(loader.csvFile.has_value());
  loader.LoadCSV();

  // Comparing the whole list also proves that a good load logs nothing beyond this one line.
  EXPECT_EQ(Debug::Captured(), (std::vector<LogLine>{{LogLevel::Info, "CsvLoaded"}}));
  EXPECT_EQ(loader.GetDictionnaryValues("fr"), (Dictionary{{"greeting", "Bonjour"}}));
  EXPECT_EQ(loader.GetDictionnaryValues("ko"), (Dictionary{{"greeting", "Annyeong"}}));
}

TEST_F(CSVloaderTest, MissingResourceGivesEmptyDictionaries) {
  TempFolder assets;
  ScopedEnv env("NOCTEL_ASSETS", assets.path().c_str());
  CSVloader loader;
  loader.LoadCSV();
  EXPECT_FALSE(loader.csvFile.has_value());
  EXPECT_TRUE(loader.GetDictionnaryValues("en").empty());
  // The count covers the load and the lookup together: asking an unloaded table for a language
  // must not add a second error.
  ASSERT_EQ(Debug::Captured().size(), 1u);
  EXPECT_EQ(Debug::Captured()[0].level, LogLevel::Error);
}

TEST_F(CSVloaderTest, QuotedTextsKeepTheirCommasAndLoseTheirQuotes) {
  const CSVloader loader = LoaderFor(std::string(kHeader) +
                                     "\n"
                                     "comma,\"Hello, you\",\"Salut, toi\",x,x,x\n"
                                     "spaced, \"Hello\", \"Bonjour\",x,x,x\n"
                                     "doubled,\"say \"\"hi\"\"\",x,x,x,x\n");
  // Only the outer quotes go. In the doubled row the cell ends in three quotes, all trimmed, while
  // the pair before hi stays as two characters: the result is say, a space, two quotes, hi.
  EXPECT_EQ(loader.GetDictionnaryValues("en"),
            (Dictionary{{"comma", "Hello, you"}, {"spaced", "Hello"}, {"doubled", "say \"\"hi"}}));
  EXPECT_EQ(loader.GetDictionnaryValues("fr").at("comma"), "Salut, toi");
}

// Tables as spreadsheets save them: CR LF or CR alone between rows, a header without quotes.
// Each gives the cells the shipped form gives; a language with no text at all is an error.
TEST_F(CSVloaderTest, SpreadsheetLineEndsAndHeadersGiveTheSameCells) {
  // The second row ends in a quoted text on purpose: a carriage return left behind the closing
  // quote would keep that quote from being trimmed, and the ko text would come out wrong.
  const std::string rows[] = {"plain,Hello,Bonjour,Hola,Privet,Annyeong",
                              "quoted,\"Hi, all\",x,x,x,\"Annyeong, all\""};
  const struct {
    const char* what;
    std::string header, end;
  } cases[] = {
      {"line feeds", kHeader, "\n"},
      {"CR LF", kHeader, "\r\n"},
      {"CR alone", kHeader, "\r"},
      {"a header without quotes", "key,en,fr,es,ru,ko", "\n"},
      {"a header without quotes and CR LF", "key,en,fr,es,ru,ko", "\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Debug::StartCapture();
    // The line end is repeated after the last row, so the check also covers a table that ends with
    // one: it must add no empty key.
    const CSVloader loader = LoaderFor(c.header + c.end + rows[0] + c.end + rows[1] + c.end);
    EXPECT_EQ(loader.GetDictionnaryValues("en"),
              (Dictionary{{"plain", "Hello"}, {"quoted", "Hi, all"}}));
    EXPECT_EQ(loader.GetDictionnaryValues("ko"),
              (Dictionary{{"plain", "Annyeong"}, {"quoted", "Annyeong, all"}}));
    EXPECT_TRUE(Debug::Captured().empty());
  }
  // Three ways to have no English text: a header alone, a header with its line end, and a row
  // whose en cell is empty although its fr cell is filled.
  for (const std::string& table :
       {std::string(kHeader), std::string(kHeader) + "\n", std::string(kHeader) + "\nk,,x\n"}) {
    // Restarted for each table, because the next line expects one error per table and not a
    // running total.
    Debug::StartCapture();
    (void)LoaderFor(table).GetDictionnaryValues("en");
    ASSERT_EQ(Debug::Captured().size(), 1u) << table;
    EXPECT_EQ(Debug::Captured()[0].level, LogLevel::Error);
    EXPECT_NE(Debug::Captured()[0].text.find("text/localisation.csv has no text for \"en\""),
              std::string::npos);
  }
}

TEST_F(CSVloaderTest, ColumnIsTheFirstHeaderNameContainingTheCode) {
  // The row's cells name their column, so the English text tells which column was chosen (no
  // final line feed: with the key column chosen, the empty last row would add an empty key).
  const struct {
    const char* what;
    std::string header;
    // The text expected for key k: "k" means column 0 was chosen, "C1" column 1 and "C2" column 2.
    // So "token", which contains en, makes the key its own translation.
    std::string english;
  } cases[] = {
      {"exact names", R"("key","en","fr")", "C1"},
      {"an earlier name containing en wins", R"("key","legend","en")", "C1"},
      {"the key column is looked at too", R"("token","en","fr")", "k"},
      {"a code inside a later, longer name", R"("key","fr","lang-en")", "C2"},
      {"a carriage return after the last name", "\"key\",\"fr\",\"en\"\r", "C2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(LoaderFor(c.header + "\nk,C1,C2").GetDictionnaryValues("en"),
              (Dictionary{{"k", c.english}}));
  }
}

// The first row wins for the whole key, not per column: the later rows change neither the en nor
// the fr text.
TEST_F(CSVloaderTest, FirstRowOfAKeyWins) {
  const CSVloader loader =
      LoaderFor(std::string(kHeader) + "\nk,first,premier\nk,second,second\nk,third\n");
  EXPECT_EQ(loader.GetDictionnaryValues("en"), (Dictionary{{"k", "first"}}));
  EXPECT_EQ(loader.GetDictionnaryValues("fr"), (Dictionary{{"k", "premier"}}));
}

TEST_F(CSVloaderTest, ShortAndEmptyRowsGiveOnlyTheColumnsTheyReach) {
  // The second line feed makes an empty row, which must add no key. The short row stops at cell 2,
  // so it has a French text but is absent from Spanish at cell 3. An empty cell that is reached
  // still counts, which is why emptyText maps to an empty string.
  const CSVloader loader = LoaderFor(std::string(kHeader) +
                                     "\n\n"
                                     "short,Hi,Salut\n"
                                     "full,Hello,Bonjour,Hola,Privet,Annyeong\n"
                                     "emptyText,,Vide,x,x,x\n");
  EXPECT_EQ(loader.GetDictionnaryValues("en"),
            (Dictionary{{"short", "Hi"}, {"full", "Hello"}, {"emptyText", ""}}));
  EXPECT_EQ(loader.GetDictionnaryValues("fr").count("short"), 1u);
  EXPECT_EQ(loader.GetDictionnaryValues("es"), (Dictionary{{"full", "Hola"}, {"emptyText", "x"}}));
}

TEST_F(CSVloaderTest, AbsentCodeGivesAnEmptyDictionaryAndAnError) {
  const CSVloader loader = LoaderFor(std::string(R"("key","en")") + "\nk,E\n");
  EXPECT_TRUE(loader.GetDictionnaryValues("ko").empty());
  ASSERT_EQ(Debug::Captured().size(), 1u);
  EXPECT_EQ(Debug::Captured()[0].level, LogLevel::Error);
}

}  // namespace
}  // namespace noctel
