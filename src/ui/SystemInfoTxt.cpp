#include "ui/SystemInfoTxt.h"

#include <algorithm>
#include <cmath>

#include "platform/Log.h"
#include "platform/World.h"
#include "platform/ui/RectTransform.h"
#include "ui/Speech.h"

namespace noctel {

NOCTEL_REGISTER(SystemInfoTxt)

void SystemInfoTxt::Start() {
  if (auto* own = GetComponent<Text>()) own->text.clear();
}

void SystemInfoTxt::OnDisable() {
  // Hiding the status text ends the lines' routines; without this they would come back frozen
  // halfway up when it is shown again. (Only switching the component off keeps them rising.)
  if (gameObject().destroying() || gameObject().activeInHierarchy()) return;
  for (const Ref<GameObject>& line : rising_)
    if (line) Destroy(line.get());
  rising_.clear();
}

void SystemInfoTxt::UpdateText(const std::string& txtToDisplay_i) {
  const Prefab* prefab = textToDisplayPrefab.get();
  if (!prefab) {
    Debug::LogError("SystemInfoTxt: no message line prefab for \"" + txtToDisplay_i + "\"");
    return;
  }
  GameObject* line = Instantiate(prefab, transform().position(), 0, &transform());
  if (!line) return;
  newSysInfo = line;
  line->transform.localScale = {1, 1};
  Text* text = line->GetComponent<Text>();
  if (!text) text = line->GetComponentInChildren<Text>(true);
  textToDisplay = text;
  if (text) text->text = txtToDisplay_i;
  Speech::SpeakShown(txtToDisplay_i);
  Vec2 startPos{0, 0};
  std::erase_if(rising_, [](const Ref<GameObject>& l) { return !l; });
  if (auto* rt = line->GetComponent<RectTransform>()) {
    rt->Sync();
    startPos = FreeStart(rt->anchoredPosition(), rt->sizeDelta().y);
    rt->SetAnchoredPosition(startPos);
  }
  rising_.push_back(line);
  StartCoroutine(SlowShade(startPos, line));
}

// Messages sent close together (a delivery's checkpoint and its count) would be written on one
// spot: a new line starts under the lines that have not yet risen clear of it.
Vec2 SystemInfoTxt::FreeStart(Vec2 start, float lineHeight) {
  if (lineHeight <= 0) return start;
  for (bool clash = true; clash;) {
    clash = false;
    for (const Ref<GameObject>& other : rising_) {
      auto* rt = other ? other->GetComponent<RectTransform>() : nullptr;
      if (!rt || std::abs(rt->anchoredPosition().y - start.y) >= lineHeight) continue;
      start.y -= lineHeight;
      clash = true;
      break;
    }
  }
  return start;
}

Routine SystemInfoTxt::SlowShade(Vec2 startPos, Ref<GameObject> sysInfo) {
  const Vec2 end = startPos + Vec2{0, kRise};
  co_await Over(kDuration, [&](float f) {
    if (!sysInfo) return false;  // removed by someone else
    if (auto* rt = sysInfo->GetComponent<RectTransform>())
      rt->SetAnchoredPosition(startPos + (end - startPos) * f);
    return true;
  });
  if (sysInfo) Destroy(sysInfo.get());
}

}  // namespace noctel
