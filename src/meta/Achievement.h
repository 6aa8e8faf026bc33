#pragma once
// Gameplay announces achievements here without knowing who shows them: two static events, each
// a list of handlers called in the order they subscribed.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "meta/QuestName.h"

namespace noctel {

template <class... Args>
class StaticEvent {
 public:
  using Handler = std::function<void(Args...)>;
  using Token = uint64_t;

  // The token unsubscribes this handler alone.
  Token Subscribe(Handler handler) {
    auto entry = std::make_shared<Entry>(Entry{next_, std::move(handler), true});
    handlers_.push_back(entry);
    return next_++;
  }
  void Unsubscribe(Token token) {
    for (auto it = handlers_.begin(); it != handlers_.end(); ++it)
      if ((*it)->token == token) {
        (*it)->subscribed = false;
        handlers_.erase(it);
        return;
      }
  }
  bool HasSubscribers() const { return !handlers_.empty(); }
  size_t SubscriberCount() const { return handlers_.size(); }

  // Calls the handlers subscribed when the raise began; one that leaves during it is not called.
  void Invoke(Args... args) const {
    const auto snapshot = handlers_;
    for (const auto& entry : snapshot)
      if (entry->subscribed) entry->handler(args...);
  }

 private:
  struct Entry {
    Token token;
    Handler handler;
    bool subscribed;
  };
  std::vector<std::shared_ptr<Entry>> handlers_;
  Token next_ = 1;
};

class Achievement {
 public:
  Achievement() = delete;

  static StaticEvent<QuestName, int32_t> OnEventIncrement;
  static StaticEvent<QuestName> OnEventUnlockAchievement;

  static void UnlockNoctelAchievement(QuestName achievement_id_i);
  static void IncrementNoctelStepsAchievement(QuestName achievement_id_i, int stepToIncrement);
};

}  // namespace noctel
