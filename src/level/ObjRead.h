#pragma once
// A parchment lying in a level: while the player is in range its read button shows, and reading
// opens the level's parchment panel on this parchment's text.
#include <string>

#include "platform/Reflection.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider2D.h"

namespace noctel {

class ObjRead : public Component {
  NOCTEL_COMPONENT(ObjRead)
 public:
  Ref<GameObject> openActionPanel;
  std::string letterId;  // localisation key of the text
  float radius = 1;
  std::string saviorLayer;
  Ref<Collider2D> playerOnRange;
  Ref<AudioSource> audioSource;
  bool parchmentOpened = false;

  // The LetterId property.
  void SetLetterId(std::string letterId_i) { letterId = std::move(letterId_i); }

  // The range test: shows the read panel while the player is near.
  bool PlayerOnRange();
  void OpenParchment();

  void Update() override;

  static void Reflect(TypeBuilder<ObjRead>& t) {
    t.Field("openActionPanel", &ObjRead::openActionPanel)
        .Field("letterId", &ObjRead::letterId)
        .Field("radius", &ObjRead::radius)
        .Field("saviorLayer", &ObjRead::saviorLayer)
        .Field("playerOnRange", &ObjRead::playerOnRange)
        .Field("audioSource", &ObjRead::audioSource)
        .Field("parchmentOpened", &ObjRead::parchmentOpened)
        .Op("OpenParchment", &ObjRead::OpenParchment)
        .Op("LetterId", &ObjRead::SetLetterId);
  }
};

}  // namespace noctel
