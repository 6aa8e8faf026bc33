/*
 * Writes a play session down line by line and plays such a recording back, comparing state hashes
 * to find where two runs part. While recording, SessionRecorder gathers input through an observer
 * during the world's input step and writes it with the frame's time as that step ends; events
 * between frames are written as they come. For playback, RunReplay parses the text, Replay sets up
 * the services and world its header asks for, and Replayer hands over events, input and time step
 * frame by frame. Both sides must keep the same order around World::Step, or the hashes stop
 * agreeing.
 */
#include "app/Session.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <ctime>
#include <exception>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "app/CommandLine.h"
#include "app/Runner.h"
#include "platform/Application.h"
#include "platform/Input.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/ScriptActions.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screen.h"
#include "platform/render/Window.h"
#include "platform/services/ServiceOverlay.h"

namespace noctel {

namespace {

using Kind = RecordedEvent::Kind;
using InputKind = InputSystem::EventKind;

// Turns a live input event into its recorded form. ToInput is the way back, so a word chosen here
// must be one that is tested there.
RecordedEvent FromInput(const InputSystem::Event& e) {
  RecordedEvent r;
  r.id = e.id;
  r.x = e.position.x;
  r.y = e.position.y;
  switch (e.kind) {
    case InputKind::TouchDown:
    case InputKind::TouchMove:
    case InputKind::TouchUp:
    case InputKind::TouchCancel:
      r.kind = Kind::Touch;
      r.word = e.kind == InputKind::TouchDown   ? "down"
               : e.kind == InputKind::TouchMove ? "move"
               : e.kind == InputKind::TouchUp   ? "up"
                                                : "cancel";
      break;
    case InputKind::KeyDown:
    case InputKind::KeyUp:
      r.kind = Kind::Key;
      r.word = e.kind == InputKind::KeyDown ? "down" : "up";
      // A key is recorded by its name, and its position is cleared because only touches and the
      // mouse have one.
      r.text = std::string(KeyCodeName(static_cast<KeyCode>(e.id)));
      r.x = r.y = 0;
      break;
    case InputKind::MouseMove:
    case InputKind::MouseDown:
    case InputKind::MouseUp:
      r.kind = Kind::Mouse;
      r.word = e.kind == InputKind::MouseMove   ? "move"
               : e.kind == InputKind::MouseDown ? "down"
                                                : "up";
      break;
  }
  return r;
}

// The input event a recorded line stands for; nothing for events between frames, and an error
// text for a key this game does not know.
std::optional<InputSystem::Event> ToInput(const RecordedEvent& r, std::string& why) {
  InputSystem::Event e{InputKind::TouchDown, r.id, {r.x, r.y}, 0};
  if (r.kind == Kind::Touch) {
    e.kind = r.word == "down"   ? InputKind::TouchDown
             : r.word == "move" ? InputKind::TouchMove
             : r.word == "up"   ? InputKind::TouchUp
                                : InputKind::TouchCancel;
  } else if (r.kind == Kind::Key) {
    // The key code comes from the recorded name alone; the recorded id plays no part for keys.
    KeyCode k = KeyCodeFromName(r.text);
    if (k == KeyCode::None) {
      why = "unknown key \"" + r.text + "\"";
      return std::nullopt;
    }
    e = {r.word == "down" ? InputKind::KeyDown : InputKind::KeyUp, static_cast<int>(k), {}, 0};
  } else if (r.kind == Kind::Mouse) {
    e.kind = r.word == "move"   ? InputKind::MouseMove
             : r.word == "down" ? InputKind::MouseDown
                                : InputKind::MouseUp;
  } else {
    // The reason stays empty here. Prepare sorts out the other kinds with IsInput first, so for it
    // an empty result means an unknown key.
    return std::nullopt;
  }
  return e;
}

bool IsInput(const RecordedEvent& e) {
  return e.kind == Kind::Touch || e.kind == Kind::Key || e.kind == Kind::Mouse;
}

// The recorder's part of each frame: after the input step, and at pauses.
class RecorderSystem : public WorldSystem {
 public:
  explicit RecorderSystem(SessionRecorder& r) : rec_(r) {}
  void OnInput() override { rec_.InputStepDone(); }
  void OnApplicationPause(bool paused) override {
    rec_.Between(RecordedEvent::Make(paused ? Kind::Pause : Kind::Resume));
  }

