#pragma once
// A UI text shown in the device's language: at start it replaces its text with the translation
// of `key` (English when the device's language has none), in `koreanFont` when the language is
// Korean. Other components translate run-time messages through TranslateDynamically, which
// leaves fonts alone.
#include <optional>
#include <string>

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/render/Font.h"
#include "platform/ui/Text.h"

namespace noctel {

class TextLocaliserUI : public Component {
  NOCTEL_COMPONENT(TextLocaliserUI)
 public:
  Ref<Text> textLabel;
  std::string key;
  FontRef koreanFont;

  void Start() override;
  std::optional<std::string> TranslateDynamically(const std::string& key_i);

  // Sets the process-wide language from the player's choice in the settings (the stored
  // string "language": en, fr, es, ru or ko), else from the device's one; any other device
  // language leaves it. With logLanguage, French, Spanish and English devices announce
  // themselves.
  static void ChooseLanguage(bool logLanguage);
  static constexpr const char* kLanguageKey = "language";
  // Translates every label with a key again, shown or not, in the language chosen now (and its
  // font): a changed language shows on every label at once. Logs nothing.
  static void RetranslateAll();
  // A text the game writes itself, in the device's language: English when that language has
  // none, `otherwise` when English has none either. Logs nothing and leaves the language as chosen.
  static std::string Localised(const std::string& key_i, const std::string& otherwise);

  // The label's text again in the language chosen now.
  void Retranslate();

  static void Reflect(TypeBuilder<TextLocaliserUI>& t) {
    t.Field("textLabel", &TextLocaliserUI::textLabel)
        .Field("key", &TextLocaliserUI::key)
        .Field("koreanFont", &TextLocaliserUI::koreanFont);
  }

 private:
  std::optional<std::string> Translation();
  void Show(const std::string& text);
  FontRef ownFont_;  // the label's font before Korean replaced it
  bool shown_ = false;
};

}  // namespace noctel
