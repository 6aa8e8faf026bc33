#include "app/Runner.h"

#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>

#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/SceneFile.h"
#include "platform/ScriptActions.h"

namespace noctel {

namespace {

// What a script action waits for when no subsystem has taken it yet.
const char* MissingPiece(const std::string& verb) {
  if (verb == "swipe" || verb == "touch") return "the touch input";
  if (verb == "tap") return "the UI buttons";
  if (verb == "key") return "the keyboard input";
  if (verb == "ad") return "the ad service";
  if (verb == "review") return "the review flow";
  if (verb == "screenshot") return "the renderer";
  return "a handler";
}

void RegisterCoreActions() {
  static bool done = false;
  if (done) return;
  done = true;
  ScriptActions::Register("quit", [](World& w, const ScriptAction&) -> std::optional<std::string> {
    w.quitRequested = true;
    return std::nullopt;
  });
  ScriptActions::Register("pause", [](World& w, const ScriptAction&) -> std::optional<std::string> {
    w.ApplicationPause(true);
    return std::nullopt;
  });
  ScriptActions::Register("resume", [](World& w, const ScriptAction&) -> std::optional<std::string> {
    w.ApplicationPause(false);
    return std::nullopt;
  });
  ScriptActions::Register("dump", [](World& w, const ScriptAction& a) -> std::optional<std::string> {
    std::ofstream out(a.args[0], std::ios::binary | std::ios::trunc);
    if (!out) return "cannot write " + a.args[0];
    out << DumpWorld(w).dump() << "\n";
    return std::nullopt;
  });
}

void RunAction(World& world, const ScriptAction& a) {
  const ScriptActions::Handler* h = ScriptActions::Find(a.verb);
  if (!h) {
    std::cerr << "noctel: script line " << a.line << ": " << a.verb << " needs " << MissingPiece(a.verb)
              << ", which this build does not have yet; skipped\n";
    return;
  }
  if (auto why = (*h)(world, a)) std::cerr << "noctel: script line " << a.line << ": " << *why << "\n";
}

}  // namespace

std::optional<std::string> SetUpServices(const RunOptions& o) {
  if (!o.log.empty() && !Debug::OpenFile(o.log)) return "cannot write the log file " + o.log;
  auto profile = o.profile.empty() ? PlayerPrefs::DefaultProfileDir() : std::filesystem::path(o.profile);
  if (!PlayerPrefs::Open(profile)) return "cannot open the store in " + profile.string() + ": " + PlayerPrefs::LastError();
  Application::SetPersistentDataPath(profile);
  if (!o.now.empty()) {
    auto now = DateTime::Parse(o.now);
    if (!now) return "--now takes \"YYYY-MM-DD HH:MM:SS\", got \"" + o.now + "\"";
    Clock::SetNow(*now);
  }
  // Headless runs repeat exactly; a played game draws a new sequence each time.
  uint64_t seed = o.seed ? *o.seed : (o.headless ? 0 : static_cast<uint64_t>(DateTime::Now().SecondsSinceEpoch()));
  Random::InitState(seed);
  if (!o.lang.empty()) Application::SetLanguageCode(o.lang);
  if (auto p = Application::PlatformFromName(o.platform)) Application::SetPlatform(*p);
  return std::nullopt;
}

std::optional<std::string> LoadStartScene(World& world, const RunOptions& o) {
  auto settingsFile = Application::assetsDir() / "project.json";
  if (auto why = ProjectSettings::Load(settingsFile)) return *why;
  const auto& scenes = ProjectSettings::Get().scenes;
  if (scenes.empty() && o.scene.empty()) return "the project has no scenes (" + settingsFile.string() + ")";
  std::string name = o.scene.empty() ? scenes.front().name : o.scene;
  if (ProjectSettings::Get().SceneIndex(name) < 0) return "no scene named \"" + name + "\" in the scene list";
  world.LoadScene(name);
  if (!world.lastLoadError().empty()) return world.lastLoadError();
  return std::nullopt;
}

int RunHeadless(const RunOptions& o) {
  RegisterCoreActions();
  ParsedScript script;
  if (!o.script.empty()) {
    std::ifstream in(o.script, std::ios::binary);
    if (!in) {
      std::cerr << "noctel: cannot read the script " << o.script << "\n";
      return 2;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    std::string error;
    auto parsed = ParseScript(ss.str(), error);
    if (!parsed) {
      std::cerr << "noctel: " << o.script << ": " << error << "\n";
      return 2;
    }
    script = std::move(*parsed);
  }
  if (auto why = SetUpServices(o)) {
    std::cerr << "noctel: " << *why << "\n";
    return 1;
  }
  World world;
  if (auto why = LoadStartScene(world, o)) {
    std::cerr << "noctel: " << *why << "\n";
    return 1;
  }
  bool scriptQuits = false;
  for (auto& a : script.actions) scriptQuits = scriptQuits || a.verb == "quit";
  long frames = 0;
  if (o.frames) frames = *o.frames;
  else if (o.seconds) frames = static_cast<long>(std::ceil(*o.seconds / o.dt - 1e-9));
  else frames = static_cast<long>(std::ceil((scriptQuits ? 3600.0 : 10.0) / o.dt - 1e-9));

  size_t next = 0;
  auto runDue = [&](double t) {
    while (next < script.actions.size() && script.actions[next].time <= t + 1e-9 && !world.quitRequested)
      RunAction(world, script.actions[next++]);
  };
  for (long k = 0; k < frames && !world.quitRequested; ++k) {
    runDue(static_cast<double>(k) * o.dt);
    if (world.quitRequested) break;
    world.Step(o.dt);
  }
  runDue(static_cast<double>(frames) * o.dt);
  if (!o.screenshot.empty()) RunAction(world, ScriptAction{0, "screenshot", {o.screenshot}, 0});
  PlayerPrefs::Close();
  Debug::CloseFile();
  return 0;
}

int RunGame(const RunOptions& o) {
  if (!o.headless)
    std::cerr << "noctel: this build has no window yet; running headless\n";
  RunOptions h = o;
  h.headless = true;
  return RunHeadless(h);
}

}  // namespace noctel
