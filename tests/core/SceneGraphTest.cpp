// The scene list as a player meets it: from the Logo, every scene can be left by what its screen
// offers (waiting, Escape, a tap on a button a touch could press), and Escape takes every panel
// back to the screen that opened it.
#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/KeyPref.h"
#include "platform/Input.h"
#include "platform/render/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UISystem.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

constexpr int kEscape = -1, kWait = -2;
const std::string kQuit = "(quit)";

struct Outcome {
  std::string scene;                 // where the actions ended: a scene, or kQuit
  std::vector<std::string> buttons;  // the buttons a tap could press there
};

std::vector<Button*> Tappable(World& w) {
  std::vector<Button*> out;
  auto* ui = w.GetSystem<UISystem>();
  if (!ui) return out;
  ui->Layout();
  for (Button* b : FindObjectsOfType<Button>()) {
    auto* rt = b->GetComponent<RectTransform>();
    if (!rt) continue;
    const Vec2 c = rt->worldRect().center();
    const bool onScreen = c.x >= 0 && c.y >= 0 && c.x <= static_cast<float>(Screen::width()) &&
                          c.y <= static_cast<float>(Screen::height());
    if (onScreen && ui->ButtonAt(c) == b) out.push_back(b);
  }
  return out;
}

// Loads `scene` in a fresh game (a first run, or a returning player with Lvl1 stored) and plays
// the actions: a tap on the i-th tappable button, Escape, or a long wait.
Outcome Play(const std::string& scene, bool returning, const std::vector<int>& actions) {
  TestWorld t;
  if (returning) {
    PlayerPrefs::SetInt(KeyName(KeyPref::newPlayer), 1);
    PlayerPrefs::SetString(KeyName(KeyPref::level), "Lvl1");
  }
  // Coarse frames: the walk asks where a screen leads, not how it moves.
  constexpr double dt = 0.05;
  t.world.LoadScene(scene);
  t.StepSeconds(0.3, dt);
  auto left = [&] { return t.world.quitRequested ? kQuit : t.world.activeScene().name; };
  for (int a : actions) {
    if (a == kWait) {
      t.StepSeconds(6, dt);
    } else if (a == kEscape) {
      Input::KeyDown(KeyCode::Escape);
      t.StepSeconds(0.2, dt);
    } else {
      auto buttons = Tappable(t.world);
      if (a >= static_cast<int>(buttons.size())) return {"(no button)", {}};
      buttons[static_cast<size_t>(a)]->Press();
      t.StepSeconds(0.2, dt);
    }
    if (left() != scene) return {left(), {}};
  }
  Outcome o{scene, {}};
  for (Button* b : Tappable(t.world)) o.buttons.push_back(b->gameObject().name);
  return o;
}

struct Exit {
  std::string how, to;
};

std::string Describe(const std::vector<int>& path, const std::vector<std::string>& names) {
  std::string s;
  for (int a : path)
    s += (s.empty() ? "" : " then ") + (a == kEscape ? std::string("Escape")
                                        : a == kWait ? "wait"
                                                     : "tap " + names[static_cast<size_t>(a)]);
  return s;
}

// The ways out of a scene: waiting, Escape, a tap; when none leads out, a tap in what a first
// tap opened (a question before quitting).
std::vector<Exit> ExitsOf(const std::string& scene, bool returning) {
  std::vector<Exit> exits;
  const Outcome start = Play(scene, returning, {});
  auto tryPath = [&](const std::vector<int>& path, const std::vector<std::string>& names) {
    Outcome o = Play(scene, returning, path);
    if (o.scene != scene) exits.push_back({Describe(path, names), o.scene});
    return o;
  };
  tryPath({kWait}, start.buttons);
  tryPath({kEscape}, start.buttons);
  std::vector<std::pair<int, Outcome>> stayed;
  for (int i = 0; i < static_cast<int>(start.buttons.size()); ++i) {
    Outcome o = tryPath({i}, start.buttons);
    if (o.scene == scene) stayed.emplace_back(i, o);
  }
  if (!exits.empty()) return exits;
  for (auto& [i, opened] : stayed)
    for (int j = 0; j < static_cast<int>(opened.buttons.size()); ++j) {
      Outcome o = Play(scene, returning, {i, j});
      if (o.scene != scene)
        exits.push_back({"tap " + start.buttons[static_cast<size_t>(i)] + " then tap " +
                             opened.buttons[static_cast<size_t>(j)],
                         o.scene});
    }
  return exits;
}

