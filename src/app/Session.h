#pragma once
// Recording a session as it is played, and playing a recording back (see docs/replay.md).
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "platform/Recording.h"

namespace noctel {

class World;
struct RunOptions;

// Writes a session down: events between frames as they come, each frame's input and time once
// its input step has run (so a crash later in the frame finds it on disk), and the state hash
// every few frames.
class SessionRecorder {
 public:
  // Null with the reason when the file cannot be written.
  static std::unique_ptr<SessionRecorder> Open(const std::filesystem::path& file,
                                               const Recording& header, std::string& error);
  ~SessionRecorder();
  SessionRecorder(const SessionRecorder&) = delete;
  SessionRecorder& operator=(const SessionRecorder&) = delete;

  // Hears the world's input step and its pauses.
  void Attach(World& world);
  // Something that reached the game between frames (a tap, an ad's answer, a new screen size).
  void Between(const RecordedEvent& e);
  // The state the start scene loaded into, before any frame (hash line of frame 0).
  void Started(World& world);
  void BeforeStep(double dt);
  void AfterStep(World& world);
  // The end line with the final hash; nothing is written afterwards.
  void End(World& world);
  // On a crash (a fatal signal or an uncaught exception) the recording gets its crash line and
  // standard error says where it is. One recorder at a time.
  void ReportCrashes();

  const std::filesystem::path& file() const { return file_; }
  // Called by the world's input step.
  void InputApplied(const RecordedEvent& e);
  void InputStepDone();

 private:
  SessionRecorder() = default;
  void Write(const std::string& text);

  std::filesystem::path file_;
  int fd_ = -1;
  int hashEvery_ = 60;
  std::string inputLines_, frameLine_;
  std::optional<double> lastDt_;
  bool ended_ = false;
};

// A new file for the window's session in PROFILE/recordings, keeping the last `keep` there.
std::filesystem::path NewSessionFile(const std::filesystem::path& profile, int keep = 5);

// The command line a recording's header asks for (scene, seed, clock, language, platform,
// screen), over the options given.
RunOptions ReplayOptions(const Recording& rec, const RunOptions& given);

// Plays the recording of --replay back: headless, or drawn in a window with --show. 0 when it
// ran as recorded (the final hash is printed on standard output), 2 for a recording that cannot
// be played, 3 when the replay drifted (the first differing frame is named).
int RunReplay(const RunOptions& options);

}  // namespace noctel
