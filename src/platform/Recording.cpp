/*
 * Turns a played session into text and back, and computes the state hashes that a replay can be
 * compared with. The text has a header of keyword lines up to "frames", then a body in which
 * events gather until the next "f" line takes them as its frame; hash lines check progress, and
 * "end" or "crash" closes it. The writing functions and the reader share one format, so a change
 * to either needs the same change in the other. The two state hashes cover the world by different
 * routes and give different numbers, so they must not be compared with each other.
 */
#include "platform/Recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/GameObject.h"
#include "platform/PlayerPrefs.h"
#include "platform/SceneFile.h"
#include "platform/World.h"

namespace noctel {

namespace {

using Kind = RecordedEvent::Kind;

// Does not depend on the locale, so a decimal comma can never get into the file.
template <class T>
std::string Number(T v) {
  char buf[64];
  auto [p, ec] = std::to_chars(buf, buf + sizeof buf, v);  // the shortest text that reads back
  return ec == std::errc() ? std::string(buf, p) : std::string("0");
}

// The whole text has to be used up: "12px" is refused although its start is a number. out may have
// been overwritten even then, so it counts only when the result is true.
template <class T>
bool ReadNumber(std::string_view s, T& out) {
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
  return ec == std::errc() && p == s.data() + s.size();
}

// Demands all 16 digits, as HashText writes them, so a hash cut short is refused instead of being
// read as a smaller number.
bool ReadHash(std::string_view s, uint64_t& out) {
  if (s.size() != 16) return false;
  auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, 16);
  return ec == std::errc() && p == s.data() + s.size();
}

// The words are views into the line, so they last only as long as the text itself. A run of blanks
// separates once: "f  0.5" gives "f" and "0.5", with no empty word between.
std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) w.push_back(line.substr(start, i - start));
  }
  return w;
}

bool OneOf(std::string_view w, std::initializer_list<std::string_view> allowed) {
  for (auto a : allowed)
    if (w == a) return true;
  return false;
}

// The event a body line holds; nullopt with the reason when it holds none.
std::optional<RecordedEvent> ReadEvent(const std::vector<std::string_view>& w, std::string& why) {
  RecordedEvent e;
  const std::string_view verb = w[0];
  const size_t n = w.size();
  // Sets the reason when a form does not fit. In the conditions passed to it the word count comes
  // first, so that a short line fails before a missing word is indexed.
  auto need = [&](bool ok, const char* form) {
    if (!ok) why = std::string(verb) + " takes " + form;
    return ok;
  };
  if (verb == "touch") {
    e.kind = Kind::Touch;
    if (!need(n == 5 && OneOf(w[1], {"down", "move", "up", "cancel"}) && ReadNumber(w[2], e.id) &&
                  ReadNumber(w[3], e.x) && ReadNumber(w[4], e.y),
              "down|move|up|cancel FINGER X Y"))
      return std::nullopt;
  } else if (verb == "key") {
    e.kind = Kind::Key;
    if (!need(n == 3 && OneOf(w[1], {"down", "up"}), "down|up NAME")) return std::nullopt;
    e.text = std::string(w[2]);
  } else if (verb == "mouse") {
    e.kind = Kind::Mouse;
    bool ok = (n == 4 && w[1] == "move" && ReadNumber(w[2], e.x) && ReadNumber(w[3], e.y)) ||
              (n == 5 && OneOf(w[1], {"down", "up"}) && ReadNumber(w[2], e.id) &&
               ReadNumber(w[3], e.x) && ReadNumber(w[4], e.y));
    if (!need(ok, "move X Y or down|up BUTTON X Y")) return std::nullopt;
  } else if (verb == "pause" || verb == "resume") {
    e.kind = verb == "pause" ? Kind::Pause : Kind::Resume;
    if (!need(n == 1, "nothing")) return std::nullopt;
  } else if (verb == "focus") {
    e.kind = Kind::Focus;
    if (!need(n == 2 && OneOf(w[1], {"in", "out"}), "in or out")) return std::nullopt;
  } else if (verb == "screen") {
    e.kind = Kind::Screen;
    // Read as a whole number first, so a height of 720.5 is refused. The event then carries the
    // width in id and the height in x, and RecordedEventLine takes them from there.
    int h = 0;
    if (!need(n == 3 && ReadNumber(w[1], e.id) && ReadNumber(w[2], h) && e.id > 0 && h > 0,
              "WIDTH HEIGHT"))
      return std::nullopt;
    e.x = static_cast<float>(h);
  } else if (verb == "tap") {
    e.kind = Kind::Tap;
    // An object name may hold spaces, so it is stored escaped. A key's name, in contrast, is taken
    // as it stands.
    auto name = n == 2 ? UnescapeWord(w[1]) : std::nullopt;
    if (!need(name.has_value(), "the button's object name")) return std::nullopt;
    e.text = *name;
  } else if (verb == "ad") {
    e.kind = Kind::Ad;
    if (!need(n == 2 && OneOf(w[1], {"finished", "skipped", "failed"}),
              "finished, skipped or failed"))
      return std::nullopt;
  } else if (verb == "review") {
    e.kind = Kind::Review;
    if (!need(n == 2 && OneOf(w[1], {"ok", "fail"}), "ok or fail")) return std::nullopt;
  } else {
    why = "unknown event \"" + std::string(verb) + "\"";
    return std::nullopt;
  }
  if (e.kind == Kind::Touch || e.kind == Kind::Key || e.kind == Kind::Mouse ||
      e.kind == Kind::Focus || e.kind == Kind::Ad || e.kind == Kind::Review)
    e.word = std::string(w[1]);
  // from_chars accepts "inf" and "nan" as numbers, so the forms above let them through.
  if (!std::isfinite(e.x) || !std::isfinite(e.y)) {
    why = std::string(verb) + " takes finite positions";
    return std::nullopt;
  }
  return e;
}

