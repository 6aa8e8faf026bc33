// The recording's text: what is written reads back exactly, and a damaged recording is refused
// with the line and the reason.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "platform/Recording.h"
#include "platform/ui/Text.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using Kind = RecordedEvent::Kind;

// A valid header for the tests that only care about the body. Its number of lines fixes where the
// body starts, so a change to what RecordingHeader writes also moves the constant 11 used below.
std::string Header() {
  Recording h;
  h.scene = "Lvl1";
  h.seed = 7;
  h.now = "2026-05-01 09:00:00";
  h.language = "fr";
  return RecordingHeader(h);
}

// Joins the lines from the separate writer functions into one recording, parses it and compares
// the result with what went in, so writer and parser can't drift apart unnoticed.
TEST(RecordingText, WrittenLinesReadBackExactly) {
  Recording h;
  h.scene = "Level one";
  // The largest 64-bit value, which a signed parse would refuse or change.
  h.seed = 18446744073709551615ull;
  h.now = "2026-05-01 09:00:00";
  h.language = "";
  h.platform = "android";
  h.width = 1080;
  h.height = 1920;
  h.window = true;
  h.hashEvery = 5;
  // Keys and texts with spaces, escapes, the comment mark, bytes that are not UTF-8, nothing.
  h.store = {{"ssss", false, 0, "Zq %20 #x"},
             {"odd key", true, -2147483648, ""},
             {"raw", false, 0, std::string("\xff\x01\n", 3)},
             {"empty", false, 0, ""}};
  // The arguments after the kind are word, text, id, x and y, as the checks below read them back.
  auto touch = RecordedEvent::Make(Kind::Touch, "down", "", 1, 270.25f, 0.1f);
  auto tap = RecordedEvent::Make(Kind::Tap, "", "Close Shop");
  auto key = RecordedEvent::Make(Kind::Key, "up", "LeftArrow");
  auto mouse = RecordedEvent::Make(Kind::Mouse, "down", "", 2, 1.f / 3.f, 959.5f);
  // A screen event carries its width in id and its height in x, hence the later checks for 800 and
  // 600.
  auto screen = RecordedEvent::Make(Kind::Screen, "", "", 800, 600);
  // Neither time is exact in binary, so the text must carry enough digits to give back the same
  // double.
  const double dt = 1.0 / 60.0, odd = 0.016712;
  // Events stand before the line of the frame they belong to: tap, screen and touch go to the
  // first frame, key and mouse to the second, none to the third. The review follows the last frame
  // and so ends up in trailing. FrameLine's second argument is the previous frame's time: none at
  // first, then dt, which lets the second frame be a bare "f", while the third differs and writes
  // its own.
  std::string text =
      RecordingHeader(h) + RecordedEventLine(tap) + "\n" + RecordedEventLine(screen) + "\n" +
      RecordedEventLine(touch) + "\n" + FrameLine(dt, std::nullopt) + "\n" +
      RecordedEventLine(key) + "\n" + RecordedEventLine(mouse) + "\n" + FrameLine(dt, dt) + "\n" +
      FrameLine(odd, dt) + "\n" + HashLine(3, 0x0123456789abcdefull) + "\n" +
      RecordedEventLine(RecordedEvent::Make(Kind::Review, "ok")) + "\n" + EndLine(3, ~0ull) + "\n";
  std::string error;
  auto r = ParseRecording(text, error);
  ASSERT_TRUE(r) << error << "\n" << text;
  EXPECT_EQ(r->scene, "Level one");
  EXPECT_EQ(r->seed, h.seed);
  EXPECT_EQ(r->now, h.now);
  EXPECT_EQ(r->language, "");
  EXPECT_EQ(r->platform, "android");
  EXPECT_EQ(r->width, 1080);
  EXPECT_EQ(r->height, 1920);
  EXPECT_TRUE(r->window);
  EXPECT_EQ(r->hashEvery, 5);
  ASSERT_EQ(r->store.size(), h.store.size());
  for (size_t i = 0; i < h.store.size(); ++i) {
    EXPECT_EQ(r->store[i].key, h.store[i].key);
    EXPECT_EQ(r->store[i].isInt, h.store[i].isInt);
    EXPECT_EQ(r->store[i].intValue, h.store[i].intValue);
    EXPECT_EQ(r->store[i].stringValue, h.store[i].stringValue);
  }
  // The size must be right before the checks index into the vector, so this one stops the test.
  ASSERT_EQ(r->frames.size(), 3u);
  // Frame times are the exact doubles, the repeated one written as a bare "f".
  EXPECT_EQ(r->frames[0].dt, dt);
  EXPECT_EQ(r->frames[1].dt, dt);
  EXPECT_EQ(r->frames[2].dt, odd);
  ASSERT_EQ(r->frames[0].events.size(), 3u);
  EXPECT_EQ(r->frames[0].events[0].text, "Close Shop");
  EXPECT_EQ(r->frames[0].events[1].id, 800);
  EXPECT_EQ(r->frames[0].events[1].x, 600.f);
  EXPECT_EQ(r->frames[0].events[2].word, "down");
  EXPECT_EQ(r->frames[0].events[2].x, 270.25f);
  EXPECT_EQ(r->frames[0].events[2].y, 0.1f);
  ASSERT_EQ(r->frames[1].events.size(), 2u);
  EXPECT_EQ(r->frames[1].events[0].text, "LeftArrow");
  EXPECT_EQ(r->frames[1].events[1].x, 1.f / 3.f);
  EXPECT_TRUE(r->frames[2].events.empty());
  ASSERT_EQ(r->hashes.size(), 1u);
  // Hash and end lines count frames from 1 while the vector starts at 0, so frame 3 is frames[2].
  EXPECT_EQ(r->hashes[0].frame, 3u);
  EXPECT_EQ(r->hashes[0].hash, 0x0123456789abcdefull);
  ASSERT_EQ(r->trailing.size(), 1u);
  EXPECT_EQ(r->trailing[0].kind, Kind::Review);
  EXPECT_EQ(r->finalHash, ~0ull);
  EXPECT_FALSE(r->crashed);
}

