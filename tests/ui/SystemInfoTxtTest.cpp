// Rising status lines: each message is its own line, rising 50 UI units over two seconds and
// destroyed the frame after.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "support/ScreenSize.h"
#include "support/TestWorld.h"
#include "ui/SystemInfoTxt.h"

namespace noctel {
namespace {

using testing_support::ScreenSize;
using testing_support::TestWorld;

class Status : public ::testing::Test {
 protected:
  void SetUp() override {
    Prefabs::Register(
        "StatusLine",
        Json::parse(R"({"objects": [{"id": "line", "name": "StatusLine", "components": [
      {"type": "RectTransform", "fields": {"sizeDelta": [900, 80]}},
      {"type": "Text", "fields": {"alignment": "MiddleCenter"}}]}]})"));
    std::string error;
    ASSERT_TRUE(t.Load(R"({"objects": [
      {"id": "canvas", "name": "Canvas", "components": [{"type": "Canvas"}]},
      {"id": "info", "name": "SystemInfo", "parent": "canvas", "components": [
        {"type": "RectTransform", "fields": {"anchoredPosition": [0, 300], "sizeDelta": [900, 80]}},
        {"type": "Text", "fields": {"text": "designer's placeholder"}},
        {"type": "SystemInfoTxt", "fields": {"textToDisplayPrefab": "StatusLine"}}]}
    ]})",
                       &error))
        << error;
    info = GameObject::Find("SystemInfo")->GetComponent<SystemInfoTxt>();
    t.Step();
  }
  std::vector<GameObject*> Lines() {
    std::vector<GameObject*> out;
    for (int i = 0; i < info->transform().childCount(); ++i) {
      GameObject& go = info->transform().GetChild(i)->gameObject();
      if (!go.destroying()) out.push_back(&go);
    }
    return out;
  }
  static float Y(GameObject* line) {
    return line->GetComponent<RectTransform>()->anchoredPosition().y;
  }

  ScreenSize screen{1080, 1920};
  TestWorld t;
  SystemInfoTxt* info = nullptr;
};

TEST_F(Status, StartEmptiesItsOwnText) { EXPECT_EQ(info->GetComponent<Text>()->text, ""); }

// Two lines of one frame are written one under the other, never on one spot.
TEST_F(Status, TwoMessagesOfOneFrameRiseTogetherOneUnderTheOtherAndVanishTogether) {
  info->UpdateText("Checkpoint reached");
  info->UpdateText("+1 beacon");
  std::vector<GameObject*> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]->GetComponent<Text>()->text, "Checkpoint reached");
  EXPECT_EQ(lines[1]->GetComponent<Text>()->text, "+1 beacon");
  EXPECT_EQ(info->textToDisplay.get(), lines[1]->GetComponent<Text>());
  EXPECT_EQ(info->newSysInfo.get(), lines[1]);
  EXPECT_EQ(lines[0]->transform.localScale, (Vec2{1, 1}));
  const float start = 0;  // the line is made at the status text's own place
  EXPECT_FLOAT_EQ(Y(lines[0]) - Y(lines[1]), 80);  // one line's height lower
  t.StepSeconds(1);
  EXPECT_NEAR(Y(lines[0]), start + 25, 1.0f);
  EXPECT_FLOAT_EQ(Y(lines[0]) - Y(lines[1]), 80);
  // The lines keep rising 50 units in all and then go, both in the same frame.
  t.StepSeconds(0.95);
  ASSERT_EQ(Lines().size(), 2u);
  float last = Y(lines[0]);
  while (Lines().size() == 2) {
    last = Y(lines[0]);
    t.Step();
  }
  EXPECT_TRUE(Lines().empty());
  EXPECT_FLOAT_EQ(last, start + 50);
}

// A line sent once the last one has risen clear of the start is written at the start again.
TEST_F(Status, ALineSentAfterTheLastHasRisenClearStartsInItsOwnPlace) {
  info->UpdateText("Checkpoint reached");
  t.StepSeconds(0.5);
  info->UpdateText("Bring the survivors: 1/2");  // 12.5 above the start: still in the way
  std::vector<GameObject*> lines = Lines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_LT(Y(lines[1]), Y(lines[0]) - 79);
  t.StepSeconds(2.1);
  info->UpdateText("+1 beacon");
  ASSERT_EQ(Lines().size(), 1u);
  EXPECT_NEAR(Y(Lines()[0]), 0, 1.0f);
}

TEST_F(Status, ALineLivesTwoSecondsAndOneFrame) {
  t.Step(1, 0.25);
  info->UpdateText("Checkpoint reached");  // the first step counts this frame's time too
  int frames = 0;
  while (!Lines().empty() && frames < 1000) {
    t.Step(1, 0.25);
    ++frames;
  }
  EXPECT_EQ(frames, 8);  // 0.25 at once, then seven more frames reach 2 s; one more destroys it
}

TEST_F(Status, HidingTheStatusTextDropsLinesThatCouldNoLongerRise) {
  info->UpdateText("Checkpoint reached");
  t.StepSeconds(0.5);
  info->gameObject().SetActive(false);
  t.Step();
  info->gameObject().SetActive(true);
  t.Step();
  EXPECT_TRUE(Lines().empty());
  info->UpdateText("again");
  EXPECT_EQ(Lines().size(), 1u);
}

TEST_F(Status, WithoutALineTemplateAMessageIsReportedNotShown) {
  info->textToDisplayPrefab = {};
  info->UpdateText("Checkpoint reached");
  EXPECT_TRUE(Lines().empty());
  EXPECT_TRUE(t.Logged("SystemInfoTxt: no message line prefab for \"Checkpoint reached\""));
}

}  // namespace
}  // namespace noctel
