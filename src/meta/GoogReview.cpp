/*
 * Runs the rating dialog: a star press stores its rating in starRate, and AskReview reads it to
 * decide whether to open, close or turn the page. AskToReview then runs the store's review flow as
 * a coroutine, which closes the dialog only when both of its steps succeed.
 */
#include "meta/GoogReview.h"

#include "core/PlayerPrefSave.h"
#include "meta/GoogleServices.h"
#include "platform/Log.h"
#include "platform/ui/Image.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(GoogReview)

namespace {

void ShowStar(const Ref<Button>& star, const AssetRef<Sprite>& picture) {
  if (!star) return;
  if (auto* image = star->GetComponent<Image>()) image->sprite = picture;
}

}  // namespace

void GoogReview::Start() {
  Ref<GoogReview> self(this);
  for (const Ref<Button>& star : starButton) {
    if (!star) continue;
    Ref<Button> button = star;
    // The listener tests both references at the press instead of assuming that dialog and star
    // still exist.
    star->onClick.AddListener([self, button] {
      if (self && button) self->starPos(*button);
    });
  }
}

void GoogReview::AskReview() {
  if (Container) {
    Container->SetActive(true);
    Speech::SpeakPanel(*Container);
  }
  Debug::Log("Called by the button WIN to ask review");
  // With no star chosen the call only opens the dialog, and no rating is sent.
  if (starRate < 1) return;
  // Ratings 1 to 3 close the dialog again, 4 and above turn to the invitation; both are sent to
  // analytics.
  if (starRate < 4) {
    if (Container) Container->SetActive(false);
  } else {
    if (BG1) BG1->SetActive(false);
    if (BG2) BG2->SetActive(true);
  }
  if (GoogleServices* services = GoogleServices::googleServices.get())
    services->EventRateApp_AnalyticsFB(starRate);
}

void GoogReview::starPos(Button& buttonStar) {
  // Every star is reset first, so a lower choice also clears those above it: pressing index 2 sets
  // starRate to 3 and lights indices 0 to 2.
  for (const Ref<Button>& star : starButton) ShowStar(star, badStar);
  for (size_t i = 0; i < starButton.size(); ++i) {
    if (starButton[i].get() != &buttonStar) continue;
    starRate = static_cast<int>(i) + 1;
    for (size_t j = 0; j <= i; ++j) ShowStar(starButton[j], goodStar);
    return;
  }
}

void GoogReview::AskToReview() {
  // Saved before the store is asked, so the key stands even if the review flow fails.
  PlayerPrefSave::SaveIntPref(kRateCompleteKey, 1);
  StartCoroutine(RequestReview());
}

void GoogReview::NotNow() {
  if (Container) Container->SetActive(false);
}

void GoogReview::closeReview() {
  if (Container) Container->SetActive(false);
}

Routine GoogReview::RequestReview() {
  Debug::Log("Review");
  reviewManager_ = std::make_shared<ReviewManager>();
  std::shared_ptr<ReviewOperation> request = reviewManager_->RequestReviewFlow();
  // The operation lives in the coroutine's frame, so the reference the lambda takes stays valid
  // across the wait.
  co_await WaitUntil([&] { return request->IsDone(); });
  if (request->Error() != ReviewErrorCode::NoError) co_return;  // the dialog stays open
  playReviewInfo_ = request->GetResult();
  std::shared_ptr<ReviewOperation> launch = reviewManager_->LaunchReviewFlow(*playReviewInfo_);
  co_await WaitUntil([&] { return launch->IsDone(); });
  playReviewInfo_.reset();
  if (launch->Error() == ReviewErrorCode::NoError) closeReview();
}

}  // namespace noctel
