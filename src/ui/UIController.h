#pragma once
// Opens the studio's outside pages (social page, crowdfunding page, privacy policy, store page,
// chat invitation) with the platform's opener. The addresses are configuration, set on the
// component in the menu's scene data.
#include <string>

#include "platform/GameObject.h"
#include "platform/Reflection.h"

namespace noctel {

class UIController : public Component {
  NOCTEL_COMPONENT(UIController)
 public:
  std::string instagramURL;
  std::string kickstarterURL;
  std::string privacyPolicyURL;
  std::string googlePlayStoreURL;
  std::string discordURL;

  void OpenInstagram();
  void OpenKickstarter();
  void OpenPrivacyPolicy();
  void OpenGooglePlayStore();
  void OpenDiscord();

  static void Reflect(TypeBuilder<UIController>& t) {
    t.Field("instagramURL", &UIController::instagramURL)
        .Field("kickstarterURL", &UIController::kickstarterURL)
        .Field("privacyPolicyURL", &UIController::privacyPolicyURL)
        .Field("googlePlayStoreURL", &UIController::googlePlayStoreURL)
        .Field("discordURL", &UIController::discordURL)
        .Op("OpenInstagram", &UIController::OpenInstagram)
        .Op("OpenKickstarter", &UIController::OpenKickstarter)
        .Op("OpenPrivacyPolicy", &UIController::OpenPrivacyPolicy)
        .Op("OpenGooglePlayStore", &UIController::OpenGooglePlayStore)
        .Op("OpenDiscord", &UIController::OpenDiscord);
  }

 private:
  static void Open(const std::string& url, const char* field);
};

}  // namespace noctel
