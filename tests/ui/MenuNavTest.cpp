// Menu panels opened and closed both ways through their buttons, close buttons, and the
// outside links opened through the platform's (recorded) opener.
#include <gtest/gtest.h>

#include "platform/Application.h"
#include "platform/ScriptActions.h"
#include "platform/ui/RectTransform.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"
#include "ui/MenuNav.h"
#include "ui/UIController.h"
#include "ui/UIclose.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

// The scene holds both ways of switching panels. SettingsButton has no hideShow and works by
// activating and deactivating; LinksButton and LinksBack set hideShow and move a panel that stays
// active. LinksPanel starts at x -999 with a width of 800, so it spans -1399 to -599, left of a
// screen whose half width is 540.
class Menu : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    // LinksButton sits 700 below the centre and spans -750 to -650, clear of the 800 high panels
    // that end at -400, so no panel covers it when it is tapped. SettingsButton lists OpenPanel
    // and ClosePanel in one onClick, so a single press does both.
    ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
      {"id": "main", "name": "MainPanel", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [800, 800]}}]},
      {"id": "settings", "name": "SettingsPanel", "parent": "canvas", "active": false, "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [800, 800]}}]},
      {"id": "links", "name": "LinksPanel", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [800, 800], "anchoredPosition": [-999, 999]}}]},
      {"id": "toSettings", "name": "SettingsButton", "parent": "main", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}},
        {"type": "Image"},
        {"type": "MenuNav", "fields": {"panelToOpen": ["settings"], "panelToClose": ["main"]}},
        {"type": "Button", "fields": {"onClick": [
          {"object": "toSettings", "component": "MenuNav", "op": "OpenPanel"},
          {"object": "toSettings", "component": "MenuNav", "op": "ClosePanel"}]}}]},
      {"id": "toLinks", "name": "LinksButton", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 100], "anchoredPosition": [0, -700]}},
        {"type": "Image"},
        {"type": "MenuNav", "fields": {"panelToOpen": ["links"], "hideShow": true}},
        {"type": "Button", "fields": {"onClick": [{"object": "toLinks", "component": "MenuNav", "op": "OpenPanel"}]}}]},
      {"id": "linksBack", "name": "LinksBack", "parent": "links", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 100]}},
        {"type": "Image"},
        {"type": "MenuNav", "fields": {"panelToClose": ["links"], "hideShow": true}},
        {"type": "Button", "fields": {"onClick": [{"object": "linksBack", "component": "MenuNav", "op": "ClosePanel"}]}}]},
      {"id": "links2", "name": "Discord", "parent": "links", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [300, 100], "anchoredPosition": [0, 200]}},
        {"type": "Image"},
        {"type": "UIController", "fields": {"discordURL": "https://discord.example/invite"}},
        {"type": "Button", "fields": {"onClick": [{"object": "links2", "component": "UIController", "op": "OpenDiscord"}]}}]}
    ]})",
                       &error))
        << error;
    t.Step();
  }
  // Goes through the same "tap" action that scripts use, so the button has to be found and pressed
  // through the UI. Returns nullopt on success and otherwise the action's message, which a failed
  // assertion then prints. The step afterwards lets the effects of the press settle before the
  // test looks at them.
  std::optional<std::string> Tap(const std::string& name) {
    auto result = (*ScriptActions::Find("tap"))(t.world, ScriptAction{0, "tap", {name}, 1});
    t.Step();
    return result;
  }
  // By name, active or not.
  static RectTransform* Panel(std::string_view name) {
    // Inactive objects have to be included: SettingsPanel starts inactive and MainPanel ends so.
    // The tests use the result without a null check, so the name must be one from the scene above.
    for (RectTransform* rt : FindObjectsOfType<RectTransform>(true))
      if (rt->gameObject().name == name) return rt;
    return nullptr;
  }

  ScreenSize screen{1080, 1920};
  TestWorld t;
};

// One press has to change both panels, which shows that both onClick entries ran.
TEST_F(Menu, PanelsOpenAndCloseByActivation) {
  ASSERT_EQ(Tap("SettingsButton"), std::nullopt);
  EXPECT_TRUE(Panel("SettingsPanel")->gameObject().activeSelf());
  EXPECT_FALSE(Panel("MainPanel")->gameObject().activeSelf());
}

TEST_F(Menu, PanelsOpenAndCloseByMoving) {
  ASSERT_EQ(Tap("LinksButton"), std::nullopt);
  EXPECT_EQ(Panel("LinksPanel")->anchoredPosition(), (Vec2{0, 0}));
  // The anchored position alone could change without the layout following. The centre at 540, half
  // the 1080 wide screen, shows that the panel is really in view.
  EXPECT_NEAR(Panel("LinksPanel")->worldRect().center().x, 540, 1e-3);
  // LinksBack is a child of LinksPanel and travels with it, which is why the panel is opened
  // first.
  ASSERT_EQ(Tap("LinksBack"), std::nullopt);
  EXPECT_EQ(Panel("LinksPanel")->anchoredPosition(), (Vec2{-999, 999}));
  EXPECT_TRUE(Panel("LinksPanel")->gameObject().activeSelf());  // moved away, still active
}

