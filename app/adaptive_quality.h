#pragma once
// Picks how the window draws from how long its frames take: the quality preset, and below the
// cheapest preset the render scale of the 3D view. Frames that run slow step it down at once;
// steady room to spare steps it back up, but never above the preset the game selected (the
// device tuning's choice on Android, the best one elsewhere). No GL here: it only sees frame
// times, so tests can feed it any machine.

#include <cstdint>
#include <string>
#include <vector>

namespace app {

class AdaptiveQuality {
 public:
  // One rung of the ladder: a quality preset (engine/quality.h) and the share of the window's
  // pixels, per axis, that the 3D view is drawn at.
  struct Level {
    int preset = 0;
    float scale = 1.0f;
  };
  // Best first.
  static const std::vector<Level>& ladder();

  // Frames longer than this are slow: one 60 Hz refresh.
  static constexpr double kBudget = 1.0 / 60.0;

  // Starts at the best rung the game's preset allows.
  explicit AdaptiveQuality(int selected_preset = 0);

  // The game selected another preset: the ladder's top moves there, and so does the rung in use
  // (a device tuning that picks a cheaper preset takes effect at once). True when the rung
  // changed.
  bool set_selected_preset(int preset);

  // Whether a smaller picture may be tried at all. A software rasteriser pays for stretching it
  // about what it saves on pixels, so there the ladder ends at the cheapest full-size rung.
  void allow_smaller_pictures(bool allowed);

  // The picture's size changed (a phone turned, a window or page resized): what each rung was
  // seen to cost at the old size says little of the new one, so none is held back for it.
  void picture_resized();

  // One frame as the player saw it (swap to swap), in seconds. True when the rung changed; then
  // reason() says why.
  bool add_frame(double seconds);

  const Level& level() const { return ladder()[rung_]; }
  int rung() const { return rung_; }
  // "High", "Medium", "Low 70 %": the preset's name, with the scale once it is below 1.
  std::string describe() const;
  // Why the last change happened: "frames ran slow", "frames had room", "the cheaper rung was
  // no faster" or "the game selected that preset".
  const std::string& reason() const { return reason_; }

 private:
  // What one frame says, read once for the rules below.
  struct FrameRead {
    double seconds = 0;
    bool vsync = false;      // the display seems to hold frames to its refresh
    double slow_above = 0;   // a frame longer than this is slow
    int window = 0;          // the recent frames looked at for a step down
    int slow_in_window = 0;  // and how many of them were slow
  };
  enum class Verdict { kGoOn, kMeasuring, kMoved };

  int top_rung() const;
  void move_to(int rung, const char* why);
  // Keeps the frame among the recent ones and reads it.
  FrameRead read_frame(double seconds);
  // The rules, in the order add_frame asks them; each true (or kMoved) when it changed the rung.
  // A smaller picture stepped down to must prove cheaper than the rung above it.
  Verdict judge_smaller_picture(const FrameRead& f);
  // A better rung on trial steps back after a few slow frames.
  bool end_failed_trial(const FrameRead& f);
  // Slow frames step down, to the best rung that should fit.
  bool step_down_on_slow_frames(const FrameRead& f);
  // Steady room steps up one rung, on trial.
  bool step_up_on_room(const FrameRead& f);

  int rung_ = 0;
  int selected_ = 2;
  // The cheapest rung worth stepping to: one found no faster than the rung above is not.
  int floor_ = 0;
  bool came_down_ = false;  // stepped down to this rung, not yet measured
  int on_trial_ = 0;        // frames left of a step up's trial
  int trial_slow_ = 0;      // slow frames in it so far
  int trial_in_a_row_ = 0;  // and in a row
  std::string reason_;
  // The frames since the last change (the first few after one are let go: new shadow maps and
  // programs are made then).
  std::vector<double> recent_;
  int settling_ = 0;
  int slow_in_a_row_ = 0;
  double held_share_ = 0;  // of recent frames that lasted one refresh, on average
  // What each rung was last seen to cost (its median frame), 0 when never measured, the frame
  // that was seen at, and how often it has been too slow: it is tried again after a while, and
  // after a longer while each time it fails.
  std::vector<double> cost_;
  std::vector<std::uint64_t> cost_frame_;
  std::vector<int> strikes_;
  std::uint64_t frame_ = 0;
};

}  // namespace app
