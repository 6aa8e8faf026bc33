/*
 * Start measures the screen and the panel, records both in the fields, and moves the panel only
 * below kTallRatio. ForceAdapt reuses the currentYpos found there; on the other paths it stays 0,
 * so ForceAdapt then puts the panel at (0, 0).
 */
#include "ui/RatioAdapter.h"

#include <fmt/format.h>

#include "platform/Log.h"
#include "platform/render/Screen.h"

namespace noctel {

NOCTEL_REGISTER(RatioAdapter)

void RatioAdapter::Start() {
  cameraWidth = static_cast<float>(Screen::width());
  cameraHeight = static_cast<float>(Screen::height());
  if (cameraHeight <= 0) return;  // no screen to measure: leave the panel as designed
  cameraRatio = cameraWidth / cameraHeight;
  if (!topPanel) return;
  const Vec2 sizeDelta = topPanel->sizeDelta();
  RectTranTop = sizeDelta.x;
  RectTranBottom = sizeDelta.y;
  const Vec2 offMin = topPanel->offsetMin(), offMax = topPanel->offsetMax();
  offSetMinX = offMin.x;
  offSetMinY = offMin.y;
  offSetMaxX = offMax.x;
  offSetMaxY = offMax.y;
  bottom = offSetMinY;
  top = -offSetMaxY;
  // A 1080 x 1920 screen gives 0.5625 and is left alone; 1080 x 2340 gives about 0.46 and is
  // adapted.
  if (cameraRatio >= kTallRatio) return;
  ratioIsAdapt = true;
  if (Add) {
    topPanel->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, RectTranTop,
                                            RectTranBottom + PosYtoAdd);
    topPanel->SetAnchoredPosition({0, 0});
    return;
  }
  valueToApplyX = offMax.x;
  // With offMax.y at -10 and PosYtoAdd at 40, the top offset becomes -50.
  valueToApplyY = offMax.y - PosYtoAdd;
  topPanel->SetOffsetMax({valueToApplyX, valueToApplyY});
  currentYpos = topPanel->anchoredPosition().y;
  Debug::Log(fmt::format("RatioAdapter {}", currentYpos));
}

void RatioAdapter::ForceAdapt() {
  if (topPanel) topPanel->SetAnchoredPosition({0, currentYpos});
}

}  // namespace noctel
