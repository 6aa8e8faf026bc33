#pragma once
// What every target needs once: the shipped project settings, a quiet log and a world.
#include <cstdint>
#include <string>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/ProjectSettings.h"
#include "platform/World.h"

namespace noctel::fuzz {

inline World& Setup() {
  static World* world = [] {
    Debug::SetStdout(false);
    ProjectSettings::Load(Application::assetsDir() / "project.json");
    return new World();
  }();
  return *world;
}

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace noctel::fuzz
