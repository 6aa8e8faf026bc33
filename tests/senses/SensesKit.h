#pragma once
// A small level for the senses: a camera, a player carrying the sonar, and readers of the waves
// and of the sounds asked of the recording mixer.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/audio/AudioSystem.h"
#include "senses/Sonar.h"
#include "support/TestWorld.h"

namespace noctel::senses_test {

using testing_support::TestWorld;

inline constexpr const char* kPlayerScene = R"({"objects": [
  {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "position": [4, 4, -10],
   "components": [{"type": "Camera"}]},
  {"id": "player", "name": "Player", "tag": "Player", "layer": "player", "position": [0, 0],
   "components": [
     {"type": "AudioSource", "fields": {"playOnAwake": false}},
     {"type": "Sonar", "fields": {"wavePrefab": "SonarWave", "distance": 1, "waveSpeed": 3,
                                  "clickTongue": "click"}}
   ]}
]})";

inline HeadlessMixer& Mixer(TestWorld& t) { return *t.world.GetSystem<AudioSystem>()->recorder(); }

inline std::vector<std::string> ClipsOf(TestWorld& t, MixerOp op) {
  std::vector<std::string> out;
  for (auto& r : Mixer(t).RecordsOf(op)) out.emplace_back(r.clip);
  return out;
}

// Dumped objects carrying this tag (or on this layer, when `byLayer`), in dump order.
inline std::vector<Json> Objects(TestWorld& t, const std::string& tagOrLayer,
                                 bool byLayer = false) {
  std::vector<Json> out;
  Json all = t.Dump();
  for (auto& o : all["objects"])
    if (o[byLayer ? "layer" : "tag"] == tagOrLayer) out.push_back(o);
  return out;
}

inline Json FieldsOf(const Json& object, const std::string& type) {
  for (auto& c : object["components"])
    if (c["type"] == type) return c["fields"];
  return nullptr;
}

}  // namespace noctel::senses_test