// The crash line takes the place of the end line, so there is no final hash. The tap stands after
// the only frame line, and with no later frame to own it, it goes to trailing.
TEST(RecordingText, ACrashRecordingEndsWithItsCrashLine) {
  std::string error;
  auto r = ParseRecording(Header() + "f 0.01\ntap Boom\ncrash\n", error);
  ASSERT_TRUE(r) << error;
  EXPECT_TRUE(r->crashed);
  EXPECT_FALSE(r->finalHash);
  EXPECT_EQ(r->frames.size(), 1u);
  EXPECT_EQ(r->trailing.size(), 1u);  // the tap the session failed in
}

TEST(RecordingText, DamagedRecordingsAreRefusedWithTheLineAndTheReason) {
  const std::string h = Header();
  const int body = 11;  // the first line after the header
  // A proper ending for a recording of one frame. A case that carries it can't be refused for
  // being cut off, so its own fault has to be the one reported.
  const std::string end = "end 1 0000000000000000\n";
  struct Case {
    const char* what;
    std::string text;
    // Counted from 1 over the whole text. A recording that breaks off is reported at its last
    // line: the header cut off after three lines gives 3, and two body lines after the header give
    // body + 1, which is 12.
    int line;
    const char* reason;
  } cases[] = {
      {"empty", "", 1, "not a recording"},
      {"another file", "{\"objects\": []}\n", 1, "not a recording"},
      {"a later version", "noctel-recording 2\nscene Lvl1\nframes\n" + end, 1, "version 2"},
      {"no scene", "noctel-recording 1\nseed 3\nframes\n" + end, 3, "names no scene"},
      {"a header cut off", "noctel-recording 1\nscene Lvl1\nseed 3\n", 3, "cut off in the header"},
      {"an unknown header line", "noctel-recording 1\ncolour red\n", 2, "unknown header line"},
      {"a bad seed", "noctel-recording 1\nseed -1\n", 2, "seed takes"},
      {"a bad store line", "noctel-recording 1\nstore int k 99999999999\n", 2, "32-bit"},
      {"a bad escape", "noctel-recording 1\nstore string k %G1\n", 2, "escaped"},
      {"cut off in the body", h + "f 0.01\nf\n", body + 1, "cut off after frame 2"},
      {"an unknown event", h + "f 0.01\nwiggle 3\n" + end, body + 1, "unknown event \"wiggle\""},
      {"a touch with no position", h + "touch down 0 1\nf 0.01\n" + end, body, "touch takes"},
      {"a touch at nan", h + "touch down 0 nan 1\nf 0.01\n" + end, body, "finite"},
      {"a first frame without its time", h + "f\n" + end, body, "needs its time"},
      {"a frame time too long", h + "f 2\n" + end, body, "from 0 to 1"},
      {"a hash of a frame not played", h + "f 0.01\nh 2 0000000000000000\n", body + 1,
       "names frame 2 after frame 1"},
      {"a short hash", h + "f 0.01\nh 1 00ff\n", body + 1, "16 hexadecimal"},
      {"an end that miscounts", h + "f 0.01\nend 3 0000000000000000\n", body + 1, "names frame 3"},
      {"a line after the end", h + "f 0.01\n" + end + "f\n", body + 2, "after the recording's end"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(ParseRecording(c.text, error));
    // rfind with position 0 can only match at the very start, so the message must begin with the
    // line number, not merely contain it.
    EXPECT_EQ(error.rfind("line " + std::to_string(c.line) + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.reason), std::string::npos) << error;
  }
}

TEST(RecordingText, WordsEscapeOnlyWhatWouldSplitOrMisreadThem) {
  // A lone percent sign stands for the empty word, which would otherwise vanish between two
  // spaces. Bytes outside ASCII are escaped one by one, so the two bytes of one accented letter
  // become %C3%A9.
  const struct {
    std::string text, word;
  } cases[] = {{"CloseShop", "CloseShop"},
               {"Close Shop", "Close%20Shop"},
               {"100%", "100%25"},
               {"#tag", "%23tag"},
               {"", "%"},
               {std::string("\0\xc3\xa9", 3), "%00%C3%A9"}};
  for (auto& c : cases) {
    EXPECT_EQ(EscapeWord(c.text), c.word);
    EXPECT_EQ(UnescapeWord(c.word), c.text);
  }
  // An escape needs two hexadecimal digits: "%4" has one and "%zz" has none. The lone percent sign
  // counts only as the whole word, so "a%" is refused as well.
  for (const char* bad : {"%4", "a%", "%zz", "%%"}) EXPECT_FALSE(UnescapeWord(bad)) << bad;
}

// The hash walks the fields itself instead of building the dump: it must change with every part
// of the state that the dump (the plain reference) shows, and come back when the part does.
TEST(StateHash, ChangesWithEveryPartOfTheStateAsTheDumpsHashDoes) {
  testing_support::TestWorld t;
  ASSERT_TRUE(t.Load(R"({"objects": [
    {"id": "cam", "name": "Main Camera", "tag": "MainCamera", "components": [{"type": "Camera"}]},
    {"id": "ui", "name": "UI", "components": [{"type": "Canvas"}]},
    {"name": "Title", "parent": "ui", "components": [{"type": "RectTransform"},
      {"type": "Text", "fields": {"text": "Noctel"}}]}
  ]})"));
  t.Step();
  GameObject* cam = nullptr;
  GameObject* title = nullptr;
  // A slot in the list may be empty, so the pointer is tested before the name. The world keeps
  // ownership; cam and title only borrow.
  for (auto& o : t.world.objects()) {
    if (o && o->name == "Main Camera") cam = o.get();
    if (o && o->name == "Title") title = o.get();
  }
  ASSERT_TRUE(cam && title);
  Text* text = title->GetComponent<Text>();
  ASSERT_TRUE(text);
  // Each undo must restore exactly the value from before its apply, because all cases share one
  // world and one pair of starting hashes. The parent case finds the UI object as objects()[1],
  // its place in the JSON above, so adding an object ahead of it would break that undo. The stored
  // value goes through PlayerPrefs, which makes the store part of the hashed state too.
  struct Change {
    const char* what;
    std::function<void()> apply, undo;
  } changes[] = {
      {"a position",
       [&] {
         // A very small move, which must still change both hashes.
         cam->transform.SetPosition({0, 1e-4f, 0});
       },
       [&] {
         cam->transform.SetPosition({0, 0, 0});
       }},
      {"a rotation", [&] { cam->transform.SetRotation(90); },
       [&] { cam->transform.SetRotation(0); }},
      {"a name", [&] { cam->name = "Camera"; }, [&] { cam->name = "Main Camera"; }},
      {"a tag", [&] { cam->tag = "Untagged"; }, [&] { cam->tag = "MainCamera"; }},
      {"an active flag", [&] { title->SetActive(false); }, [&] { title->SetActive(true); }},
      {"a component switched off", [&] { text->SetEnabled(false); },
       [&] { text->SetEnabled(true); }},
      {"a field", [&] { text->text = "Noctal"; }, [&] { text->text = "Noctel"; }},
      {"a parent", [&] { title->transform.SetParent(nullptr); },
       [&] { title->transform.SetParent(&t.world.objects()[1]->transform); }},
      {"a stored value", [] { PlayerPrefs::SetInt("souls", 1); },
       [] { PlayerPrefs::DeleteKey("souls"); }},
  };
  // The two hashes are never compared with each other, only with their own starting values, so
  // they needn't agree on a number.
  const uint64_t fast = StateHash(t.world), plain = StateHashOfDump(t.world);
  for (const Change& c : changes) {
    SCOPED_TRACE(c.what);
    c.apply();
    // Checked first to show that the change is visible in the dump at all; only then does the next
    // line say something about the direct hash.
    EXPECT_NE(StateHashOfDump(t.world), plain);
    EXPECT_NE(StateHash(t.world), fast);
    c.undo();
    // Returning to the starting value shows that the hash depends on the present state and not on
    // the changes made on the way.
    EXPECT_EQ(StateHashOfDump(t.world), plain);
    EXPECT_EQ(StateHash(t.world), fast);
  }
}

}  // namespace
}  // namespace noctel
