#pragma once
// What the credits need of the rating dialog, so that they wait for it without knowing the
// review prompt's code (GoogReview is one).
namespace noctel {

class RatingDialog {
 public:
  virtual ~RatingDialog() = default;
  virtual bool DialogOpen() const = 0;
};

}  // namespace noctel
