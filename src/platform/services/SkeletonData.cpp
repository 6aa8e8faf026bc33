/*
 * Turns an animation document into parts and keyframe animations, and poses the parts at a given
 * time. Parse hands one Reader through ReadPart, ReadAnimation and ReadKeys; the Reader keeps the
 * first error, and any error makes Parse drop the whole result. Parts are read before animations
 * because timelines refer to parts by their index in the setup pose. At play time Animation::Apply
 * samples each timeline and writes into the caller's poses, relying on checks made while reading:
 * a duration of at least 0 and keys in time order.
 */
#include "platform/services/SkeletonData.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

namespace noctel {

namespace {

// Checks JSON values and remembers the first failure. The typed readers return false and leave
// `out` as it was when a value is refused, so a caller may either stop there or read on and test
// failed() later.
class Reader {
 public:
  explicit Reader(std::string file) : file_(std::move(file)) {}
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }
  // Later failures are ignored, so the message names the first problem met even when a caller such
  // as ReadPart carries on after it. The text is never empty, which is what failed() depends on.
  void Fail(const std::string& path, const std::string& why) {
    if (error_.empty()) error_ = file_ + ": " + path + ": " + why;
  }

  // Times, poses and alphas stay within the world's range, so no pose turns infinite.
  bool Number(const Json& j, const std::string& path, float& out) {
    if (!j.is_number()) return Fail(path, "expected a number, got " + JsonTypeName(j)), false;
    if (!InRange(j)) return Fail(path, "number out of range"), false;
    out = j.get<float>();
    return true;
  }
  // The size is tested before j[0] and j[1] are touched, so a shorter list is refused rather than
  // indexed past its end.
  bool Pair(const Json& j, const std::string& path, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
      return Fail(path, "expected [x, y]"), false;
    if (!InRange(j[0]) || !InRange(j[1])) return Fail(path, "number out of range"), false;
    out = {j[0].get<float>(), j[1].get<float>()};
    return true;
  }
  // Expects a number; callers test the type first. The limit is checked as a double, before the
  // value is narrowed to float.
  static bool InRange(const Json& j) {
    const double d = j.get<double>();
    return std::isfinite(d) && std::fabs(d) <= kMaxWorldValue;
  }
  bool Text(const Json& j, const std::string& path, std::string& out) {
    if (!j.is_string()) return Fail(path, "expected a text, got " + JsonTypeName(j)), false;
    out = j.get<std::string>();
    return true;
  }
  bool Object(const Json& j, const std::string& path) {
    if (!j.is_object()) return Fail(path, "expected an object, got " + JsonTypeName(j)), false;
    return true;
  }
  // Refuses a key outside the list, so a misspelt name such as "rotate" is reported instead of
  // silently leaving the default in place.
  bool OnlyKeys(const Json& j, const std::string& path,
                std::initializer_list<std::string_view> keys) {
    for (auto& [k, v] : j.items())
      if (std::find(keys.begin(), keys.end(), k) == keys.end())
        return Fail(path + "." + k, "unknown key"), false;
    return true;
  }

