#pragma once
// A headless world for tests: fresh services (a store in a temporary profile, a fixed clock,
// a fixed seed, a log capture), scenes built in code or from JSON, fixed frame times, and
// readers for the log, the store and the state dump.
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Application.h"
#include "platform/DateTime.h"
#include "platform/GameObject.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/SceneFile.h"
#include "platform/Services.h"
#include "support/TempFolder.h"

namespace noctel::testing_support {

class TestServices {
 public:
  TestServices() {
    Debug::Reset();
    Debug::SetStdout(false);
    Debug::StartCapture();
    Application::Reset();
    PlayerPrefs::Open(profile.path());
    Application::SetPersistentDataPath(profile.path());
    Random::InitState(0);
    Clock::SetNow(*DateTime::Parse("2026-01-01 12:00:00"));
    ProjectSettings::Reset();
    ProjectSettings::Load(Application::assetsDir() / "project.json");
    Prefabs::Clear();
  }
  TempFolder profile;
  // Made after the profile and gone before it: the store closes while its folder is there.
  Services services;
};

class TestWorld : public TestServices {
 public:
  static constexpr double kFrame = 1.0 / 60.0;

  World world;

  GameObject* Create(std::string name = "GameObject") {
    return world.CreateObject(std::move(name));
  }

  // Builds a document into the active scene; false (with the reason) when it is refused.
  bool Load(const std::string& json, std::string* error = nullptr) {
    std::string why;
    Json doc;
    try {
      doc = Json::parse(json);
    } catch (const Json::parse_error& e) {
      if (error) *error = e.what();
      return false;
    }
    bool ok = SceneFile::LoadIntoWorld(doc, "test scene", why);
    if (error) *error = why;
    return ok;
  }

  void Step(int frames = 1, double dt = kFrame) {
    for (int i = 0; i < frames; ++i) world.Step(dt);
  }
  // Steps whole frames until at least `seconds` of frame time have passed.
  void StepSeconds(double seconds, double dt = kFrame) {
    double t = 0;
    while (t + 1e-9 < seconds) {
      world.Step(dt);
      t += dt;
    }
  }

  std::vector<std::string> LogLines() const {
    std::vector<std::string> out;
    for (auto& l : Debug::Captured()) out.push_back(l.text);
    return out;
  }
  bool Logged(std::string_view line) const {
    for (auto& l : Debug::Captured())
      if (l.text == line) return true;
    return false;
  }
  Json Dump() { return DumpWorld(world); }
  // The dumped record of the first object with this name.
  Json DumpOf(std::string_view name) {
    Json all = Dump();
    for (auto& o : all["objects"])
      if (o["name"] == std::string(name)) return o;
    return nullptr;
  }
};

}  // namespace noctel::testing_support
