#include "app/Runner.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "app/Session.h"
#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/SceneFile.h"
#include "platform/ScriptActions.h"
#include "platform/StartTrace.h"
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

}  // namespace

void RegisterScriptCoreActions() {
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

namespace {

// True when the action was carried out.
bool RunAction(World& world, const ScriptAction& a) {
  const ScriptActions::Handler* h = ScriptActions::Find(a.verb);
  if (!h) {
    std::cerr << "noctel: script line " << a.line << ": " << a.verb << " needs "
              << MissingPiece(a.verb) << ", which this build does not have yet; skipped\n";
    return false;
  }
  if (auto why = (*h)(world, a)) {
    std::cerr << "noctel: script line " << a.line << ": " << *why << "\n";
    return false;
  }
  return true;
}

// The script actions that reach the game past its input (swipes, touches and keys are heard at
// the input step, pauses by the world), as a recording holds them.
std::optional<RecordedEvent> AsRecorded(const ScriptAction& a) {
  using Kind = RecordedEvent::Kind;
  if (a.verb == "tap") return RecordedEvent::Make(Kind::Tap, "", a.args[0]);
  if (a.verb == "ad") return RecordedEvent::Make(Kind::Ad, a.args[0]);
  if (a.verb == "review") return RecordedEvent::Make(Kind::Review, a.args[0]);
  return std::nullopt;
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
  ScriptPlayer(const ParsedScript& s, SessionRecorder* recorder)
      : script_(s), recorder_(recorder) {}
  void RunDue(World& world, double t) {
    world.deferLoads = true;
    while (next_ < script_.actions.size() && script_.actions[next_].time <= t + 1e-9 &&
           !world.quitRequested) {
      const ScriptAction& a = script_.actions[next_++];
      auto recorded = recorder_ ? AsRecorded(a) : std::nullopt;
      if (RunAction(world, a) && recorded) recorder_->Between(*recorded);
    }
    world.deferLoads = false;
  }
  bool quits() const {
    for (auto& a : script_.actions)
      if (a.verb == "quit") return true;
    return false;
  }

 private:
  const ParsedScript& script_;
  SessionRecorder* recorder_;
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
  StartTrace::Mark("store");
  Application::SetPersistentDataPath(profile);
  if (!o.now.empty()) {
    auto now = DateTime::Parse(o.now);
    if (!now) return "--now takes \"YYYY-MM-DD HH:MM:SS\", got \"" + o.now + "\"";
    Clock::SetNow(*now);
  }
  Random::InitState(o.seed.value_or(0));
  if (!o.lang.empty()) Application::SetLanguageCode(o.lang);
  if (auto p = Application::PlatformFromName(o.platform)) Application::SetPlatform(*p);
  return std::nullopt;
}

std::optional<std::string> LoadStartScene(
    World& world, const RunOptions& o, const std::function<void(const std::string&)>& beforeLoad) {
  auto settingsFile = Application::assetsDir() / "project.json";
  if (auto why = ProjectSettings::Load(settingsFile)) return *why;
  StartTrace::Mark("project settings");
  const auto& scenes = ProjectSettings::Get().scenes;
  if (scenes.empty() && o.scene.empty())
    return "the project has no scenes (" + settingsFile.string() + ")";
  std::string name = o.scene.empty() ? scenes.front().name : o.scene;
  if (ProjectSettings::Get().SceneIndex(name) < 0)
    return "no scene named \"" + name + "\" in the scene list";
  if (beforeLoad) beforeLoad(name);
  world.LoadScene(name);
  StartTrace::Mark("scene");
  if (!world.lastLoadError().empty()) return std::string();
  return std::nullopt;
}

namespace {

// The seed and, for a recording, the clock fixed before anything reads them, so that the
// recording's header holds what the run really started from.
RunOptions Settled(const RunOptions& given, bool recording) {
  RunOptions o = given;
  // Headless runs repeat exactly; a played game draws a new sequence each time.
  if (!o.seed) o.seed = o.headless ? 0 : static_cast<uint64_t>(DateTime::Now().SecondsSinceEpoch());
  // A recorded session's clock runs with game time, so its replay reads the same dates.
  if (recording && o.now.empty()) o.now = DateTime::Now().ToString();
  return o;
}

// What every run does first: the script is read and the services are set up. 0 when ready,
// else the exit code.
int Prepare(const RunOptions& o, ParsedScript& script) {
  RegisterScriptCoreActions();
  if (!ReadScript(o, script)) return 2;
  if (auto why = SetUpServices(o)) {
    std::cerr << "noctel: " << *why << "\n";
    return 1;
  }
  return 0;
}

Recording HeaderFor(const RunOptions& o, const std::string& scene, bool window) {
  Recording h;
  h.scene = scene;
  h.seed = o.seed.value_or(0);
  h.now = o.now;
  h.language = Application::languageCode();
  h.platform = o.platform;
  h.width = Screen::width();
  h.height = Screen::height();
  h.window = window;
  h.hashEvery = o.hashEvery;
  for (auto& e : PlayerPrefs::All())
    h.store.push_back({e.key, e.kind == PlayerPrefs::Kind::Int, e.intValue, e.stringValue});
  return h;
}

// Opens the session's recording just before the start scene loads, when one is wanted.
class RecordingSlot {
 public:
  RecordingSlot(const RunOptions& o, std::filesystem::path file, bool window)
      : options_(o), file_(std::move(file)), window_(window) {}

  std::function<void(const std::string&)> Opener(World& world) {
    if (file_.empty()) return {};
    return [this, &world](const std::string& scene) {
      std::string why;
      recorder_ = SessionRecorder::Open(file_, HeaderFor(options_, scene, window_), why);
      if (!recorder_) {
        std::cerr << "noctel: " << why << "; the session is not recorded\n";
        return;
      }
      recorder_->Attach(world);
      recorder_->ReportCrashes();
    };
  }
  SessionRecorder* get() { return recorder_.get(); }
  // A fatal error (the start scene refused): the recording so far, and where it is.
  void TellWhere(World& world) {
    if (!recorder_) return;
    recorder_->End(world);
    std::cerr << "noctel: this session's recording is in " << recorder_->file().string() << "\n";
  }

 private:
  const RunOptions& options_;
  std::filesystem::path file_;
  bool window_;
  std::unique_ptr<SessionRecorder> recorder_;
};

}  // namespace

int RunHeadless(const RunOptions& given) {
  const RunOptions o = Settled(given, !given.record.empty());
  ParsedScript script;
  if (int code = Prepare(o, script)) return code;
  Screen::SetSize(o.width, o.height);
  AudioSystem::UseHeadless(true);  // headless runs record what they would play
  int code = 0;
  {
    RecordingSlot recording(o, o.record, false);  // outlives the world that calls it
    World world;
    if (auto why = LoadStartScene(world, o, recording.Opener(world))) {
      Tell(*why);
      recording.TellWhere(world);
      code = 1;
    } else {
      SessionRecorder* rec = recording.get();
      if (rec) rec->Started(world);
      ScriptPlayer player(script, rec);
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
        if (rec) rec->BeforeStep(o.dt);
        world.Step(o.dt);
        if (rec) rec->AfterStep(world);
      }
      player.RunDue(world, static_cast<double>(frames) * o.dt);
      if (rec) rec->End(world);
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

// What changed in the window between frames that the game hears past its input step.
class WindowWatch {
 public:
  explicit WindowWatch(const Window& w) : focused_(w.focused()) {}
  void Check(const Window& w, SessionRecorder* rec) {
    using Kind = RecordedEvent::Kind;
    if (w.focused() != focused_) {
      focused_ = w.focused();
      if (rec) rec->Between(RecordedEvent::Make(Kind::Focus, focused_ ? "in" : "out"));
    }
    if (Screen::width() != width_ || Screen::height() != height_) {
      width_ = Screen::width();
      height_ = Screen::height();
      if (rec)
        rec->Between(
            RecordedEvent::Make(Kind::Screen, "", "", width_, static_cast<float>(height_)));
    }
  }

 private:
  bool focused_;
  int width_ = Screen::width(), height_ = Screen::height();
};

int RunWindowed(const RunOptions& given, Window& window) {
  const RunOptions o = Settled(given, true);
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
    // Every played session is written down, so a fault can be handed over.
    RecordingSlot recording(
        o, o.record.empty() ? NewSessionFile(ProfileDir(o)) : std::filesystem::path(o.record),
        true);
    World world;
    RenderSystem* render = world.GetSystem<RenderSystem>();
    if (render) render->SetOutput(window.output());
    if (auto why = LoadStartScene(world, o, recording.Opener(world))) {
      Tell(*why);
      recording.TellWhere(world);
      code = 1;
    } else {
      SessionRecorder* rec = recording.get();
      if (rec) rec->Started(world);
      StartTrace::Mark("recording");
      const WindowSize ws = window.size();
      std::cerr << "noctel: window " << ws.width << "x" << ws.height;
      if (ws.width != Screen::width() || ws.height != Screen::height())  // bars at the sides
        std::cerr << " (the game upright in " << Screen::width() << "x" << Screen::height() << ")";
      std::cerr << ", renderer " << window.rendererName() << (window.vsync() ? " with vsync" : "")
                << "\n";
      if (rec) std::cerr << "noctel: this session is recorded in " << rec->file().string() << "\n";
      ScriptPlayer player(script, rec);
      WindowWatch watch(window);
      using Clock = std::chrono::steady_clock;
      const double target = 1.0 / std::max(1, window.refreshRate());
      auto last = Clock::now();
      double gameTime = 0;
      long frames = 0;
      bool ended = false;
      while (!world.quitRequested) {
        world.deferLoads = true;  // a load asked for at a pause waits for a frame, as in a replay
        window.PumpEvents(world);
        world.deferLoads = false;
        if (frames == 0) StartTrace::Mark("events");
        watch.Check(window, rec);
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
        // Whole microseconds: a recording writes the frame time short and exact.
        dt = std::round(std::clamp(dt, 1e-4, kMaxFrameTime) * 1e6) / 1e6;
        player.RunDue(world, gameTime);
        if (world.quitRequested) break;
        if (rec) rec->BeforeStep(dt);
        if (frames == 0) StartTrace::Mark("first step");
        world.Step(dt);
        if (rec) rec->AfterStep(world);
        gameTime += dt;
        ++frames;
        if ((o.frames && frames >= *o.frames) || (o.seconds && gameTime + 1e-9 >= *o.seconds))
          break;
        if (frames == 1) window.StartGamepads();  // once the first frame is shown
        if (!window.vsync())
          std::this_thread::sleep_until(last + std::chrono::duration<double>(target));
      }
      StartTrace::Mark("last frame");
      if (!ended) player.RunDue(world, gameTime);
      if (rec) rec->End(world);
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
  if (!o.replay.empty()) return RunReplay(o);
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
