/*
 * Holds the one process-wide set of project settings and fills it from a JSON file. Loading checks
 * the whole file into a separate object and replaces the shared one at the very end, so an error
 * halfway changes nothing. Layers are numbered by their place in the list, and those numbers index
 * both the collision rows and the bits within them. The layer mask helpers look names up in the
 * shared settings, so their answers change after a load or a reset.
 */
#include "platform/ProjectSettings.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/Assets.h"
#include "platform/Reflection.h"
#include "platform/Services.h"

namespace noctel {

namespace {
ProjectSettings& Instance() {
  static ProjectSettings s;
  return s;
}
}  // namespace

ProjectSettings& ProjectSettings::Get() { return Instance(); }

// Assigns into the same object, so references from Get() stay valid but see the defaults. The
// collision table becomes empty, which LayersCollide reads as all layers colliding.
void ProjectSettings::Reset() { Instance() = ProjectSettings{}; }

std::optional<std::string> ProjectSettings::Load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return file.string() + ": cannot be read";
  std::stringstream text;
  text << in.rdbuf();
  std::string error;
  auto parsed = ParseJsonText(text.str(), file.string(), error);
  if (!parsed) return error;
  const Json& j = *parsed;
  // Starts from the defaults, not from the current settings, so a table the file leaves out goes
  // back to its default.
  ProjectSettings s;
  auto fail = [&](const std::string& path, const std::string& why) {
    return std::optional<std::string>(file.string() + ": " + path + ": " + why);
  };
  if (!j.is_object()) return fail("$", "expected an object");
  for (auto& [key, _] : j.items())  // a misspelt key would drop its whole table unseen
    if (key != "scenes" && key != "tags" && key != "layers" && key != "ignoreCollisions")
      return fail(key, "unknown key");
  if (j.contains("scenes")) {
    if (!j["scenes"].is_array()) return fail("scenes", "expected an array");
    for (size_t i = 0; i < j["scenes"].size(); ++i) {
      const auto& e = j["scenes"][i];
      if (!e.is_object() || !e.contains("name") || !e["name"].is_string() || !e.contains("file") ||
          !e["file"].is_string())
        return fail("scenes[" + std::to_string(i) + "]",
                    "expected {\"name\": text, \"file\": text}");
      for (auto& [key, _] : e.items())
        if (key != "name" && key != "file")
          return fail("scenes[" + std::to_string(i) + "]." + key, "unknown key");
      // Refuses a name that would lead out of the assets folder before it gets into the scene
      // list.
      if (!Assets::SafeName(e["file"].get<std::string>()))
        return fail("scenes[" + std::to_string(i) + "].file",
                    "expected a file inside the assets folder");
      s.scenes.push_back({e["name"], e["file"]});
    }
  }
  if (j.contains("tags")) {
    if (!j["tags"].is_array()) return fail("tags", "expected an array of names");
    for (auto& t : j["tags"]) {
      if (!t.is_string()) return fail("tags", "expected an array of names");
      // Tags add to the default "Untagged", which stays first; repeats are dropped.
      if (!s.HasTag(t.get<std::string>())) s.tags.push_back(t);
    }
  }
  if (j.contains("layers")) {
    if (!j["layers"].is_array()) return fail("layers", "expected an array of names");
    // Unlike tags, the list replaces the default: a layer's number is its place in the file, and a
    // "Default" left in front would shift them all by one.
    s.layers.clear();
    for (auto& t : j["layers"]) {
      if (!t.is_string()) return fail("layers", "expected an array of names");
      s.layers.push_back(t);
    }
    // Each layer needs its own bit in a 32-bit mask.
    if (s.layers.size() > 32) return fail("layers", "at most 32 layers");
  }
  // All ones means that everything collides. It has to follow the layers, which give the row
  // count, and come before the pairs, which clear bits.
  s.collides.assign(s.layers.size(), 0xffffffffu);
  if (j.contains("ignoreCollisions")) {
    const auto& ic = j["ignoreCollisions"];
    if (!ic.is_array())
      return fail("ignoreCollisions", "expected an array of [layer, layer] pairs");
    for (size_t i = 0; i < ic.size(); ++i) {
      std::string path = "ignoreCollisions[" + std::to_string(i) + "]";
      if (!ic[i].is_array() || ic[i].size() != 2 || !ic[i][0].is_string() || !ic[i][1].is_string())
        return fail(path, "expected [layer, layer]");
      // Looked up in the settings being built, not the shared ones, so a pair may name layers from
      // this same file wherever the tables stand in it.
      int a = s.LayerIndex(ic[i][0].get<std::string>()),
          b = s.LayerIndex(ic[i][1].get<std::string>());
      if (a < 0 || b < 0) return fail(path, "unknown layer");
      s.SetLayersCollide(a, b, false);
    }
  }
  Instance() = std::move(s);
  return std::nullopt;
}

int ProjectSettings::SceneIndex(std::string_view name) const {
  for (size_t i = 0; i < scenes.size(); ++i)
    if (scenes[i].name == name) return static_cast<int>(i);
  return -1;
}

// With a repeated name the first place wins.
int ProjectSettings::LayerIndex(std::string_view name) const {
  for (size_t i = 0; i < layers.size(); ++i)
    if (layers[i] == name) return static_cast<int>(i);
  return -1;
}

bool ProjectSettings::HasTag(std::string_view tag) const {
  for (auto& t : tags)
    if (t == tag) return true;
  return false;
}

bool ProjectSettings::LayersCollide(int a, int b) const {
  if (a < 0 || b < 0 || a >= 32 || b >= 32) return false;
  // Setting a pair grows the table to the higher of its two layers, so a layer beyond the table
  // has never been changed and still collides with all.
  if (static_cast<size_t>(a) >= collides.size()) return true;
  return (collides[static_cast<size_t>(a)] >> b) & 1u;
}

// Writes both directions to keep the table symmetric. Switching off layers 1 and 3 in an empty
// table makes four rows of ones, then clears bit 3 in row 1 (0xfffffff7) and bit 1 in row 3
// (0xfffffffd). Numbers outside 0 to 31 are ignored, as a shift that wide would be undefined.
void ProjectSettings::SetLayersCollide(int a, int b, bool on) {
  if (a < 0 || b < 0 || a >= 32 || b >= 32) return;
  size_t need = static_cast<size_t>(std::max(a, b)) + 1;
  if (collides.size() < need) collides.resize(need, 0xffffffffu);
  auto set = [&](int x, int y) {
    if (on)
      collides[static_cast<size_t>(x)] |= 1u << y;
    else
      collides[static_cast<size_t>(x)] &= ~(1u << y);
  };
  set(a, b);
  set(b, a);
}

int LayerMask::NameToLayer(std::string_view name) {
  return ProjectSettings::Get().LayerIndex(name);
}

std::string LayerMask::LayerToName(int layer) {
  auto& l = ProjectSettings::Get().layers;
  // An unknown number gives an empty name.
  return layer >= 0 && static_cast<size_t>(layer) < l.size() ? l[static_cast<size_t>(layer)] : "";
}

// Names at places 0 and 3 give 1 | 8 = 9. Unknown names are skipped, so a mask made only of those
// is 0 and matches no layer.
uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) {
    int i = NameToLayer(n);
    if (i >= 0) m |= 1u << i;
  }
  return m;
}

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&ProjectSettings::Reset);
}  // namespace

}  // namespace noctel