 private:
  std::string file_;
  std::string error_;
};

// The match is case-sensitive; on an unknown name `c` keeps its value and the caller reports the
// error.
bool ChannelFromName(std::string_view n, PartChannel& c) {
  if (n == "position")
    c = PartChannel::Position;
  else if (n == "rotation")
    c = PartChannel::Rotation;
  else if (n == "scale")
    c = PartChannel::Scale;
  else if (n == "alpha")
    c = PartChannel::Alpha;
  else
    return false;
  return true;
}

// Decides whether a key's value is written as [x, y] or as a single number.
bool IsPair(PartChannel c) { return c == PartChannel::Position || c == PartChannel::Scale; }

// Everything but the name is optional and keeps the PartPose default when absent. The reads are
// not checked one by one, since the Reader holds on to the first error and Parse tests it
// afterwards.
void ReadPart(Reader& r, const Json& j, const std::string& path, PartPose& p) {
  if (!r.Object(j, path) ||
      !r.OnlyKeys(j, path, {"name", "sprite", "position", "rotation", "scale", "alpha", "order"}))
    return;
  if (!j.contains("name")) return r.Fail(path, "a part needs a \"name\"");
  r.Text(j["name"], path + ".name", p.name);
  if (j.contains("sprite")) r.Text(j["sprite"], path + ".sprite", p.sprite);
  if (j.contains("position")) r.Pair(j["position"], path + ".position", p.position);
  if (j.contains("rotation")) r.Number(j["rotation"], path + ".rotation", p.rotation);
  if (j.contains("scale")) r.Pair(j["scale"], path + ".scale", p.scale);
  if (j.contains("alpha")) r.Number(j["alpha"], path + ".alpha", p.alpha);
  if (j.contains("order")) {
    // is_number_integer() refuses 2.0 as well as texts. The range is compared as a double before
    // the conversion to int, so a huge number is reported rather than wrapped.
    if (!j["order"].is_number_integer() || j["order"].get<double>() < -1e6 ||
        j["order"].get<double>() > 1e6)
      return r.Fail(path + ".order", "expected a whole number from -1000000 to 1000000");
    p.order = j["order"].get<int>();
  }
}

// Fills tl.keys from a non-empty list. tl.channel must be set beforehand, as it decides the form
// of the values, and a.duration must be known, as it bounds the times. On an error the keys read
// so far stay in tl, which the caller then discards.
void ReadKeys(Reader& r, const Json& j, const std::string& path, const Animation& a,
              AnimationTimeline& tl) {
  if (!j.is_array() || j.empty())
    return r.Fail(path, "expected a list of keys [time, value] or [time, value, curve]");
  float last = 0;
  for (size_t i = 0; i < j.size() && !r.failed(); ++i) {
    std::string kp = path + "[" + std::to_string(i) + "]";
    const Json& k = j[i];
    if (!k.is_array() || k.size() < 2 || k.size() > 3)
      return r.Fail(kp, "expected [time, value] or [time, value, curve]");
    AnimationKey key;
    if (!r.Number(k[0], kp + "[0]", key.time)) return;
    if (key.time < 0 || key.time > a.duration)
      return r.Fail(kp + "[0]", "the key's time lies outside 0 to the duration");
    // Equal times are allowed and make a jump: with keys [0, 0], [1, 5], [1, 9], [2, 9] the value
    // climbs towards 5, then is 9 from time 1 on. Sample's binary search needs this order.
    if (i > 0 && key.time < last) return r.Fail(kp + "[0]", "keys must be in time order");
    last = key.time;
    if (IsPair(tl.channel)) {
      if (!r.Pair(k[1], kp + "[1]", key.value)) return;
    } else if (!r.Number(k[1], kp + "[1]", key.value.x)) {
      return;
    }
    if (k.size() == 3) {
      std::string curve;
      if (!r.Text(k[2], kp + "[2]", curve)) return;
      auto ease = EaseFromName(curve);
      if (!ease) return r.Fail(kp + "[2]", "unknown curve \"" + curve + "\"");
      key.curve = *ease;
    }
    tl.keys.push_back(key);
  }
}

// Reads the duration before the timelines because ReadKeys checks key times against it. A duration
// of 0 is accepted, and then keys can stand at time 0 only. Without "timelines" the animation is
// valid and moves nothing.
void ReadAnimation(Reader& r, const Json& j, const std::string& path,
                   const std::vector<PartPose>& parts, Animation& a) {
  if (!r.Object(j, path) || !r.OnlyKeys(j, path, {"name", "duration", "timelines"})) return;
  if (!j.contains("name")) return r.Fail(path, "an animation needs a \"name\"");
  if (!r.Text(j["name"], path + ".name", a.name)) return;
  if (!j.contains("duration")) return r.Fail(path, "an animation needs a \"duration\"");
  if (!r.Number(j["duration"], path + ".duration", a.duration)) return;
  if (a.duration < 0) return r.Fail(path + ".duration", "a duration cannot be negative");
  if (!j.contains("timelines")) return;
  const Json& tls = j["timelines"];
  if (!r.Object(tls, path + ".timelines")) return;
  for (auto& item : tls.items()) {
    // Named, not a structured binding: a lambda below takes the part's name.
    const std::string& partName = item.key();
    const Json& channels = item.value();
    std::string pp = path + ".timelines." + partName;
    auto it = std::find_if(parts.begin(), parts.end(),
                           [&](const PartPose& p) { return p.name == partName; });
    if (it == parts.end()) return r.Fail(pp, "no part named \"" + partName + "\"");
    if (!r.Object(channels, pp)) return;
    for (auto& [channelName, keys] : channels.items()) {
      AnimationTimeline tl;
      // The name becomes an index into the setup pose, so poses given to Apply must list the parts
      // in that same order.
      tl.part = static_cast<size_t>(it - parts.begin());
      if (!ChannelFromName(channelName, tl.channel))
        return r.Fail(pp + "." + channelName,
                      "unknown channel (one of: position, rotation, scale, alpha)");
      ReadKeys(r, keys, pp + "." + channelName, a, tl);
      if (r.failed()) return;
      a.timelines.push_back(std::move(tl));
    }
  }
}

// Needs at least one key. Before the first key and after the last the end values hold; between
// keys, the curve of the earlier key shapes the way to the later one. With linear keys of 10 at 1
// s and 20 at 3 s, time 1.5 gives a share of 0.25 and a value of 12.5.
Vec2 Sample(const AnimationTimeline& tl, float time) {
  const auto& k = tl.keys;
  if (time <= k.front().time) return k.front().value;
  if (time >= k.back().time) return k.back().value;
  // Finds the first key strictly later than `time`. The two early returns guarantee that it exists
  // and has a key before it; among keys of equal time, the last becomes `a`.
  auto next = std::upper_bound(k.begin(), k.end(), time,
                               [](float t, const AnimationKey& key) { return t < key.time; });
  const AnimationKey& b = *next;
  const AnimationKey& a = *(next - 1);
  float span = b.time - a.time;
  float u = span > 0 ? Evaluate(a.curve, (time - a.time) / span) : 1.f;
  return a.value + (b.value - a.value) * u;
}

}  // namespace