 private:
  // The world owns this system but not the recorder, which therefore has to outlive the world's
  // last step.
  SessionRecorder& rec_;
};

// ---- crash reports: what a signal handler may touch ----
int gCrashFd = -1;
// Filled ahead of time by ReportCrashes, because building a string inside a signal handler could
// allocate memory, which a handler must not do.
char gCrashText[4096];
size_t gCrashTextLength = 0;
std::atomic<bool> gCrashReported{false};
// Indexed by signal number, so a signal added to kCrashSignals must have a number below 32.
struct sigaction gPrevious[32];
constexpr int kCrashSignals[] = {SIGSEGV, SIGABRT, SIGFPE, SIGBUS, SIGILL};

// Reports once per process. An uncaught exception arrives from the terminate handler and then
// again through the SIGABRT that std::abort raises; the exchange turns the second visit away. The
// output goes through plain write, which is allowed in a signal handler, unlike streams.
void TellCrash() {
  if (gCrashReported.exchange(true) || gCrashFd < 0) return;
  static const char kLine[] = "crash\n";
  // sizeof counts the closing null, so 7 - 1 gives the six bytes of the line.
  ssize_t ignored = write(gCrashFd, kLine, sizeof kLine - 1);
  ignored = write(STDERR_FILENO, gCrashText, gCrashTextLength);
  (void)ignored;
}

void OnCrashSignal(int sig) {
  TellCrash();
  // The handler that was there before (the default one, or a sanitizer's) takes it from here.
  sigaction(sig, &gPrevious[sig], nullptr);
  // The signal is blocked while its own handler runs, so this one is delivered when the handler
  // returns and meets the restored action.
  raise(sig);
}

// ---- replay ----

// Carries out one event between frames as the session saw it; the reason when it cannot be.
std::optional<std::string> Perform(World& world, const RecordedEvent& e) {
  switch (e.kind) {
    case Kind::Pause:
    case Kind::Resume:
      world.ApplicationPause(e.kind == Kind::Pause);
      return std::nullopt;
    case Kind::Screen:
      // A screen event carries the width in id and the height in x.
      Screen::SetSize(e.id, static_cast<int>(e.x));
      return std::nullopt;
    case Kind::Tap:
    case Kind::Ad:
    case Kind::Review: {
      // Taps and service answers reach the game through the script action handlers, looked up by
      // verb. A tap passes its text as the argument, an ad or a review its word.
      ScriptAction a{0,
                     e.kind == Kind::Tap  ? "tap"
                     : e.kind == Kind::Ad ? "ad"
                                          : "review",
                     {e.kind == Kind::Tap ? e.text : e.word},
                     e.line};
      const ScriptActions::Handler* h = ScriptActions::Find(a.verb);
      if (!h) return a.verb + " has no handler in this build";
      return (*h)(world, a);
    }
    default:  // focus: the pause or resume it caused has its own line
      return std::nullopt;
  }
}

// One frame's share of the recording. The between pointers refer into the Recording, which must
// stay alive and unchanged while they are used; input holds converted copies.
struct ReplayFrame {
  std::vector<const RecordedEvent*> between;
  std::vector<InputSystem::Event> input;
};

// Splits every frame's events into the input step's and the rest; false with the reason.
bool Prepare(const Recording& rec, std::vector<ReplayFrame>& out, std::string& why) {
  // The extra slot takes the events after the last frame: with 3 frames there are 4 slots, and
  // slot 3 holds the trailing ones.
  out.resize(rec.frames.size() + 1);
  for (size_t i = 0; i <= rec.frames.size(); ++i) {
    const auto& events = i < rec.frames.size() ? rec.frames[i].events : rec.trailing;
    for (const RecordedEvent& e : events) {
      if (!IsInput(e)) {
        out[i].between.push_back(&e);
        continue;
      }
      std::string bad;
      auto in = ToInput(e, bad);
      if (!in) {
        why = "line " + std::to_string(e.line) + ": " + bad;
        return false;
      }
      out[i].input.push_back(*in);
    }
  }
  return true;
}

// Drives the world through a recording and yields the exit code. It keeps references to the
// recording, the file name and the world, so all three must outlive it; the window is null for a
// headless run.
class Replayer {
 public:
  Replayer(const Recording& rec, const std::string& file, World& world, Window* window)
      : rec_(rec), file_(file), world_(world), window_(window) {}

