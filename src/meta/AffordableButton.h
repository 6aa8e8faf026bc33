#pragma once
// A purchase button drawn greyed, and taking no presses, while the souls held are fewer than its
// price. The shop turns such a purchase down without a word; the button shows it beforehand.
#include <string>

#include "platform/EnumNames.h"
#include "platform/Reflection.h"

namespace noctel {

// What the button buys, at the shop's fixed price.
enum class Purchase { checkPoint = 0, beacon = 1 };

class AffordableButton : public Component {
  NOCTEL_COMPONENT(AffordableButton)
 public:
  static constexpr float kFadedLabel = 0.4f;  // the labels' opacity while it cannot be bought

  Purchase purchase = Purchase::checkPoint;

  int Price() const;
  void Update() override;

  static void Reflect(TypeBuilder<AffordableButton>& t) {
    t.Field("purchase", &AffordableButton::purchase);
  }

 private:
  bool checked_ = false;
  std::string seen_;  // the stored balance, still scrambled, when last checked
};

}  // namespace noctel

NOCTEL_ENUM_NAMES(noctel::Purchase, "checkPoint", "beacon")
