#pragma once
// Scenes and prefabs as JSON files under assets/ (see docs/scene-format.md). A file is built
// whole or not at all: a bad one is refused with the file, the JSON path and the reason.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Reflection.h"

namespace noctel {

// A document read once: every object it makes (those of nested prefabs included) with their
// checked keys, components and fields, ready to be built any number of times.
struct ScenePlan;

struct StagedObjects {
  std::vector<std::unique_ptr<GameObject>> objects;  // in file order, nothing woken yet
  GameObject* root = nullptr;                        // the first object without a parent
  std::vector<GameObject*> survivors;                // marked to survive scene loads
};

class SceneFile {
 public:
  // Builds a scene or prefab document; `file` names it in error messages. References to ids
  // that the document does not hold go to `outside` when given (used when cloning).
  static std::optional<StagedObjects> BuildFromJson(
      const Json& doc, const std::string& file, std::string& error,
      const std::function<GameObject*(const Json&)>& outside = {});
  static std::optional<StagedObjects> BuildFromText(const std::string& text,
                                                    const std::string& file, std::string& error);
  // A path relative to the assets folder (or absolute).
  static std::optional<StagedObjects> BuildFromFile(const std::string& path, std::string& error);
  // Reads a document into its plan, or null with every problem (file, JSON path, reason).
  static std::shared_ptr<const ScenePlan> Compile(const Json& doc, const std::string& file,
                                                  std::string& error);
  // Builds the objects of a plan; references that the plan does not hold go to `outside`.
  static std::optional<StagedObjects> Build(
      const ScenePlan& plan, std::string& error,
      const std::function<GameObject*(const Json&)>& outside = {});
  // Builds a document into the running world's active scene and wakes it.
  static bool LoadIntoWorld(const Json& doc, const std::string& file, std::string& error);
};

class Prefab {
 public:
  std::string name;
  std::string file;
  std::shared_ptr<const Json> doc;  // never null
  // The document's plan, made when the prefab is first asked for; remade after a prefab it
  // holds is registered again.
  mutable std::shared_ptr<const ScenePlan> plan;
  mutable uint64_t planGeneration = 0;
};

class Prefabs {
 public:
  // assets/prefabs/NAME.json, parsed and checked once; null with the reason when bad or absent.
  static const Prefab* Get(const std::string& name, std::string* error = nullptr);
  // A prefab made in code (tests, tools); it takes precedence over a file of that name.
  static void Register(const std::string& name, Json doc);
  static void Clear();
};

struct PrefabRef {
  std::string name;
  const Prefab* get() const { return name.empty() ? nullptr : Prefabs::Get(name); }
  explicit operator bool() const { return !name.empty(); }
};

NOCTEL_CODEC(PrefabRef);

// Makes objects from a template at a world position and rotation, optionally under a parent.
// Their Awake runs at once, their Start before their first frame.
GameObject* Instantiate(const Prefab* prefab, Vec3 position, float rotation = 0,
                        Transform* parent = nullptr);
GameObject* Instantiate(const PrefabRef& prefab, Vec3 position, float rotation = 0,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original, Vec3 position, float rotation = 0,
                        Transform* parent = nullptr);
GameObject* Instantiate(GameObject* original);

// The state dump of every object of every loaded scene.
Json DumpWorld(World& world);
Json DumpObject(const GameObject& go);
Json DumpComponentFields(const Component& c);

}  // namespace noctel
