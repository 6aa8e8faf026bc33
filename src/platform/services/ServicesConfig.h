#pragma once
// The settings of the simulated outside services (ads, notifications, game services), read once
// from assets/services.json, or from the file named by NOCTEL_SERVICES_CONFIG. Missing entries
// keep their defaults; a bad file is reported on standard error and the defaults are used.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Application.h"

namespace noctel {

struct AdsSettings {
  // The advertising service's game identifiers (decimal strings), one per store platform.
  std::string androidGameId;
  std::string iosGameId;
  // The placements the service knows; any other placement is never ready.
  std::vector<std::string> placements{"video",     "SaveAndLoad", "SaveCheckPoint",
                                      "GetBeacon", "GetMore",     "GetSouls"};
  // Known placements that have no advertisement to show (never ready), to try the empty case.
  std::vector<std::string> unavailable;

  // The identifier configured for a platform; empty on the desktop.
  std::string GameIdFor(RuntimePlatform platform) const;
};

struct NotificationSettings {
  // False plays a device that cannot report statuses: every status query answers Unavailable.
  bool statusAvailable = true;
};

struct GameServicesSettings {
  // Whether the player is signed in to the game services when the game starts.
  bool signedIn = true;
  // Whether a sign-in attempt succeeds.
  bool signInSucceeds = true;
  // The game services' identifier of each achievement, by the game's own name for it.
  std::map<std::string, std::string> achievementIds;
};

struct ServicesConfig {
  AdsSettings ads;
  NotificationSettings notifications;
  GameServicesSettings gameServices;

  // The settings in use; loaded from DefaultFile() on first use.
  static const ServicesConfig& Get();
  // Replaces the settings with those of a file or a text; on a bad document the reason
  // (origin, JSON path, why) and the settings stay as they were.
  static std::optional<std::string> Load(const std::filesystem::path& file);
  static std::optional<std::string> LoadText(const std::string& json, const std::string& origin);
  static void Set(ServicesConfig config);
  // Forgets the settings: the next Get() reads the file again.
  static void Reset();
  // NOCTEL_SERVICES_CONFIG when set, else Application::assetsDir() / "services.json".
  static std::filesystem::path DefaultFile();
};

}  // namespace noctel
