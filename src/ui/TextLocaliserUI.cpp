#include "ui/TextLocaliserUI.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "ui/LocalizationSystem.h"

namespace noctel {

NOCTEL_REGISTER(TextLocaliserUI)

void TextLocaliserUI::ChooseLanguage(bool logLanguage) {
  using L = LocalizationSystem::Language;
  switch (Application::systemLanguage()) {
    case SystemLanguage::French:
      if (logLanguage) Debug::Log("This system is in French. ");
      LocalizationSystem::language = L::French;
      break;
    case SystemLanguage::Spanish:
      if (logLanguage) Debug::Log("This system is in Spanish. ");
      LocalizationSystem::language = L::Spanish;
      break;
    case SystemLanguage::Russian:
      LocalizationSystem::language = L::Russian;
      break;
    case SystemLanguage::Korean:
      LocalizationSystem::language = L::Korean;
      break;
    case SystemLanguage::English:
      if (logLanguage) Debug::Log("This system is in English. ");
      LocalizationSystem::language = L::English;
      break;
    default:
      break;  // other languages keep the current one (English unless set before)
  }
}

namespace {
bool Missing(const std::optional<std::string>& text) { return !text || text->empty(); }
}  // namespace

void TextLocaliserUI::Start() {
  ChooseLanguage(false);
  textLabel = GetComponent<Text>();
  std::optional<std::string> text = LocalizationSystem::GetLocalisedValue(key);
  if (Missing(text)) {
    LocalizationSystem::language = LocalizationSystem::Language::English;
    text = LocalizationSystem::GetLocalisedValue(key);
  }
  const std::string shown = text.value_or("");
  Debug::Log(shown);
  if (!textLabel) return;  // nothing to show it on
  // A label without a Korean font set keeps its own; the text still falls back to a font that
  // has the glyphs when drawn.
  if (LocalizationSystem::language == LocalizationSystem::Language::Korean &&
      !koreanFont.name.empty())
    textLabel->font = koreanFont;
  textLabel->text = shown;
}

std::string TextLocaliserUI::Localised(const std::string& key_i, const std::string& otherwise) {
  ChooseLanguage(false);
  std::optional<std::string> text = LocalizationSystem::GetLocalisedValue(key_i);
  if (Missing(text)) {
    const auto chosen = LocalizationSystem::language;
    LocalizationSystem::language = LocalizationSystem::Language::English;
    text = LocalizationSystem::GetLocalisedValue(key_i);
    LocalizationSystem::language = chosen;
  }
  return Missing(text) ? otherwise : *text;
}

std::optional<std::string> TextLocaliserUI::TranslateDynamically(const std::string& key_i) {
  ChooseLanguage(true);
  std::optional<std::string> text = LocalizationSystem::GetLocalisedValue(key_i);
  if (!Missing(text)) return text;
  LocalizationSystem::language = LocalizationSystem::Language::English;
  return LocalizationSystem::GetLocalisedValue(key_i);
}

}  // namespace noctel