  int Run() {
    std::vector<ReplayFrame> frames;
    std::string why;
    // Every frame is converted before the first step, so an unknown key refuses the recording
    // before any of it has been played.
    if (!Prepare(rec_, frames, why)) return Refuse(why);
    auto* input = world_.GetSystem<InputSystem>();
    // The overlay follows the mode of the recorded session, not whether this replay happens to
    // have a window.
    if (auto* overlay = world_.GetSystem<ServiceOverlay>()) overlay->SetWindowed(rec_.window);
    if (input) input->SetReplaying(true);
    size_t nextHash = 0;
    if (!CheckHashes(nextHash)) return 3;  // the start scene loaded as it did
    auto last = std::chrono::steady_clock::now();
    for (size_t i = 0; i < rec_.frames.size(); ++i) {
      // The order mirrors the recorder: events from before the frame, then its input, then the
      // step with the recorded dt, and last the hash taken after the step.
      if (!Between(frames[i])) return 3;
      if (input) input->FeedReplay(frames[i].input);
      world_.Step(rec_.frames[i].dt);
      if (!CheckHashes(nextHash)) return 3;
      // Closing the window ends the replay with 0 and skips Finish, so no final hash is printed or
      // compared.
      if (window_ && !Show(rec_.frames[i].dt, last)) return 0;
    }
    if (!Between(frames.back())) return 3;
    return Finish();
  }

 private:
  int Refuse(const std::string& why) {
    std::cerr << "noctel: " << file_ << ": " << why << "\n";
    return 2;
  }

  bool Between(const ReplayFrame& f) {
    // Loads are deferred only while these events are carried out. Both ways out switch the flag
    // off again, so World::Step does not run with it set.
    world_.deferLoads = true;
    for (const RecordedEvent* e : f.between)
      if (auto why = Perform(world_, *e)) {
        world_.deferLoads = false;
        std::cerr << "noctel: " << file_ << ": line " << e->line << ": the replay differs from "
                  << "the recording before frame " << world_.frameCount() + 1 << ": " << *why
                  << "\n";
        return false;
      }
    world_.deferLoads = false;
    return true;
  }

  // Compares the state with the recorded hash of the current frame, if there is one. The cursor
  // only moves forward, so the hashes must be in frame order. With hashes at frames 0, 60 and 120,
  // the call after frame 1 finds 60 waiting and passes without computing a hash.
  bool CheckHashes(size_t& next) {
    while (next < rec_.hashes.size() && rec_.hashes[next].frame < world_.frameCount()) ++next;
    if (next >= rec_.hashes.size() || rec_.hashes[next].frame != world_.frameCount()) return true;
    const RecordedHash& h = rec_.hashes[next++];
    uint64_t now = StateHash(world_);
    if (now == h.hash) return true;
    std::cerr << "noctel: " << file_ << ": line " << h.line
              << ": the replay differs from the recording at frame " << h.frame
              << " (recorded state hash " << HashText(h.hash) << ", replayed " << HashText(now)
              << ")";
    // The cursor has already moved past the failed hash, which is at next - 1, so the one before
    // it is at next - 2. A mismatch at 120 in the list 0, 60, 120 leaves next at 3 and names frame
    // 60.
    if (next >= 2)
      std::cerr << "; the state still matched at frame " << rec_.hashes[next - 2].frame;
    std::cerr << "\n";
    return false;
  }

