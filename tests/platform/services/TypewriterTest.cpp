// The typewriter: letters appear at its speed in frame time, pauses after punctuation, whole
// UTF-8 letters only, one completion per text, and a new text replacing the one being typed.
#include <gtest/gtest.h>

#include "platform/services/Typewriter.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Types texts in simulated frame time and compares each string that reaches the text sink. At 10
// characters a second with punctuation pauses off, one frame of 0.1 s is exactly one letter, so
// tests can count letters in frames. The fixture collects the sink's strings in order in shown and
// counts finished texts in completions; both run on over all texts of a test unless it clears
// them.
class Typing : public ::testing::Test {
 protected:
  void SetUp() override {
    tw = t.Create("Text")->AddComponent<Typewriter>();
    tw->charactersPerSecond = 10;
    tw->punctuationPause = 0;
    tw->SetTextSink([this](const std::string& s) { shown.push_back(s); });
    tw->onTextShowed += [this] { ++completions; };
    t.Step(1);
  }
  TestWorld t;
  Typewriter* tw = nullptr;
  std::vector<std::string> shown;
  int completions = 0;
};

TEST_F(Typing, LettersAppearAtTheSetSpeed) {
  tw->ShowText("abc");
  EXPECT_EQ(shown, std::vector<std::string>{""}) << "typing starts from nothing";
  EXPECT_TRUE(tw->isTyping());
  t.Step(1, 0.1);
  EXPECT_EQ(tw->shownText(), "a");
  t.Step(1, 0.1);
  EXPECT_EQ(completions, 0);
  t.Step(1, 0.1);
  // The sink is called once for each change, the empty start included, so three letters give four
  // strings and the idle frames that follow add none.
  EXPECT_EQ(shown, (std::vector<std::string>{"", "a", "ab", "abc"}));
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(tw->isTyping());
  t.Step(10, 0.1);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(shown.size(), 4u);
}

TEST_F(Typing, PunctuationHoldsTheNextLetter) {
  tw->punctuationPause = 0.3f;
  tw->ShowText("Hi, you.");
  EXPECT_NEAR(tw->TypingTime(), 1.1, 1e-6)
      << "8 letters at 0.1 s and one pause after the comma; none after the end";
  // The comma appears at 0.3 s. The space after it needs the 0.3 s pause and its own 0.1 s, so it
  // comes at 0.7 s and is still missing at 0.6 s.
  t.Step(6, 0.1);
  EXPECT_EQ(tw->shownText(), "Hi,");
  t.Step(1, 0.1);
  EXPECT_EQ(tw->shownText(), "Hi, ");
  // The last three letters and the full stop take 0.4 s, ending at 1.1 s, and the completion does
  // not wait for a pause after the full stop.
  t.Step(4, 0.1);
  EXPECT_EQ(tw->shownText(), "Hi, you.");
  EXPECT_EQ(completions, 1);
}

TEST_F(Typing, LettersAreWholeUtf8Characters) {
  struct Case {
    std::string text;
    std::vector<std::string> steps;
  };
  // A Hangul syllable takes three bytes in UTF-8 and a Cyrillic letter two, so revealing text byte
  // by byte would send broken letters to the sink.
  const Case cases[] = {
      {"안녕", {"", "안", "안녕"}},
      {"Да!", {"", "Д", "Да", "Да!"}},
      {"é\xff", {"", "é", "é\xff"}},  // a stray byte counts as a letter of its own
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    shown.clear();
    tw->ShowText(c.text);
    // The steps include the empty string at the start, which is not a letter. The same count used
    // for frames below therefore runs one frame more than the text needs.
    EXPECT_EQ(tw->totalCharacters(), static_cast<int>(c.steps.size()) - 1);
    t.Step(static_cast<int>(c.steps.size()), 0.1);
    EXPECT_EQ(shown, c.steps);
  }
}

TEST_F(Typing, ANewTextReplacesTheOneBeingTyped) {
  tw->ShowText("first words");
  t.Step(4, 0.1);
  tw->ShowText("next");
  EXPECT_EQ(tw->shownText(), "") << "never the previous text's letters";
  t.Step(4, 0.1);
  EXPECT_EQ(tw->shownText(), "next");
  EXPECT_EQ(completions, 1) << "only the text typed to its end completes";
}

TEST_F(Typing, SkippingALongFrameOrAnEmptyTextShowsEverythingAndCompletesOnce) {
  tw->ShowText("skip me");
  tw->SkipTypewriter();
  EXPECT_EQ(tw->shownText(), "skip me");
  EXPECT_EQ(completions, 1);
  tw->ShowText("a long frame");
  // Twelve letters need 1.2 s, so a single frame of 30 s must reveal them all and still complete
  // only once.
  t.Step(1, 30);
  EXPECT_EQ(shown.back(), "a long frame");
  EXPECT_EQ(completions, 2);
  // With no letters to wait for, the text completes inside the call, before any frame, and the
  // sink still receives the empty string to clear what was shown.
  tw->ShowText("");
  EXPECT_EQ(shown.back(), "");
  EXPECT_EQ(completions, 3);
  EXPECT_FALSE(tw->isTyping());
}

}  // namespace
}  // namespace noctel
