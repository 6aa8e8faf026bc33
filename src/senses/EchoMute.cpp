#include "senses/EchoMute.h"

namespace noctel {

NOCTEL_REGISTER(EchoMute)

void EchoMute::Start() {
  sonar = FindObjectOfType<Sonar>();
  buttonImage = GetComponent<Image>();
}

void EchoMute::MuteSonar() {
  if (!sonar) return;  // a level without a sonar has nothing to mute
  sonar->useEcholocation = !sonar->useEcholocation;
  if (buttonImage) buttonImage->sprite = sonar->useEcholocation ? echoOn : echoOff;
}

}  // namespace noctel
