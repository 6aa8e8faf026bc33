#pragma once
// A run of the game's own state for a benchmark: a scratch profile of its own (removed before and
// after), a fixed seed, the phone's screen, silent sound and the project's settings.
#include <filesystem>
#include <string>

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/ProjectSettings.h"
#include "platform/Random.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/Screen.h"

namespace noctel {

struct BenchProfile {
  std::filesystem::path profile;

  explicit BenchProfile(const std::string& name)
      : profile(std::filesystem::temp_directory_path() / ("noctel-bench-" + name)) {
    Debug::SetStdout(false);
    std::filesystem::remove_all(profile);
    PlayerPrefs::Open(profile);
    Application::SetPersistentDataPath(profile);
    Random::InitState(0);
    Screen::SetSize(540, 960);
    AudioSystem::UseHeadless(true);
    ProjectSettings::Load(Application::assetsDir() / "project.json");
  }
  ~BenchProfile() {
    PlayerPrefs::Close();
    std::filesystem::remove_all(profile);
  }
  BenchProfile(const BenchProfile&) = delete;
  BenchProfile& operator=(const BenchProfile&) = delete;
};

}  // namespace noctel
