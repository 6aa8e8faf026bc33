// Localised labels and run-time translations: the language chosen from the device before every
// translation, the English fallback, the Korean font and the language log lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/ui/Text.h"
#include "support/TempFolder.h"
#include "support/TestWorld.h"
#include "ui/LocalizationSystem.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {
namespace {

using testing_support::ScopedEnv;
using testing_support::TempFolder;
using testing_support::TestWorld;
using testing_support::WriteFile;
using Language = LocalizationSystem::Language;

// A table of its own (with an empty Korean cell and an English-only key) beside the project's
// settings, so that the world still loads its tags and layers.
class Localised : public ::testing::Test {
 protected:
  static bool WriteAssets(const TempFolder& f) {
    WriteFile(f.path() / "text" / "localisation.csv",
              "\"key\",\"en\",\"fr\",\"es\",\"ru\",\"ko\"\n"
              "Back_id,\"Back\",\"Retour\",\"Volver\",\"Назад\",\"뒤로\"\n"
              "Shop_id,\"Shop\",\"Boutique\",\"Tienda\",\"Магазин\",\"\"\n"
              "Only_id,\"Only English\"\n");
    std::filesystem::copy_file(Application::assetsDir() / "project.json",
                               f.path() / "project.json");
    return true;
  }
  void SetUp() override { LocalizationSystem::Reset(); }
  void TearDown() override { LocalizationSystem::Reset(); }

  // A label with a localiser, started by one frame.
  Text* Label(const std::string& key, const char* font = "DejaVuSans") {
    GameObject* go = t.Create(key);
    auto* text = go->AddComponent<Text>();
    text->text = "unset";
    text->font.name = font;
    auto* localiser = go->AddComponent<TextLocaliserUI>();
    localiser->key = key;
    localiser->koreanFont.name = "NanumGothic";
    return text;
  }
  TextLocaliserUI* Dynamic() { return t.Create("Status")->AddComponent<TextLocaliserUI>(); }
  int LanguageLogs() const {
    int n = 0;
    for (const std::string& line : t.LogLines()) n += line.starts_with("This system is in ");
    return n;
  }

  TempFolder assets_;
  bool written_ = WriteAssets(assets_);
  ScopedEnv env_{"NOCTEL_ASSETS", assets_.path().c_str()};
  TestWorld t;
};

TEST_F(Localised, KoreanLabelTakesTheKoreanFontUnlessItFellBackToEnglish) {
  Application::SetLanguageCode("ko_KR.UTF-8");
  Text* back = Label("Back_id");
  Text* shop = Label("Shop_id");  // empty Korean cell
  t.Step();
  EXPECT_EQ(back->text, "뒤로");
  EXPECT_EQ(back->font.name, "NanumGothic");
  EXPECT_EQ(shop->text, "Shop");
  EXPECT_EQ(shop->font.name, "DejaVuSans");
  EXPECT_TRUE(t.Logged("뒤로"));
  EXPECT_TRUE(t.Logged("Shop"));
  EXPECT_EQ(LanguageLogs(), 0);  // the start-up path announces nothing
  // The fallback lasts only until the next choice: the device's Korean comes back.
  EXPECT_EQ(Dynamic()->TranslateDynamically("Back_id"), "뒤로");
}

TEST_F(Localised, GermanDeviceGetsEnglishWithoutLanguageLogs) {
  Application::SetLanguageCode("de_DE");
  LocalizationSystem::language = Language::English;
  Text* back = Label("Back_id");
  t.Step();
  EXPECT_EQ(back->text, "Back");
  TextLocaliserUI* status = Dynamic();
  EXPECT_EQ(status->TranslateDynamically("Shop_id"), "Shop");
  EXPECT_EQ(status->TranslateDynamically("Only_id"), "Only English");
  EXPECT_EQ(LanguageLogs(), 0);
  EXPECT_EQ(LocalizationSystem::language, Language::English);
}

TEST_F(Localised, SpanishDeviceAnnouncesItselfBeforeEveryDynamicLookup) {
  Application::SetLanguageCode("es");
  TextLocaliserUI* status = Dynamic();
  EXPECT_EQ(status->TranslateDynamically("Back_id"), "Volver");
  EXPECT_EQ(status->TranslateDynamically("Only_id"), "Only English");  // missing: English
  EXPECT_EQ(status->TranslateDynamically("Shop_id"), "Tienda");        // and Spanish again
  const std::vector<std::string> lines = t.LogLines();
  const std::vector<std::string> expected{"This system is in Spanish. ", "CsvLoaded",
                                          "This system is in Spanish. ",
                                          "This system is in Spanish. "};
  EXPECT_EQ(lines, expected);
}

TEST_F(Localised, LanguageLinesOfDynamicTranslation) {
  const struct {
    const char* code;
    const char* line;  // nullptr: none
    const char* text;
  } cases[] = {{"fr_FR", "This system is in French. ", "Retour"},
               {"en_GB", "This system is in English. ", "Back"},
               {"ru", nullptr, "Назад"},
               {"ko", nullptr, "뒤로"}};
  for (const auto& c : cases) {
    Debug::StartCapture();
    Application::SetLanguageCode(c.code);
    EXPECT_EQ(Dynamic()->TranslateDynamically("Back_id"), c.text) << c.code;
    EXPECT_EQ(LanguageLogs(), c.line ? 1 : 0) << c.code;
    if (c.line) {
      EXPECT_TRUE(t.Logged(c.line)) << c.code;
    }
  }
}

TEST_F(Localised, MissingOrEmptyKeysGiveNoText) {
  Application::SetLanguageCode("fr");
  Text* missing = Label("Nowhere_id");
  Text* empty = Label("");
  t.Step();
  EXPECT_EQ(missing->text, "");
  EXPECT_EQ(empty->text, "");
  EXPECT_EQ(Dynamic()->TranslateDynamically("Nowhere_id"), std::nullopt);
  EXPECT_EQ(LocalizationSystem::language, Language::English);  // the failed fallback stays English
}

TEST_F(Localised, AKoreanLabelWithoutAKoreanFontKeepsItsOwn) {
  Application::SetLanguageCode("ko");
  GameObject* go = t.Create("Label");
  auto* text = go->AddComponent<Text>();
  text->font.name = "DejaVuSans";
  go->AddComponent<TextLocaliserUI>()->key = "Back_id";
  t.Step();
  EXPECT_EQ(text->text, "뒤로");
  EXPECT_EQ(text->font.name, "DejaVuSans");
}

TEST_F(Localised, ALocaliserWithoutATextStillTranslatesDynamically) {
  Application::SetLanguageCode("ru");
  TextLocaliserUI* bare = Dynamic();
  bare->key = "Back_id";
  t.Step();  // starts with no label to set: nothing breaks
  EXPECT_TRUE(t.Logged("Назад"));
  EXPECT_EQ(bare->TranslateDynamically("Shop_id"), "Магазин");
}

}  // namespace
}  // namespace noctel
