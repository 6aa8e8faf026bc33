#pragma once
// The platform's game services, simulated: a sign-in state, achievement reports and the
// achievements screen. Everything reported is recorded as JSON lines in
// PROFILE/gameservices.jsonl, one object per call with its "event" name:
//   {"event": "reportProgress", "id": ID, "percent": P, "success": B}
//   {"event": "incrementAchievement", "id": ID, "steps": N, "success": B}
//   {"event": "showAchievementsUI", "success": B}
//   {"event": "signIn", "success": B}   {"event": "signOut", "success": true}
// Completion notices are called at once, on the main thread. Reports fail (success false) while
// the player is signed out.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace noctel {

struct GameServicesRecord {
  std::string event;
  std::string id;      // the achievement, for reports
  double percent = 0;  // reportProgress
  int steps = 0;       // incrementAchievement
  bool success = false;

  bool operator==(const GameServicesRecord&) const = default;
};

class GameServices {
 public:
  using Completion = std::function<void(bool success)>;

  // Signed in at start as ServicesConfig says; a sign-in succeeds as it says too.
  static bool IsSignedIn();
  static void SignIn(Completion done = {});
  static void SignOut();

  // Reports an achievement's completion in percent (100 unlocks it).
  static void ReportProgress(const std::string& achievementId, double percent,
                             Completion done = {});
  // Adds steps to an incremental achievement.
  static void IncrementAchievement(const std::string& achievementId, int steps,
                                   Completion done = {});
  // Opens the achievements screen: an overlay with a Close button in the window; a headless
  // run only records it.
  static void ShowAchievementsUI();
  static bool achievementsUIOpen();
  static void CloseAchievementsUI();

  // The configured identifier for one of the game's achievement names, else the name itself.
  static std::string AchievementId(const std::string& gameName);
  // The highest percent successfully reported for an achievement in the record (0 if none).
  static double ReportedPercent(const std::string& achievementId);
  static bool IsUnlocked(const std::string& achievementId) {
    return ReportedPercent(achievementId) >= 100;
  }

  // Application::persistentDataPath() / "gameservices.jsonl".
  static std::filesystem::path RecordFile();
  // Every record in order; lines that are not records are skipped.
  static std::vector<GameServicesRecord> ReadRecord();

  // Back to the start state (the record file stays).
  static void Reset();
};

}  // namespace noctel
