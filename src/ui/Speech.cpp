/*
 * Turns keys, shown texts and numbers into clip names, loads the clips for the current language
 * and plays them one at a time from a queue. The static calls check the settings, choose the
 * language and pass names to the single voice object, which Voice finds or creates. Say fills the
 * queue, and PlayNext, run from Say and again on each Update, starts the next clip when the last
 * one has ended. An interrupting call empties the queue and may talk over other registered voices;
 * the rest waits for them. Update also runs the first-start question.
 */
#include "ui/Speech.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "core/PlayerPrefSave.h"
#include "platform/Assets.h"
#include "platform/Input.h"
#include "platform/PlayerPrefs.h"
#include "platform/World.h"
#include "platform/audio/AudioSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"
#include "ui/TextLocaliserUI.h"

namespace noctel {

NOCTEL_REGISTER(Speech)

namespace {

using Language = LocalizationSystem::Language;

// Loads the tables on first use; a language without a case of its own reads the English one.
const CSVloader::Dictionary& Table(Language language) {
  if (!LocalizationSystem::isInit) LocalizationSystem::Init();
  switch (language) {
    case Language::French:
      return LocalizationSystem::localisedFR;
    case Language::Spanish:
      return LocalizationSystem::localisedES;
    case Language::Russian:
      return LocalizationSystem::localisedRU;
    case Language::Korean:
      return LocalizationSystem::localisedKO;
    default:
      return LocalizationSystem::localisedEN;
  }
}

// The cast matters: isspace is undefined for negative values, which the bytes of accented,
// Cyrillic or Korean UTF-8 text can be as plain char.
bool Space(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// A piece of a shown text without the spaces and marks around it.
std::string Trimmed(const std::string& s) {
  const std::string marks = "/:+-=x%()[].,!?";
  size_t a = 0, b = s.size();
  while (a < b && (Space(s[a]) || marks.find(s[a]) != std::string::npos)) ++a;
  while (b > a && (Space(s[b - 1]) || marks.find(s[b - 1]) != std::string::npos)) --b;
  // A text made only of spaces and marks, such as the "/" in "1/2", comes out empty.
  return s.substr(a, b - a);
}

// The key whose text, in `language`, is `shown` (the shortest key wins a tie, so the same text
// always gives the same clip); empty when none.
std::string KeyOf(const std::string& shown, Language language) {
  // Only the table's text is trimmed here, so `shown` must come in already trimmed or it may match
  // nothing.
  std::string best;
  for (const auto& [key, text] : Table(language)) {
    if (Trimmed(text) != shown) continue;
    if (best.empty() || key.size() < best.size() || (key.size() == best.size() && key < best))
      best = key;
  }
  return best;
}

std::shared_ptr<const AudioClip> Clip(const std::string& name, Language language) {
  // The language folder is part of the id, so a language change never returns the old language's
  // clip. A missing or unreadable file is cached as null and not tried again. Repeated calls
  // return the same pointer, which Says relies on to compare clips.
  static std::map<std::string, std::shared_ptr<const AudioClip>> cache;
  std::string folder = std::string("speech/") + Speech::LanguageCode(language);
  std::string id = folder + "/" + name;
  auto it = cache.find(id);
  if (it != cache.end()) return it->second;
  std::shared_ptr<const AudioClip> clip;
  auto path = Assets::Find(folder, {".wav"}, name);
  std::string error;
  if (!path.empty()) clip = AudioClip::Read(path, error);
  return cache[id] = clip;
}

bool AnswerGiven() {
  if (Input::anyKeyDown() || Input::GetMouseButtonDown(0)) return true;
  for (const Touch& t : Input::touches())
    if (t.phase == TouchPhase::Began) return true;
  return false;
}

// A press speaks the pressed button's label, heard before the press changes the scene; so does
// a button the keys or the pad move the focus to.
[[maybe_unused]] const bool hooked = [] {
  Button::PressHook() = [](const Button& b) { Speech::SpeakButton(b); };
  UISystem::FocusHook() = [](Button* b) {
    if (b) Speech::SpeakFocus(*b);
  };
  return true;
}();

}  // namespace

const char* Speech::LanguageCode(Language language) {
  switch (language) {
    case Language::French:
      return "fr";
    case Language::Spanish:
      return "es";
    case Language::Russian:
      return "ru";
    case Language::Korean:
      return "ko";
    default:
      return "en";
  }
}

bool Speech::Enabled() {
  // While the store is not open, speaking counts as off and no value is read.
  return PlayerPrefs::IsOpen() &&
         (PlayerPrefs::GetInt(kSpeakTextsKey) != 0 || PlayerPrefs::GetInt(kAudioOnlyKey) != 0);
}

bool Speech::AudioOnly() { return PlayerPrefs::IsOpen() && PlayerPrefs::GetInt(kAudioOnlyKey); }

std::vector<std::string> Speech::NumberParts(long long n, Language language) {
  std::vector<std::string> out;
  auto say = [&](long long v) { out.push_back("num_" + std::to_string(v)); };
  if (n < 0) n = -n;
  // 12345 becomes num_1, num_2, num_3, num_4, num_5, so only the digits' clips are needed.
  if (n > 9999) {
    for (char c : std::to_string(n)) say(c - '0');
    return out;
  }
  if (n == 0) {
    say(0);
    return out;
  }
  // Integer division drops the lower digits: 1234 gives 1000 here, then 234 / 100 * 100 = 200 on
  // the next line, and 34 is left as the rest.
  if (n >= 1000) say(n / 1000 * 1000);
  if (n % 1000 >= 100) say(n % 1000 / 100 * 100);
  long long rest = n % 100;
  if (rest == 0) return out;
  // Numbers up to 20 have one clip each, so 17 is num_17 and not num_10 with num_7.
  if (rest <= 20) {
    say(rest);
    return out;
  }
  long long tens = rest / 10 * 10;
  // French counts 70 and 90 as sixty-ten and eighty-ten.
  if (language == Language::French && (tens == 70 || tens == 90)) tens -= 10;
  // In French 75 is said as 60 and 15, and 90 as 80 and 10; elsewhere 75 is 70 and 5. A round 30
  // leaves nothing over and is one clip.
  say(tens);
  if (rest - tens > 0) say(rest - tens);
  return out;
}

std::vector<std::string> Speech::Parts(const std::string& shown, Language language) {
  std::string whole = Trimmed(shown);
  if (whole.empty()) return {};
  // The whole text is tried first, so a text with digits that has its own key is said with that
  // one clip and not split.
  if (std::string key = KeyOf(whole, language); !key.empty()) return {key};
  std::vector<std::string> out;
  auto piece = [&](const std::string& p) {
    std::string t = Trimmed(p);
    if (t.empty()) return;
    if (std::string key = KeyOf(t, language); !key.empty()) out.push_back(key);
  };
  std::string text;
  for (size_t i = 0; i < shown.size();) {
    if (!std::isdigit(static_cast<unsigned char>(shown[i]))) {
      text += shown[i++];
      continue;
    }
    // The text gathered so far goes out before the number, which keeps the spoken order: "3
    // beacon" gives num_3, then the key of "beacon".
    piece(text);
    text.clear();
    size_t j = i;
    while (j < shown.size() && std::isdigit(static_cast<unsigned char>(shown[j]))) ++j;
    std::string digits = shown.substr(i, j - i);
    // Twelve digits always fit a long long, so std::stoll cannot throw out_of_range.
    if (digits.size() > 12) digits.resize(12);  // a run of digits that long is read in part
    for (auto& n : NumberParts(std::stoll(digits), language)) out.push_back(n);
    i = j;
  }
  piece(text);
  return out;
}

Speech* Speech::Voice() {
  World* world = World::current();
  if (!world) return nullptr;
  // A voice already being destroyed is passed over and a new one made, so nothing is queued on an
  // object about to vanish.
  if (Speech* s = FindObjectOfType<Speech>(true); s && !s->gameObject().destroying()) return s;
  GameObject* go = world->CreateObject(kVoiceName);
  if (!go) return nullptr;
  DontDestroyOnLoad(go);
  auto* source = go->AddComponent<AudioSource>();
  source->playOnAwake = false;
  source->spatial = false;
  source->ignoreListenerPause = true;  // the pause panel is heard
  Speech* s = go->AddComponent<Speech>();
  s->source_ = source;
  return s;
}

void Speech::Say(const std::vector<std::string>& names, bool interrupt) {
  if (interrupt) {
    queue_.clear();
    if (source_) source_->Stop();
  }
  // A name without a clip is skipped, and the others are still said.
  for (const std::string& name : names)
    if (auto clip = Clip(name, LocalizationSystem::language)) queue_.push_back(clip);
  // Counts just the clips of this cut: two clips set it to 2, and a clip queued later without
  // interrupt still waits for the other voices.
  if (interrupt) cutIn_ = queue_.size();
  PlayNext();
}

void Speech::TakeTurnsWith(AudioSource& other) {
  if (Speech* s = Voice()) s->others_.push_back(&other);
}

bool Speech::OthersTalking() {
  // Sources that no longer exist are dropped first, because the loop below uses each reference
  // unchecked.
  std::erase_if(others_, [](const Ref<AudioSource>& o) { return !o; });
  // A line held by a level's pause is silent: the pause panel is said meanwhile.
  AudioSystem* audio =
      gameObject().world() ? gameObject().world()->GetSystem<AudioSystem>() : nullptr;
  const bool held = audio && audio->listenerPaused();
  for (const Ref<AudioSource>& o : others_)
    if ((o->playingOneShots() > 0 || o->isPlaying()) && (!held || o->ignoreListenerPause))
      return true;
  return false;
}

void Speech::PlayNext() {
  // One clip at most starts per call, and none while another is sounding, so clips never overlap
  // within this voice.
  if (!source_ || source_->playingOneShots() > 0 || queue_.empty()) return;
  // What can wait waits for the other voice's line; a new focus or press is said at once.
  if (cutIn_ == 0 && OthersTalking()) return;
  if (cutIn_ > 0) --cutIn_;
  // Stays set after the clip has ended, which is why Says also asks whether the source is still
  // playing.
  saying_ = queue_.front();
  source_->PlayOneShot(saying_);
  queue_.pop_front();
}

void Speech::Speak(const std::string& key, bool interrupt) {
  if (!Enabled() || key.empty()) return;
  // Must come before Say, which picks the clips by LocalizationSystem::language.
  TextLocaliserUI::ChooseLanguage(false);
  if (Speech* s = Voice()) s->Say({key}, interrupt);
}

void Speech::SpeakAlways(const std::string& key) {
  TextLocaliserUI::ChooseLanguage(false);
  if (Speech* s = Voice()) s->Say({key}, false);
}

void Speech::Tell(const std::string& key) {
  if (AudioOnly()) Speak(key);
}

void Speech::TellCount(const std::string& key, long long count) {
  if (!AudioOnly()) return;
  TextLocaliserUI::ChooseLanguage(false);
  std::vector<std::string> parts{key};
  // A count of 25 queues the key, num_20 and num_5 in one call, so name and number stay together.
  for (auto& n : NumberParts(count, LocalizationSystem::language)) parts.push_back(n);
  if (Speech* s = Voice()) s->Say(parts, false);
}

void Speech::ShowAction(GameObject& panel, bool on) {
  // Read before SetActive, which would hide the change; showing a panel that is already up says
  // nothing again.
  const bool appears = on && !panel.activeSelf();
  panel.SetActive(on);
  if (!appears || !AudioOnly()) return;
  for (auto* text : panel.GetComponentsInChildren<TextLocaliserUI>())
    if (!text->key.empty()) Speak(text->key);
}

void Speech::SpeakShown(const std::string& shown, bool interrupt) {
  if (!Enabled()) return;
  TextLocaliserUI::ChooseLanguage(false);
  auto parts = Parts(shown, LocalizationSystem::language);
  if (parts.empty()) return;
  if (Speech* s = Voice()) s->Say(parts, interrupt);
}

std::string Speech::LabelKey(const Button& button) {
  auto* label = button.gameObject().GetComponentInChildren<TextLocaliserUI>();
  return label ? label->key : std::string();
}

void Speech::SpeakButton(const Button& button) {
  if (!Enabled()) return;
  // The key is preferred to the shown text because it names the clip directly, with no search
  // through the table.
  if (std::string key = LabelKey(button); !key.empty()) return Speak(key, true);
  if (auto* text = button.gameObject().GetComponentInChildren<Text>()) SpeakShown(text->text, true);
}

bool Speech::Says(const std::string& key) const {
  auto clip = Clip(key, LocalizationSystem::language);
  // Without a clip there is nothing to compare; a null could otherwise equal an unset saying_.
  if (!clip) return false;
  if (clip == saying_ && source_ && source_->playingOneShots() > 0) return true;
  return std::find(queue_.begin(), queue_.end(), clip) != queue_.end();
}

void Speech::SpeakFocus(const Button& button) {
  if (!Enabled()) return;
  static constexpr KeyCode kMoves[] = {KeyCode::Tab, KeyCode::LeftArrow, KeyCode::RightArrow,
                                       KeyCode::UpArrow, KeyCode::DownArrow};
  for (KeyCode key : kMoves)
    if (Input::GetKeyDown(key)) return SpeakButton(button);
  // Handed on by a panel that opened or closed: what the panel says is not cut, and a label
  // it is still to say is not said twice.
  std::string key = LabelKey(button);
  if (key.empty()) return;
  TextLocaliserUI::ChooseLanguage(false);
  if (Speech* s = Voice(); s && !s->Says(key)) s->Say({key}, false);
}

void Speech::SpeakPanel(const GameObject& panel) {
  if (!Enabled()) return;
  bool first = true;
  for (auto* text : panel.GetComponentsInChildren<TextLocaliserUI>()) {
    if (text->key.empty()) continue;
    // Only the first text with a key interrupts. If the later ones did too, each would cut the one
    // before it and just the last would be heard.
    Speak(text->key, first);  // a new panel makes what was still to be said stale
    first = false;
  }
}

void Speech::SpeakChoices() {
  if (!Enabled()) return;
  // Buttons without a localised label are passed over silently, since Speak ignores an empty key.
  for (Button* b : FindObjectsOfType<Button>())
    if (b->IsInteractable()) Speak(LabelKey(*b));
}

bool Speech::AskOnFirstStart() {
  // Answer stores the key for yes and no alike, so a run that ends before an answer leaves the
  // question to be asked again.
  if (!PlayerPrefs::IsOpen() || PlayerPrefs::HasKey(kSpeakTextsKey)) return false;
  Speech* s = Voice();
  if (!s) return false;
  TextLocaliserUI::ChooseLanguage(false);
  // Goes straight to Say, because Speak would stay silent while speaking is off.
  s->Say({kAskKey}, false);
  s->asking_ = true;
  s->askLeft_ = kAnswerTime;
  return true;
}

bool Speech::Busy() {
  // Looks for the voice without creating one: if nothing has been said yet, there is no voice and
  // it is not busy.
  Speech* s = FindObjectOfType<Speech>(true);
  if (!s || s->gameObject().destroying()) return false;
  return s->asking_ || !s->queue_.empty() || (s->source_ && s->source_->playingOneShots() > 0);
}

std::shared_ptr<const AudioClip> Speech::ClipOf(const std::string& name) {
  TextLocaliserUI::ChooseLanguage(false);
  return Clip(name, LocalizationSystem::language);
}

bool Speech::Asking() {
  Speech* s = FindObjectOfType<Speech>(true);
  return s && s->asking_;
}

void Speech::Answer(bool yes) {
  asking_ = false;
  PlayerPrefSave::SaveIntPref(kSpeakTextsKey, yes ? 1 : 0);
  // The confirmation interrupts, so a yes given during the question cuts the rest of it.
  if (yes) Say({kYesKey}, true);
}

void Speech::Update() {
  if (asking_) {
    // The time to answer runs once the question has been said.
    if (queue_.empty() && source_ && source_->playingOneShots() == 0)
      askLeft_ -= Time::unscaledDeltaTime();
    // Checked before the timeout, so a press in the frame where the time runs out still counts as
    // yes, as does one during the question.
    if (AnswerGiven())
      Answer(true);
    else if (askLeft_ <= 0)
      Answer(false);
  }
  PlayNext();
}

}  // namespace noctel