void Animation::Apply(float time, std::vector<PartPose>& poses) const {
  // std::clamp requires duration >= 0, which ReadAnimation enforces for loaded animations.
  time = std::clamp(time, 0.f, duration);
  for (const auto& tl : timelines) {
    // Skips a timeline whose part is not in the given poses, and one without keys, which Sample
    // could not read.
    if (tl.part >= poses.size() || tl.keys.empty()) continue;
    PartPose& p = poses[tl.part];
    Vec2 v = Sample(tl, time);
    switch (tl.channel) {
      case PartChannel::Position:
        p.position = v;
        break;
      case PartChannel::Rotation:
        p.rotation = v.x;
        break;
      case PartChannel::Scale:
        p.scale = v;
        break;
      case PartChannel::Alpha:
        p.alpha = v.x;
        break;
    }
  }
}

// Both lists are optional, but without parts any timeline that names one fails. `error` is written
// only on failure.
std::shared_ptr<SkeletonData> SkeletonData::Parse(const Json& doc, const std::string& file,
                                                  std::string& error) {
  Reader r(file);
  auto data = std::make_shared<SkeletonData>();
  if (r.Object(doc, "$") && r.OnlyKeys(doc, "$", {"parts", "animations"})) {
    std::set<std::string> names;
    if (doc.contains("parts")) {
      const Json& parts = doc["parts"];
      if (!parts.is_array()) r.Fail("$.parts", "expected a list of parts");
      for (size_t i = 0; !r.failed() && i < parts.size(); ++i) {
        std::string path = "$.parts[" + std::to_string(i) + "]";
        PartPose p;
        ReadPart(r, parts[i], path, p);
        // insert() reports a name already taken. Unique names make the lookup by name in
        // ReadAnimation unambiguous.
        if (!r.failed() && !names.insert(p.name).second)
          r.Fail(path + ".name", "a second part named \"" + p.name + "\"");
        data->setup_.push_back(std::move(p));
      }
    }
    // The set is reused, so an animation may share its name with a part but not with another
    // animation.
    names.clear();
    if (!r.failed() && doc.contains("animations")) {
      const Json& anims = doc["animations"];
      if (!anims.is_array()) r.Fail("$.animations", "expected a list of animations");
      for (size_t i = 0; !r.failed() && i < anims.size(); ++i) {
        std::string path = "$.animations[" + std::to_string(i) + "]";
        Animation a;
        ReadAnimation(r, anims[i], path, data->setup_, a);
        if (!r.failed() && !names.insert(a.name).second)
          r.Fail(path + ".name", "a second animation named \"" + a.name + "\"");
        data->animations_.push_back(std::move(a));
      }
    }
  }
  if (r.failed()) {
    error = r.error();
    return nullptr;
  }
  return data;
}

// Prints the reason to standard error and returns null on failure. A file that cannot be opened
// yields an empty text, which goes to the JSON parser like any other.
std::shared_ptr<SkeletonData> SkeletonData::LoadFromFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string error;
  std::shared_ptr<SkeletonData> data;
  std::stringstream text;
  text << in.rdbuf();
  if (auto doc = ParseJsonText(text.str(), path.string(), error))
    data = Parse(*doc, path.string(), error);
  if (!data) std::cerr << "noctel: " << error << "\n";
  return data;
}

// The pointer leads into this object's own list, so it must not outlive the SkeletonData. Returns
// null for an unknown name.
const Animation* SkeletonData::FindAnimation(std::string_view name) const {
  for (auto& a : animations_)
    if (a.name == name) return &a;
  return nullptr;
}

}  // namespace noctel
