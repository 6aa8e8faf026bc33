// Keys reach every button a tap could press: arrows to the nearest in their direction, Tab in
// reading order, Return to press; panels hand the focus on, and a level that steers with the
// arrows keeps them.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/Input.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/UISystem.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// Top, then Middle with Right beside it, then Bottom; Middle opens an overlay whose only
// button closes it again, Bottom a question of Yes and No (its way back).
constexpr const char* kScreen = R"({"objects": [
  {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
  {"id": "top", "name": "Top", "parent": "canvas", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "Button"}]},
  {"id": "middle", "name": "Middle", "parent": "canvas", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "MenuNav", "fields": {"panelToOpen": ["overlay"]}},
    {"type": "Button", "fields": {"onClick": [{"object": "middle", "component": "MenuNav", "op": "OpenPanel"}]}}]},
  {"id": "right", "name": "Right", "parent": "canvas", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [400, 0], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "Button"}]},
  {"id": "bottom", "name": "Bottom", "parent": "canvas", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [0, -300], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "MenuNav", "fields": {"panelToOpen": ["question"]}},
    {"type": "Button", "fields": {"onClick": [{"object": "bottom", "component": "MenuNav", "op": "OpenPanel"}]}}]},
  {"id": "question", "name": "Question", "parent": "canvas", "active": false, "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "Image", "fields": {"color": "#000000E0"}}]},
  {"id": "yes", "name": "Yes", "parent": "question", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [-200, 0], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "Button"}]},
  {"id": "no", "name": "No", "parent": "question", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [200, 0], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "UIclose", "fields": {"targetUI": ["question"], "setActiveFalse": true}},
    {"type": "Button"}, {"type": "BackButton"}]},
  {"id": "offscreen", "name": "Offscreen", "parent": "canvas", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [-999, 999], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "Button"}]},
  {"id": "overlay", "name": "Overlay", "parent": "canvas", "active": false, "components": [
    {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
    {"type": "Image", "fields": {"color": "#000000E0"}}]},
  {"id": "close", "name": "Close", "parent": "overlay", "components": [
    {"type": "RectTransform", "fields": {"anchoredPosition": [0, -600], "sizeDelta": [300, 120]}},
    {"type": "Image"}, {"type": "UIclose", "fields": {"targetUI": ["overlay"], "setActiveFalse": true}},
    {"type": "Button"}]}
]})";

// The world of kScreen with its focus changes and presses recorded. Each test builds its own, so
// no focus, open panel or count carries over.
struct Keys : TestWorld {
  Keys() {
    std::string error;
    EXPECT_TRUE(Load(kScreen, &error)) << error;
    Step();
    ui = world.GetSystem<UISystem>();
    // A null button means that the focus has gone; it is recorded as "-", the same mark Focused
    // gives.
    ui->AddFocusListener([this](Button* b) { heard.push_back(b ? b->gameObject().name : "-"); });
    // The true takes in inactive objects as well: Yes, No and Close sit in panels that are closed
    // when the listeners are added.
    for (Button* b : FindObjectsOfType<Button>(true)) {
      const std::string name = b->gameObject().name;
      // The name is captured by value, since the loop's own string is gone by the time a press
      // calls the listener.
      b->onClick.AddListener([this, name] { ++presses[name]; });
    }
  }
  // Two frames pass before the caller looks, as one key may press a button, open a panel and move
  // the focus into it.
  void Press(KeyCode k) {
    Input::PressKey(k);
    Step(2);
  }
  std::string Focused() const {
    Button* b = ui->focused();
    return b ? b->gameObject().name : "-";
  }
  // Searches only the buttons that can take the focus now. A name that is covered, hidden or off
  // the screen is not found, and the focus stays where it was without an error.
  void FocusOn(const std::string& name) {
    for (Button* b : ui->FocusableButtons())
      if (b->gameObject().name == name) ui->SetFocus(b);
  }
  // Members are built before the constructor's body runs, so the size is already set when Load and
  // the first Step lay out the screen.
  ScreenSize screen{1080, 1920};
  UISystem* ui = nullptr;
  std::vector<std::string> heard;
  // Holds no entry for a button until its first press, which is what the empty() checks rely on.
  // Reading with [] adds a zero entry, so such a read belongs after those checks.
  std::map<std::string, int> presses;
};

