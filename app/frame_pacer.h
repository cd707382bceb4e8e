#pragma once
// When the window's passes run and its frames are shown. Passes (a game frame each, drawn or not)
// keep to a grid of the display's refresh interval; a drawn frame is held back until its slot on
// that grid, then swapped, so frames are shown at the display's rate and evenly, even where the
// swap does not wait for the display (vsync that does not hold: swaps come back at once, as
// under a virtual X server and on many desktops and remote sessions). Where the swap does wait,
// nothing is held back: the display paces the frames itself.
//
// Frames are held back as if the swap did not wait, and whether it does is judged from their
// swaps: one that waits for the display takes a good part of a refresh to come back from a slot
// (it waits for the next refresh), one that does not comes back at once. Once it is seen to
// wait, frames are swapped as soon as they are drawn. Another display is judged afresh.
//
// A frame that comes late is shown at once; one late by less than half an interval keeps the
// grid, so the rate does not drift; later than that, the grid starts again from it. A still
// picture shows nothing and its passes wait on the grid (the shell waits for events until the
// next one); a calm picture may be shown every second, third or fourth refresh only.
//
// No SDL here: it only sees a clock, so tests can run it on a fake one.

namespace app {

class FramePacer {
 public:
  class Clock {
   public:
    virtual ~Clock() = default;
    // Seconds, never going back.
    virtual double now() = 0;
    // At least about `seconds`; a sleep may end late.
    virtual void sleep(double seconds) = 0;
    // Lets other threads run a moment: the last stretch of a wait, too short to sleep.
    virtual void yield() = 0;
  };

  // The display's rate when it says none.
  static constexpr double kDefaultRefresh = 60.0;
  // A wait sleeps until this long before the slot, then naps and, at the very end, yields: a
  // sleep may end late by a millisecond or so, a nap by a fraction of one.
  static constexpr double kEarly = 0.0015;
  static constexpr double kNap = 0.0002;
  static constexpr double kSpin = 0.0003;
  // The most frames a calm picture may skip showing: every fourth refresh.
  static constexpr int kMaxDivider = 4;

  explicit FramePacer(Clock& clock) : clock_(clock) {}

  // The display's refresh rate in frames a second; 0 or less: not known (kDefaultRefresh).
  void set_refresh_rate(double hz);
  // --max-fps: frames a second to pace to whatever the display does; 0: never paced, passes run
  // as fast as they go (benchmarks). Negative: the display's rate, paced where the swap does not
  // wait for it (the default).
  void set_max_fps(int fps);
  // The page's frames are called before each repaint (the browser): the display paces them, as
  // a swap that waits for the refresh does; nothing is held back.
  void set_display_waits();
  // The grid's interval; 0 when unpaced.
  double interval() const;
  // Shown every n-th slot of the grid (1 to kMaxDivider; clamped).
  void set_divider(int n);
  int divider() const { return divider_; }

  // Whether drawn frames are held back to their slots: always at a --max-fps rate, never
  // unpaced, and at the display's rate unless its swaps were seen to wait for it.
  bool pacing() const;

  // A pass begins now.
  void pass_begins();
  // Whether a frame drawn in this pass would be on the divider's beat: at most one frame is
  // shown in every `divider` slots.
  bool draw_due() const;
  // Before the swap: waits for this frame's slot when pacing. Returns the seconds waited.
  double hold_until_slot();
  // Just after the swap.
  void shown();
  // This pass showed nothing: where the next one should begin (the shell waits for events until
  // then). On the display's grid even when unpaced, since nothing is drawn anyway.
  double next_pass();
  // Waits until `when` (the same early sleep, naps and yields as a held frame). Returns the
  // seconds waited.
  double wait_until(double when);

  // Frames shown so far.
  int shown_count() const { return shown_count_; }

  // Held frames whose swaps are judged together whether the display waits, and how many of them
  // must take a quarter of a refresh or more to say that it does.
  static constexpr int kJudged = 30;
  static constexpr int kWaitingSwaps = 15;

 private:
  double refresh_interval() const { return 1.0 / refresh_; }

  Clock& clock_;
  double refresh_ = kDefaultRefresh;
  int max_fps_ = -1;
  int divider_ = 1;
  bool display_waits_ = false;  // the display's swaps were seen to wait for its refresh
  int waiting_swaps_ = 0;       // of the held frames judged in this window
  int judged_ = 0;
  bool last_pass_showed_ = false;
  bool this_pass_showed_ = false;
  bool started_ = false;
  double pass_ = 0;       // when this pass began (on the grid when it waited for it)
  double next_pass_ = 0;  // where the next pass is expected, after one that showed nothing
  double slot_ = 0;       // the last shown frame's slot
  double target_ = 0;     // this pass's frame's slot
  double show_at_ = 0;    // when it was handed to the swap
  bool held_ = false;     // this pass's frame was held back to its slot
  int shown_count_ = 0;
};

}  // namespace app