// Goes through the text once, for a single Read, which moves the result out. The methods share the
// position and the line count; one that returns false has left its reason in why_, and line_ then
// tells where.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  std::optional<Recording> Read(std::string& error) {
    if (!ReadHeader() || !ReadBody()) {
      error = "line " + std::to_string(line_) + ": " + why_;
      return std::nullopt;
    }
    return std::move(rec_);
  }

 private:
  // The next line that is neither blank nor a comment, split in words; false at the end.
  bool Next(std::vector<std::string_view>& w, std::string_view* rest = nullptr) {
    while (pos_ < text_.size()) {
      size_t end = text_.find('\n', pos_);
      // A last line without a line break is still read.
      bool complete = end != std::string_view::npos;
      if (!complete) end = text_.size();
      std::string_view line = text_.substr(pos_, end - pos_);
      pos_ = complete ? end + 1 : end;
      // Blank and comment lines count too, so the number in an error matches what an editor shows.
      ++line_;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      w = Words(line);
      // EscapeWord writes '#' as %23, so an escaped text can never be taken for a comment.
      if (w.empty() || w[0][0] == '#') continue;
      if (rest) {
        // Skips the first word and one separator and keeps the rest untouched, inner blanks
        // included: "now a  b" gives "a  b". The min covers a line with nothing after its first
        // word.
        size_t after = line.find(w[0]) + w[0].size();
        *rest = line.substr(std::min(line.size(), after + 1));
      }
      return true;
    }
    return false;
  }

  bool Fail(std::string why) {
    why_ = std::move(why);
    return false;
  }

  bool ReadHeader() {
    std::vector<std::string_view> w;
    if (!Next(w)) {
      line_ = std::max(line_, 1);
      return Fail("empty: not a recording");
    }
    int version = 0;
    if (w[0] != "noctel-recording" || w.size() != 2)
      return Fail("not a recording (it must start with \"noctel-recording " +
                  std::to_string(Recording::kVersion) + "\")");
    if (!ReadNumber(w[1], version) || version != Recording::kVersion)
      return Fail("version " + std::string(w[1]) + " is not one this game reads (it reads " +
                  std::to_string(Recording::kVersion) + ")");
    // Catches a repeated key, which would otherwise silently replace the first value. "store" is
    // exempt, as it has one line per entry.
    std::map<std::string, bool> seen;
    for (;;) {
      std::string_view rest;
      if (!Next(w, &rest)) return Fail("cut off in the header (no \"frames\" line)");
      const std::string key(w[0]);
      if (key == "frames") break;
      if (key != "store" && seen[key]) return Fail("a second \"" + key + "\" line");
      seen[key] = true;
      if (!HeaderLine(key, w, rest)) return false;
    }
    // Only the scene is required; any other line left out keeps the default of Recording.
    if (!seen["scene"]) return Fail("the header names no scene");
    return true;
  }

  bool HeaderLine(const std::string& key, const std::vector<std::string_view>& w,
                  std::string_view rest) {
    // Checks for exactly one value and sets a reason of its own; where the caller follows with
    // another Fail, that later text is the one reported.
    auto one = [&](const char* form) { return w.size() == 2 || Fail(key + " takes " + form); };
    if (key == "scene") {
      auto name = w.size() == 2 ? UnescapeWord(w[1]) : std::nullopt;
      if (!name || name->empty()) return Fail("scene takes the start scene's name");
      rec_.scene = *name;
      rec_.sceneLine = line_;
    } else if (key == "seed") {
      if (!one("a whole number") || !ReadNumber(w[1], rec_.seed))
        return Fail("seed takes a whole number");
    } else if (key == "now") {
      rec_.now = std::string(rest);
    } else if (key == "lang") {
      if (!one("a language code")) return false;
      // An empty language has no word to write, so "-" stands for it.
      rec_.language = w[1] == "-" ? "" : std::string(w[1]);
    } else if (key == "platform") {
      if (!one("desktop, android or ios") || !OneOf(w[1], {"desktop", "android", "ios"}))
        return Fail("platform takes desktop, android or ios");
      rec_.platform = std::string(w[1]);
    } else if (key == "screen") {
      if (w.size() != 3 || !ReadNumber(w[1], rec_.width) || !ReadNumber(w[2], rec_.height) ||
          rec_.width < 1 || rec_.height < 1 || rec_.width > 16384 || rec_.height > 16384)
        return Fail("screen takes WIDTH HEIGHT in pixels");
    } else if (key == "window") {
      if (!one("0 or 1") || !OneOf(w[1], {"0", "1"})) return Fail("window takes 0 or 1");
      rec_.window = w[1] == "1";
    } else if (key == "hash-every") {
      if (!one("a number of frames") || !ReadNumber(w[1], rec_.hashEvery) || rec_.hashEvery < 1)
        return Fail("hash-every takes a number of frames above 0");
    } else if (key == "store") {
      return StoreLine(w);
    } else {
      return Fail("unknown header line \"" + key + "\"");
    }
    return true;
  }

  bool StoreLine(const std::vector<std::string_view>& w) {
    Recording::StoreEntry s;
    // Four words are expected even for an empty text, because EscapeWord writes that as "%".
    auto k = w.size() == 4 ? UnescapeWord(w[2]) : std::nullopt;
    if (!k || !OneOf(w[1], {"int", "string"}))
      return Fail("store takes int KEY NUMBER or string KEY TEXT");
    s.key = *k;
    s.isInt = w[1] == "int";
    if (s.isInt) {
      if (!ReadNumber(w[3], s.intValue)) return Fail("store int takes a 32-bit whole number");
    } else {
      auto v = UnescapeWord(w[3]);
      if (!v) return Fail("store string takes an escaped text (%XX for odd bytes)");
      s.stringValue = *v;
    }
    rec_.store.push_back(std::move(s));
    return true;
  }

  // Events wait in pending until an "f" line closes their frame. So "key down A", "f 0.02", "f"
  // gives two frames of 0.02 seconds, the first with one event and the second with none.
  bool ReadBody() {
    std::vector<std::string_view> w;
    std::vector<RecordedEvent> pending;
    std::optional<double> dt;
    while (Next(w)) {
      if (ended_) return Fail("a line after the recording's end");
      if (w[0] == "f") {
        if (!FrameLineRead(w, dt)) return false;
        rec_.frames.push_back({std::move(pending), *dt, line_});
        // A moved-from vector has no promised content, so it is cleared before it gathers the next
        // frame's events.
        pending.clear();
      } else if (w[0] == "h" || w[0] == "end") {
        if (!HashRead(w)) return false;
      } else if (w[0] == "crash") {
        if (w.size() != 1) return Fail("crash takes nothing");
        // A crash ends the recording as "end" does, but leaves no final hash to compare.
        rec_.crashed = ended_ = true;
      } else {
        auto e = ReadEvent(w, why_);
        if (!e) return false;
        e->line = line_;
        pending.push_back(std::move(*e));
      }
    }
    // Without a closing line the file cannot be told from one that lost its tail, so it is
    // refused.
    if (!ended_)
      return Fail("cut off after frame " + std::to_string(rec_.frames.size()) +
                  " (no \"end\" line: the session stopped before it was written)");
    // Events after the last frame line belong to no frame, yet are kept.
    rec_.trailing = std::move(pending);
    return true;
  }

  bool FrameLineRead(const std::vector<std::string_view>& w, std::optional<double>& dt) {
    // A bare "f" repeats the last time given; dt lives in ReadBody and so carries over from frame
    // to frame.
    if (w.size() == 1) {
      if (!dt) return Fail("the first frame needs its time (f SECONDS)");
      return true;
    }
    double v = 0;
    // The finite test is needed besides the range, since NaN compares false with both ends.
    if (w.size() != 2 || !ReadNumber(w[1], v) || !std::isfinite(v) || v < 0 || v > 1)
      return Fail("f takes a frame time in seconds from 0 to 1");
    dt = v;
    return true;
  }

  bool HashRead(const std::vector<std::string_view>& w) {
    const bool end = w[0] == "end";
    uint64_t frame = 0, hash = 0;
    if (w.size() != 3 || !ReadNumber(w[1], frame) || !ReadHash(w[2], hash))
      return Fail(std::string(w[0]) + " takes FRAME HASH (16 hexadecimal digits)");
    // The number must equal the frames read so far: "h 60" is valid only after sixty "f" lines.
    // This shows up frame lines that were lost or added before the hash.
    if (frame != rec_.frames.size())
      return Fail(std::string(w[0]) + " names frame " + std::to_string(frame) + " after frame " +
                  std::to_string(rec_.frames.size()));
    if (end) {
      rec_.finalHash = hash;
      ended_ = true;
    } else {
      rec_.hashes.push_back({frame, hash, line_});
    }
    return true;
  }

  // Only a view: the caller's text must outlive the reader.
  std::string_view text_;
  size_t pos_ = 0;
  int line_ = 0;
  bool ended_ = false;
  std::string why_;
  Recording rec_;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Takes the running hash, so calls can be chained over several pieces. The bytes are read as