TEST(FocusNavigation, ArrowsMoveToTheNearestButtonInTheirDirection) {
  struct Case {
    const char* from;
    KeyCode key;
    const char* to;
  };
  // The centres are Top (0, 300), Middle (0, 0), Right (400, 0) and Bottom (0, -300). Offscreen,
  // centred at -999 and 300 wide, has its right edge at -849, far left of the edge at -540 on a
  // canvas 1080 wide.
  const Case cases[] = {
      {"Top", KeyCode::DownArrow, "Middle"},  // straight below beats Right, nearer sideways
      {"Middle", KeyCode::RightArrow, "Right"},
      {"Right", KeyCode::LeftArrow, "Middle"},
      {"Middle", KeyCode::DownArrow, "Bottom"},
      {"Bottom", KeyCode::DownArrow, "Bottom"},  // nothing further: the focus stays
      {"Right", KeyCode::UpArrow, "Top"},
      {"Right", KeyCode::DownArrow, "Bottom"},
      {"Top", KeyCode::LeftArrow, "Top"},  // the off-screen button is never reached
  };
  for (const Case& c : cases) {
    Keys k;
    // The first key only brings the focus into view, so without this Tab the case's own key would
    // be spent on showing it instead of moving it.
    k.Press(KeyCode::Tab);  // shows the focus
    k.FocusOn(c.from);
    k.Press(c.key);
    EXPECT_EQ(k.Focused(), c.to) << c.from << " " << KeyCodeName(c.key);
  }
}

TEST(FocusNavigation, TheFirstKeyShowsTheFirstButtonAndTabWalksReadingOrderRound) {
  Keys k;
  EXPECT_EQ(k.Focused(), "-") << "no focus shows before a key";
  // The arrow shows the focus on Top and does not also move it, or Middle would be focused here.
  k.Press(KeyCode::DownArrow);
  EXPECT_EQ(k.Focused(), "Top");
  // Middle and Right share a row and are taken from left to right before Bottom; after Bottom the
  // walk returns to Top.
  for (const char* next : {"Middle", "Right", "Bottom", "Top"}) {
    k.Press(KeyCode::Tab);
    EXPECT_EQ(k.Focused(), next);
  }
  // One entry for each of the five keys: the listener hears a change once, and the state without
  // focus before the first key is not reported.
  EXPECT_EQ(k.heard, (std::vector<std::string>{"Top", "Middle", "Right", "Bottom", "Top"}));
}

TEST(FocusNavigation, ReturnPressesTheFocusedButtonOnly) {
  Keys k;
  k.Press(KeyCode::Return);
  EXPECT_TRUE(k.presses.empty()) << "Return with no focus shown presses nothing";
  // Three Tabs go to Top, Middle and Right. Right has no action of its own in the scene, so the
  // press opens nothing that could disturb the count.
  k.Press(KeyCode::Tab);
  k.Press(KeyCode::Tab);
  k.Press(KeyCode::Tab);
  k.Press(KeyCode::Return);
  // Comparing the whole map shows that no other button was pressed along with it.
  EXPECT_EQ(k.presses, (std::map<std::string, int>{{"Right", 1}}));
}

TEST(FocusNavigation, APanelTakesTheFocusAndGivesItToTheScreenWhenItCloses) {
  Keys k;
  k.Press(KeyCode::Tab);
  k.Press(KeyCode::Tab);
  k.Press(KeyCode::Return);  // Middle opens the overlay over every other button
  EXPECT_EQ(k.Focused(), "Close");
  k.Press(KeyCode::Tab);
  EXPECT_EQ(k.Focused(), "Close") << "covered buttons are out of reach";
  k.Press(KeyCode::Return);
  EXPECT_EQ(k.presses["Close"], 1);
  // Closing gives the focus to the first button in reading order, not back to Middle, which opened
  // the overlay.
  EXPECT_EQ(k.Focused(), "Top");
  // The Tab pressed while Close was the only button in reach adds no second "Close", and no "-"
  // appears between the panel and the screen.
  EXPECT_EQ(k.heard, (std::vector<std::string>{"Top", "Middle", "Close", "Top"}));
}

