// The UI: canvas scaling, rectangle layout, buttons pressed by touches and by the tap action,
// images and texts as drawn, Korean and Russian text.
#include <gtest/gtest.h>

#include "platform/Input.h"
#include "platform/ScriptActions.h"
#include "platform/render/Font.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// Gives the button tests something to call: it is bound by name from scene data, and its count
// shows how many operations ran and with what argument. Add takes nothing and AddMany takes an
// integer, so both shapes of bound operation are exercised.
class Counter : public Component {
  NOCTEL_COMPONENT(Counter)
 public:
  int count = 0;
  void Add() { ++count; }
  void AddMany(int n) { count += n; }
  static void Reflect(TypeBuilder<Counter>& t) {
    // The operation names are the strings that the onClick entries of the Buttons scene use, so
    // renaming one here means changing that JSON as well.
    t.Field("count", &Counter::count).Op("Add", &Counter::Add).Op("AddMany", &Counter::AddMany);
  }
};
NOCTEL_REGISTER(Counter)

void ExpectNear(Vec2 a, Vec2 b, float eps = 1e-3f) {
  // These are non-fatal checks, so a mismatch in x still lets y and the rest of the test be
  // reported.
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
}

// Puts a canvas into an existing world and hangs rectangles under it. It keeps only a reference to
// the world, so the TestWorld must be declared first and outlive it.
struct UI {
  TestWorld& t;
  GameObject* canvas;
  explicit UI(TestWorld& tw) : t(tw) {
    canvas = t.Create("Canvas");
    canvas->AddComponent<Canvas>();
  }
  RectTransform* Add(const char* name, GameObject* parent = nullptr) {
    GameObject* go = t.Create(name);
    // Without an explicit parent the new object goes directly under the canvas, so its anchors
    // then refer to the whole screen.
    go->transform.SetParent(&(parent ? parent : canvas)->transform, false);
    auto* rt = go->AddComponent<RectTransform>();
    rt->Apply();
    return rt;
  }
};

// The expected scales follow from a 1080 x 1920 reference. A match of 0 uses the width ratio and 1
// the height ratio: 1080 x 2160 gives 1 or 2160 / 1920 = 1.125. Between them the blend is
// geometric: 720 x 1920 at 0.5 gives sqrt(2/3 * 1), about 0.816, where a plain average would give
// 0.833.
TEST(Canvas, ScalesFromTheReferenceResolution) {
  struct Case {
    int w, h;
    float match, scale;
  };
  const Case cases[] = {{1080, 1920, 0, 1},      {540, 960, 0, 0.5f},
                        {540, 960, 1, 0.5f},     {1080, 2160, 0, 1},
                        {1080, 2160, 1, 1.125f}, {720, 1920, 0.5f, std::sqrt(720.f / 1080.f)}};
  for (const Case& c : cases) {
    // The size is set before the world exists, and each case gets a fresh pair, so no canvas
    // carries over to the next size.
    ScreenSize screen(c.w, c.h);
    TestWorld t;
    auto* canvas = t.Create("C")->AddComponent<Canvas>();
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5) << c.w << "x" << c.h << " match " << c.match;
    auto* rt = canvas->GetComponent<RectTransform>();
    ASSERT_TRUE(rt);
    // The canvas rectangle is in UI units, so it shrinks as the scale grows: at 1.125 it is 960
    // units wide, which is again 1080 pixels.
    EXPECT_NEAR(rt->rect().width * c.scale, static_cast<float>(c.w), 1e-2);
  }
}

