#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/SceneFile.h"
#include "platform/ScriptActions.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/render/WindowSize.h"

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
  ScriptActions::Register("resume",
                          [](World& w, const ScriptAction&) -> std::optional<std::string> {
                            w.ApplicationPause(false);
                            return std::nullopt;
                          });
  ScriptActions::Register(
      "dump", [](World& w, const ScriptAction& a) -> std::optional<std::string> {
        std::ofstream out(a.args[0], std::ios::binary | std::ios::trunc);
        if (!out) return "cannot write " + a.args[0];
        // Texts that are not UTF-8 (a damaged table cell, a stored value) are written replaced.
        out << DumpWorld(w).dump(-1, ' ', false, Json::error_handler_t::replace) << "\n";
        out.flush();
        if (!out) return "cannot write " + a.args[0];
        return std::nullopt;
      });
}

void RunAction(World& world, const ScriptAction& a) {
  const ScriptActions::Handler* h = ScriptActions::Find(a.verb);
  if (!h) {
    std::cerr << "noctel: script line " << a.line << ": " << a.verb << " needs "
              << MissingPiece(a.verb) << ", which this build does not have yet; skipped\n";
    return;
  }
  if (auto why = (*h)(world, a))
    std::cerr << "noctel: script line " << a.line << ": " << *why << "\n";
}

// Reads and parses the script of the options (none: an empty one); false once the reason is
// printed.
bool ReadScript(const RunOptions& o, ParsedScript& script) {
  if (o.script.empty()) return true;
  std::error_code ec;
  std::ifstream in(o.script, std::ios::binary);
  if (!in ||
      !std::filesystem::is_regular_file(o.script, ec)) {  // a folder opens, and reads as nothing
    std::cerr << "noctel: cannot read the script " << o.script << "\n";
    return false;
  }
  std::stringstream ss;
  ss << in.rdbuf();
  std::string error;
  auto parsed = ParseScript(ss.str(), error);
  if (!parsed) {
    std::cerr << "noctel: " << o.script << ": " << error << "\n";
    return false;
  }
  script = std::move(*parsed);
  return true;
}

// Carries out the script's actions as game time reaches them.
class ScriptPlayer {
 public:
  explicit ScriptPlayer(const ParsedScript& s) : script_(s) {}
  void RunDue(World& world, double t) {
    world.deferLoads = true;
    while (next_ < script_.actions.size() && script_.actions[next_].time <= t + 1e-9 &&
           !world.quitRequested)
      RunAction(world, script_.actions[next_++]);
    world.deferLoads = false;
  }
  bool quits() const {
    for (auto& a : script_.actions)
      if (a.verb == "quit") return true;
    return false;
  }

 private:
  const ParsedScript& script_;
  size_t next_ = 0;
};

// Each line of a reason on its own, each with the game's prefix.
void Tell(const std::string& why) {
  std::istringstream lines(why);
  for (std::string line; std::getline(lines, line);) std::cerr << "noctel: " << line << "\n";
}

// The store's folder: the one given, or the player's data folder.
std::filesystem::path ProfileDir(const RunOptions& o) {
  return o.profile.empty() ? PlayerPrefs::DefaultProfileDir() : std::filesystem::path(o.profile);
}

void Finish(World& world, const RunOptions& o) {
  if (!o.screenshot.empty()) RunAction(world, ScriptAction{0, "screenshot", {o.screenshot}, 0});
}

}  // namespace

std::optional<std::string> SetUpServices(const RunOptions& o) {
  if (!o.log.empty() && !Debug::OpenFile(o.log)) return "cannot write the log file " + o.log;
  const std::filesystem::path profile = ProfileDir(o);
  if (!PlayerPrefs::Open(profile))
    PlayerPrefs::OpenUnsaved("the store in " + profile.string() + " cannot be used (" +
                             PlayerPrefs::LastError() + ")");
  Application::SetPersistentDataPath(profile);
  if (!o.now.empty()) {
    auto now = DateTime::Parse(o.now);
    if (!now) return "--now takes \"YYYY-MM-DD HH:MM:SS\", got \"" + o.now + "\"";
    Clock::SetNow(*now);
  }
  // Headless runs repeat exactly; a played game draws a new sequence each time.
  uint64_t seed =
      o.seed ? *o.seed
             : (o.headless ? 0 : static_cast<uint64_t>(DateTime::Now().SecondsSinceEpoch()));
  Random::InitState(seed);
  if (!o.lang.empty()) Application::SetLanguageCode(o.lang);
  if (auto p = Application::PlatformFromName(o.platform)) Application::SetPlatform(*p);
  return std::nullopt;
}

std::optional<std::string> LoadStartScene(World& world, const RunOptions& o) {
  auto settingsFile = Application::assetsDir() / "project.json";
  if (auto why = ProjectSettings::Load(settingsFile)) return *why;
  const auto& scenes = ProjectSettings::Get().scenes;
  if (scenes.empty() && o.scene.empty())
    return "the project has no scenes (" + settingsFile.string() + ")";
  std::string name = o.scene.empty() ? scenes.front().name : o.scene;
  if (ProjectSettings::Get().SceneIndex(name) < 0)
    return "no scene named \"" + name + "\" in the scene list";
  world.LoadScene(name);
  if (!world.lastLoadError().empty()) return std::string();
  return std::nullopt;
}

namespace {
// What every run does first: the script is read and the services are set up. 0 when ready,
// else the exit code.
int Prepare(const RunOptions& o, ParsedScript& script) {
  RegisterCoreActions();
  if (!ReadScript(o, script)) return 2;
  if (auto why = SetUpServices(o)) {
    std::cerr << "noctel: " << *why << "\n";
    return 1;
  }
  return 0;
}
}  // namespace

