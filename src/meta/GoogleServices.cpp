#include "meta/GoogleServices.h"

#include "meta/AnalyticsPieces.h"
#include "platform/Log.h"
#include "platform/SharedInstance.h"
#include "platform/services/Analytics.h"

namespace noctel {

NOCTEL_REGISTER(GoogleServices)

Ref<GoogleServices> GoogleServices::googleServices;

namespace {

// Purchases and advertisements: player, the scene active at sending, version.
std::string PlaceValue() { return analytics::Player() + "_" + analytics::SceneName() + "_" + analytics::Version(); }

}  // namespace

void GoogleServices::Awake() {
  if (RegisterSharedInstance(googleServices, this)) DontDestroyOnLoad(&gameObject());
}

void GoogleServices::EventBuySave_AnalyticsFB() {
  const std::string value = PlaceValue();
  Analytics::LogEvent("BuySave", "buySave", value);
  Debug::Log("Analytics=> Player has bought Save " + value);
}

void GoogleServices::EventBuyBeacons_AnalyticsFB() {
  const std::string value = PlaceValue();
  Analytics::LogEvent("BuyBeacons", "buyBeacons", value);
  Debug::Log("Analytics=> Player has bought beacons" + value);
}

void GoogleServices::EventAdGetMore_AnalyticsFB() {
  const std::string value = PlaceValue();
  Analytics::LogEvent("AdGetMore", "adGetMore", value);
  Debug::Log("Analytics=> Player has watching an ad to get more " + value);
}

void GoogleServices::EventAdGetSouls_AnalyticsFB() {
  const std::string value = PlaceValue();
  Analytics::LogEvent("AdGetSouls", "adGetSouls", value);
  Debug::Log("Analytics=> Player has watching an ad to get Souls " + value);
}

void GoogleServices::EventRateApp_AnalyticsFB(int rateVal) {
  Analytics::LogEvent("AppRating", "starsRating", analytics::Player() + "_" + std::to_string(rateVal) + "-star");
}

void GoogleServices::EventNumbWardenUsed(const std::string& WardenName_i) {
  Analytics::LogEvent("WardenSent", "warden_type", WardenName_i);
  Debug::Log("Event of " + WardenName_i);
}

}  // namespace noctel
