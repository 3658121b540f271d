// A host for tests: key events come from a script on a virtual clock, and every picture the
// console presents is recorded with its moment. Waits cost no real time: a wait moves the
// virtual clock to its deadline or to the next scripted event.
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "host.h"

namespace rt {

// Thrown by endProcess, so that a test sees the end of the program and its status.
struct ProgramEnded {
  int status;
};

// Thrown when the program waits for a key and the script has none left.
struct ScriptRanOut : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class SimulatedHost final : public Host {
 public:
  struct Frame {
    MonoMicros at;
    CellGrid cells;
    CursorState cursor;
  };
  // Something the program did besides presenting, with how many pictures it had presented by then.
  struct Moment {
    MonoMicros at;
    std::size_t framesBefore;
  };

  // The virtual clock starts at 0 s; the time of day at `startOfDay` seconds after midnight.
  explicit SimulatedHost(double startOfDay = 12 * 3600.0);

  static MonoMicros micros(double seconds);

  // The script. Events at the same moment arrive in the order they were added.
  void keyAt(double seconds, std::string keys);        // a key-down that puts `keys` in the buffer
  void typeAt(double seconds, std::string_view text);  // one key-down per character
  // A key-down that types nothing: Shift, Ctrl or Alt alone.
  void modifierAt(double seconds, SilentKey key = SilentKey::shift);
  void breakAt(double seconds);
  // From `seconds` on, the time of day reads `step` seconds later (earlier, for a negative step):
  // the wall clock set anew, as at a change to or from summer time. The monotonic clock goes on.
  void stepWallClockAt(double seconds, double step);
  // Every picture's write and every read of keys from now on is held back by this much: the
  // reading before the call lies that far before the reading straight after it.
  // And every wait ends that much later than its key or deadline came, the program ready to run
  // meanwhile, as the system's count of such time says.
  void holdBackCalls(MonoMicros picture, MonoMicros keys, MonoMicros wakeUps = 0) {
    pictureHeldBack_ = picture;
    keysHeldBack_ = keys;
    wakeUpsHeldBack_ = wakeUps;
  }

  // What was recorded.
  MonoMicros now() const { return now_; }
  const std::vector<Frame>& frames() const { return frames_; }
  // The picture shown at that moment; nullptr before the first one.
  const Frame* frameAt(double seconds) const;
  // How many pictures were presented at exactly that moment.
  std::size_t framesPresentedAt(MonoMicros at) const;
  const Frame& lastFrame() const;
  std::vector<MonoMicros> bells() const;  // when each bell rang
  const std::vector<Moment>& bellMoments() const { return bellMoments_; }
  const std::vector<Moment>& clockReadings() const { return clockReadings_; }
  bool scriptDone() const { return next_ == script_.size(); }

  void present(const CellGrid& cells, const CursorState& cursor) override;
  void ringBell() override;
  void takeInput(std::vector<KeyEvent>& events) override;
  void waitForInput(std::optional<MonoMicros> deadline) override;
  MonoMicros monotonicNow() override;
  std::optional<MonoMicros> pictureCallStartedAt() const override {
    return now_ - pictureHeldBack_;
  }
  std::optional<MonoMicros> inputCallStartedAt() const override { return now_ - keysHeldBack_; }
  std::optional<MonoMicros> waitedForProcessor() override { return waitedForProcessor_; }
  TimeOfDay timeOfDay() override;
  [[noreturn]] void endProcess(int status) override;

 private:
  struct Scripted {
    MonoMicros at;
    KeyEvent event;
  };

  void add(MonoMicros at, KeyEvent event);

  std::vector<Scripted> script_;
  std::size_t next_ = 0;
  MonoMicros now_ = 0;
  MonoMicros startOfDay_;
  std::vector<Frame> frames_;
  std::vector<Moment> bellMoments_;
  std::vector<Moment> clockReadings_;
  struct WallClockStep {
    MonoMicros at;
    MonoMicros step;
  };
  std::vector<WallClockStep> wallClockSteps_;
  MonoMicros pictureHeldBack_ = 0;
  MonoMicros keysHeldBack_ = 0;
  MonoMicros wakeUpsHeldBack_ = 0;
  MonoMicros waitedForProcessor_ = 0;
};

}  // namespace rt
