// Every label a player can see, in each of the five languages and in the font the game draws it
// with, stays inside its rectangle: the labels of every shipped scene and of the prefabs they
// place, and the texts the game writes at run time (status lines, checkpoint names, achievement
// rows, parchments). A failure names the scene, the object, the language
// and by how much the text overflows, so that a new label can be fixed from the message alone.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "level/CheckPoint.h"
#include "level/GameManagement.h"
#include "level/Parchment.h"
#include "level/SurvivorsNeed.h"
#include "meta/AchievementList.h"
#include "meta/AchievementListener.h"
#include "platform/Application.h"
#include "platform/ProjectSettings.h"
#include "platform/render/Font.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"
#include "ui/LocalizationSystem.h"
#include "ui/SystemInfoTxt.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;
using L = LocalizationSystem::Language;

struct Language {
  L language;
  const char* code;
};
constexpr Language kLanguages[] = {{L::English, "en"},
                                   {L::French, "fr"},
                                   {L::Spanish, "es"},
                                   {L::Russian, "ru"},
                                   {L::Korean, "ko"}};

// The reference screen, the default window and a 9:16 window fitted into a 1366 x 768 display:
// text is rasterised at each scale's own pixel size, where hinting can widen it.
constexpr float kScales[] = {1.0f, 0.5f, 0.375f};

// The text of a key as a label shows it: the language's own, else English (empty when neither).
std::string TextOf(const std::string& key, L language) {
  LocalizationSystem::language = language;
  auto text = LocalizationSystem::GetLocalisedValue(key);
  if (!text || text->empty()) {
    LocalizationSystem::language = L::English;
    text = LocalizationSystem::GetLocalisedValue(key);
  }
  return text.value_or("");
}

std::string PathOf(const GameObject& o) {
  std::string path = o.name;
  for (const Transform* t = o.transform.parent(); t; t = t->parent())
    path = t->gameObject().name + "/" + path;
  return path;
}

// The game's name reads the same in every language.
constexpr const char* kGameName = "NOCTEL";

bool HasLetters(const std::string& s) {
  for (unsigned char c : s)
    if (std::isalpha(c) || c >= 0x80) return true;
  return false;
}

class LabelFit : public ::testing::Test {
 protected:
  void SetUp() override { LocalizationSystem::Reset(); }
  void TearDown() override { LocalizationSystem::Reset(); }

  // Measures `shown` in `label` as drawn at each scale; an overflow becomes one fault line.
  void Measure(const std::string& scene, const Text& label, const Language& lang,
               const std::string& shown, const FontRef& font) {
    if (shown.empty()) return;
    ++measured_;
    RectTransform* rt = label.rectTransform();
    if (!rt) return;
    const Vec2 scale = label.transform().lossyScale();
    const Vec2 box{rt->rect().width * std::fabs(scale.x), rt->rect().height * std::fabs(scale.y)};
    const auto file = font.file();
    const bool wrap = label.horizontalOverflow == HorizontalWrapMode::Wrap;
    for (float s : kScales) {
      const float w = box.x * s, h = box.y * s;
      const int px =
          std::max(1, static_cast<int>(std::lround(static_cast<float>(label.pixelSize()) * s)));
      const Vec2 size = Font::Measure(file, px, shown, wrap ? std::max(1, static_cast<int>(w)) : 0);
      std::ostringstream why;
      if (size.x > w + 0.5f) why << " too wide by " << std::lround(size.x - w) << " px";
      if (size.y > h + 0.5f) why << " too tall by " << std::lround(size.y - h) << " px";
      if (wrap) {  // a word wider than the box is cut in the middle
        std::istringstream words(shown);
        for (std::string word; words >> word;)
          if (float ww = Font::Measure(file, px, word).x; ww > w + 0.5f)
            why << " the word \"" << word << "\" is wider than the box by " << std::lround(ww - w)
                << " px";
      }
      if (why.str().empty()) continue;
      std::ostringstream line;
      line << scene << ": " << PathOf(label.gameObject()) << " [" << lang.code << "] \"" << shown
           << "\" in " << std::lround(box.x) << " x " << std::lround(box.y)
           << " UI units, font size " << label.fontSize << ", at " << std::lround(1080 * s) << " x "
           << std::lround(1920 * s) << ":" << why.str();
      faults_.push_back(line.str());
      return;  // one line per label and language is enough to find it
    }
  }

  void MeasureKey(const std::string& scene, const Text& label, const std::string& key,
                  const FontRef* koreanFont, const std::string& prefix = "",
                  const std::string& suffix = "") {
    if (TextOf(key, L::English).empty()) {  // then no language has it either
      faults_.push_back(scene + ": " + PathOf(label.gameObject()) + " key \"" + key +
                        "\" has no text in the table");
      return;
    }
    for (const Language& lang : kLanguages) {
      const std::string text = TextOf(key, lang.language);
      // As the label would be switched: a localiser's Korean font, else the label's own.
      const bool korean = LocalizationSystem::language == L::Korean;
      FontRef font = korean && koreanFont && !koreanFont->name.empty() ? *koreanFont : label.font;
      Measure(scene, label, lang, prefix + text + suffix, font);
    }
  }