// A panel over the middle whose only button is its way back (a letter) takes the first focus,
// although the screen's other buttons stay in sight; a title bar's lone Back does not.
TEST(FocusNavigation, ALetterStartsOnItsCloseButtonATitleBarNotOnItsBack) {
  // Both cases share one scene and differ only in the panel's rectangle. The centred one spans 450
  // units above and below the middle, so Hud at -700, with its top edge at -640, stays in sight
  // below it. The other is a strip 200 high along the top edge.
  const struct {
    const char* panel;  // the panel's rectangle
    const char* first;
  } cases[] = {
      {R"("anchoredPosition": [0, 0], "sizeDelta": [800, 900])", "Close"},
      {R"("anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1], "sizeDelta": [0, 200])",
       "Hud"},
  };
  for (auto c : cases) {
    TestWorld t;
    ScreenSize screen{1080, 1920};
    std::string error;
    ASSERT_TRUE(t.Load(std::string(R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
      {"id": "hud", "name": "Hud", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, -700], "sizeDelta": [300, 120]}},
        {"type": "Image"}, {"type": "Button"}]},
      {"id": "panel", "name": "Panel", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {)") +
                           c.panel + R"(}}, {"type": "Image"}]},
      {"id": "close", "name": "Close", "parent": "panel", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 120]}},
        {"type": "Image"}, {"type": "Button"}, {"type": "BackButton"}]}
    ]})",
                       &error))
        << error;
    t.Step();
    // This single Tab shows the focus for the first time, so the button found below is the
    // starting choice and not the result of a move.
    Input::PressKey(KeyCode::Tab);
    t.Step(2);
    Button* b = t.world.GetSystem<UISystem>()->focused();
    EXPECT_EQ(b ? b->gameObject().name : "-", c.first) << c.panel;
  }
}

// Yes stands to the left of No and would come first in reading order. No carries the BackButton
// component and gets the focus instead, so a Return pressed twice opens the question and closes it
// again.
TEST(FocusNavigation, AQuestionStartsOnItsWayBackSoASecondReturnConfirmsNothing) {
  Keys k;
  k.Press(KeyCode::Tab);
  k.FocusOn("Bottom");
  k.Press(KeyCode::Return);
  EXPECT_EQ(k.Focused(), "No");
  k.Press(KeyCode::Return);
  EXPECT_EQ(k.presses["Yes"], 0);
  EXPECT_EQ(k.presses["No"], 1);
  k.Press(KeyCode::Tab);
  // Bottom can be focused again only because No has closed the question that covered it.
  k.FocusOn("Bottom");
  k.Press(KeyCode::Return);
  // Yes is centred 400 units to the left of No in the same row, so one left arrow reaches it.
  k.Press(KeyCode::LeftArrow);
  k.Press(KeyCode::Return);
  EXPECT_EQ(k.presses["Yes"], 1) << "the other answer is one arrow away";
}

TEST(FocusNavigation, WhileTheGameSteersWithTheArrowsOnlyTabTakesTheFocus) {
  Keys k;
  auto steer = [&](KeyCode key) {  // the level claims the arrows every frame
    Input::PressKey(key);
    // The claim is made anew ahead of each of the two steps, so it is in force in the frame that
    // handles the key and in the one after.
    for (int i = 0; i < 2; ++i) {
      k.ui->ClaimArrows();
      k.Step();
    }
  };
  // Neither key may bring up a focus: the arrow belongs to the game, and Return has nothing in
  // view to press.
  steer(KeyCode::DownArrow);
  steer(KeyCode::Return);
  EXPECT_EQ(k.Focused(), "-");
  EXPECT_TRUE(k.presses.empty()) << "Return does not press a button the player cannot see";
  steer(KeyCode::Tab);
  EXPECT_EQ(k.Focused(), "Top");
  steer(KeyCode::DownArrow);
  EXPECT_EQ(k.Focused(), "Top") << "the arrows still steer";
  // Now that Tab has shown the focus on Top, Return presses it even while the arrows are claimed.
  steer(KeyCode::Return);
  EXPECT_EQ(k.presses["Top"], 1);
}

TEST(FocusNavigation, TheRingIsDrawnAroundTheFocusUntilATouch) {
  Keys k;
  // Counts what the last drawn frame holds under "focus". The constructor has already stepped
  // once, so there is a frame to read before any key.
  auto ring = [&] { return k.world.GetSystem<RenderSystem>()->lastFrame().From("focus").size(); };
  EXPECT_EQ(ring(), 0u);
  k.Press(KeyCode::Tab);
  EXPECT_EQ(ring(), 4u);
  // The point lies in a corner where no button is, so the touch takes the focus away by itself,
  // without a press playing a part.
  Input::TouchDown(0, {10, 10});
  Input::TouchUp(0, {10, 10});
  k.Step(3);
  EXPECT_EQ(ring(), 0u);
  EXPECT_EQ(k.Focused(), "-");
  k.Press(KeyCode::Tab);
  EXPECT_EQ(ring(), 4u) << "a key brings it back";
}

}  // namespace
}  // namespace noctel