// The Discord button lies on LinksPanel, so the panel has to be brought on screen before the
// button can be tapped. The list is compared whole, so a link opened twice would fail as well.
TEST_F(Menu, LinksOpenThroughTheRecordedOpener) {
  ASSERT_EQ(Tap("LinksButton"), std::nullopt);
  ASSERT_EQ(Tap("Discord"), std::nullopt);
  EXPECT_EQ(Application::OpenedURLs(), std::vector<std::string>{"https://discord.example/invite"});
}

TEST_F(Menu, EveryLinkOpensItsOwnAddressAndAMissingOneOpensNothing) {
  // The component sits on a bare object and its methods are called directly, so this test covers
  // the addresses and not the wiring of buttons.
  auto* links = t.Create("Links")->AddComponent<UIController>();
  links->instagramURL = "https://instagram.example/studio";
  links->kickstarterURL = "https://kickstarter.example/noctel";
  links->privacyPolicyURL = "https://studio.example/privacy";
  links->googlePlayStoreURL = "https://play.example/noctel";
  links->OpenInstagram();
  links->OpenKickstarter();
  links->OpenPrivacyPolicy();
  links->OpenGooglePlayStore();
  links->OpenDiscord();  // not configured
  // The four addresses must appear in the order of the calls. The unset Discord address adds no
  // entry and leaves only the log line checked below.
  EXPECT_EQ(Application::OpenedURLs(),
            (std::vector<std::string>{
                "https://instagram.example/studio", "https://kickstarter.example/noctel",
                "https://studio.example/privacy", "https://play.example/noctel"}));
  EXPECT_TRUE(t.Logged("UIController: no address in discordURL"));
}

TEST_F(Menu, EmptyOrDestroyedPanelListsDoNothing) {
  auto* nav = t.Create("Nav")->AddComponent<MenuNav>();
  // Both lists are still empty here, and the calls must simply return.
  nav->OpenPanel();
  nav->ClosePanel();
  nav->panelToOpen = {Panel("SettingsPanel")};
  nav->panelToClose = {Panel("MainPanel")};
  // panelToOpen still refers to this panel after it is destroyed, so OpenPanel has to pass over a
  // dead entry without touching it.
  Destroy(&Panel("SettingsPanel")->gameObject());  // before it is ever shown
  t.Step();
  nav->OpenPanel();
  nav->ClosePanel();
  // The dead entry in one list must not stop the other from working: the live main panel is still
  // closed.
  EXPECT_FALSE(Panel("MainPanel")->gameObject().activeSelf());
}

TEST(UIclose, ClosesItsTargetsEitherWayWhenItsButtonIsPressedOnceOrTwice) {
  // Each round builds its own world and splices the flag into the scene as setActiveFalse, so the
  // same layout is closed once by deactivation and once by moving.
  for (bool deactivate : {true, false}) {
    ScreenSize screen{1080, 1920};
    TestWorld t;
    std::string error;
    ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
      {"id": "panel", "name": "Parchment", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [800, 800]}}]},
      {"id": "x", "name": "CloseButton", "parent": "panel", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [100, 100]}},
        {"type": "Image"}, {"type": "Button"},
        {"type": "UIclose", "fields": {"targetUI": ["panel"], "setActiveFalse": )" +
                           std::string(deactivate ? "true" : "false") + R"(}}]}
    ]})",
                       &error))
        << error;
    t.Step();
    GameObject* panel = GameObject::Find("Parchment");
    auto* close = GameObject::Find("CloseButton")->GetComponent<UIclose>();
    // The flag records that a close has happened. It goes from false to true on the first press
    // and must still be true after the second, so it is no toggle.
    EXPECT_FALSE(close->close);
    // The Button in this scene has no onClick entries, so the tap only closes the panel if UIclose
    // responds to the button on its own object by itself.
    ASSERT_EQ((*ScriptActions::Find("tap"))(t.world, ScriptAction{0, "tap", {"CloseButton"}, 1}),
              std::nullopt);
    t.Step();
    // Called directly because the button is a child of the panel: after the first press it is
    // inactive or off the screen with it, and a tap could not reach it.
    close->ClosePanel();  // a second press
    t.Step();
    EXPECT_TRUE(close->close);
    if (deactivate) {
      EXPECT_FALSE(panel->activeSelf());
    } else {
      EXPECT_TRUE(panel->activeSelf());
      // Unlike MenuNav, which moves the anchored position, this sets the world position. The panel
      // is 800 wide, so with its centre at -999 its right edge lies at -599, left of the screen's
      // edge at 0.
      EXPECT_EQ(panel->transform.position(), (Vec3{-999, -99, 0}));
      // the layout keeps the move: the panel is off the screen
      EXPECT_LT(panel->GetComponent<RectTransform>()->worldRect().max().x, 0);
    }
  }
}

}  // namespace
}  // namespace noctel