TEST(RectTransform, AnchorsOffsetsAndEdges) {
  ScreenSize screen(540, 960);  // half the reference: one UI unit is half a pixel
  TestWorld t;
  UI ui(t);
  RectTransform* bar = ui.Add("Bar");
  // A bar across the top, 200 units tall, 20 in from the sides.
  bar->SetAnchorMin({0, 1});
  bar->SetAnchorMax({1, 1});
  bar->SetPivot({0.5f, 1});
  bar->SetSizeDelta({-40, 200});
  bar->SetAnchoredPosition({0, 0});
  // World rectangles are in pixels with y upwards. The bar is 1080 - 40 = 1040 units wide, or 520
  // pixels, hence 10 to 530; its 200 units of height hang 100 pixels down from 960.
  UIRect px = bar->worldRect();
  ExpectNear(px.min(), {10, 860});
  ExpectNear(px.max(), {530, 960});
  // Offsets are measured in units from each corner's own anchor: the lower-left corner is 20 right
  // of and 200 below the top-left anchor.
  ExpectNear(bar->offsetMin(), {20, -200});
  ExpectNear(bar->offsetMax(), {-20, 0});

  // Pulling the top edge down by 100 units leaves the bottom where it was.
  bar->SetOffsetMax(bar->offsetMax() - Vec2{0, 100});
  // The pivot sits on the top edge, so lowering that edge by 100 both halves the height and moves
  // the anchored position down by 100.
  ExpectNear(bar->sizeDelta(), {-40, 100});
  ExpectNear(bar->anchoredPosition(), {0, -100});
  ExpectNear(bar->worldRect().max(), {530, 910});
  ExpectNear(bar->worldRect().min(), {10, 860});
  // Here the left edge goes to the screen's side and the bottom to 300 units below the top: 960 -
  // 150 = 810 pixels.
  bar->SetOffsetMin({0, -300});
  ExpectNear(bar->worldRect().min(), {0, 810});

  RectTransform* box = ui.Add("Box");
  // Each call sets anchors, size and position on one axis only, so the Top and Left calls together
  // fix the box at the upper-left corner.
  box->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, 50, 300);
  box->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, 10, 100);
  EXPECT_EQ(box->anchorMin(), (Vec2{0, 1}));
  EXPECT_EQ(box->anchorMax(), (Vec2{0, 1}));
  ExpectNear(box->anchoredPosition(), {10 + 50, -50 - 150});  // pivot in the middle
  ExpectNear(box->worldRect().min(), {5, 960 - 25 - 150});
  // Only x changes: the box now spans 980 to 1080 units, or 490 to 540 pixels, while its top stays
  // at 960 - 25 = 935.
  box->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Right, 0, 100);
  ExpectNear(box->worldRect().max(), {540, 935});
  box->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Bottom, 0, 20);
  ExpectNear(box->worldRect().min(), {490, 0});

  RectTransform* child = ui.Add("Child", &box->gameObject());  // stretched to fill its parent
  child->SetAnchorMin({0, 0});
  child->SetAnchorMax({1, 1});
  child->SetSizeDelta({0, 0});
  UIRect parentPx = box->worldRect(), childPx = child->worldRect();
  ExpectNear(childPx.min(), parentPx.min());
  ExpectNear(childPx.max(), parentPx.max());
  // With stretched anchors sizeDelta is the difference from the parent's size. The box is 100
  // units wide by now, so a width of 40 is stored as 40 - 100 = -60.
  child->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 40);
  EXPECT_NEAR(child->sizeDelta().x, -60, 1e-4);
}

TEST(RectTransform, TransformAndLayoutStayTogether) {
  ScreenSize screen(1080, 1920);
  TestWorld t;
  UI ui(t);
  RectTransform* hand = ui.Add("Hand");
  hand->SetAnchoredPosition({100, -200});
  // Its transform holds the pivot in screen pixels...
  ExpectNear(hand->transform().position().xy(), {640, 760});
  // ...and moving the transform moves the rectangle.
  hand->transform().SetPosition({700, 800, 0});
  // The scale is 1 and the canvas centre is (540, 960), so a pivot at (700, 800) reads back as
  // (160, -160).
  ExpectNear(hand->anchoredPosition(), {160, -160});
  RectTransform* top = ui.Add("Top");
  top->SetAnchorMin({0.5f, 1});
  top->SetAnchorMax({0.5f, 1});
  top->SetAnchoredPosition({0, -100});
  // The new width halves the scale, so 100 units below the top becomes 50 pixels. The stored
  // anchored position must survive the resize; only the pixel position follows the screen.
  Screen::SetSize(540, 1200);  // the window changes shape
  t.Step();
  ExpectNear(top->transform().position().xy(), {270, 1200 - 50});
  ExpectNear(top->anchoredPosition(), {0, -100});
}