// unsigned; a signed one from 0x80 up would spread its sign over the upper bits.
uint64_t Fnv1a(uint64_t h, std::string_view bytes) {
  for (unsigned char c : bytes) {
    h ^= c;
    h *= 0x100000001b3ull;
  }
  return h;
}

}  // namespace

std::optional<Recording> ParseRecording(std::string_view text, std::string& error) {
  return Reader(text).Read(error);
}

// Makes any text a single word of plain ASCII: "a b#" becomes "a%20b%23". A real '%' is written as
// %25, which leaves the lone "%" free to mean the empty text. Other bytes are escaped one by one,
// so the text need not be valid UTF-8.
std::string EscapeWord(std::string_view text) {
  if (text.empty()) return "%";
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : text) {
    if (c > 0x20 && c < 0x7f && c != '%' && c != '#') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

std::optional<std::string> UnescapeWord(std::string_view word) {
  if (word == "%") return std::string();
  std::string out;
  for (size_t i = 0; i < word.size(); ++i) {
    if (word[i] != '%') {
      out += word[i];
      continue;
    }
    // Two digits must follow the sign. In "ab%4" it stands at 2 and 2 + 2 reaches the length 4, so
    // the word is refused; "%41" passes and gives 4 * 16 + 1 = 65, an 'A'.
    if (i + 2 >= word.size()) return std::nullopt;
    int hi = HexDigit(word[i + 1]), lo = HexDigit(word[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Ends with the "frames" line, so body lines can be appended directly. The time is written
// unescaped because the reader takes the rest of its line, so it must not hold a line break.
std::string RecordingHeader(const Recording& r) {
  std::ostringstream o;
  o << "noctel-recording " << Recording::kVersion << "\n"
    << "scene " << EscapeWord(r.scene) << "\n"
    << "seed " << r.seed << "\n"
    << "now " << r.now << "\n"
    << "lang " << (r.language.empty() ? "-" : EscapeWord(r.language)) << "\n"
    << "platform " << r.platform << "\n"
    << "screen " << r.width << " " << r.height << "\n"
    << "window " << (r.window ? 1 : 0) << "\n"
    << "hash-every " << r.hashEvery << "\n";
  for (auto& s : r.store)
    o << "store " << (s.isInt ? "int " : "string ") << EscapeWord(s.key) << " "
      << (s.isInt ? std::to_string(s.intValue) : EscapeWord(s.stringValue)) << "\n";
  o << "frames\n";
  return o.str();
}

// The inverse of ReadEvent, without a line break at the end. Positions go through Number, so they
// read back exactly.
std::string RecordedEventLine(const RecordedEvent& e) {
  switch (e.kind) {
    case Kind::Touch:
      return "touch " + e.word + " " + std::to_string(e.id) + " " + Number(e.x) + " " + Number(e.y);
    case Kind::Key:
      return "key " + e.word + " " + e.text;
    case Kind::Mouse:
      if (e.word == "move") return "mouse move " + Number(e.x) + " " + Number(e.y);
      return "mouse " + e.word + " " + std::to_string(e.id) + " " + Number(e.x) + " " + Number(e.y);
    case Kind::Pause:
      return "pause";
    case Kind::Resume:
      return "resume";
    case Kind::Focus:
      return "focus " + e.word;
    case Kind::Screen:
      return "screen " + std::to_string(e.id) + " " + std::to_string(static_cast<int>(e.x));
    case Kind::Tap:
      return "tap " + EscapeWord(e.text);
    case Kind::Ad:
      return "ad " + e.word;
    case Kind::Review:
      return "review " + e.word;
  }
  return "";
}

// previous is the time of the frame before, or nullopt for the first, whose time the reader
// insists on. An exact comparison is right here because the written text reads back as the same
// number.
std::string FrameLine(double dt, std::optional<double> previous) {
  if (previous && *previous == dt) return "f";
  return "f " + Number(dt);
}

std::string HashText(uint64_t hash) {
  // Sixteen digits and the closing zero.
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(hash));
  return buf;
}

// frame is the number of frame lines written before this one, which HashRead checks.
std::string HashLine(uint64_t frame, uint64_t hash) {
  return "h " + std::to_string(frame) + " " + HashText(hash);
}

std::string EndLine(uint64_t frames, uint64_t hash) {
  return "end " + std::to_string(frames) + " " + HashText(hash);
}

namespace {

// FNV-1a over the state's parts, each with its kind and length, so no two states run together.
class Hasher {
 public:
  // Takes the bytes as they lie in memory, so the result depends on the machine's byte order.
  void Bytes(const void* p, size_t n) {
    auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) {
      h_ ^= b[i];
      h_ *= 0x100000001b3ull;
    }
  }
  // The width of T enters the hash along with the value: the same number as a 32-bit and as a
  // 64-bit integer gives different results. Changing the type of a hashed value therefore makes
  // earlier recorded hashes disagree.
  template <class T>
  void Plain(char kind, T v) {
    Bytes(&kind, 1);
    Bytes(&v, sizeof v);
  }
  // The length goes first so that neighbours cannot blend: "ab" then "c" differs from "a" then
  // "bc".
  void Text(std::string_view t) {
    Plain('s', t.size());
    Bytes(t.data(), t.size());
  }
  // Tags each JSON type, so the number 1, true and the text "1" all differ. Arrays and objects add
  // their size before their content, which keeps nested values apart from those that follow.
  void Value(const Json& j) {
    switch (j.type()) {
      case Json::value_t::null:
        return Plain('n', 0);
      case Json::value_t::boolean:
        return Plain('b', j.get<bool>());
      case Json::value_t::number_integer:
        return Plain('i', j.get<int64_t>());
      case Json::value_t::number_unsigned:
        return Plain('u', j.get<uint64_t>());
      case Json::value_t::number_float:
        return Plain('f', j.get<double>());
      case Json::value_t::string:
        return Text(j.get_ref<const std::string&>());
      case Json::value_t::array:
        Plain('a', j.size());
        for (auto& e : j) Value(e);
        return;
      case Json::value_t::object:
        Plain('o', j.size());
        for (auto& [k, v] : j.items()) {
          Text(k);
          Value(v);
        }
        return;
      default:
        return Plain('?', 0);
    }
  }
  void Object(const GameObject& go) {
    Plain('#', go.GetInstanceID());
    Text(go.name);
    Text(go.tag);
    Plain('l', go.layer);
    Plain('b', go.activeSelf());
    const Vec3 p = go.transform.position();
    for (float v : {p.x, p.y, p.z, go.transform.rotation(), go.transform.localScale.x,
                    go.transform.localScale.y})
      Plain('f', v);
    const Transform* parent = go.transform.parent();
    // A root object has no parent and uses -1 in its place.
    Plain('p', parent ? parent->gameObject().GetInstanceID() : int64_t{-1});
    Plain('c', go.components().size());
    for (auto& c : go.components()) {
      Text(c->TypeName());
      Plain('b', c->enabled());
      const TypeInfo* info = c->Info();
      // A component without type information adds just its type name and enabled flag.
      if (!info) continue;
      const void* self = info->self(const_cast<Component*>(c.get()));
      Plain('F', info->fields.size());
      for (auto& f : info->fields) {
        Text(f.name);
        // A fresh value for each field, so nothing a previous dump wrote can leak into the next.
        Json v;
        f.dump(self, v);
        Value(v);
      }
    }
  }
  void Store() {
    // Entries come sorted by key, so the order in which settings were written does not change the
    // hash.
    for (auto& e : PlayerPrefs::All()) {
      Text(e.key);
      if (e.kind == PlayerPrefs::Kind::Int)
        Plain('i', e.intValue);
      else
        Text(e.stringValue);
    }
  }
  uint64_t value() const { return h_; }

 private:
  uint64_t h_ = 0xcbf29ce484222325ull;
};

}  // namespace

uint64_t StateHash(World& world) {
  // What the state dump reads, walked in its order without building the dump.
  Hasher h;
  h.Plain('F', world.frameCount());
  h.Plain('t', world.time());
  h.Text(world.activeScene().name);
  // Empty slots in the object list are skipped and add nothing to the hash.
  for (auto& o : world.objects())
    if (o) h.Object(*o);
  h.Store();
  return h.value();
}

uint64_t StateHashOfDump(World& world) {
  uint64_t h = 0xcbf29ce484222325ull;
  // Texts that are not UTF-8 (a damaged table cell, a stored value) are hashed replaced.
  h = Fnv1a(h, DumpWorld(world).dump(-1, ' ', false, Json::error_handler_t::replace));
  for (auto& e : PlayerPrefs::All()) {
    // The extra byte is the string's closing zero, which marks the end of the key.
    h = Fnv1a(h, std::string_view(e.key.c_str(), e.key.size() + 1));
    // The prefix keeps the number 5 ("i5") apart from the text "5" ("s5").
    h = Fnv1a(h, e.kind == PlayerPrefs::Kind::Int ? "i" + std::to_string(e.intValue)
                                                  : "s" + e.stringValue);
    h = Fnv1a(h, std::string_view("\0", 1));
  }
  return h;
}

}  // namespace noctel
