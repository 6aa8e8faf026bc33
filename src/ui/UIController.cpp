#include "ui/UIController.h"

#include "platform/Application.h"
#include "platform/Log.h"

namespace noctel {

NOCTEL_REGISTER(UIController)

void UIController::Open(const std::string& url, const char* field) {
  // An address left out of the scene data opens nothing rather than an empty page.
  if (url.empty()) return Debug::LogError(std::string("UIController: no address in ") + field);
  Application::OpenURL(url);
}

void UIController::OpenInstagram() { Open(instagramURL, "instagramURL"); }
void UIController::OpenKickstarter() { Open(kickstarterURL, "kickstarterURL"); }
void UIController::OpenPrivacyPolicy() { Open(privacyPolicyURL, "privacyPolicyURL"); }
void UIController::OpenGooglePlayStore() { Open(googlePlayStoreURL, "googlePlayStoreURL"); }
void UIController::OpenDiscord() { Open(discordURL, "discordURL"); }

}  // namespace noctel
