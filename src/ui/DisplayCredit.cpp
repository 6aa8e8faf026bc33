#include "ui/DisplayCredit.h"

namespace noctel {

NOCTEL_REGISTER(DisplayCredit)

void DisplayCredit::Start() { menuNav = GetComponent<MenuNav>(); }

void DisplayCredit::Update() {
  if (creditDisplayed || !doorReveal || !doorReveal->WinStatus()) return;
  creditDisplayed = true;
  if (menuNav) menuNav->OpenPanel();
}

}  // namespace noctel
