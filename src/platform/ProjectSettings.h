#pragma once
// The project's settings: the scene list (build order), tags, physics layers and which layers
// collide with which.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace noctel {

struct SceneEntry {
  std::string name;
  std::string file;  // relative to the assets folder
};

class ProjectSettings {
 public:
  std::vector<SceneEntry> scenes;
  std::vector<std::string> tags{"Untagged"};
  std::vector<std::string> layers{"Default"};  // index = physics layer, at most 32
  // collides[a] has bit b set when layer a collides with layer b (symmetric).
  std::vector<uint32_t> collides;

  static ProjectSettings& Get();
  // Reads assets/project.json; on a bad file leaves the settings as they were and returns why.
  static std::optional<std::string> Load(const std::filesystem::path& file);
  static void Reset();

  int SceneIndex(std::string_view name) const;
  int LayerIndex(std::string_view name) const;  // -1 when unknown
  bool HasTag(std::string_view tag) const;
  bool LayersCollide(int a, int b) const;
  void SetLayersCollide(int a, int b, bool on);
};

struct LayerMask {
  static int NameToLayer(std::string_view name);
  static std::string LayerToName(int layer);
  static uint32_t GetMask(std::initializer_list<std::string_view> names);
};

}  // namespace noctel
