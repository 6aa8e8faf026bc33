#pragma once
// Spoken texts: every text the game shows can be heard in the game's language. The clips are
// made from the localisation table (assets/speech/LANG/KEY.wav, and num_N for the numbers a
// count is said with) and are said one after another by one voice of the game's own: a sound
// player on an object that survives scene loads, heard the same wherever the player stands.
//
// Speaking is on while the stored "speakTexts" is 1, and always in audio-only mode ("audioOnly"
// 1), where the screen stays black. At the very first start the game asks aloud whether to
// speak, and any key or tap says yes.
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "ui/LocalizationSystem.h"

namespace noctel {

class Button;

class Speech : public Component {
  NOCTEL_COMPONENT(Speech)
 public:
  static constexpr const char* kSpeakTextsKey = "speakTexts";
  static constexpr const char* kAudioOnlyKey = "audioOnly";
  static constexpr const char* kVoiceName = "Speech";
  static constexpr const char* kAskKey = "SpeakAsk_id";
  static constexpr const char* kYesKey = "SpeakOn_id";
  // Seconds after the question has been said in which a key or a tap still says yes.
  static constexpr float kAnswerTime = 4;

  static bool Enabled();    // texts are spoken
  static bool AudioOnly();  // the screen is black, the game is played by ear

  // Says the text of `key` in the game's language, when speaking is on. `interrupt` cuts what is
  // still being said (a new focus makes the last one stale); otherwise it waits its turn.
  static void Speak(const std::string& key, bool interrupt = false);
  // Says a text as shown: the key whose text it is, else its parts, the numbers and the pieces
  // of the table it is built from ("3 beacon", "1/2"). Pieces of no key are not said.
  static void SpeakShown(const std::string& shown, bool interrupt = false);
  // What only the picture shows, said in audio-only mode: a door revealed, a person following.
  static void Tell(const std::string& key);
  // A counter of the screen said in audio-only mode: its name, then the number.
  static void TellCount(const std::string& key, long long count);
  // Shows or hides a level object's action panel; in audio-only mode a panel that comes up says
  // its button ("Read", "Take"), the only sign that the action is there.
  static void ShowAction(GameObject& panel, bool on);
  // Says a button's label, the key of its localised text (or the text it shows).
  static void SpeakButton(const Button& button);
  // Says the button the focus moved to: at once when the keys or the pad moved it; after what
  // is being said when a panel opening or closing handed it on.
  static void SpeakFocus(const Button& button);
  // Says a panel as it opens: its localised texts in order, the title, the text, the choices.
  static void SpeakPanel(const GameObject& panel);
  // Says the label of every button that can be pressed now, the choices of a screen.
  static void SpeakChoices();

  // The first-start question, asked whatever the setting when "speakTexts" was never stored.
  // Returns false when it has been answered before.
  static bool AskOnFirstStart();
  static bool Asking();
  // Said at the first start, before the player could turn speaking on.
  static void SpeakAlways(const std::string& key);

  // The game's voice is saying something, or waits for the first start's answer: another voice
  // (the tutorial's) waits its turn.
  static bool Busy();
  // Another voice (the tutorial's narrator): what the game's voice says waits while it talks,
  // but for a focus or a press, said at once.
  static void TakeTurnsWith(AudioSource& other);
  // The clip of `name` (a key, or num_N) in the game's language, whatever the setting.
  static std::shared_ptr<const AudioClip> ClipOf(const std::string& name);

  // The clips that say `shown` in `language`, by name.
  static std::vector<std::string> Parts(const std::string& shown,
                                        LocalizationSystem::Language language);
  // The number clips for n: "1234" is 1000, 200, 30, 4; beyond 9999 digit by digit.
  static std::vector<std::string> NumberParts(long long n, LocalizationSystem::Language language);
  static const char* LanguageCode(LocalizationSystem::Language language);

  void Update() override;
  static void Reflect(TypeBuilder<Speech>&) {}

 private:
  static Speech* Voice();  // the game's voice, made when first needed
  void Say(const std::vector<std::string>& names, bool interrupt);
  static std::string LabelKey(const Button& button);
  void PlayNext();
  bool Says(const std::string& key) const;  // being said or still to be said
  bool OthersTalking();
  void Answer(bool yes);

  std::deque<std::shared_ptr<const AudioClip>> queue_;
  std::shared_ptr<const AudioClip> saying_;
  std::vector<Ref<AudioSource>> others_;
  size_t cutIn_ = 0;  // clips of the last cut still to say: said over another voice
  Ref<AudioSource> source_;
  bool asking_ = false;
  float askLeft_ = 0;
};

}  // namespace noctel
