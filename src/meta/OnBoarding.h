#pragma once
// Analytics of arrival: first opening, returning sessions and the time between them, story and
// tutorial steps.
#include <string>

#include "platform/DateTime.h"
#include "platform/Reflection.h"

namespace noctel {

class OnBoarding : public Component {
  NOCTEL_COMPONENT(OnBoarding)
 public:
  static Ref<OnBoarding> onBoarding;

  DateTime currentDateTime;  // set by the first-open and fidelity events
  DateTime lastConnectDate;  // the connection the between-sessions event measures from
  float daysBetween = 0;

  void EventFirstOpen_AnalyticsFB();
  void Event_PlayerFidelity(int connectNumb_i);
  void Event_GetTimeBetweenGameSession(int connectNumb_i);
  void EventStepStory_AnalyticsFB(const std::string& sceneName_i, const std::string& stepName_i,
                                  const std::string& startEnd_i);

  void Awake() override;

  static void Reflect(TypeBuilder<OnBoarding>& t) {
    t.Field("daysBetween", &OnBoarding::daysBetween);
  }

 private:
  // The date stored by the previous session, taken by the fidelity event before it stores its own.
  std::string previousConnectDate_;
};

}  // namespace noctel
