#pragma once
// Types a text out letter by letter into a text sink (a setter; the UI text it writes to), at a
// set speed counted in frame time, with a short pause after punctuation. Letters are whole UTF-8
// characters, so Korean and Russian never show half a letter.
#include <functional>
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Reflection.h"
#include "platform/services/Signal.h"

namespace noctel {

class Typewriter : public Component {
  NOCTEL_COMPONENT(Typewriter)
 public:
  float charactersPerSecond = 30;  // letters typed per second of frame time
  float punctuationPause = 0.2f;   // extra seconds after . , ; : ! ? and the ellipsis

  static void Reflect(TypeBuilder<Typewriter>& t) {
    t.Field("charactersPerSecond", &Typewriter::charactersPerSecond)
        .Field("punctuationPause", &Typewriter::punctuationPause)
        .Op("ShowText", &Typewriter::ShowText)
        .Op("SkipTypewriter", &Typewriter::SkipTypewriter);
  }

  using TextSink = std::function<void(const std::string&)>;
  // Where the shown text goes; it gets the shown part every time that part grows.
  void SetTextSink(TextSink sink) { sink_ = std::move(sink); }

  // Starts typing `text` from nothing (the sink gets "" at once), replacing any text being typed.
  void ShowText(const std::string& text);
  // Shows the whole text at once and completes.
  void SkipTypewriter();

  bool isTyping() const { return typing_; }
  const std::string& text() const { return text_; }        // the whole text
  const std::string& shownText() const { return shown_; }  // what is shown now
  int visibleCharacters() const { return visible_; }
  int totalCharacters() const { return static_cast<int>(letters_.size()); }
  // Seconds of frame time the whole text takes to type out at the current settings.
  double TypingTime() const;

  Signal<> onTypewriterStart;
  Signal<> onTextShowed;  // once the last letter is shown

  void Update() override;

 private:
  struct Letter {
    size_t end;     // byte offset just past the letter
    double showAt;  // seconds after ShowText
  };
  void Reveal(int count);

  TextSink sink_;
  std::string text_, shown_;
  std::vector<Letter> letters_;
  double elapsed_ = 0;
  int visible_ = 0;
  bool typing_ = false;
  uint64_t startFrame_ = 0;
};

}  // namespace noctel
