// A level that needs survivors says so from its start, on the interface, and counts them as they
// join; a level whose exit needs nobody shows nothing.
#include <gtest/gtest.h>

#include <string>

#include "platform/Application.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"
#include "ui/LocalizationSystem.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

std::string NeedShown() {
  GameObject* line = GameObject::Find("SurvivorsNeed");
  return line ? line->GetComponent<Text>()->text : "(no line)";
}

TEST(SurvivorsNeed, TheNeedIsShownFromTheLevelsStart) {
  struct Case {
    const char* scene;
    const char* language;
    const char* shown;
  };
  for (const Case& c : {Case{"Lvl1", "en", "Bring the survivors: 0/2"},
                        Case{"Lvl1", "fr", "Ramenez les survivants\u00a0: 0/2"},
                        Case{"Lvl2", "en", "Bring the survivors: 0/1"}, Case{"Lvl6", "en", ""}}) {
    TestWorld t;
    Application::SetLanguageCode(c.language);
    t.world.LoadScene(c.scene);
    t.Step(2);
    EXPECT_EQ(NeedShown(), c.shown) << c.scene << " in " << c.language;
  }
  Application::SetLanguageCode("en");
  LocalizationSystem::language = LocalizationSystem::Language::English;  // process-wide
}

TEST(SurvivorsNeed, APersonWhoJoinsCountsOnceAndStaysCounted) {
  Application::SetLanguageCode("en");
  TestWorld t;
  t.world.LoadScene("Lvl1");
  t.Step(2);
  GameObject& player = *GameObject::Find("Player");
  const Vec3 person = GameObject::Find("Survivor (store)")->transform.position();
  player.transform.SetPosition({person.x, person.y, 0});
  GameObject::Find("Destination")->transform.SetPosition({person.x, person.y, 0});
  t.Step(3);
  EXPECT_EQ(NeedShown(), "Bring the survivors: 1/2");
  // walking on, with her following, changes nothing
  player.transform.SetPosition({person.x + 3, person.y, 0});
  GameObject::Find("Destination")->transform.SetPosition({person.x + 3, person.y, 0});
  t.Step(30);
  EXPECT_EQ(NeedShown(), "Bring the survivors: 1/2");
}

}  // namespace
}  // namespace noctel
