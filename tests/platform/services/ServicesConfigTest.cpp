// The services' settings file: the shipped one is complete, entries left out keep their
// defaults, and a bad entry is refused with where and why.
#include <gtest/gtest.h>

#include "platform/services/ServicesConfig.h"

namespace noctel {
namespace {

TEST(ServicesConfig, TheShippedFileNamesEveryPlacementAndBothGameIds) {
  // The settings are shared by the whole process. The test starts from the defaults and restores
  // them at the end so that others do not see the loaded file.
  ServicesConfig::Reset();
  // An empty result means success, and otherwise the text names the error.
  ASSERT_EQ(ServicesConfig::Load(Application::assetsDir() / "services.json"), std::nullopt);
  const auto& ads = ServicesConfig::Get().ads;
  EXPECT_EQ(ads.placements, (std::vector<std::string>{"video", "SaveAndLoad", "SaveCheckPoint",
                                                      "GetBeacon", "GetMore", "GetSouls"}));
  for (auto platform : {RuntimePlatform::Android, RuntimePlatform::IPhone}) {
    std::string id = ads.GameIdFor(platform);
    // Checked separately because an empty text has no wrong character either and would pass the
    // digit check below.
    EXPECT_FALSE(id.empty());
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos)
        << id << " is a decimal string";
  }
  EXPECT_EQ(ads.GameIdFor(RuntimePlatform::Desktop), "");
  ServicesConfig::Reset();
}

TEST(ServicesConfig, MissingEntriesKeepTheirDefaults) {
  // The text sets two values in different sections. A section that is present in part must keep
  // the defaults of its other entries, and one that is absent keeps all of them.
  ASSERT_EQ(
      ServicesConfig::LoadText(
          R"({"ads": {"gameIds": {"android": "77"}}, "gameServices": {"signedIn": false}})", "t"),
      std::nullopt);
  const auto& c = ServicesConfig::Get();
  EXPECT_EQ(c.ads.androidGameId, "77");
  EXPECT_EQ(c.ads.iosGameId, "");
  EXPECT_EQ(c.ads.placements.size(), 6u);
  EXPECT_FALSE(c.gameServices.signedIn);
  EXPECT_TRUE(c.notifications.statusAvailable);
  ServicesConfig::Reset();
}

TEST(ServicesConfig, BadEntriesAreRefusedWithTheirPath) {
  struct Case {
    const char* json;
    const char* error;
  };
  // Errors begin with the name passed to LoadText. In the path, $ is the root, each key follows a
  // dot, and list positions count from zero, so the 2 after "video" is reported at [1]. Text that
  // is not JSON has no path to give.
  const Case cases[] = {
      {"{", "f.json: not valid JSON"},
      {"[]", "f.json: $: expected an object"},
      {R"({"ads": {"gameIds": {"ios": 123}}})", "f.json: $.ads.gameIds.ios: expected a text"},
      {R"({"ads": {"placements": ["video", 2]}})", "f.json: $.ads.placements[1]: expected a text"},
      {R"({"notifications": {"statusAvailable": "no"}})",
       "f.json: $.notifications.statusAvailable: expected true or false"},
      {R"({"gameServices": {"achievementIds": {"A": 1}}})",
       "f.json: $.gameServices.achievementIds.A: expected a text"},
  };
  // Starts from the defaults, whose six placements serve as the mark of unchanged settings. The
  // list with one good entry and one bad shows that a refused file is not applied in part, since
  // the count must still be six and not one.
  ServicesConfig::Set({});
  for (const Case& c : cases) {
    EXPECT_EQ(ServicesConfig::LoadText(c.json, "f.json"), std::optional<std::string>(c.error))
        << c.json;
    EXPECT_EQ(ServicesConfig::Get().ads.placements.size(), 6u) << "the settings stay as they were";
  }
  ServicesConfig::Reset();
}

}  // namespace
}  // namespace noctel
