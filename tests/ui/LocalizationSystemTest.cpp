/*
 * Checks how a key and the current language lead to a text, using a small table written to a
 * temporary folder that NOCTEL_ASSETS points to. The language and the loaded table are static
 * state shared by all tests, so the fixture resets them before and after each one. The first
 * lookup loads the file, and after that a change of language only selects another column. The last
 * test points the variable at the shipped assets before its first lookup and so reads the real
 * table.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/Log.h"
#include "support/TempFolder.h"
#include "ui/LocalizationSystem.h"

namespace noctel {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::WriteFile;
using Language = LocalizationSystem::Language;

class LocalizationSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The rows differ in shape on purpose: englishOnly stops after its English cell, while
    // noKorean ends in a comma and so has a Korean cell that is empty.
    WriteFile(assets_.path() / "text" / "localisation.csv",
              "\"key\",\"en\",\"fr\",\"es\",\"ru\",\"ko\"\n"
              "greeting,Hello,Bonjour,Hola,Привет,안녕하세요\n"
              "englishOnly,Only English\n"
              "noKorean,Door,Porte,Puerta,Дверь,\n");
    LocalizationSystem::Reset();
    Debug::SetStdout(false);
    // Captured log lines are how CsvLoadedLines tells the number of times the table was read.
    Debug::StartCapture();
  }
  void TearDown() override {
    LocalizationSystem::Reset();
    Debug::Reset();
  }

  int CsvLoadedLines() const {
    int count = 0;
    for (const LogLine& line : Debug::Captured()) count += line.text == "CsvLoaded";
    return count;
  }

  // Members are initialised in the order they are declared, so assets_ has to stand before env_,
  // which takes its path.
  TempFolder assets_;
  ScopedEnv env_{"NOCTEL_ASSETS", assets_.path().c_str()};
};

TEST_F(LocalizationSystemTest, EachLanguageReadsItsOwnColumn) {
  const struct {
    Language language;
    const char* text;
  } cases[] = {
      {Language::English, "Hello"},  {Language::French, "Bonjour"},    {Language::Spanish, "Hola"},
      {Language::Russian, "Привет"}, {Language::Korean, "안녕하세요"},
  };
  for (const auto& c : cases) {
    LocalizationSystem::language = c.language;
    EXPECT_EQ(LocalizationSystem::GetLocalisedValue("greeting"), c.text);
  }
}

TEST_F(LocalizationSystemTest, FirstLookupBuildsTheTableOnceForTheRun) {
  EXPECT_FALSE(LocalizationSystem::isInit);
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("greeting"), "Hello");
  EXPECT_TRUE(LocalizationSystem::isInit);
  LocalizationSystem::language = Language::Korean;
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("greeting"), "안녕하세요");
  EXPECT_EQ(CsvLoadedLines(), 1);

  // Later changes to the file are not seen: the maps are never rebuilt.
  WriteFile(assets_.path() / "text" / "localisation.csv", "\"key\",\"en\"\ngreeting,Changed\n");
  LocalizationSystem::language = Language::English;
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("greeting"), "Hello");
  EXPECT_EQ(CsvLoadedLines(), 1);
}

TEST_F(LocalizationSystemTest, MissingTextsGiveNothingAndEmptyCellsGiveEmptyText) {
  LocalizationSystem::language = Language::French;
  // An unknown key and a row too short for the language both give nullopt, while a cell that is
  // there but empty gives "". Callers that fall back to another language have to test for both.
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("absent"), std::nullopt);
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("englishOnly"), std::nullopt);  // short row
  LocalizationSystem::language = Language::English;
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("englishOnly"), "Only English");
  LocalizationSystem::language = Language::Korean;
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("noKorean"), "");
}

TEST_F(LocalizationSystemTest, LanguageOutsideTheFiveGivesTheKey) {
  // A bad language is treated differently from an unknown key: the key itself comes back, not
  // nullopt.
  LocalizationSystem::language = static_cast<Language>(5);
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("greeting"), "greeting");
}

TEST_F(LocalizationSystemTest, ShippedTableHasEveryStatusMessageInEveryLanguage) {
  // Has to come before the first lookup, since the table is loaded once and would otherwise stay
  // the fixture's.
  ScopedEnv shipped("NOCTEL_ASSETS", NOCTEL_ASSETS_DIR);
  for (const Language language : {Language::English, Language::French, Language::Spanish,
                                  Language::Russian, Language::Korean}) {
    LocalizationSystem::language = language;
    for (const char* key : {"Checkpoint_id", "KeyNeed_id", "NoBalise_id", "UpdateBeacon_id"}) {
      const std::optional<std::string> text = LocalizationSystem::GetLocalisedValue(key);
      EXPECT_TRUE(text && !text->empty()) << key << " in language " << static_cast<int>(language);
    }
  }
  // This key exists only in the fixture's table, so finding nothing shows that the shipped one was
  // read.
  EXPECT_EQ(LocalizationSystem::GetLocalisedValue("greeting"), std::nullopt);
}

}  // namespace
}  // namespace noctel
