// The shipped menu panels: both ways of opening and closing, the outside links, the top bar on a
// tall screen, and labels whose keys the shipped table translates in every language.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/ScriptActions.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"
#include "ui/LocalizationSystem.h"
#include "ui/RatioAdapter.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

class MenuPanels : public ::testing::Test {
 protected:
  void SetUp() override { LocalizationSystem::Reset(); }
  void TearDown() override { LocalizationSystem::Reset(); }
  void Build() {
    std::string error;
    ASSERT_TRUE(t.Load(R"({"objects": [{"id": "menu", "prefab": "MenuPanels"}]})", &error))
        << error;
    t.Step();
  }
  void Tap(const std::string& name) {
    auto result = (*ScriptActions::Find("tap"))(t.world, ScriptAction{0, "tap", {name}, 1});
    ASSERT_EQ(result, std::nullopt) << name;
    t.Step();
  }
  static RectTransform* Rect(std::string_view name) {
    for (RectTransform* rt : FindObjectsOfType<RectTransform>(true))
      if (rt->gameObject().name == name) return rt;
    return nullptr;
  }

  ScreenSize screen{1080, 2160};
  TestWorld t;
};

TEST_F(MenuPanels, OpenAndCloseBothWaysAndOpenTheLinks) {
  Build();
  RectTransform* topBar = Rect("TopBar");
  ASSERT_TRUE(topBar);
  EXPECT_TRUE(topBar->GetComponent<RatioAdapter>()->ratioIsAdapt);
  EXPECT_TRUE(t.Logged("RatioAdapter -90"));
  const Vec2 adapted = topBar->anchoredPosition();

  Tap("LinksButton");  // by moving: the links in, the top bar out
  EXPECT_EQ(Rect("LinksPanel")->anchoredPosition(), (Vec2{0, 0}));
  EXPECT_EQ(topBar->anchoredPosition(), (Vec2{-999, 999}));
  for (const char* button :
       {"InstagramButton", "KickstarterButton", "DiscordButton", "StoreButton"})
    Tap(button);
  EXPECT_EQ(Application::OpenedURLs().size(), 4u);
  for (const std::string& url : Application::OpenedURLs())
    EXPECT_TRUE(url.starts_with("https://")) << url;
  Tap("LinksBack");
  EXPECT_EQ(Rect("LinksPanel")->anchoredPosition(), (Vec2{-999, 999}));
  EXPECT_EQ(topBar->anchoredPosition(), adapted);         // back at its adapted height
  EXPECT_LT(Rect("LinksPanel")->worldRect().max().x, 0);  // fully off the screen when hidden

  Tap("SettingsButton");  // by activation, over the main panel (the pause panel opens it too)
  EXPECT_TRUE(Rect("SettingsPanel")->gameObject().activeSelf());
  const Vec2 settingsButton = Rect("SettingsButton")->worldRect().center();
  EXPECT_NE(t.world.GetSystem<UISystem>()->ButtonAt(settingsButton),
            Rect("SettingsButton")->GetComponent<Button>())
      << "the main panel's buttons are covered";
  Tap("SettingsPrivacyButton");
  ASSERT_EQ(Application::OpenedURLs().size(), 5u);
  EXPECT_TRUE(Application::OpenedURLs().back().find("privacy") != std::string::npos);
  Tap("SettingsBack");
  EXPECT_FALSE(Rect("SettingsPanel")->gameObject().activeSelf());
  EXPECT_TRUE(Rect("MainPanel")->gameObject().activeSelf());
}

TEST_F(MenuPanels, EveryLabelKeyIsTranslatedInEveryLanguageAndKoreanUsesItsFont) {
  Application::SetLanguageCode("ko");
  Build();
  Tap("SettingsButton");  // wakes the settings panel's labels
  using L = LocalizationSystem::Language;
  int labels = 0;
  for (TextLocaliserUI* localiser : FindObjectsOfType<TextLocaliserUI>(true)) {
    ++labels;
    for (L language : {L::English, L::French, L::Spanish, L::Russian, L::Korean}) {
      LocalizationSystem::language = language;
      auto text = LocalizationSystem::GetLocalisedValue(localiser->key);
      EXPECT_TRUE(text && !text->empty())
          << localiser->key << " in language " << static_cast<int>(language);
    }
    EXPECT_EQ(localiser->koreanFont.name, "NanumGothic") << localiser->key;
    if (localiser->gameObject().activeInHierarchy()) {
      EXPECT_EQ(localiser->GetComponent<Text>()->font.name, "NanumGothic") << localiser->key;
    }
  }
  EXPECT_GT(labels, 0);
}

// The first start's achievement pop-up slides over the top bar: the Back button under it still
// takes the player's press while it shows.
TEST_F(MenuPanels, TheAchievementPopUpLetsAPressReachTheBackButtonUnderIt) {
  t.world.LoadScene("Menu");
  ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
  t.StepSeconds(1.0);  // the pop-up of the first start, at rest
  RectTransform* popUp = Rect("AchievementPopUp");
  RectTransform* back = Rect("MenuBack");
  ASSERT_TRUE(popUp && back);
  const UIRect p = popUp->worldRect(), b = back->worldRect();
  ASSERT_TRUE(p.Contains({std::max(p.x, b.x) + 1, std::max(p.y, b.y) + 1})) << "not over Back";
  const Vec2 press{(std::max(p.x, b.x) + std::min(p.max().x, b.max().x)) * 0.5f,
                   (std::max(p.y, b.y) + std::min(p.max().y, b.max().y)) * 0.5f};
  EXPECT_EQ(t.world.GetSystem<UISystem>()->ButtonAt(press), back->GetComponent<Button>());
}

}  // namespace
}  // namespace noctel
