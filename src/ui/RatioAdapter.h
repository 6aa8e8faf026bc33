#pragma once
// Adapts one panel (usually the top bar) to tall, narrow screens: below a width-to-height ratio
// of 0.56 it either enlarges the panel downward (Add) or pulls its top edge down, by PosYtoAdd
// UI units. ForceAdapt puts a panel shown again with the moving way back at its adapted height.
#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

class RatioAdapter : public Component {
  NOCTEL_COMPONENT(RatioAdapter)
 public:
  static constexpr float kTallRatio = 0.56f;

  Ref<RectTransform> topPanel;
  bool Add = false;
  float PosYtoAdd = 0;
  // Filled at start, kept for inspection.
  float offSetMinX = 0, offSetMaxX = 0, offSetMinY = 0, offSetMaxY = 0;
  float top = 0, bottom = 0;
  bool ratioIsAdapt = false;
  float cameraWidth = 0, cameraHeight = 0, cameraRatio = 0;
  float RectTranTop = 0, RectTranBottom = 0;
  float valueToApplyX = 0, valueToApplyY = 0;
  float currentYpos = 0;

  void Start() override;
  void ForceAdapt();

  static void Reflect(TypeBuilder<RatioAdapter>& t) {
    t.Field("topPanel", &RatioAdapter::topPanel)
        .Field("Add", &RatioAdapter::Add)
        .Field("PosYtoAdd", &RatioAdapter::PosYtoAdd)
        .Field("offSetMinX", &RatioAdapter::offSetMinX)
        .Field("offSetMaxX", &RatioAdapter::offSetMaxX)
        .Field("offSetMinY", &RatioAdapter::offSetMinY)
        .Field("offSetMaxY", &RatioAdapter::offSetMaxY)
        .Field("top", &RatioAdapter::top)
        .Field("bottom", &RatioAdapter::bottom)
        .Field("ratioIsAdapt", &RatioAdapter::ratioIsAdapt)
        .Field("cameraWidth", &RatioAdapter::cameraWidth)
        .Field("cameraHeight", &RatioAdapter::cameraHeight)
        .Field("cameraRatio", &RatioAdapter::cameraRatio)
        .Field("RectTranTop", &RatioAdapter::RectTranTop)
        .Field("RectTranBottom", &RatioAdapter::RectTranBottom)
        .Field("valueToApplyX", &RatioAdapter::valueToApplyX)
        .Field("valueToApplyY", &RatioAdapter::valueToApplyY)
        .Field("currentYpos", &RatioAdapter::currentYpos)
        .Op("ForceAdapt", &RatioAdapter::ForceAdapt);
  }
};

}  // namespace noctel