// Loads a button with two bound operations and a label stretched over it. One press adds 1 + 10 =
// 11 to the counter, so counts of 11, 22 and 33 mean one, two and three complete presses.
class Buttons : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "counter", "name": "Counter", "components": [{"type": "Counter"}]},
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
      {"id": "ok", "name": "OkButton", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 0], "sizeDelta": [400, 200]}},
        {"type": "Image", "fields": {"sprite": "ui_button"}},
        {"type": "Button", "fields": {"onClick": [
          {"object": "counter", "component": "Counter", "op": "Add"},
          {"object": "counter", "component": "Counter", "op": "AddMany", "arg": 10}]}}]},
      {"id": "label", "name": "Label", "parent": "ok", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Text", "fields": {"text": "OK", "alignment": "MiddleCenter"}}]}
    ]})",
                       &error))
        << error;
    counter = GameObject::Find("Counter")->GetComponent<Counter>();
    button = GameObject::Find("OkButton")->GetComponent<Button>();
    t.Step();
  }
  // Steps a frame after the touch goes down and another after it lifts, so press and release are
  // seen in separate frames. Positions are screen pixels.
  void Tap(Vec2 down, Vec2 up) {
    Input::TouchDown(0, down);
    t.Step();
    Input::TouchUp(0, up);
    t.Step();
  }
  // Runs the registered "tap" script action directly, without a touch. An empty result means
  // success; otherwise it holds the message explaining why nothing was pressed.
  std::optional<std::string> TapAction(const std::string& name) {
    return (*ScriptActions::Find("tap"))(t.world, ScriptAction{0, "tap", {name}, 1});
  }

  ScreenSize screen{540, 960};  // the button is 200 x 100 pixels in the middle
  // Declared after the screen size so that the world is built at 540 x 960 and destroyed before
  // that object. In pixels the button covers x 170 to 370 and y 430 to 530, which the touch
  // positions below rely on.
  TestWorld t;
  Counter* counter = nullptr;
  Button* button = nullptr;
};

TEST_F(Buttons, ATouchOnTheButtonCallsItsBoundOperations) {
  int listened = 0;
  // A listener added in code runs alongside the operations bound in the scene, not in place of
  // them.
  button->onClick.AddListener([&] { ++listened; });
  Tap({270, 480}, {300, 500});  // on the label, a child: still the button
  EXPECT_EQ(counter->count, 11);
  EXPECT_EQ(listened, 1);
}

TEST_F(Buttons, TouchesThatDoNotPress) {
  struct Case {
    const char* name;
    Vec2 down, up;
  };
  // A press needs both ends on the button and little travel between them. The last case moves 160
  // pixels and counts as a swipe, while the (30, 20) move in the test above, about 36 pixels,
  // still presses.
  const Case cases[] = {{"beside it", {100, 480}, {100, 480}},
                        {"dragged off before release", {270, 480}, {270, 700}},
                        {"slid on from outside", {270, 700}, {270, 480}},
                        {"swiped across it, down and up both on it", {190, 480}, {350, 480}}};
  for (const Case& c : cases) {
    Tap(c.down, c.up);
    // The counter is not reset between cases, so a press in one case makes the later ones fail
    // too; the first name reported is the one to look at.
    EXPECT_EQ(counter->count, 0) << c.name;
  }
}

TEST_F(Buttons, AFingerThatWandersALittleStillPresses) {
  Tap({270, 480}, {290, 490});
  EXPECT_EQ(counter->count, 11);
}

TEST_F(Buttons, HeldButtonsTintAndDisabledOnesIgnoreTouchesAndTaps) {
  Input::TouchDown(0, {270, 480});
  t.Step();
  EXPECT_EQ(button->currentTint(), button->pressedColor);
  Input::TouchUp(0, {270, 480});
  t.Step();
  EXPECT_EQ(button->currentTint(), button->normalColor);
  button->interactable = false;
  Tap({270, 480}, {270, 480});
  // The 11 comes from the release above, while the button was still interactable; the second touch
  // added nothing.
  EXPECT_EQ(counter->count, 11);
  EXPECT_EQ(TapAction("OkButton"), "tap: the button \"OkButton\" is not interactable");
  EXPECT_EQ(counter->count, 11);
  // The tint is read from drawn vertices, so a frame must be rendered after the button was
  // disabled.
  t.Step();
  auto images = t.world.GetSystem<RenderSystem>()->lastFrame().From("OkButton");
  ASSERT_FALSE(images.empty());
  EXPECT_NEAR(images[0]->vertices[0].color.a, 0.5f, 1e-5);  // drawn in disabledColor
}

