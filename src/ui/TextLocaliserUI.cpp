/*
 * Chooses the process-wide language and puts the text stored under a key on labels, or hands it to
 * other code. Start, Retranslate, Localised and TranslateDynamically call ChooseLanguage before
 * their lookup, so a changed setting counts from the next text on. The language is shared state:
 * the lookups read it, and Show picks the font by it, so the order of setting it, looking up and
 * showing matters. A text that is absent or empty is looked up again in English.
 */
#include "ui/TextLocaliserUI.h"

#include "platform/Application.h"
#include "platform/Log.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "ui/LocalizationSystem.h"

namespace noctel {

NOCTEL_REGISTER(TextLocaliserUI)

namespace {
// The player's choice of the settings panel, over the device's language.
std::optional<LocalizationSystem::Language> ChosenInSettings() {
  using L = LocalizationSystem::Language;
  // With no open store there is no choice to read, and the device's language decides.
  if (!PlayerPrefs::IsOpen()) return std::nullopt;
  const std::string code = PlayerPrefs::GetString(TextLocaliserUI::kLanguageKey);
  static const std::pair<const char*, L> codes[] = {{"en", L::English},
                                                    {"fr", L::French},
                                                    {"es", L::Spanish},
                                                    {"ru", L::Russian},
                                                    {"ko", L::Korean}};
  for (auto& [c, l] : codes)
    if (code == c) return l;
  // A code outside the table, such as "de", counts as no choice.
  return std::nullopt;
}
}  // namespace

void TextLocaliserUI::ChooseLanguage(bool logLanguage) {
  using L = LocalizationSystem::Language;
  // A stored choice returns before the switch, so nothing is logged then, even with logLanguage
  // set.
  if (auto chosen = ChosenInSettings()) {
    LocalizationSystem::language = *chosen;
    return;
  }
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
// An empty translation counts as none, so a blank entry also leads to the English text.
bool Missing(const std::optional<std::string>& text) { return !text || text->empty(); }
}  // namespace

void TextLocaliserUI::Start() {
  ChooseLanguage(false);
  textLabel = GetComponent<Text>();
  std::optional<std::string> text = LocalizationSystem::GetLocalisedValue(key);
  if (Missing(text)) {
    // The language stays English after this, so Show gives the English text the label's own font,
    // not the Korean one.
    LocalizationSystem::language = LocalizationSystem::Language::English;
    text = LocalizationSystem::GetLocalisedValue(key);
  }
  const std::string shown = text.value_or("");
  Debug::Log(shown);
  if (!textLabel) return;  // nothing to show it on
  // Taken before Show can replace it: a label that goes from Korean to French gets this font back.
  ownFont_ = textLabel->font;
  shown_ = true;
  Show(shown);
}

void TextLocaliserUI::Show(const std::string& text) {
  // A label without a Korean font set keeps its own; the text still falls back to a font that
  // has the glyphs when drawn.
  const bool korean = LocalizationSystem::language == LocalizationSystem::Language::Korean;
  textLabel->font = korean && !koreanFont.name.empty() ? koreanFont : ownFont_;
  textLabel->text = text;
}

void TextLocaliserUI::Retranslate() {
  // A label that never showed a key (the status text's translator) has nothing to redo.
  if (!shown_ || key.empty() || !textLabel) return;
  ChooseLanguage(false);
  // Localised has put the language back by the time Show runs, so the font follows the chosen
  // language.
  Show(Localised(key, ""));
}

void TextLocaliserUI::RetranslateAll() {
  World* w = World::current();
  if (!w) return;
  for (void* c : w->ComponentsOfType<TextLocaliserUI>())
    static_cast<TextLocaliserUI*>(c)->Retranslate();
}

std::string TextLocaliserUI::Localised(const std::string& key_i, const std::string& otherwise) {
  ChooseLanguage(false);
  std::optional<std::string> text = LocalizationSystem::GetLocalisedValue(key_i);
  if (Missing(text)) {
    const auto chosen = LocalizationSystem::language;
    LocalizationSystem::language = LocalizationSystem::Language::English;
    text = LocalizationSystem::GetLocalisedValue(key_i);
    // Without this, one missing text would leave English set, and ChooseLanguage keeps the current
    // language on devices it has no case for.
    LocalizationSystem::language = chosen;
  }
  return Missing(text) ? otherwise : *text;
}

std::optional<std::string> TextLocaliserUI::TranslateDynamically(const std::string& key_i) {
  ChooseLanguage(true);
  std::optional<std::string> text = LocalizationSystem::GetLocalisedValue(key_i);
  if (!Missing(text)) return text;
  // English stays set here, unlike in Localised. The second result goes back unchecked, so callers
  // must expect no value or an empty text.
  LocalizationSystem::language = LocalizationSystem::Language::English;
  return LocalizationSystem::GetLocalisedValue(key_i);
}

}  // namespace noctel
