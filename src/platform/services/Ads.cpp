/*
 * Runs advertisements as a small state machine that plays no video: Show opens a placement and
 * announces it on the error stream, and Answer closes it with a result given by code or by the
 * script action. Initialize has to succeed before Show can open anything. The state sits in one
 * object behind S(), and listeners hear of readiness, start, finish and errors through Notify. A
 * refused Show still ends in a finish callback, so a caller waiting for one is not left hanging.
 */
#include "platform/services/Ads.h"

#include <algorithm>
#include <iostream>
#include <map>
#include <optional>

#include "platform/ScriptActions.h"
#include "platform/Services.h"
#include "platform/services/ServicesConfig.h"

namespace noctel {

namespace {

// The placement in showing is meaningful only while open is true; Show and Answer change the two
// together.
struct AdsState {
  bool initialized = false;
  std::string gameId;
  bool testMode = false;
  // Not owned: a listener must be removed before it is destroyed, because Notify calls through
  // these pointers.
  std::vector<AdsListener*> listeners;
  std::string showing;
  bool open = false;
  std::map<std::string, bool> available;  // set in code, over the configuration
};

// Built at first use, so a call made during static initialisation still finds it constructed.
AdsState& S() {
  static AdsState s;
  return s;
}

void Tell(const std::string& text) { std::cerr << "noctel: ad " << text << "\n"; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

bool Known(const std::string& placement) {
  const auto& p = ServicesConfig::Get().ads.placements;
  return std::find(p.begin(), p.end(), placement) != p.end();
}

// A value from SetAvailable wins in both directions; without one, a placement is available unless
// the configuration lists it as unavailable. An unknown name therefore counts as available here,
// which is why IsReady and Show also ask Known.
bool Available(const std::string& placement) {
  auto it = S().available.find(placement);
  if (it != S().available.end()) return it->second;
  const auto& u = ServicesConfig::Get().ads.unavailable;
  return std::find(u.begin(), u.end(), placement) == u.end();
}

// Calls every listener still registered when its turn comes: a callback may add or remove one.
template <class F>
void Notify(F&& call) {
  // The loop walks a copy because a callback that changes the live list would invalidate its
  // iterators. A listener added during the round first hears the next one.
  auto listeners = S().listeners;
  for (AdsListener* l : listeners)
    if (std::find(S().listeners.begin(), S().listeners.end(), l) != S().listeners.end()) call(*l);
}

bool IsDecimal(const std::string& s) {
  // all_of holds for an empty range, so emptiness is tested separately.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Sends the error first, then the failed finish. It leaves the state alone, so an advertisement
// already open stays open.
void Fail(const std::string& placement, const std::string& why) {
  Tell(Quoted(placement) + " cannot be shown: " + why);
  std::string message = "Placement " + Quoted(placement) + " cannot be shown: " + why;
  Notify([&](AdsListener& l) { l.OnAdsDidError(message); });
  Notify([&](AdsListener& l) { l.OnAdsDidFinish(placement, ShowResult::Failed); });
}

}  // namespace

std::string_view ShowResultName(ShowResult result) {
  switch (result) {
    case ShowResult::Failed:
      return "failed";
    case ShowResult::Skipped:
      return "skipped";
    case ShowResult::Finished:
      return "finished";
  }
  return "failed";
}

void Advertisement::Initialize(const std::string& gameId, bool testMode) {
  // The first successful call wins: a later one changes neither the id nor the test mode, and only
  // a different id is reported.
  if (S().initialized) {
    if (gameId != S().gameId)
      Tell("service already initialised with game id " + Quoted(S().gameId) + "; " +
           Quoted(gameId) + " ignored");
    return;
  }
  if (gameId.empty()) {
    Tell("service cannot initialise: no game id (set ads.gameIds in " +
         ServicesConfig::DefaultFile().filename().string() + ")");
    Notify([](AdsListener& l) { l.OnAdsDidError("Initialization failed: no game id"); });
    return;
  }
  // Only a warning; initialisation goes on with the id as given.
  if (!IsDecimal(gameId)) Tell("game id " + Quoted(gameId) + " is not a decimal string");
  // Set before the listeners are told, so that one may call Show from within OnAdsReady.
  S().initialized = true;
  S().gameId = gameId;
  S().testMode = testMode;
  std::string ready;
  for (const auto& p : ServicesConfig::Get().ads.placements)
    if (Available(p)) ready += (ready.empty() ? "" : ", ") + Quoted(p);
  Tell("service initialised with game id " + Quoted(gameId) + (testMode ? " in test mode" : "") +
       "; ready: " + (ready.empty() ? "none" : ready));
  for (const auto& p : ServicesConfig::Get().ads.placements)
    if (Available(p)) Notify([&](AdsListener& l) { l.OnAdsReady(p); });
}

bool Advertisement::isInitialized() { return S().initialized; }
const std::string& Advertisement::gameId() { return S().gameId; }
bool Advertisement::testMode() { return S().testMode; }

// Null and repeated listeners are ignored, so adding one twice does not double its callbacks.
void Advertisement::AddListener(AdsListener* listener) {
  if (!listener) return;
  auto& ls = S().listeners;
  if (std::find(ls.begin(), ls.end(), listener) == ls.end()) ls.push_back(listener);
}

void Advertisement::RemoveListener(AdsListener* listener) { std::erase(S().listeners, listener); }

bool Advertisement::IsReady(const std::string& placementId) {
  return S().initialized && !S().open && Known(placementId) && Available(placementId);
}

// The first failing check supplies the reason, so an unknown placement asked for while another is
// open reports the open one.
void Advertisement::Show(const std::string& placementId) {
  if (!S().initialized) return Fail(placementId, "the service is not initialised");
  if (S().open) return Fail(placementId, Quoted(S().showing) + " is still open");
  if (!Known(placementId)) return Fail(placementId, "no such placement");
  if (!Available(placementId)) return Fail(placementId, "no advertisement available");
  // Opened before OnAdsDidStart goes out, so a listener may call Answer inside that callback.
  S().open = true;
  S().showing = placementId;
  Tell(Quoted(placementId) + " is showing (" +
       (IsRewarded(placementId) ? "rewarded" : "interstitial") +
       " video); answer with Finish or Skip, or the script action: ad finished|skipped|failed");
  Notify([&](AdsListener& l) { l.OnAdsDidStart(placementId); });
}

bool Advertisement::isShowing() { return S().open; }
const std::string& Advertisement::showingPlacement() { return S().showing; }
// Every id except "video" counts as rewarded, including one the configuration does not list.
bool Advertisement::IsRewarded(const std::string& placementId) { return placementId != "video"; }

bool Advertisement::Answer(ShowResult result) {
  if (!S().open) return false;
  // Copied because showing is cleared before the name is last needed.
  std::string placement = S().showing;
  // Closed before the callbacks, so OnAdsDidFinish may call Show again. The state is then tested
  // afresh: if a listener opened another advertisement or reset the service, no readiness is
  // announced.
  S().open = false;
  S().showing.clear();
  Tell(Quoted(placement) + " " + std::string(ShowResultName(result)));
  Notify([&](AdsListener& l) { l.OnAdsDidFinish(placement, result); });
  // The next advertisement of the placement is loaded at once.
  if (S().initialized && !S().open && Available(placement))
    Notify([&](AdsListener& l) { l.OnAdsReady(placement); });
  return true;
}

// Tells no listener; the next IsReady or Show sees the change. It may be called before Initialize.
void Advertisement::SetAvailable(const std::string& placementId, bool available) {
  S().available[placementId] = available;
}

// Drops the listeners and the availability overrides too, and an open advertisement goes without a
// finish callback.
void Advertisement::Reset() { S() = AdsState{}; }

namespace {

// The constant exists so that its initialiser registers the action at program start.
[[maybe_unused]] const bool registered = [] {
  ScriptActions::Register("ad", [](World&, const ScriptAction& a) -> std::optional<std::string> {
    const std::string& r = a.args.at(0);
    // Any word other than the first two closes the advertisement as failed.
    ShowResult result = r == "finished"  ? ShowResult::Finished
                        : r == "skipped" ? ShowResult::Skipped
                                         : ShowResult::Failed;
    if (!Advertisement::Answer(result))
      return "ad " + r + ": no advertisement is showing; answer ignored";
    return std::nullopt;
  });
  return true;
}();

}  // namespace

namespace {
// Back to its start state when each run's services go.
[[maybe_unused]] const bool kResetWithServices = Services::Register(&Advertisement::Reset);
}  // namespace

}  // namespace noctel
