#pragma once
// Short status messages during play: each message is a new line made from textToDisplayPrefab
// under this object, which rises 50 UI units over two seconds and is then destroyed. Several
// lines may be on screen at once.
#include <string>
#include <vector>

#include "platform/GameObject.h"
#include "platform/Object.h"
#include "platform/Reflection.h"
#include "platform/Routine.h"
#include "platform/SceneFile.h"
#include "platform/ui/Text.h"

namespace noctel {

class SystemInfoTxt : public Component {
  NOCTEL_COMPONENT(SystemInfoTxt)
 public:
  static constexpr float kDuration = 2;
  static constexpr float kRise = 50;

  PrefabRef textToDisplayPrefab;
  Ref<Text> textToDisplay;
  Ref<GameObject> newSysInfo;

  void Start() override;
  void OnDisable() override;
  void UpdateText(const std::string& txtToDisplay_i);

  static void Reflect(TypeBuilder<SystemInfoTxt>& t) {
    t.Field("textToDisplayPrefab", &SystemInfoTxt::textToDisplayPrefab)
        .Field("textToDisplay", &SystemInfoTxt::textToDisplay)
        .Field("newSysInfo", &SystemInfoTxt::newSysInfo);
  }

 private:
  Routine SlowShade(Vec2 startPos, Ref<GameObject> sysInfo);
  Vec2 FreeStart(Vec2 start, float lineHeight);
  std::vector<Ref<GameObject>> rising_;
};

}  // namespace noctel
