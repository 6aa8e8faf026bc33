// What a level shows at its start is not hidden under the interface: no person to rescue drawn in
// the first view is covered, even in part, by a button of the level's interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "senses/SaveAlert.h"
#include "support/ListedScenes.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ListedScenes;
using testing_support::TestWorld;

TEST(ShippedStartView, NoPersonInTheFirstViewIsUnderAnInterfaceButton) {
  int people = 0;
  for (const SceneEntry& scene : ListedScenes()) {
    TestWorld t;
    t.world.LoadScene(scene.name);
    ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    t.Step();
    t.Step();  // the interface is laid out
    std::vector<SaveAlert*> persons;
    std::vector<Button*> buttons;
    for (auto& go : t.world.objects()) {
      if (!go || !go->activeInHierarchy()) continue;
      if (auto* p = go->GetComponent<SaveAlert>()) persons.push_back(p);
      if (auto* b = go->GetComponent<Button>()) buttons.push_back(b);
    }
    Camera* cam = Camera::main();
    if (persons.empty() || !cam) continue;
    for (SaveAlert* person : persons) {
      ++people;
      const Vec3 centre = person->transform().position();
      const SpriteRenderer* body = person->gameObject().GetComponentInChildren<SpriteRenderer>();
      const Vec2 half = body ? body->size() * 0.5f : Vec2{0.5f, 0.5f};
      const Vec3 lo = cam->WorldToScreenPoint(centre - Vec3{half.x, half.y, 0});
      const Vec3 hi = cam->WorldToScreenPoint(centre + Vec3{half.x, half.y, 0});
      for (Button* button : buttons) {
        const UIRect r = button->GetComponent<RectTransform>()->worldRect();
        const bool covered = lo.x < r.max().x && hi.x > r.x && lo.y < r.max().y && hi.y > r.y;
        EXPECT_FALSE(covered) << scene.name << ": " << person->gameObject().name << " is under "
                              << button->gameObject().name;
      }
    }
  }
  EXPECT_GT(people, 0);
}

}  // namespace
}  // namespace noctel