  // Draws the frame in the window at the pace it was played; false once the window closes.
  bool Show(double dt, std::chrono::steady_clock::time_point& last) {
    window_->PumpEvents(world_);
    if (window_->closeRequested()) return false;
    // The deadline grows by dt from the previous deadline, not from the present time, so small
    // delays do not add up. If a frame of 0.020 s took 0.015 s to play, the sleep lasts 0.005 s; a
    // late frame does not sleep at all.
    last += std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(dt));
    std::this_thread::sleep_until(last);
    return true;
  }

  int Finish() {
    // The hash goes to standard output before any verdict, so a run that differs only at its end
    // still prints it.
    const uint64_t hash = StateHash(world_);
    std::cout << "state hash " << HashText(hash) << "\n" << std::flush;
    // A crashing replay would not get this far, so arriving here with a recorded crash counts as a
    // difference.
    if (rec_.crashed) {
      std::cerr << "noctel: " << file_ << ": the recorded session crashed after frame "
                << rec_.frames.size() << "; this replay did not\n";
      return 3;
    }
    // A recording without a final hash skips this comparison and can still end with 0.
    if (rec_.finalHash && *rec_.finalHash != hash) {
      std::cerr << "noctel: " << file_ << ": the replay differs from the recording at its end "
                << "(frame " << rec_.frames.size() << ": recorded state hash "
                << HashText(*rec_.finalHash) << ", replayed " << HashText(hash) << ")\n";
      return 3;
    }
    std::cerr << "noctel: replayed " << rec_.frames.size() << " frames as recorded\n";
    return 0;
  }

