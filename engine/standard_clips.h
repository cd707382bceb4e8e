#pragma once
// The game's sounds, synthesized at start-up (a few milliseconds in an optimised build):
//   "Click"        short UI tick            "SuccessAudio"  bright rising arpeggio
//   "FailAudio"    descending tones         "ohno"          a falling two-syllable "oh-no"
//   "sound_touch"  soft tap                 "coins"         coin jingle
//   "door"         creak, then a thud       "splash"        water splash
//   "spray"        extinguisher hiss
// and three loops that join seamlessly when played looping:
//   "bgm_menu", "bgm_house" (music, 4 s each) and "fire" (crackle, 2 s).
// Every clip is mono at AudioClip::kSampleRate with its peak below 1, and the same on every run.

#include "engine/clip_library.h"

namespace engine {

ClipLibrary make_standard_clips();

}  // namespace engine