TEST_F(Buttons, APanelOverTheButtonTakesTheTouch) {
  GameObject* panel = t.Create("Panel");
  panel->transform.SetParent(&GameObject::Find("Canvas")->transform, false);
  auto* rt = panel->AddComponent<RectTransform>();
  // The panel fills the canvas and is added as a later child than the button, which puts it on
  // top.
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({1, 1});
  rt->SetSizeDelta({0, 0});
  auto* img = panel->AddComponent<Image>();
  // Being see-through does not matter: what decides whether an image stops touches is
  // raycastTarget, switched off below.
  img->color = {0, 0, 0, 0.5f};
  Tap({270, 480}, {270, 480});
  EXPECT_EQ(counter->count, 0);
  img->raycastTarget = false;  // a picture that lets touches through
  Tap({270, 480}, {270, 480});
  EXPECT_EQ(counter->count, 11);
}

TEST_F(Buttons, TapPressesTheButtonOfTheNamedObjectOrOfTheShownLabel) {
  EXPECT_EQ(TapAction("OkButton"), std::nullopt);
  EXPECT_EQ(counter->count, 11);
  EXPECT_EQ(TapAction("OK"), std::nullopt);  // what the player reads on it
  EXPECT_EQ(counter->count, 22);
  // An object whose name matches but which has no button must not hide the button labelled "OK".
  GameObject::Find("Counter")->name = "OK";  // an object of that name without a button
  EXPECT_EQ(TapAction("OK"), std::nullopt);
  EXPECT_EQ(counter->count, 33);
  GameObject::Find("OK")->name = "Counter";
  // Unlike a touch, which reaches the button through its child label, a tap by object name does
  // not climb to the parent.
  EXPECT_EQ(TapAction("Label"), "tap: \"Label\" has no Button");
  EXPECT_EQ(TapAction("Nobody"), "tap: no active object or button label \"Nobody\"");
  GameObject::Find("OkButton")->SetActive(false);
  EXPECT_EQ(TapAction("OkButton"), "tap: no active object or button label \"OkButton\"");
  // Hiding the button hides its label as well, so the shown text no longer finds it either.
  EXPECT_EQ(TapAction("OK"), "tap: no active object or button label \"OK\"");
}

TEST(Image, FillAndSlices) {
  ScreenSize screen(1080, 1920);
  TestWorld t;
  UI ui(t);
  RectTransform* rt = ui.Add("Bar");
  rt->SetSizeDelta({400, 100});
  auto* img = rt->gameObject().AddComponent<Image>();
  img->sprite.name = "ui_frame";
  // Fills a new list on every call, so results never pile up from one setting to the next.
  auto draw = [&] {
    DrawList list;
    img->Populate(list, Color::white());
    return list;
  };
  img->type = ImageType::Filled;
  img->fillMethod = FillMethod::Horizontal;
  img->fillAmount = 0.25f;
  auto list = draw();
  ASSERT_EQ(list.commands.size(), 1u);
  // The bar is centred on (540, 960) and spans x 340 to 740 and y 910 to 1010. A quarter of 400 is
  // 100, so the filled part ends at 440.
  ExpectNear(list.commands[0].vertices[0].position, {340, 910});
  ExpectNear(list.commands[0].vertices[2].position, {440, 1010});
  // The texture is cut off at the same fraction, not squeezed into the shorter quad.
  EXPECT_NEAR(list.commands[0].vertices[2].uv.x, 0.25f, 1e-5);
  img->fillOrigin = 1;
  // Origin 1 fills from the right edge: 740 - 100 = 640.
  ExpectNear(draw().commands[0].vertices[0].position, {640, 910});
  img->fillAmount = 0;
  EXPECT_TRUE(draw().commands.empty());

  img->fillMethod = FillMethod::Radial360;
  img->fillOrigin = 2;  // from the top, clockwise
  img->fillAmount = 0.25f;
  list = draw();
  ASSERT_EQ(list.commands.size(), 1u);
  // Refers into list, so list must not be reassigned while v is in use; the later draw() call
  // returns a separate one.
  const auto& v = list.commands[0].vertices;
  ExpectNear(v[1].position, {540, 1010});     // straight up from the centre
  ExpectNear(v.back().position, {740, 960});  // a quarter turn later: the right edge
  img->type = ImageType::Sliced;
  img->sliceBorder = 16;
  // The borders cut the sprite into a 3 x 3 grid, drawn as one command per cell.
  EXPECT_EQ(draw().commands.size(), 9u);
}

