#pragma once
// The echo mute button: switches the sonar's echolocation on and off and shows which.
#include "platform/Reflection.h"
#include "platform/render/Sprite.h"
#include "platform/ui/Image.h"
#include "senses/Sonar.h"

namespace noctel {

class EchoMute : public Component {
  NOCTEL_COMPONENT(EchoMute)
 public:
  AssetRef<Sprite> echoOn;
  AssetRef<Sprite> echoOff;
  Ref<Sonar> sonar;
  Ref<Image> buttonImage;

  void Start() override;
  void MuteSonar();

  static void Reflect(TypeBuilder<EchoMute>& t) {
    t.Field("echoOn", &EchoMute::echoOn)
        .Field("echoOff", &EchoMute::echoOff)
        .Field("sonar", &EchoMute::sonar)
        .Field("buttonImage", &EchoMute::buttonImage)
        .Op("MuteSonar", &EchoMute::MuteSonar);
  }
};

}  // namespace noctel
