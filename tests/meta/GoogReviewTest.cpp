// The rating dialog: the stars, the submitted rating and its event, the invitation page and the
// store's review flow in its two steps.
#include <gtest/gtest.h>

#include "meta/GoogReview.h"
#include "platform/PlayerPrefs.h"
#include "platform/services/Analytics.h"
#include "platform/services/ReviewFlow.h"
#include "platform/ui/Image.h"
#include "support/TestWorld.h"

namespace noctel {
namespace {

using testing_support::TestWorld;

// Builds a rating dialog from a JSON scene and drives it from tapping stars to the store's review.
// A tap sets starRate and the star pictures; AskReview then opens the dialog if no star is chosen,
// or sends the rating and either closes the dialog or turns to the invitation page. From there
// NotNow closes it, and AskToReview starts a flow in which the test plays the store by answering
// each step. The scene starts with the dialog and the invitation inactive, and holds one stray
// button that is not in the star list.
const char* kDialog = R"({"objects": [
  {"id": "managers", "name": "Managers", "components": [{"type": "GoogleServices"}]},
  {"id": "ui", "name": "UI", "components": [{"type": "Canvas"}]},
  {"id": "review", "name": "Review", "parent": "ui",
   "components": [{"type": "GoogReview", "fields": {"Container": "dialog", "starButton": ["s1", "s2", "s3", "s4", "s5"],
                                                    "goodStar": "star_full", "badStar": "star_empty", "BG1": "stars", "BG2": "invite"}}]},
  {"id": "dialog", "name": "RatingDialog", "parent": "review", "active": false, "components": [{"type": "RectTransform"}]},
  {"id": "stars", "name": "StarPage", "parent": "dialog", "components": [{"type": "RectTransform"}]},
  {"id": "s1", "name": "Star1", "parent": "stars", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "star_empty"}}, {"type": "Button"}]},
  {"id": "s2", "name": "Star2", "parent": "stars", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "star_empty"}}, {"type": "Button"}]},
  {"id": "s3", "name": "Star3", "parent": "stars", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "star_empty"}}, {"type": "Button"}]},
  {"id": "s4", "name": "Star4", "parent": "stars", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "star_empty"}}, {"type": "Button"}]},
  {"id": "s5", "name": "Star5", "parent": "stars", "components": [{"type": "RectTransform"}, {"type": "Image", "fields": {"sprite": "star_empty"}}, {"type": "Button"}]},
  {"id": "stray", "name": "Stray", "parent": "stars", "components": [{"type": "RectTransform"}, {"type": "Button"}]},
  {"id": "invite", "name": "InvitePage", "parent": "dialog", "active": false, "components": [{"type": "RectTransform"}]}
]})";

// ReviewFlow keeps its state outside the world, so it is reset both before the scene loads and
// when the test ends. The step after loading lets the components start before the review is looked
// up.
struct Dialog {
  Dialog() {
    ReviewFlow::Reset();
    PlayerPrefs::SetString("playerId", "abc");
    EXPECT_TRUE(t.Load(kDialog));
    t.Step();
    review = FindObjectOfType<GoogReview>();
  }
  ~Dialog() { ReviewFlow::Reset(); }
  // Walks all the world's objects because the dialog and the invitation page start inactive and
  // must be found as well. Empty entries are skipped, and an unknown name gives null, which the
  // callers do not check.
  GameObject* Any(const char* name) {
    for (auto& go : t.world.objects())
      if (go && go->name == name) return go.get();
    return nullptr;
  }
  bool Open() { return Any("RatingDialog")->activeSelf(); }
  // The stars shown lit, as a row: "**---".
  std::string Stars() {
    std::string out;
    for (const char* name : {"Star1", "Star2", "Star3", "Star4", "Star5"})
      out += Any(name)->GetComponent<Image>()->sprite.name == "star_full" ? '*' : '-';
    return out;
  }
  // Opens the dialog directly, without the review component, so after a tap an open dialog proves
  // nothing until AskReview has run.
  void Tap(const char* star) {
    Any("RatingDialog")->SetActive(true);  // stars are tapped on the open dialog
    Any(star)->GetComponent<Button>()->Press();
  }
  // Keeps only the rating events, in sending order, so other events in the log do not disturb the
  // counts.
  std::vector<AnalyticsEvent> Ratings() {
    std::vector<AnalyticsEvent> out;
    for (auto& e : Analytics::ReadLog())
      if (e.name == "AppRating") out.push_back(e);
    return out;
  }
  TestWorld t;
  GoogReview* review = nullptr;
};