// Counts the pixels of a screenshot inside a box (screen pixels, lower-left origin) that are
// brighter than the background.
int LitPixels(const Sprite& shot, UIRect box) {
  int n = 0;
  for (int y = static_cast<int>(box.y); y < static_cast<int>(box.y + box.height); ++y)
    for (int x = static_cast<int>(box.x); x < static_cast<int>(box.x + box.width); ++x) {
      // Sprite rows count from the top while the box counts from the bottom, so y is flipped.
      Color c = shot.PixelAt(x, shot.height() - 1 - y);
      // Channels run from 0 to 1, so this asks for an average brightness above one half.
      if (c.r + c.g + c.b > 1.5f) ++n;
    }
  return n;
}

TEST(Text, KoreanAndRussianDrawRealGlyphs) {
  const std::string korean = "안녕하세요", russian = "Привет, мир";
  auto dejavu = Font::Find("DejaVuSans"), nanum = Font::Find("NanumGothic");
  ASSERT_FALSE(dejavu.empty());
  ASSERT_FALSE(nanum.empty());
  // Part of a font's name is enough to find its file.
  EXPECT_EQ(Font::Find("DejaVu"), dejavu);
  EXPECT_TRUE(Font::Find("../etc/passwd").empty());
  EXPECT_TRUE(Font::Covers(dejavu, russian));
  EXPECT_FALSE(Font::Covers(dejavu, korean));
  EXPECT_TRUE(Font::Covers(nanum, korean));
  // Korean left on the Latin font is drawn with the Korean one, not as empty boxes.
  auto viaLatin = Font::Rasterize(dejavu, 40, korean),
       viaKorean = Font::Rasterize(nanum, 40, korean);
  ASSERT_TRUE(viaLatin && viaKorean);
  // Equal widths stand for the same glyphs: both calls should have ended up on the Korean font.
  EXPECT_EQ(viaLatin->width(), viaKorean->width());
  EXPECT_EQ(Font::Rasterize(dejavu, 40, ""), nullptr);

  ScreenSize screen(540, 960);
  TestWorld t;
  UI ui(t);
  std::string error;
  auto addText = [&](const char* name, const std::string& s, const char* font, float y) {
    RectTransform* rt = ui.Add(name);
    rt->SetSizeDelta({1000, 200});
    rt->SetAnchoredPosition({0, y});
    auto* text = rt->gameObject().AddComponent<Text>();
    text->text = s;
    text->font.name = font;
    text->fontSize = 120;
    text->alignment = TextAnchor::MiddleCenter;
    return rt;
  };
  RectTransform* ko = addText("Korean", korean, "NanumGothic", 300);
  RectTransform* ru = addText("Russian", russian, "DejaVuSans", -300);
  t.Step();
  auto path = (t.profile.path() / "texts.png").string();
  // The step before this draws the frame that is saved; an empty result means the file was
  // written.
  ASSERT_EQ(t.world.GetSystem<RenderSystem>()->SaveScreenshot(path), std::nullopt);
  auto shot = Sprite::LoadFromFile(path);
  ASSERT_TRUE(shot);
  int koLit = LitPixels(*shot, ko->worldRect()), ruLit = LitPixels(*shot, ru->worldRect());
  EXPECT_GT(koLit, 400);
  EXPECT_GT(ruLit, 400);
  // Nothing drawn between the two texts.
  EXPECT_EQ(LitPixels(*shot, {0, 400, 540, 160}), 0);
}

TEST(Text, FontNamesAreCheckedWhenTheFileLoads) {
  TestWorld t;
  std::string error;
  // An unknown font fails the load itself, and the error names it, so a misspelt name does not
  // wait until the text is drawn.
  EXPECT_FALSE(t.Load(
      R"({"objects": [{"components": [{"type": "Text", "fields": {"font": "NoSuchFont"}}]}]})",
      &error));
  EXPECT_NE(error.find("no font \"NoSuchFont\""), std::string::npos) << error;
  EXPECT_TRUE(t.Load(R"({"objects": [{"name": "T", "components": [{"type": "Text",
      "fields": {"font": "Nanum", "text": "점수", "fontSize": 60, "color": "#FF0000", "alignment": "LowerRight"}}]}]})",
                     &error))
      << error;
  auto* text = GameObject::Find("T")->GetComponent<Text>();
  // The scene says only "Nanum", which must resolve to the same file as the full name.
  EXPECT_EQ(text->fontFile(), Font::Find("NanumGothic"));
  EXPECT_EQ(text->alignment, TextAnchor::LowerRight);
  EXPECT_TRUE(text->rectTransform());  // a graphic brings its rectangle
}

}  // namespace
}  // namespace noctel
