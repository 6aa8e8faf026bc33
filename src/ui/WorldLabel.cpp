#include "ui/WorldLabel.h"

#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace noctel {

NOCTEL_REGISTER(WorldLabel)

void WorldLabel::Place() {
  auto* rt = GetComponent<RectTransform>();
  Camera* cam = Camera::main();
  if (!rt || !cam || !target) return;
  Vec3 screen = cam->WorldToScreenPoint(target->transform.position() + Vec3{offset.x, offset.y, 0});
  const Canvas* canvas = GetComponentInParent<Canvas>();
  const float s = canvas ? canvas->scaleFactor() : 1.f;
  rt->SetAnchorMin({0, 0});
  rt->SetAnchorMax({0, 0});
  rt->SetAnchoredPosition({screen.x / s, screen.y / s});
}

}  // namespace noctel
