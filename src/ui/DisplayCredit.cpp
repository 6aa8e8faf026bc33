#include "ui/DisplayCredit.h"

#include "ui/RatingDialog.h"

namespace noctel {

NOCTEL_REGISTER(DisplayCredit)

namespace {

bool RatingOpen() {
  for (const RatingDialog* review : FindObjectsOfType<RatingDialog>())
    if (review->DialogOpen()) return true;
  return false;
}

bool AnyShown(const std::vector<Ref<RectTransform>>& panels) {
  for (const Ref<RectTransform>& panel : panels)
    if (panel && panel->gameObject().activeInHierarchy()) return true;
  return false;
}

}  // namespace

void DisplayCredit::Start() { menuNav = GetComponent<MenuNav>(); }

void DisplayCredit::Update() {
  if (!doorReveal || !doorReveal->WinStatus()) return;
  // After a win the rating dialog, the credits and the win panel take turns, one at a time, in
  // that order: each waits until the one before it is closed.
  const bool rating = RatingOpen();
  if (!creditDisplayed && !rating) {
    creditDisplayed = true;
    if (menuNav) menuNav->OpenPanel();
  }
  const bool credits = creditDisplayed && menuNav && AnyShown(menuNav->panelToOpen);
  GameObject* winPanel = doorReveal->WinPanel();
  const bool winTurn = !rating && !credits;
  if (winPanel && winPanel->activeSelf() != winTurn) winPanel->SetActive(winTurn);
}

}  // namespace noctel
