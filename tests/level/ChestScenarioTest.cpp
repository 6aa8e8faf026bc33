// The store-room coffin of the first level played headless: the survivor fetched, the far corner
// bumped into and its coffin revealed by the click (BlindTreasure unlocks and is stored), the
// coffin opened from beside it, and the get-more video adding the bonus to the souls.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>

#include "platform/World.h"
#include "platform/render/Font.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/DumpRead.h"
#include "support/GameRun.h"
#include "support/TestWorld.h"
#include "ui/MenuNav.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {
namespace {

using namespace testing_support;  // the dump readers

TEST(FirstLevelChest, RevealOpenAndWatchTheVideoForTheBonus) {
  TempFolder dir;
  const std::string profile = (dir.path() / "p").string();
  auto dump = [&](int i) {
    return (dir.path() / ("state" + std::to_string(i) + ".json")).string();
  };
  auto prefs = [&](const std::string& args) {
    return RunGameOk("prefs " + args + " --profile " + profile, dir.path());
  };
  prefs("set ssss string Zqqq");  // the 1000 souls of a new game
  WriteFile(dir.path() / "run.script",
            "0.5 swipe right\n0.8 swipe right\n1.1 swipe down\n1.4 swipe down\n1.7 swipe down\n2.0 "
            "swipe left\n"
            "2.3 swipe left\n2.6 swipe down\n2.9 swipe left\n3.1 dump " +
                dump(0) +
                "\n"
                "3.2 swipe left\n3.6 dump " +
                dump(1) +
                "\n"
                "4.0 tap OpenChestButton\n5.6 dump " +
                dump(2) +
                "\n"
                "5.7 tap OpenChestButton\n5.8 tap OpenChestButton\n5.9 dump " +
                dump(3) +
                "\n"
                "6.0 tap GetMoreButton\n6.2 ad finished\n6.3 dump " +
                dump(4) + "\n6.4 quit\n");
  const std::string log =
      RunGameOk("--headless --lang en --scene Lvl1 --seconds 20 --profile " + profile +
                    " --script " + (dir.path() / "run.script").string(),
                dir.path());
  std::vector<Json> d;
  for (int i = 0; i < 5; ++i) d.push_back(Json::parse(ReadFile(dump(i))));
  auto coffin = [&](int i) { return Fields(ObjectNamed(d[i], "Coffin (store)"), "Chest"); };
  auto text = [&](int i, const char* name) {
    return Fields(ObjectNamed(d[i], name), "Text")["text"];
  };
  auto active = [&](int i, const char* name) { return ObjectNamed(d[i], name)["active"]; };

  // Beside the corner, the coffin is still dark; the bump's click finds it.
  EXPECT_EQ(Pos(ObjectNamed(d[0], "Destination")), (std::vector<float>{2, 1}));
  EXPECT_EQ(coffin(0)["coffinIsRevealed"], false);
  EXPECT_EQ(coffin(0)["mat"]["_FadeAmount"], 1);
  EXPECT_EQ(coffin(1)["coffinIsRevealed"], true);
  EXPECT_EQ(Pos(ObjectNamed(d[1], "Destination")),
            (std::vector<float>{2, 1}));  // it blocks its cell
  EXPECT_GT(coffin(1)["mat"]["_FadeAmount"].get<float>(), 0);
  EXPECT_EQ(prefs("get BlindTreasure"), "1\n");

  // A tap during the fade-in does nothing; once faded in, one tap opens it once.
  EXPECT_EQ(coffin(2)["rewardGiven"], false);
  EXPECT_EQ(coffin(2)["canOpenChest"], true);
  EXPECT_EQ(active(2, "FoundObjectPanel"), false);
  EXPECT_EQ(coffin(3)["rewardGiven"], true);
  EXPECT_EQ(active(3, "FoundObjectPanel"), true);
  EXPECT_EQ(text(3, "AwardQty"), "50");
  EXPECT_EQ(text(3, "FoundObjTxt"), "You found Souls");
  EXPECT_EQ(text(3, "AwardQtySup"), "100");
  EXPECT_EQ(text(3, "SoulsQty"), "1050");
  EXPECT_EQ(ComponentOf(ObjectNamed(d[3], "AwardObj"), "Image")["enabled"], true);
  EXPECT_EQ(Fields(ObjectNamed(d[3], "Coffin (store)"), "SpriteRenderer")["sprite"], "chest_open");
  EXPECT_EQ(ComponentOf(ObjectNamed(d[3], "Coffin (store)"), "BoxCollider2D")["enabled"], false);
  EXPECT_EQ(Count(log, "ssss: ZqWq\n"), 1u);  // 1050, stored once

  // The video watched to the end adds the coffin's bonus; the panel closed as it was asked for.
  EXPECT_EQ(Fields(ObjectNamed(d[4], "Shop"), "AdSystem")["awardQty"], 100);
  EXPECT_EQ(active(4, "FoundObjectPanel"), false);
  EXPECT_EQ(text(4, "SoulsQty"), "1150");
  EXPECT_EQ(prefs("get ssss"), "\"ZZWq\"\n");
}

// Every translated label of the found-object panel and of the coffins' open panels stays inside
// its rectangle, in each language of the table.
TEST(FirstLevelChest, ThePanelsLabelsFitInEveryLanguage) {
  for (const char* lang : {"en", "fr", "es", "ru", "ko"}) {
    SCOPED_TRACE(lang);
    TestWorld t;
    Application::SetLanguageCode(lang);
    t.world.LoadScene("Lvl1");
    t.Step();
    GameObject::FindWithTag("ObjectFound")->GetComponent<MenuNav>()->OpenPanel();
    std::vector<GameObject*> panels;
    for (auto& go : t.world.objects())
      if (go && (go->name == "ChestPanel" || go->name == "FoundObjectPanel"))
        panels.push_back(go.get());
    ASSERT_EQ(panels.size(), 3u);
    for (GameObject* panel : panels) panel->SetActive(true);
    t.Step();  // the labels translate as they start
    int labels = 0;
    for (GameObject* panel : panels) {
      for (TextLocaliserUI* localiser : panel->GetComponentsInChildren<TextLocaliserUI>(true)) {
        Text& label = *localiser->GetComponent<Text>();
        const UIRect box = label.GetComponent<RectTransform>()->rect();
        ASSERT_FALSE(label.text.empty()) << localiser->key;
        const Vec2 used = Font::Measure(label.fontFile(), label.fontSize, label.text,
                                        static_cast<int>(box.width));
        EXPECT_GT(used.x, 0) << localiser->key;
        EXPECT_LE(used.x, box.width) << localiser->key << ": " << label.text;
        EXPECT_LE(used.y, box.height) << localiser->key << ": " << label.text;
        ++labels;
      }
    }
    EXPECT_EQ(labels, 5);  // the title, the video offer, collect, and the two open buttons
  }
}

}  // namespace
}  // namespace noctel
