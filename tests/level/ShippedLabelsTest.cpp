// The amount written over a pickup in the shipped levels can be read: it is not drawn over the
// picture of another object of the level's loot (a parchment, a vase, another pickup).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Application.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "support/ListedScenes.h"
#include "support/TestWorld.h"
#include "ui/WorldLabel.h"

namespace noctel {
namespace {

using testing_support::ListedScenes;
using testing_support::TestWorld;

bool Overlap(const UIRect& a, const UIRect& b) {
  return a.x < b.max().x && b.x < a.max().x && a.y < b.max().y && b.y < a.max().y;
}

TEST(ShippedLabels, APickupsAmountIsNotDrawnOverAnotherObjectOfTheLoot) {
  int labels = 0;
  for (const SceneEntry& scene : ListedScenes()) {
    TestWorld t;
    t.world.LoadScene(scene.name);
    ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    t.Step();
    t.Step();  // the labels are placed over their pickups
    Camera* cam = Camera::main();
    GameObject* loot = GameObject::Find("Loot");
    if (!cam || !loot) continue;
    for (auto& go : t.world.objects()) {
      auto* label = go ? go->GetComponent<WorldLabel>() : nullptr;
      if (!label || !label->target || !go->activeInHierarchy()) continue;
      if (!label->target->transform.IsChildOf(loot->transform)) continue;  // a person's call mark
      ++labels;
      const UIRect box = go->GetComponent<RectTransform>()->worldRect();
      for (SpriteRenderer* sprite : loot->GetComponentsInChildren<SpriteRenderer>()) {
        if (!sprite->enabled() || sprite->transform().IsChildOf(label->target->transform)) continue;
        const Vec3 c = sprite->transform().position();
        const Vec2 half = sprite->size() * 0.5f;
        const Vec3 lo = cam->WorldToScreenPoint(c - Vec3{half.x, half.y, 0});
        const Vec3 hi = cam->WorldToScreenPoint(c + Vec3{half.x, half.y, 0});
        EXPECT_FALSE(Overlap(box, {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}))
            << scene.name << ": the label of " << label->target->name << " is drawn over "
            << sprite->gameObject().name;
      }
    }
  }
  EXPECT_GT(labels, 0);
}

}  // namespace
}  // namespace noctel
