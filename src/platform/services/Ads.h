#pragma once
// The advertising service, simulated: rewarded and interstitial video placements by name.
//
//   Advertisement::AddListener(this);               // an AdsListener
//   Advertisement::Initialize(gameId, testMode);
//   if (Advertisement::IsReady("GetSouls")) Advertisement::Show("GetSouls");
//   ...  OnAdsDidFinish("GetSouls", ShowResult::Finished)
//
// A shown advertisement stays open until it is answered: in the window by the overlay's Finish
// and Skip buttons, in scripts by `ad finished|skipped|failed`, in tests by Answer(). While one
// is open the game's scene gets no touches (see ServiceOverlay). Listeners are called on the
// main thread, at the moment of the call that causes them. What happens is told on standard
// error ("noctel: ad ..."), never in the game's log.
#include <string>
#include <string_view>
#include <vector>

namespace noctel {

enum class ShowResult { Failed, Skipped, Finished };

// "failed", "skipped", "finished".
std::string_view ShowResultName(ShowResult result);

class AdsListener {
 public:
  virtual ~AdsListener() = default;
  // A placement has an advertisement to show: after initialising, and again after each show.
  virtual void OnAdsReady(const std::string& /*placementId*/) {}
  virtual void OnAdsDidError(const std::string& /*message*/) {}
  virtual void OnAdsDidStart(const std::string& /*placementId*/) {}
  virtual void OnAdsDidFinish(const std::string& placementId, ShowResult result) = 0;
};

class Advertisement {
 public:
  // Needs a game identifier (an empty one fails with an error callback). Only the first
  // successful call counts; later ones are ignored. Placements come from ServicesConfig.
  static void Initialize(const std::string& gameId, bool testMode);
  static bool isInitialized();
  static const std::string& gameId();
  static bool testMode();

  // A listener removes itself before it is destroyed; adding one twice keeps it once.
  static void AddListener(AdsListener* listener);
  static void RemoveListener(AdsListener* listener);

  // Initialised, a known placement with an advertisement, and no advertisement open.
  static bool IsReady(const std::string& placementId);
  // Opens the placement's advertisement (start callback). One that is not ready fails at once:
  // an error callback, then finish with Failed for that placement; an open one stays open.
  static void Show(const std::string& placementId);

  static bool isShowing();
  // The open placement; empty when none.
  static const std::string& showingPlacement();
  // "video" is the interstitial; every other placement is rewarded.
  static bool IsRewarded(const std::string& placementId);
  // Closes the open advertisement with a result (finish callback); false when none is open.
  static bool Answer(ShowResult result);

  // Makes a placement have (or lack) an advertisement, over the configuration.
  static void SetAvailable(const std::string& placementId, bool available);

  // Back to the start state: not initialised, no listeners, nothing open.
  static void Reset();
};

}  // namespace noctel