TEST(GoogReview, AskedWithNoStarChosenTheDialogOpensAndNothingIsSent) {
  Dialog d;
  // No star has been tapped, so the call only shows the star page and there is no rating to send.
  d.review->AskReview();
  EXPECT_TRUE(d.Open());
  EXPECT_TRUE(d.Any("StarPage")->activeSelf());
  EXPECT_TRUE(d.t.Logged("Called by the button WIN to ask review"));
  EXPECT_TRUE(d.Ratings().empty());
}

TEST(GoogReview, ATappedStarLightsItAndTheStarsBeforeIt) {
  Dialog d;
  // The order goes down from 3 to 1 and up to 5, so stars must also go out when a lower rating is
  // chosen. The first element names the tuple type, and the braces after it are converted to that.
  for (auto [star, rate, shown] :
       {std::tuple{"Star3", 3, "***--"}, {"Star1", 1, "*----"}, {"Star5", 5, "*****"}}) {
    d.Tap(star);
    EXPECT_EQ(d.review->starRate, rate);
    EXPECT_EQ(d.Stars(), shown);
  }
  // A button that is not one of the stars puts every star out and keeps the rating.
  d.review->starPos(*d.Any("Stray")->GetComponent<Button>());
  // The rating of 5 from the last tap remains although no star is lit.
  EXPECT_EQ(d.Stars(), "-----");
  EXPECT_EQ(d.review->starRate, 5);
}

// What confirming a rating does: a low one closes the dialog, a high one invites a review.
TEST(GoogReview, ConfirmingSendsTheRatingAndClosesOrInvites) {
  // The line runs between 3 and 4: three stars close the dialog, four invite a review. The rating
  // is sent in both cases.
  for (auto [star, value, invited] : {std::tuple{"Star3", "abc_3-star", false},
                                      {"Star4", "abc_4-star", true},
                                      {"Star5", "abc_5-star", true},
                                      {"Star1", "abc_1-star", false}}) {
    SCOPED_TRACE(star);
    // A new dialog for each star, so exactly one rating is expected in its log.
    Dialog d;
    d.Tap(star);
    d.review->AskReview();
    EXPECT_EQ(d.Open(), invited);
    // activeSelf ignores the parent, so after a low rating the star page still counts as active
    // inside the closed dialog. Only an invitation switches it off.
    EXPECT_EQ(d.Any("StarPage")->activeSelf(), !invited);
    EXPECT_EQ(d.Any("InvitePage")->activeSelf(), invited);
    // Asserted because the lines below read the first entry.
    ASSERT_EQ(d.Ratings().size(), 1u);
    EXPECT_EQ(d.Ratings()[0].paramName, "starsRating");
    EXPECT_EQ(d.Ratings()[0].value, value);
  }
}

TEST(GoogReview, NotNowClosesTheInvitation) {
  Dialog d;
  d.Tap("Star5");
  d.review->AskReview();
  d.review->NotNow();
  EXPECT_FALSE(d.Open());
  // Declining leaves the mark unset; accepting is what stores 1.
  EXPECT_EQ(PlayerPrefs::GetInt("rateComplete"), 0);
}

// Accepting stores "rateComplete" at once; the dialog closes only when both steps succeed.
TEST(GoogReview, AcceptingStartsTheStoresReviewInTwoSteps) {
  // Each answer is the store's reply to one step of the flow. A single false ends it at the first
  // step, so that case has no second answer; the other two reach the second step and differ only
  // there.
  struct Case {
    std::vector<bool> answers;
    bool closed;
  };
  for (const Case& c :
       {Case{{true, true}, true}, Case{{false}, false}, Case{{true, false}, false}}) {
    SCOPED_TRACE(c.answers.size());
    Dialog d;
    d.Tap("Star5");
    d.review->AskReview();
    d.review->AskToReview();
    // Checked before any answer is given, so the mark cannot depend on how the store replies.
    EXPECT_EQ(PlayerPrefs::GetInt("rateComplete"), 1);
    EXPECT_TRUE(d.t.Logged("Review"));
    for (bool ok : c.answers) {
      // The flow needs a frame to reach its next request and frames after the answer to act on it,
      // so the steps stand on both sides of Answer.
      d.t.Step();
      // On the second round this also shows that a successful first step leads to another request.
      ASSERT_TRUE(ReviewFlow::Waiting());
      ReviewFlow::Answer(ok);
      d.t.Step(2);
    }
    // No request may be left open, including after a refusal at the first step.
    EXPECT_FALSE(ReviewFlow::Waiting());
    // A refusal at either step leaves the dialog open.
    EXPECT_EQ(d.Open(), !c.closed);
    // A failed flow does not take the mark back.
    EXPECT_EQ(PlayerPrefs::GetInt("rateComplete"), 1);
  }
}

}  // namespace
}  // namespace noctel
