#include "platform/services/Typewriter.h"

#include <algorithm>

namespace noctel {

NOCTEL_REGISTER(Typewriter)

namespace {

// The byte length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t SequenceLength(unsigned char lead) {
  if (lead >= 0xF0 && lead <= 0xF7) return 4;
  if (lead >= 0xE0) return lead <= 0xEF ? 3 : 1;
  if (lead >= 0xC2) return 2;
  return 1;
}

bool IsPunctuation(std::string_view letter) {
  static constexpr std::string_view marks[] = {".", ",",      ";",      ":",     "!",
                                               "?", "\u2026", "\u3002", "\uff0c"};
  return std::find(std::begin(marks), std::end(marks), letter) != std::end(marks);
}

// Editor times are floats: a sum of frame times within their rounding counts as reaching them.
constexpr double kEpsilon = 1e-5;

}  // namespace

void Typewriter::ShowText(const std::string& text) {
  text_ = text;
  letters_.clear();
  double step = charactersPerSecond > 0 ? 1.0 / charactersPerSecond : 0.0;
  double pause = std::max(0.f, punctuationPause);
  double at = 0;
  for (size_t i = 0; i < text_.size();) {
    size_t n = std::min(SequenceLength(static_cast<unsigned char>(text_[i])), text_.size() - i);
    // Continuation bytes belong to the letter; a broken sequence ends where they stop.
    size_t len = 1;
    while (len < n && (static_cast<unsigned char>(text_[i + len]) & 0xC0) == 0x80) ++len;
    at += step;
    letters_.push_back({i + len, at});
    if (IsPunctuation(std::string_view(text_).substr(i, len))) at += pause;
    i += len;
  }
  elapsed_ = 0;
  visible_ = -1;
  typing_ = true;
  World* w = gameObject().world();
  startFrame_ = w ? w->frameCount() : 0;
  onTypewriterStart.Invoke();
  Reveal(0);
  if (letters_.empty() || charactersPerSecond <= 0) SkipTypewriter();
}

void Typewriter::SkipTypewriter() {
  if (!typing_) return;
  Reveal(totalCharacters());
}

double Typewriter::TypingTime() const { return letters_.empty() ? 0.0 : letters_.back().showAt; }

void Typewriter::Update() {
  if (!typing_) return;
  World* w = gameObject().world();
  if (w && w->frameCount() <= startFrame_)
    return;  // typing started this frame counts from the next
  elapsed_ += w ? w->deltaTime() : 0.0;
  int count = visible_;
  while (count < totalCharacters() &&
         letters_[static_cast<size_t>(count)].showAt <= elapsed_ + kEpsilon)
    ++count;
  Reveal(count);
}

void Typewriter::Reveal(int count) {
  if (count == visible_) return;
  visible_ = count;
  shown_ =
      count == 0 ? std::string() : text_.substr(0, letters_[static_cast<size_t>(count - 1)].end);
  if (sink_) sink_(shown_);
  if (count == totalCharacters()) {
    typing_ = false;
    onTextShowed.Invoke();
  }
}

}  // namespace noctel