int RunHeadless(const RunOptions& o) {
  ParsedScript script;
  if (int code = Prepare(o, script)) return code;
  Screen::SetSize(o.width, o.height);
  AudioSystem::UseHeadless(true);  // headless runs record what they would play
  int code = 0;
  {
    World world;
    if (auto why = LoadStartScene(world, o)) {
      Tell(*why);
      code = 1;
    } else {
      ScriptPlayer player(script);
      long frames = 0;
      if (o.frames)
        frames = *o.frames;
      else if (o.seconds)
        frames = static_cast<long>(std::ceil(*o.seconds / o.dt - 1e-9));
      else
        frames = static_cast<long>(std::ceil((player.quits() ? 3600.0 : 10.0) / o.dt - 1e-9));
      for (long k = 0; k < frames && !world.quitRequested; ++k) {
        player.RunDue(world, static_cast<double>(k) * o.dt);
        if (world.quitRequested) break;
        world.Step(o.dt);
      }
      player.RunDue(world, static_cast<double>(frames) * o.dt);
      Finish(world, o);
    }
  }
  PlayerPrefs::Close();
  Debug::CloseFile();
  return code;
}

namespace {

// The longest frame time a frame is given: after a stall the game steps on instead of leaping.
constexpr double kMaxFrameTime = 0.1;

int RunWindowed(const RunOptions& o, Window& window) {
  ParsedScript script;
  if (int code = Prepare(o, script)) return code;
  // A player has no terminal to read: the log goes to the profile folder, unless asked for.
  if (o.log.empty()) {
    const auto logFile = ProfileDir(o) / "noctel.log";
    if (Debug::OpenFile(logFile)) {
      Debug::SetStdout(false);
      std::cerr << "noctel: the game's log is in " << logFile.string() << "\n";
    }
  }
  // Fullscreen as the player left it (the settings panel and F11 store it).
  Screen::SetFullScreen(PlayerPrefs::GetInt(Screen::kFullScreenKey) != 0);
  AudioSystem::UseHeadless(false);   // real sound, or the recording mixer when no device opens
  Application::SetRealOpener(true);  // a played game's links open in the desktop's browser
  int code = 0;
  {
    World world;
    RenderSystem* render = world.GetSystem<RenderSystem>();
    if (render) render->SetOutput(window.output());
    if (auto why = LoadStartScene(world, o)) {
      Tell(*why);
      code = 1;
    } else {
      std::cerr << "noctel: window " << Screen::width() << "x" << Screen::height() << ", renderer "
                << window.rendererName() << (window.vsync() ? " with vsync" : "") << "\n";
      ScriptPlayer player(script);
      using Clock = std::chrono::steady_clock;
      const double target = 1.0 / std::max(1, window.refreshRate());
      auto last = Clock::now();
      double gameTime = 0;
      long frames = 0;
      bool ended = false;
      while (!world.quitRequested) {
        window.PumpEvents(world);
        if (window.TakeFullScreenKey())
          PlayerPrefs::SetInt(Screen::kFullScreenKey, window.fullScreen() ? 1 : 0);
        if (window.closeRequested()) {
          ended = true;
          break;
        }
        if (window.paused()) {
          if (window.TakeExposed() && render) window.output()->Present(render->lastFrame());
          window.WaitForEvent(100);
          last = Clock::now();  // time spent paused is no frame's time
          continue;
        }
        auto now = Clock::now();
        double dt = frames == 0 ? target : std::chrono::duration<double>(now - last).count();
        last = now;
        dt = std::clamp(dt, 1e-4, kMaxFrameTime);
        player.RunDue(world, gameTime);
        if (world.quitRequested) break;
        world.Step(dt);
        gameTime += dt;
        ++frames;
        if ((o.frames && frames >= *o.frames) || (o.seconds && gameTime + 1e-9 >= *o.seconds))
          break;
        if (!window.vsync())
          std::this_thread::sleep_until(last + std::chrono::duration<double>(target));
      }
      if (!ended) player.RunDue(world, gameTime);
      Finish(world, o);
      if (render) render->SetOutput(nullptr);
    }
  }
  if (!window.fullScreen() && !RememberWindowPlace(ProfileDir(o), window.place()))
    std::cerr << "noctel: cannot keep the window's place in "
              << RememberedWindowPlaceFile(ProfileDir(o)).string() << "\n";
  if (window.resizedByPlayer() && !window.fullScreen() &&
      !RememberWindowSize(ProfileDir(o), window.size()))
    std::cerr << "noctel: cannot keep the window's size in "
              << RememberedWindowSizeFile(ProfileDir(o)).string() << "\n";
  PlayerPrefs::Close();
  Debug::CloseFile();
  Debug::SetStdout(true);
  return code;
}

}  // namespace

int RunGame(const RunOptions& o) {
  if (o.headless) return RunHeadless(o);
  std::string why;
  // Without --size: the size the player chose last time, else the upright default, either one
  // made to fit the display.
  WindowSize wanted{o.width, o.height};
  if (!o.sizeGiven)
    if (auto kept = RememberedWindowSize(ProfileDir(o))) wanted = *kept;
  auto window = Window::Open(wanted.width, wanted.height, "Noctel", why, !o.sizeGiven,
                             RememberedWindowPlace(ProfileDir(o)));
  if (!window) {
    std::cerr << "noctel: no display to open a window on (" << why << "); running headless\n";
    RunOptions h = o;
    h.headless = true;
    return RunHeadless(h);
  }
  return RunWindowed(o, *window);
}

}  // namespace noctel
