#pragma once
// The star rating asked after a won level, and the store's review invited when the rating is
// high. The dialog has a star page and a review-invitation page; the exit door opens it, its
// buttons do the rest. Each star button chooses its rating (wired here at start: the buttons
// need no click list of their own).
#include <memory>
#include <optional>
#include <vector>

#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/render/Sprite.h"
#include "platform/services/ReviewFlow.h"
#include "platform/ui/Button.h"
#include "ui/RatingDialog.h"

namespace noctel {

class GoogReview : public Component, public RatingDialog {
  NOCTEL_COMPONENT(GoogReview)
 public:
  static constexpr const char* kRateCompleteKey = "rateComplete";

  Ref<GameObject> Container;            // the whole dialog
  std::vector<Ref<Button>> starButton;  // first to last
  AssetRef<Sprite> goodStar;
  AssetRef<Sprite> badStar;
  Ref<GameObject> BG1;  // the star page
  Ref<GameObject> BG2;  // the review-invitation page
  int starRate = 0;

  bool DialogOpen() const override { return Container && Container->activeInHierarchy(); }

  // Opens the dialog; with a rating chosen, submits it.
  void AskReview();
  // Chooses the rating of the star `buttonStar`.
  void starPos(Button& buttonStar);
  void AskToReview();
  void NotNow();
  void closeReview();

  void Start() override;

  static void Reflect(TypeBuilder<GoogReview>& t) {
    t.Field("Container", &GoogReview::Container)
        .Field("starButton", &GoogReview::starButton)
        .Field("goodStar", &GoogReview::goodStar)
        .Field("badStar", &GoogReview::badStar)
        .Field("BG1", &GoogReview::BG1)
        .Field("BG2", &GoogReview::BG2)
        .Field("starRate", &GoogReview::starRate)
        .Op("AskReview", &GoogReview::AskReview)
        .Op("AskToReview", &GoogReview::AskToReview)
        .Op("NotNow", &GoogReview::NotNow)
        .Op("closeReview", &GoogReview::closeReview);
  }

 private:
  Routine RequestReview();
  std::shared_ptr<ReviewManager> reviewManager_;
  std::optional<ReviewInfo> playReviewInfo_;
};

}  // namespace noctel
