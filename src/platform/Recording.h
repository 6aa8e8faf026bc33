#pragma once
// A session written down so it can be played again bit for bit (see docs/replay.md): a header
// with what the run started from (scene, seed, clock, language, platform, screen, store), then
// line by line what reached the game between frames and each frame's time, with a hash of the
// world's state every few frames.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace noctel {

class World;

// One thing that reached the game, as a recording line holds it.
struct RecordedEvent {
  enum class Kind {
    Touch,   // word: down|move|up|cancel, id: finger, x y: screen pixels
    Key,     // word: down|up, text: the key's name
    Mouse,   // word: move|down|up, id: button, x y
    Pause,   // the application paused
    Resume,  // and resumed
    Focus,   // word: in|out; the window's focus (its pause or resume follows on its own)
    Screen,  // id: width, x: height (whole pixels)
    Tap,     // text: the pressed button's object name
    Ad,      // word: finished|skipped|failed
    Review,  // word: ok|fail
  };
  Kind kind = Kind::Pause;
  std::string word;
  std::string text;
  int id = 0;
  float x = 0, y = 0;
  int line = 0;  // where it was read, for messages

  static RecordedEvent Make(Kind kind, std::string word = {}, std::string text = {}, int id = 0,
                            float x = 0, float y = 0) {
    RecordedEvent e;
    e.kind = kind;
    e.word = std::move(word);
    e.text = std::move(text);
    e.id = id;
    e.x = x;
    e.y = y;
    return e;
  }
};

struct RecordedFrame {
  std::vector<RecordedEvent> events;  // in the order they came, all before the frame's step
  double dt = 0;
  int line = 0;
};

struct RecordedHash {
  uint64_t frame = 0;  // after this frame was stepped
  uint64_t hash = 0;
  int line = 0;
};

struct Recording {
  static constexpr int kVersion = 1;

  struct StoreEntry {
    std::string key;
    bool isInt = true;
    int32_t intValue = 0;
    std::string stringValue;
  };

  // ---- header ----
  std::string scene;  // the start scene
  uint64_t seed = 0;
  std::string now;       // "YYYY-MM-DD HH:MM:SS"
  std::string language;  // as --lang takes it; empty: none was known
  std::string platform = "desktop";
  int width = 540, height = 960;
  bool window = false;  // made in the window: service screens wait for their buttons
  int hashEvery = 60;
  std::vector<StoreEntry> store;
  int sceneLine = 0;  // the header line naming the scene, for messages

  // ---- body ----
  std::vector<RecordedFrame> frames;
  std::vector<RecordedHash> hashes;     // in frame order
  std::vector<RecordedEvent> trailing;  // after the last frame, before the end
  // How the session ended: `end` with the final hash, or `crash` in the frame it failed in.
  bool crashed = false;
  std::optional<uint64_t> finalHash;
};

// Parses a recording; on a fault returns nothing and sets error to "line N: why". A recording
// that stops without its end (or crash) line is refused as cut off.
std::optional<Recording> ParseRecording(std::string_view text, std::string& error);

// The header's lines, from "noctel-recording 1" to "frames".
std::string RecordingHeader(const Recording& header);
// One event's line, without the newline.
std::string RecordedEventLine(const RecordedEvent& e);
std::string FrameLine(double dt, std::optional<double> previous);
std::string HashLine(uint64_t frame, uint64_t hash);
std::string EndLine(uint64_t frames, uint64_t hash);

// Names and texts as one word: bytes outside printable ASCII, spaces and '%' as %XX.
std::string EscapeWord(std::string_view text);
std::optional<std::string> UnescapeWord(std::string_view word);

// A hash of everything a state dump reads (every object, component and field) and of the store.
uint64_t StateHash(World& world);
// The same read through the dump's text: the plain reference the fast one is checked against.
uint64_t StateHashOfDump(World& world);
std::string HashText(uint64_t hash);  // 16 hexadecimal digits

}  // namespace noctel
