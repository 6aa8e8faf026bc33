#pragma once
// The process-wide state of one run. The facades the game reaches from anywhere (log, store,
// clock, random numbers, application facts, project settings, the outside services, the
// localised texts, the screen, ...) keep their state in statics; a Services object owns that
// state for its life. The game and each test world make one; when it goes, every piece is back
// at its start state, so no run sees what an earlier one left. What is set before it is made (a
// test's screen size) is kept for its run.
namespace noctel {

class Services {
 public:
  Services();
  ~Services();
  Services(const Services&) = delete;
  Services& operator=(const Services&) = delete;

  // Whether a services object is alive.
  static bool active();

  // How one piece of process-wide state returns to its start state. Each registers once, from
  // its own source file: `const bool registered = Services::Register(&Debug::Reset);`.
  using Reset = void (*)();
  static bool Register(Reset reset);

  // Every registered piece back to its start state, in the order of registration.
  static void ResetAll();
};

}  // namespace noctel
