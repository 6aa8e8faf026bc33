// An open letter lies over the level's HUD: the buttons it overlaps are drawn under it and its
// panel takes their presses, in every shipped level that can open one.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/World.h"
#include "platform/ui/Button.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// Searches inactive objects too, because the letter may still be hidden when it is looked up. The
// first match wins, and null means the level has no such object.
GameObject* Named(std::string_view name) {
  for (RectTransform* rt : FindObjectsOfType<RectTransform>(true))
    if (rt->gameObject().name == name) return &rt->gameObject();
  return nullptr;
}

// The comparisons are strict, so rectangles that only share an edge do not overlap: with a over x
// 0 to 100 and b over 100 to 200, 100 < 100 fails.
bool Overlap(const UIRect& a, const UIRect& b) {
  return a.min().x < b.max().x && b.min().x < a.max().x && a.min().y < b.max().y &&
         b.min().y < a.max().y;
}

TEST(LetterOverHud, TheOpenLetterCoversTheHudButtonsItOverlaps) {
  int letters = 0;
  for (const char* level : {"Lvl1", "Lvl2", "Lvl3", "Lvl4", "Lvl5", "Lvl6", "Lvl7", "Tutorial"}) {
    SCOPED_TRACE(level);
    ScreenSize screen(540, 960);
    TestWorld t;
    t.world.LoadScene(level);
    ASSERT_TRUE(t.world.lastLoadError().empty()) << t.world.lastLoadError();
    t.Step();
    GameObject* letter = Named("ParchmentPanel");
    if (!letter) continue;  // a level without a letter to read
    ++letters;
    letter->SetActive(true);
    t.Step();
    UISystem* ui = t.world.GetSystem<UISystem>();
    // Taken after the letter is active and a frame has run, so that its sheet is in the list. A
    // later position means drawn later, on top.
    const auto order = ui->GraphicsInOrder();
    const auto at = [&](const Graphic* g) { return std::find(order.begin(), order.end(), g); };
    const Graphic* sheet = letter->GetComponent<Graphic>();
    // Without this check a missing sheet would compare as end(), which is past every button, and
    // the order test below would pass for nothing.
    ASSERT_NE(at(sheet), order.end());
    const UIRect covered = letter->GetComponent<RectTransform>()->worldRect();
    int overlapped = 0;
    for (Button* b : FindObjectsOfType<Button>()) {
      const Graphic* g = b->GetComponent<Graphic>();
      RectTransform* rt = b->GetComponent<RectTransform>();
      // The letter's own buttons are left out: they belong on top of the sheet and must stay
      // pressable.
      if (!g || !rt || !b->isActiveAndEnabled() || b->transform().IsChildOf(letter->transform))
        continue;
      const UIRect r = rt->worldRect();
      if (!Overlap(r, covered)) continue;
      ++overlapped;
      EXPECT_GT(at(sheet), at(g)) << b->gameObject().name << " is drawn over the letter";
      // The button's centre, pulled at least 1 unit inside the letter. A button over x 0 to 100
      // under a letter starting at 80 has its centre at 50, which becomes 81, a point both share.
      const Vec2 inside{std::clamp(r.center().x, covered.min().x + 1, covered.max().x - 1),
                        std::clamp(r.center().y, covered.min().y + 1, covered.max().y - 1)};
      // An overlap thinner than the 1 unit margin can push the point off the button, and then a
      // press there proves nothing.
      if (r.Contains(inside)) {
        EXPECT_NE(ui->ButtonAt(inside), b) << b->gameObject().name << " is pressed through it";
      }
    }
    EXPECT_GT(overlapped, 0) << "the HUD under the letter was not found";
  }
  EXPECT_GT(letters, 0) << "no shipped level has a letter";
}

}  // namespace
}  // namespace noctel