  const Recording& rec_;
  const std::string& file_;
  World& world_;
  Window* window_;
};

// Puts the recording's starting store in place of whatever the profile held.
void RestoreStore(const Recording& rec) {
  // Cleared first, because a key that the recording lacks would otherwise survive and could change
  // the run.
  PlayerPrefs::DeleteAll();
  for (auto& s : rec.store) {
    if (s.isInt)
      PlayerPrefs::SetInt(s.key, s.intValue);
    else
      PlayerPrefs::SetString(s.key, s.stringValue);
  }
}

// A folder of the replay's own, removed at the end, when no --profile is given.
class ScratchProfile {
 public:
  ScratchProfile() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/noctel-replay-XXXXXX";
    // mkdtemp writes the real name over the X's in place, which is why it gets the string's own
    // buffer. On failure path_ stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~ScratchProfile() {
    // With an error code, remove_all reports a filesystem failure instead of throwing it out of a
    // destructor.
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

// The whole file as bytes, or nothing if it cannot be opened or is not a regular file; opening a
// directory as a stream can succeed on some systems. An empty file gives an empty string, not a
// failure.
std::optional<std::string> ReadWhole(const std::string& file) {
  std::error_code ec;
  std::ifstream in(file, std::ios::binary);
  if (!in || !std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

}  // namespace

// ---- the recorder ----

std::unique_ptr<SessionRecorder> SessionRecorder::Open(const std::filesystem::path& file,
                                                       const Recording& header,
                                                       std::string& error) {
  // The constructor is private, so std::make_unique cannot reach it.
  std::unique_ptr<SessionRecorder> r(new SessionRecorder);
  r->file_ = file;
  r->hashEvery_ = header.hashEvery;
  r->fd_ = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (r->fd_ < 0) {
    error = "cannot write the recording " + file.string() + " (" + std::strerror(errno) + ")";
    return nullptr;
  }
  r->Write(RecordingHeader(header));
  return r;
}

SessionRecorder::~SessionRecorder() {
  // Disarmed before the close, so a later crash cannot write into a descriptor number that has
  // since been given to another file.
  if (gCrashFd == fd_) gCrashFd = -1;
  if (fd_ >= 0) ::close(fd_);
}

void SessionRecorder::Write(const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // write may take only part of the text, so the loop goes on from where it stopped, and an
    // interrupted call is simply repeated.
    ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;  // a full disk loses the rest of the recording, not the game
    }
    done += static_cast<size_t>(n);
  }
}

// Both the observer and the added system keep hold of this recorder, so it must not be destroyed
// while the world still steps or pauses.
void SessionRecorder::Attach(World& world) {
  if (auto* input = world.GetSystem<InputSystem>())
    input->SetObserver([this](const InputSystem::Event& e) { InputApplied(FromInput(e)); });
  world.AddSystem(std::make_unique<RecorderSystem>(*this));
}

void SessionRecorder::Between(const RecordedEvent& e) {
  if (!ended_) Write(RecordedEventLine(e) + "\n");
}

// Only buffers the line; InputStepDone writes it together with the frame line.
void SessionRecorder::InputApplied(const RecordedEvent& e) {
  inputLines_ += RecordedEventLine(e);
  inputLines_ += '\n';
}

void SessionRecorder::Started(World& world) {
  if (!ended_) Write(HashLine(0, StateHash(world)) + "\n");
}

// Must run before World::Step, because InputStepDone writes the line prepared here in the middle
// of that step. lastDt_ is empty for the first frame and afterwards holds the previous frame's
// time.
void SessionRecorder::BeforeStep(double dt) {
  frameLine_ = FrameLine(dt, lastDt_) + "\n";
  lastDt_ = dt;
}

void SessionRecorder::InputStepDone() {
  if (ended_) return;
  // Input and frame line go out in one text, input first, before the rest of the step has a chance
  // to crash.
  Write(inputLines_ + frameLine_);
  inputLines_.clear();
  frameLine_.clear();
}

void SessionRecorder::AfterStep(World& world) {
  // With hashEvery_ at 60, hashes follow frames 60, 120 and so on; frame 0 has its own from
  // Started. The interval must not be 0, since it is a divisor.
  if (ended_ || world.frameCount() % static_cast<uint64_t>(hashEvery_) != 0) return;
  Write(HashLine(world.frameCount(), StateHash(world)) + "\n");
}

void SessionRecorder::End(World& world) {
  if (ended_) return;
  Write(EndLine(world.frameCount(), StateHash(world)) + "\n");
  ended_ = true;
  // A crash after this point no longer adds a crash line behind the end line.
  if (gCrashFd == fd_) gCrashFd = -1;
}

void SessionRecorder::ReportCrashes() {
  const std::string text = "noctel: the game failed; this session's recording is in " +
                           file_.string() + " (noctel --replay " + file_.string() + ")\n";
  // A longer text is cut to the buffer. No closing null is needed, because TellCrash writes by
  // length.
  gCrashTextLength = std::min(text.size(), sizeof gCrashText);
  std::memcpy(gCrashText, text.data(), gCrashTextLength);
  gCrashFd = fd_;
  // The handlers go in once per process. A second installation would store OnCrashSignal itself in
  // gPrevious, and a crash would then keep coming back to it; a later recorder only replaces the
  // text and the descriptor above.
  static bool installed = false;
  if (installed) return;
  installed = true;
  for (int sig : kCrashSignals) {
    struct sigaction sa {};
    sa.sa_handler = OnCrashSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(sig, &sa, &gPrevious[sig]);
  }
  static std::terminate_handler previous = std::set_terminate([] {
    TellCrash();
    if (previous) previous();
    std::abort();
  });
}

std::filesystem::path NewSessionFile(const std::filesystem::path& profile, int keep) {
  const auto dir = profile / "recordings";
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  std::filesystem::path file = dir / ("session-" + std::string(stamp) + ".rec");
  // A second session within the same second gets the suffix -2, the next -3.
  for (int n = 2; std::filesystem::exists(file, ec); ++n)
    file = dir / ("session-" + std::string(stamp) + "-" + std::to_string(n) + ".rec");
  // The oldest go first: names sort by the time they were started.
  std::vector<std::filesystem::path> kept;
  for (auto& entry : std::filesystem::directory_iterator(dir, ec))
    if (entry.path().extension() == ".rec" &&
        entry.path().filename().string().rfind("session-", 0) == 0)
      kept.push_back(entry.path());
  std::sort(kept.begin(), kept.end());
  // Leaves keep - 1 old files, since the new one is not created yet. With keep at 5 and five files
  // present, only i = 0 satisfies i + 4 < 5, so one goes and four stay. A keep of 1 or less
  // removes them all.
  for (size_t i = 0; i + static_cast<size_t>(std::max(keep - 1, 0)) < kept.size(); ++i)
    std::filesystem::remove(kept[i], ec);
  return file;
}

// Takes what shapes the run from the recording and leaves the rest, such as the profile and the
// screenshot, as given. Script and record are cleared so that the recorded events alone drive the
// game and the replay does not record itself.
RunOptions ReplayOptions(const Recording& rec, const RunOptions& given) {
  RunOptions o = given;
  o.scene = rec.scene;
  o.seed = rec.seed;
  o.now = rec.now;
  o.lang = rec.language;
  o.platform = rec.platform;
  o.width = rec.width;
  o.height = rec.height;
  o.sizeGiven = true;
  o.script.clear();
  o.record.clear();
  return o;
}

namespace {
// Declared ahead because RunReplay calls it before its definition; a null window means headless.
int Replay(const RunOptions& given, const Recording& rec, Window* window);
}

int RunReplay(const RunOptions& given) {
  auto text = ReadWhole(given.replay);
  if (!text) {
    std::cerr << "noctel: cannot read the recording " << given.replay << "\n";
    return 2;
  }
  std::string error;
  auto rec = ParseRecording(*text, error);
  if (!rec) {
    std::cerr << "noctel: " << given.replay << ": " << error << "\n";
    return 2;
  }
  if (!given.show) return Replay(given, *rec, nullptr);
  std::string why;
  auto window = Window::Open(rec->width, rec->height, "Noctel replay", why, false);
  if (!window) {
    std::cerr << "noctel: no display to show the replay on (" << why << "); replaying headless\n";
    return Replay(given, *rec, nullptr);
  }
  // The game's input comes from the recording through Replayer::Run, so the window must not add
  // its own.
  window->SetFeedsGame(false);
  return Replay(given, *rec, window.get());
}

namespace {
int Replay(const RunOptions& given, const Recording& recording, Window* window) {
  const Recording* rec = &recording;
  // Declared before the world so that the folder is removed last, after the store and the log file
  // have been closed. An explicit profile takes its place.
  ScratchProfile scratch;
  RunOptions o = ReplayOptions(*rec, given);
  if (o.profile.empty()) o.profile = scratch.path();
  RegisterScriptCoreActions();
  if (auto why = SetUpServices(o)) {
    std::cerr << "noctel: " << given.replay << ": " << *why << "\n";
    return 2;
  }
  // Needs the store that SetUpServices opened, and has to come before the scene loads, so that the
  // scene starts from the recorded values.
  RestoreStore(*rec);
  Screen::SetSize(o.width, o.height);
  AudioSystem::UseHeadless(window == nullptr);
  int code = 0;
  {
    // The inner scope destroys the world before the store and the log file are closed below.
    World world;
    RenderSystem* render = world.GetSystem<RenderSystem>();
    if (window && render) render->SetOutput(window->output());
    if (auto why = ProjectSettings::Load(Application::assetsDir() / "project.json")) {
      std::cerr << "noctel: " << *why << "\n";
      code = 2;
    } else if (ProjectSettings::Get().SceneIndex(rec->scene) < 0) {
      std::cerr << "noctel: " << given.replay << ": line " << rec->sceneLine
                << ": the recording starts in the scene \"" << rec->scene
                << "\", which the scene list no longer has\n";
      code = 2;
    } else {
      world.LoadScene(rec->scene);
      // The world has already reported a refused scene file, so only the exit code is set here.
      if (!world.lastLoadError().empty())
        code = 2;
      else
        code = Replayer(*rec, given.replay, world, window).Run();
      // Taken whatever the exit code, so a replay that drifted leaves a picture of where it
      // stopped. A failed screenshot is reported but does not change the code.
      if (!o.screenshot.empty())
        if (auto* shot = ScriptActions::Find("screenshot"))
          if (auto why = (*shot)(world, ScriptAction{0, "screenshot", {o.screenshot}, 0}))
            std::cerr << "noctel: " << *why << "\n";
    }
    if (window && render) render->SetOutput(nullptr);
  }
  PlayerPrefs::Close();
  Debug::CloseFile();
  return code;
}
}  // namespace

}  // namespace noctel
