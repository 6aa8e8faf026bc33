/*
 * Simulates sign-in and achievement calls by appending a record for each to a file and telling the
 * outcome on standard error. Only the sign-in state and the open screen live in memory;
 * achievement progress is worked out by reading the record file again. Reset therefore clears the
 * former and leaves progress alone.
 */
#include "platform/services/GameServices.h"

#include <algorithm>
#include <fstream>
#include <iostream>
#include <nlohmann/json.hpp>
#include <optional>
#include <system_error>

#include "platform/Application.h"
#include "platform/Services.h"
#include "platform/services/ServicesConfig.h"

namespace noctel {

namespace {

using nlohmann::json;

struct ServicesState {
  std::optional<bool> signedIn;  // unset: as configured
  bool screenOpen = false;
};

ServicesState& S() {
  // Built on first use, so it does not depend on the order in which static objects of different
  // files are initialised.
  static ServicesState s;
  return s;
}

void Tell(const std::string& text) { std::cerr << "noctel: game services " << text << "\n"; }

void Record(const json& line) {
  const auto file = GameServices::RecordFile();
  std::error_code ec;
  std::filesystem::create_directories(file.parent_path(), ec);
  std::ofstream out(file, std::ios::binary | std::ios::app);
  // Invalid UTF-8 in an identifier is replaced rather than making dump throw.
  out << line.dump(-1, ' ', false, json::error_handler_t::replace) << "\n";
  out.flush();
  if (!out) Tell("cannot write the record " + file.string());
}

std::string PercentText(double p) {
  // JSON output gives the short form, such as 12.5, where std::to_string would give 12.500000.
  std::string s = json(p).dump();
  return s;
}

}  // namespace

bool GameServices::IsSignedIn() {
  // The configured state is taken at the first query and then kept, so later configuration changes
  // do not alter it until Reset.
  if (!S().signedIn) S().signedIn = ServicesConfig::Get().gameServices.signedIn;
  return *S().signedIn;
}

void GameServices::SignIn(Completion done) {
  // A player already signed in succeeds whatever signInSucceeds says.
  bool ok = IsSignedIn() || ServicesConfig::Get().gameServices.signInSucceeds;
  S().signedIn = ok;
  Record({{"event", "signIn"}, {"success", ok}});
  Tell(ok ? "signed in" : "sign-in failed");
  if (done) done(ok);
}

void GameServices::SignOut() {
  // Stores false rather than unsetting the value, which would bring the configured state back.
  S().signedIn = false;
  Record({{"event", "signOut"}, {"success", true}});
  Tell("signed out");
}

// A refused report is recorded too, with success false. The callback runs last, so it can already
// read this report from the record. The percent is passed on without a range check.
void GameServices::ReportProgress(const std::string& achievementId, double percent,
                                  Completion done) {
  bool ok = IsSignedIn() && !achievementId.empty();
  Record(
      {{"event", "reportProgress"}, {"id", achievementId}, {"percent", percent}, {"success", ok}});
  Tell("achievement \"" + achievementId + "\" at " + PercentText(percent) + " %" +
       (ok             ? ""
        : IsSignedIn() ? " refused: no identifier"
                       : " refused: not signed in"));
  if (done) done(ok);
}

// Steps are recorded but not converted to percent, so they do not count in ReportedPercent or
// IsUnlocked.
void GameServices::IncrementAchievement(const std::string& achievementId, int steps,
                                        Completion done) {
  bool ok = IsSignedIn() && !achievementId.empty();
  Record({{"event", "incrementAchievement"},
          {"id", achievementId},
          {"steps", steps},
          {"success", ok}});
  Tell("achievement \"" + achievementId + "\" + " + std::to_string(steps) + " step(s)" +
       (ok             ? ""
        : IsSignedIn() ? " refused: no identifier"
                       : " refused: not signed in"));
  if (done) done(ok);
}

void GameServices::ShowAchievementsUI() {
  bool ok = IsSignedIn();
  Record({{"event", "showAchievementsUI"}, {"success", ok}});
  // A refusal leaves screenOpen as it was.
  if (!ok) {
    Tell("achievements screen not shown: not signed in");
    return;
  }
  S().screenOpen = true;
  Tell("achievements screen shown");
}

bool GameServices::achievementsUIOpen() { return S().screenOpen; }
void GameServices::CloseAchievementsUI() { S().screenOpen = false; }

std::string GameServices::AchievementId(const std::string& gameName) {
  const auto& ids = ServicesConfig::Get().gameServices.achievementIds;
  auto it = ids.find(gameName);
  return it == ids.end() ? gameName : it->second;
}

// Takes the highest value, not the latest: successful reports of 100 and then 50 give 100. Each
// call reads the whole file, so earlier runs with the same profile count as well.
double GameServices::ReportedPercent(const std::string& achievementId) {
  double best = 0;
  for (auto& r : ReadRecord())
    if (r.event == "reportProgress" && r.success && r.id == achievementId)
      best = std::max(best, r.percent);
  return best;
}

std::filesystem::path GameServices::RecordFile() {
  return Application::persistentDataPath() / "gameservices.jsonl";
}

std::vector<GameServicesRecord> GameServices::ReadRecord() {
  std::vector<GameServicesRecord> out;
  std::ifstream in(RecordFile(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Parsing without exceptions turns a damaged line into a discarded value, which is skipped
    // below.
    json j = json::parse(line, nullptr, false);
    if (!j.is_object() || !j.contains("event") || !j["event"].is_string()) continue;
    GameServicesRecord r;
    r.event = j["event"].get<std::string>();
    if (j.contains("id") && j["id"].is_string()) r.id = j["id"].get<std::string>();
    // A field that is missing or of the wrong type keeps its default, and the record still counts.
    // Percent may be any number, while steps must be an integer.
    if (j.contains("percent") && j["percent"].is_number()) r.percent = j["percent"].get<double>();
    if (j.contains("steps") && j["steps"].is_number_integer()) r.steps = j["steps"].get<int>();
    if (j.contains("success") && j["success"].is_boolean()) r.success = j["success"].get<bool>();
    out.push_back(std::move(r));
  }
  return out;
}

// Leaves signedIn unset, so the next query reads the configuration again.
void GameServices::Reset() { S() = ServicesState{}; }

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&GameServices::Reset);
}  // namespace

}  // namespace noctel
