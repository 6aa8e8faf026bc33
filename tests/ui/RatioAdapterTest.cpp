// The top bar on tall screens: adapted below a width-to-height ratio of 0.56, either pulled
// down at its top edge or enlarged, and put back at its adapted height when shown again.
#include <gtest/gtest.h>

#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"
#include "ui/MenuNav.h"
#include "ui/RatioAdapter.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// Builds a canvas with one bar by hand, on a screen of a chosen size, and reads the bar's geometry
// after the first step, when the adapter has done its work. Add selects the branch: false lowers
// the top edge by PosYtoAdd, true makes the panel taller by it. The remembered currentYpos then
// links the adapter to MenuNav, which can bring a hidden panel back to that height. Each test sets
// the screen size before it creates the world.
struct Bar {
  RectTransform* panel;
  RatioAdapter* adapter;
};

// A 200-unit bar along the top of the canvas, its adapter on the bar itself.
Bar TopBar(TestWorld& t, bool add, float amount) {
  GameObject* canvas = t.Create("Canvas");
  canvas->AddComponent<Canvas>();
  GameObject* go = t.Create("TopBar");
  go->transform.SetParent(&canvas->transform, false);
  auto* rt = go->AddComponent<RectTransform>();
  // Both anchors and the pivot lie on the canvas's top edge, so sizeDelta.y is the bar's height,
  // and at position 0 its top offset is 0 and its bottom offset -200.
  rt->SetAnchorMin({0, 1});
  rt->SetAnchorMax({1, 1});
  rt->SetPivot({0.5f, 1});
  rt->SetSizeDelta({0, 200});
  rt->SetAnchoredPosition({0, 0});
  auto* adapter = go->AddComponent<RatioAdapter>();
  // These fields must be set before the first step, since the adapter works from them then.
  adapter->topPanel = rt;
  adapter->Add = add;
  adapter->PosYtoAdd = amount;
  return {rt, adapter};
}

TEST(RatioAdapter, AdaptsOnlyScreensNarrowerThanTheRatio) {
  // The last 1080-wide pair brackets the limit: 1080/1928 is about 0.5602 and stays as it is,
  // 1080/1929 is about 0.5599 and is adapted.
  const struct {
    int w, h;
    bool adapted;
  } cases[] = {{1080, 1920, false}, {1080, 2160, true}, {1080, 2340, true},
               {1080, 1928, false}, {1080, 1929, true}, {1920, 1080, false}};
  for (const auto& c : cases) {
    ScreenSize screen(c.w, c.h);
    TestWorld t;
    Bar bar = TopBar(t, false, 100);
    t.Step();
    EXPECT_EQ(bar.adapter->ratioIsAdapt, c.adapted) << c.w << "x" << c.h;
    EXPECT_FLOAT_EQ(bar.adapter->cameraRatio, static_cast<float>(c.w) / static_cast<float>(c.h));
    EXPECT_FLOAT_EQ(bar.panel->sizeDelta().y, c.adapted ? 100 : 200) << c.w << "x" << c.h;
    EXPECT_EQ(t.Logged("RatioAdapter -100"), c.adapted) << c.w << "x" << c.h;
  }
}

TEST(RatioAdapter, PullingTheTopEdgeDownKeepsTheBottomAndIsRestoredWhenShownAgain) {
  ScreenSize screen(1080, 2160);
  TestWorld t;
  Bar bar = TopBar(t, false, 100);
  t.Step();
  const float bottomBefore = -200;
  EXPECT_FLOAT_EQ(bar.adapter->offSetMaxY, 0);
  EXPECT_FLOAT_EQ(bar.adapter->offSetMinY, bottomBefore);
  EXPECT_FLOAT_EQ(bar.adapter->bottom, bottomBefore);
  EXPECT_FLOAT_EQ(bar.adapter->RectTranBottom, 200);
  // The top edge goes from 0 to -100 while the bottom stays at -200, which halves the height to
  // 100. As the pivot is at the top, the anchored position becomes -100 too, and currentYpos keeps
  // it.
  EXPECT_FLOAT_EQ(bar.panel->offsetMax().y, -100);
  EXPECT_FLOAT_EQ(bar.panel->offsetMin().y, bottomBefore);
  EXPECT_FLOAT_EQ(bar.adapter->currentYpos, -100);
  EXPECT_EQ(t.LogLines(), std::vector<std::string>{"RatioAdapter -100"});

  // Hidden by moving and shown again with forceAdapt: back at the adapted height, not at 0.
  auto* nav = t.Create("Nav")->AddComponent<MenuNav>();
  nav->hideShow = true;
  nav->forceAdapt = true;
  // The same bar is in both lists, so closing and opening move one panel out and back.
  nav->panelToOpen = {bar.panel};
  nav->panelToClose = {bar.panel};
  nav->ClosePanel();
  EXPECT_EQ(bar.panel->anchoredPosition(), (Vec2{-999, 999}));
  nav->OpenPanel();
  EXPECT_EQ(bar.panel->anchoredPosition(), (Vec2{0, -100}));
  // Without forceAdapt, opening puts the panel at the plain shown position, which loses the
  // adapted -100.
  nav->forceAdapt = false;
  nav->OpenPanel();
  EXPECT_EQ(bar.panel->anchoredPosition(), (Vec2{0, 0}));
}

TEST(RatioAdapter, EnlargingHangsThePanelOnTheTopEdgeAndForceAdaptUsesTheUnsetHeight) {
  ScreenSize screen(1080, 2160);
  TestWorld t;
  Bar bar = TopBar(t, true, 100);
  t.Step();
  EXPECT_TRUE(bar.adapter->ratioIsAdapt);
  // 200 plus 100. The position stays at 0 with the pivot on the top edge, so the growth goes
  // downwards, and neither currentYpos nor the log is touched.
  EXPECT_FLOAT_EQ(bar.panel->sizeDelta().y, 300);
  EXPECT_FLOAT_EQ(bar.panel->anchorMin().y, 1);
  EXPECT_FLOAT_EQ(bar.panel->anchorMax().y, 1);
  EXPECT_EQ(bar.panel->anchoredPosition(), (Vec2{0, 0}));
  EXPECT_FLOAT_EQ(bar.adapter->currentYpos, 0);
  EXPECT_TRUE(t.LogLines().empty());
  bar.panel->SetAnchoredPosition({-999, 999});
  // A value unlike the 0 left by enlarging shows that ForceAdapt reads the field and places the
  // panel at x 0 and that height.
  bar.adapter->currentYpos = -40;  // as a designer might set it
  bar.adapter->ForceAdapt();
  EXPECT_EQ(bar.panel->anchoredPosition(), (Vec2{0, -40}));
}

TEST(RatioAdapter, WithoutAPanelNothingBreaks) {
  ScreenSize screen(1080, 2160);
  TestWorld t;
  // topPanel is left unset. The ratio of 0.5 is still measured and would call for adapting, but
  // ratioIsAdapt stays false and ForceAdapt must cope with having no panel.
  auto* adapter = t.Create("Loose")->AddComponent<RatioAdapter>();
  t.Step();
  adapter->ForceAdapt();
  EXPECT_FALSE(adapter->ratioIsAdapt);
  EXPECT_FLOAT_EQ(adapter->cameraRatio, 0.5f);
}

}  // namespace
}  // namespace noctel