  void CheckScene(const std::string& scene) {
    SCOPED_TRACE(scene);
    ScreenSize screen{1080, 1920};
    TestWorld t;
    t.world.LoadScene(scene);
    ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    t.Step();

    std::set<const Text*> done;
    // Texts written by code at run time, with the keys they show.
    for (auto* row : FindObjectsOfType<AchievementListener>(true)) {
      if (row->buttonGet)
        if (Text* label = row->buttonGet->GetComponentInChildren<Text>(true)) {
          auto* localiser = label->GetComponent<TextLocaliserUI>();
          const FontRef* korean = localiser ? &localiser->koreanFont : nullptr;
          for (const char* key :
               {AchievementListener::kUnlockedKey, AchievementListener::kFinishedKey})
            MeasureKey(scene, *label, key, korean);
          if (localiser) MeasureKey(scene, *label, localiser->key, korean);
          done.insert(label);
        }
      if (Text* title = row->achievementTitle.get()) {
        if (AchievementList* list = AchievementList::achievementList.get())
          for (const AchievementId& a : list->achievementIdList)
            MeasureKey(scene, *title, a.achievementDescription, nullptr);
        done.insert(title);
      }
    }
    for (auto* parchment : FindObjectsOfType<Parchment>(true)) {
      Text* label = parchment->txtLabel.get();
      if (!label || done.contains(label)) continue;
      for (int i = 1; !TextOf("Parchment" + std::to_string(i) + "_id", L::English).empty(); ++i)
        MeasureKey(scene, *label, "Parchment" + std::to_string(i) + "_id", nullptr);
      done.insert(label);
    }
    for (auto* status : FindObjectsOfType<SystemInfoTxt>(true)) {
      // Lines are made from the status text's template: one line shows each message in turn.
      std::vector<std::tuple<std::string, std::string, std::string>> messages = {
          {"Checkpoint_id", "", ""},
          {GameManagement::kSavedKey, "", ""},
          {"KeyNeed_id", "", "3/3"},
          {"NoBalise_id", "", ""},
          {"UpdateBeacon_id", "+1 ", ""}};
      for (GameObject* area : GameObject::FindGameObjectsWithTag("CheckPoint"))
        messages.emplace_back(CheckPoint::AreaNameKey(area->name), "", "");
      done.insert(status->GetComponent<Text>());  // emptied at start; its lines carry the messages
      status->UpdateText(" ");
      Text* line = status->textToDisplay.get();
      if (!line) continue;
      for (const auto& [key, prefix, suffix] : messages)
        MeasureKey(scene, *line, key, nullptr, prefix, suffix);
      done.insert(line);
    }

    for (auto* need : FindObjectsOfType<SurvivorsNeed>(true))
      if (Text* label = need->GetComponent<Text>()) {
        MeasureKey(scene, *label, DoorReveal::kMessageKey, nullptr, "", "3/3");
        done.insert(label);
      }

    for (Text* label : FindObjectsOfType<Text>(true)) {
      if (done.contains(label)) continue;
      if (auto* localiser = label->GetComponent<TextLocaliserUI>()) {
        MeasureKey(scene, *label, localiser->key, &localiser->koreanFont);
      } else if (HasLetters(label->text) && label->text != kGameName) {
        faults_.push_back(
            scene + ": " + PathOf(label->gameObject()) + " shows \"" + label->text +
            "\" in every language: give it a TextLocaliserUI with a key of the table");
      } else {
        for (const Language& lang : kLanguages)
          Measure(scene, *label, lang, label->text, label->font);
      }
    }
  }

  std::vector<std::string> faults_;
  int measured_ = 0;
};

TEST_F(LabelFit, EveryShippedLabelFitsItsRectangleInEveryLanguage) {
  ProjectSettings::Reset();
  ASSERT_EQ(ProjectSettings::Load(Application::assetsDir() / "project.json"), std::nullopt);
  std::vector<std::string> scenes;
  for (const auto& s : ProjectSettings::Get().scenes) scenes.push_back(s.name);
  ASSERT_FALSE(scenes.empty());
  for (const std::string& scene : scenes) CheckScene(scene);
  EXPECT_GT(measured_, 500);  // the scenes were read and their labels found
  std::string all;
  for (const std::string& f : faults_) all += "\n  " + f;
  EXPECT_TRUE(faults_.empty()) << faults_.size()
                               << " labels leave their rectangle or are not in the table:" << all;
}

// The measure itself: a label that plainly does not fit is caught, one that fits is not.
TEST_F(LabelFit, CatchesATextThatLeavesItsBox) {
  ScreenSize screen{1080, 1920};
  TestWorld t;
  std::string error;
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "c", "name": "Canvas", "components": [{"type": "Canvas"}]},
    {"id": "wide", "name": "Wide", "parent": "c", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [600, 60]}},
      {"type": "Text", "fields": {"text": "Court", "fontSize": 40}}]},
    {"id": "narrow", "name": "Narrow", "parent": "c", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [160, 60]}},
      {"type": "Text", "fields": {"text": "Enregistrer et continuer", "fontSize": 40}}]},
    {"id": "long", "name": "Long", "parent": "c", "components": [{"type": "RectTransform", "fields": {"sizeDelta": [120, 300]}},
      {"type": "Text", "fields": {"text": "Сохранение", "fontSize": 40}}]}
  ]})",
                     &error))
      << error;
  t.Step();
  const Language fr = kLanguages[1];
  for (Text* label : FindObjectsOfType<Text>(true))
    Measure("test", *label, fr, label->text, label->font);
  ASSERT_EQ(faults_.size(), 2u);
  const std::string all = faults_[0] + "\n" + faults_[1];
  EXPECT_NE(all.find("test: Canvas/Narrow [fr] \"Enregistrer et continuer\" in 160 x 60 UI units"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("too tall by"), std::string::npos) << all;
  EXPECT_NE(all.find("the word \"Сохранение\" is wider than the box"), std::string::npos) << all;
}

}  // namespace
}  // namespace noctel