TEST(SceneGraph, EverySceneCanBeLeft) {
  std::vector<std::string> listed;
  {
    TestWorld t;
    for (const auto& s : ProjectSettings::Get().scenes) listed.push_back(s.name);
  }
  std::set<std::string> reached{"Logo"};
  std::vector<std::string> queue{"Logo"};
  std::map<std::string, std::vector<Exit>> graph;
  auto explore = [&](const std::string scene) {  // a copy: the queue grows meanwhile
    for (bool returning : {false, true})
      for (Exit& e : ExitsOf(scene, returning)) {
        e.how = (returning ? "returning: " : "first run: ") + e.how;
        if (e.to != kQuit && reached.insert(e.to).second) queue.push_back(e.to);
        graph[scene].push_back(e);
      }
  };
  for (size_t i = 0; i < queue.size(); ++i) explore(queue[i]);
  // Scenes no screen leads to (a level after a win, the demo) must still let a player out.
  for (const std::string& s : listed)
    if (!graph.count(s)) explore(s);

  for (const std::string& s : listed) {
    std::cout << s << (reached.count(s) ? "" : " (not reached from the Logo by the screens)")
              << ":\n";
    for (const Exit& e : graph[s]) std::cout << "  -> " << e.to << " by " << e.how << "\n";
    if (graph[s].empty()) std::cout << "  DEAD END\n";
    EXPECT_FALSE(graph[s].empty()) << s << " is a dead end";
  }
  for (const char* s : {"Loader", "Tutorial", "Lvl1", "Menu"}) EXPECT_TRUE(reached.count(s)) << s;
}

// Escape undoes a tap that opened something: the screen offers again what it offered before.
TEST(SceneGraph, EscapeClosesWhatATapOpened) {
  for (const char* scene : {"Loader", "Menu", "Tutorial", "Lvl1"}) {
    const Outcome start = Play(scene, true, {});
    int opened = 0;
    for (int i = 0; i < static_cast<int>(start.buttons.size()); ++i) {
      const Outcome after = Play(scene, true, {i});
      // Only a tap that showed something new (a panel) has something for Escape to close.
      auto isNew = [&](const std::string& b) {
        return std::find(start.buttons.begin(), start.buttons.end(), b) == start.buttons.end();
      };
      if (after.scene != scene || std::none_of(after.buttons.begin(), after.buttons.end(), isNew))
        continue;
      // A tap that closed the panel it was on (the tutorial's welcome) uncovers what was under
      // it; there is nothing left for Escape to close.
      const std::string& tapped = start.buttons[static_cast<size_t>(i)];
      auto kept = [&](const std::string& b) {
        return std::find(after.buttons.begin(), after.buttons.end(), b) != after.buttons.end();
      };
      if (!kept(tapped) &&
          std::all_of(start.buttons.begin(), start.buttons.end(),
                      [&](const std::string& b) { return b == tapped || kept(b); }))
        continue;
      ++opened;
      const Outcome back = Play(scene, true, {i, kEscape});
      EXPECT_EQ(back.scene, scene)
          << scene << ": Escape after tap " << start.buttons[static_cast<size_t>(i)];
      EXPECT_EQ(back.buttons, start.buttons)
          << scene << ": Escape after tap " << start.buttons[static_cast<size_t>(i)];
    }
    if (std::string(scene) == "Loader" || std::string(scene) == "Menu") {
      EXPECT_GE(opened, 2) << scene;
    }
  }
}

}  // namespace
}  // namespace noctel
