/*
 * Synthesizes the sound effects and two music loops in code and gathers them into a library. Each
 * recipe builds layers from tones, noise or struck notes, filters and shapes them, mixes them into
 * one buffer and sets the final level last. One Synth with a constant seed is passed through the
 * recipes in turn, so adding, removing or reordering random draws can change the clips made
 * afterwards. Times are in seconds and pitches mostly note numbers, converted by frames() and
 * midi_hz() where they are used.
 */
#include "engine/standard_clips.h"

#include <cmath>

#include "engine/synth.h"

namespace engine {

namespace {

using Buffer = Synth::Buffer;

// Equal temperament with note 69 at 440 Hz: 72 gives 440 * 2^(3/12), about 523.3 Hz. Fractions are
// allowed, and fail() uses one to end between two notes.
double midi_hz(double note) {
  return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// Odd harmonics falling off fast: close to a triangle wave, and soft.
const Timbre kSoftTriangle{{1.0, 3.0, 5.0}, {1.0f, -1.0f / 9.0f, 1.0f / 25.0f}};
const Timbre kSine{};

Buffer click(Synth& s) {
  Buffer b = s.tone(Wave::Sine, 1900.0, 1100.0, 0.03);
  s.pluck(b, 0.0004, 0.004);
  Buffer tick = s.noise(0.03);
  s.highpass(tick, 3500.0);
  s.pluck(tick, 0.0003, 0.002);
  // Levelling the noise before mixing fixes its share of the click; the normalize after the mix
  // sets the level of the sum.
  Synth::normalize(tick, 0.5f);
  Synth::mix_into(b, tick, 0);
  Synth::normalize(b, 0.6f);
  return b;
}

Buffer touch(Synth& s) {
  Buffer b = s.tone(Wave::Sine, 500.0, 300.0, 0.08);
  s.pluck(b, 0.002, 0.015);
  Buffer thump = s.noise(0.08);
  s.lowpass(thump, 900.0);
  s.pluck(thump, 0.001, 0.006);
  Synth::normalize(thump, 0.6f);
  Synth::mix_into(b, thump, 0);
  Synth::normalize(b, 0.5f);
  return b;
}

Buffer success(Synth& s) {
  // Long enough for the chord, which starts at 0.32 s and lasts 0.8 s. Change either and this
  // length has to follow.
  Buffer out = s.silence(1.12);
  const Timbre bright{{1.0, 2.0, 3.0, 5.0}, {1.0f, 0.3f, -0.11f, 0.04f}};
  const double arpeggio[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i) {
    s.strike(out, s.frames(0.08 * i), midi_hz(arpeggio[i]), 0.45, bright, 0.003, 0.12);
  }
  // The arpeggio lands on a ringing chord an octave up, with a faint sparkle above it.
  const Timbre ring{{1.0, 2.0, 3.0}, {1.0f, 0.3f, 0.12f}};
  for (double note : {84.0, 88.0, 91.0, 96.0}) {
    // 0.32 s is where a fifth arpeggio step would fall (4 * 0.08), so the chord keeps the rhythm.
    // Only note 96 is above 91, and it gets the fainter 0.2.
    s.strike(out, s.frames(0.32), midi_hz(note), 0.8, ring, 0.004, 0.25, note > 91.0 ? 0.2f : 0.5f);
  }
  Synth::normalize(out, 0.85f);
  return out;
}

Buffer fail(Synth& s) {
  Buffer out = s.silence(1.38);
  // Three falling steps and a long, drooping last note.
  const double steps[] = {67, 66, 65};
  // Notes of 0.24 s start 0.26 s apart, leaving a short gap between them. The last note enters at
  // 0.78, which is 3 * 0.26, and its 0.6 s fills the 1.38 s buffer.
  for (int i = 0; i < 3; ++i) {
    Buffer n = s.tone(Wave::Square, midi_hz(steps[i]), 0.24);
    s.lowpass(n, 1100.0);
    s.adsr(n, {0.02, 0.06, 0.75f, 0.08});
    Synth::mix_into(out, n, s.frames(0.26 * i));
  }
  // Slides from note 64 to 62.5, about 329.6 Hz down to 302.3 Hz.
  Buffer last = s.tone(Wave::Square, midi_hz(64), midi_hz(62.5), 0.6);
  s.lowpass(last, 1000.0);
  s.adsr(last, {0.02, 0.1, 0.7f, 0.3});
  Synth::mix_into(out, last, s.frames(0.78));
  Synth::normalize(out, 0.75f);
  return out;
}

// A buzzy glottal-like source shaped by moving formants: "oh", a breath, then "no" whose nasal
// onset opens into the vowel while the pitch falls away.
Buffer oh_no(Synth& s) {
  const FormantKey oh_start{0.0, {570.0, 840.0, 2410.0}, {1.0f, 0.6f, 0.25f}};
  const FormantKey oh_end{0.3, {450.0, 780.0, 2400.0}, {1.0f, 0.55f, 0.2f}};
  Buffer oh = s.tone(Wave::Saw, 290.0, 240.0, 0.3);
  s.lowpass(oh, 3500.0);
  s.formant_filter(oh, {oh_start, oh_end});
  Synth::normalize(oh, 1.0f);
  s.adsr(oh, {0.04, 0.08, 0.8f, 0.12});

  const FormantKey nasal{0.0, {250.0, 1100.0, 2300.0}, {1.0f, 0.15f, 0.1f}};
  // Repeats the nasal formants at 0.06 s so that they hold still until then; the move to the vowel
  // takes place between 0.06 and 0.11 s.
  const FormantKey nasal_end{0.06, nasal.hz, nasal.gain};
  const FormantKey vowel{0.11, {550.0, 850.0, 2400.0}, {1.0f, 0.6f, 0.25f}};
  const FormantKey vowel_end{0.42, {430.0, 760.0, 2400.0}, {1.0f, 0.5f, 0.2f}};
  Buffer no = s.tone(Wave::Saw, 320.0, 170.0, 0.42);
  s.lowpass(no, 3500.0);
  s.formant_filter(no, {nasal, nasal_end, vowel, vowel_end});
  Synth::normalize(no, 1.0f);
  // The level stays at 0.45 through the nasal and rises to full at 0.12 s, just after the vowel is
  // reached. The final point matches the 0.42 s tone, so the word ends in silence.
  s.shape(no,
          {{0.0, 0.0f}, {0.02, 0.45f}, {0.07, 0.45f}, {0.12, 1.0f}, {0.25, 0.85f}, {0.42, 0.0f}});

  Buffer out = Synth::concat({oh, s.silence(0.07), no});
  Synth::normalize(out, 0.8f);
  return out;
}

Buffer coins(Synth& s) {
  Buffer out = s.silence(0.57);
  // Inharmonic partials make it metal rather than a bell.
  const Timbre metal{{1.0, 2.32, 4.25}, {1.0f, 0.45f, 0.2f}};
  const double onsets[] = {0.0, 0.065, 0.14, 0.22};
  const double notes[] = {96, 100, 98, 103};
  for (int i = 0; i < 4; ++i) {
    Buffer ping;
    s.strike(ping, 0, midi_hz(notes[i]), 0.35, metal, 0.0008, 0.06);
    Synth::normalize(ping, 1.0f);
    Buffer clink = s.noise(0.01);
    s.highpass(clink, 6000.0);
    s.pluck(clink, 0.0003, 0.002);
    Synth::normalize(clink, 0.5f);
    Synth::mix_into(ping, clink, 0);
    // The gaps between onsets are uneven (0.065, 0.075 and 0.08 s), and the last coin is the
    // loudest.
    Synth::mix_into(out, ping, s.frames(onsets[i]), i == 3 ? 1.0f : 0.8f);
  }
  Synth::normalize(out, 0.7f);
  return out;
}

Buffer door(Synth& s) {
  // Creak: the hinge sticks and slips, a train of uneven impulses that rings two resonances.
  Buffer impulses = s.silence(0.5);
  // The rate climbs from 30 impulses a second to 65 at mid-creak and falls back. A draw of 0.5 at
  // t = 0.25 gives a gap of 1/65 s, about 15 ms; at t = 0.02 it is about 29 ms. Stopping at 0.48
  // keeps the direct index inside the 0.5 s buffer.
  for (double t = 0.02; t < 0.48;) {
    const double rate = 30.0 + 35.0 * std::sin(3.14159265358979 * t / 0.5);
    impulses[s.frames(t)] += static_cast<float>(0.6 + 0.4 * s.random());
    t += (0.85 + 0.3 * s.random()) / rate;
  }
  Buffer creak = impulses;
  s.bandpass(creak, 620.0, 7.0);
  // Filtered from the same impulses as the lower band, so both resonances ring at the same
  // instants.
  Buffer upper = impulses;
  s.bandpass(upper, 1350.0, 9.0);
  Synth::mix_into(creak, upper, 0, 0.6f);
  s.fade(creak, 0.04, 0.08);
  Synth::normalize(creak, 0.6f);

  Buffer thud = s.tone(Wave::Sine, 120.0, 45.0, 0.3);
  s.pluck(thud, 0.002, 0.06);
  Buffer knock = s.noise(0.3);
  s.lowpass(knock, 250.0);
  s.pluck(knock, 0.001, 0.03);
  Synth::normalize(knock, 0.8f);
  Synth::mix_into(thud, knock, 0);
  Synth::normalize(thud, 1.0f);

  // The thud starts 0.02 s after the creak's 0.5 s buffer ends, so this call counts on mix_into
  // lengthening it.
  Synth::mix_into(creak, thud, s.frames(0.52));
  Synth::normalize(creak, 0.85f);
  return creak;
}

Buffer fire(Synth& s) {
  constexpr double kLoop = 2.0;
  constexpr double kOverlap = 0.15;
  // The extra 0.15 s is material for loop_crossfade to blend over the join.
  constexpr double kLength = kLoop + kOverlap;
  Buffer rumble = s.noise(kLength);
  s.lowpass(rumble, 300.0);
  Synth::normalize(rumble, 1.0f);
  std::vector<std::pair<double, float>> swell;
  // Runs past the end so that the last point, near 2.2 s, lies beyond the 2.15 s of noise and the
  // level is defined throughout.
  for (double t = 0.0; t <= kLength + 0.2; t += 0.2) {
    swell.emplace_back(t, static_cast<float>(0.5 + 0.5 * s.random()));
  }
  s.shape(rumble, swell);
  Buffer out = rumble;
  Synth::gain(out, 0.35f);

  // 2.15 * 28 is 60.2, so there are 60 cracks.
  for (int i = 0; i < static_cast<int>(kLength * 28); ++i) {
    const double at = s.random() * (kLength - 0.02);
    const double len = 0.003 + 0.01 * s.random();
    const double r = s.random();
    Buffer crack = s.noise(len);
    s.highpass(crack, 1800.0);
    s.pluck(crack, 0.0003, len * 0.25);
    // Squaring the draw makes most cracks quiet and a few loud: 0.5 gives 0.475, not 0.65.
    Synth::normalize(crack, static_cast<float>(0.3 + 0.7 * r * r));
    Synth::mix_into(out, crack, s.frames(at));
  }
  for (int i = 0; i < 6; ++i) {
    const double at = s.random() * (kLength - 0.04);
    Buffer pop = s.noise(0.03);
    s.bandpass(pop, 700.0 + 500.0 * s.random(), 3.0);
    s.pluck(pop, 0.001, 0.006);
    Synth::normalize(pop, 0.6f);
    Synth::mix_into(out, pop, s.frames(at));
  }
  // The final level is set after this, because blending the ends changes the samples.
  Synth::loop_crossfade(out, s.frames(kOverlap));
  Synth::normalize(out, 0.6f);
  return out;
}

Buffer splash(Synth& s) {
  Buffer body = s.noise(0.9);
  s.bandpass(body, 1000.0, 0.35);  // broad: the whole rush of water
  Synth::normalize(body, 1.0f);
  s.shape(body, {{0.0, 0.0f}, {0.012, 1.0f}, {0.12, 0.55f}, {0.9, 0.0f}});
  Buffer whoosh = s.noise(0.5);
  s.lowpass(whoosh, 700.0);
  s.pluck(whoosh, 0.005, 0.08);
  Synth::normalize(whoosh, 1.0f);
  Buffer out = body;
  Synth::gain(out, 0.7f);
  Synth::mix_into(out, whoosh, 0, 0.6f);
  // Drops falling back: short rising blips.
  for (int i = 0; i < 6; ++i) {
    // Starts fall between 0.12 and 0.72 s, after the first burst; with 0.05 s each, the drops end
    // before the 0.9 s body does.
    const double at = 0.12 + 0.6 * s.random();
    const double hz = 700.0 + 900.0 * s.random();
    Buffer drop = s.tone(Wave::Sine, hz, hz * 2.2, 0.05);
    s.pluck(drop, 0.002, 0.012);
    Synth::mix_into(out, drop, s.frames(at), 0.35f);
  }
  Synth::normalize(out, 0.75f);
  return out;
}

Buffer spray(Synth& s) {
  Buffer hiss = s.noise(1.2);
  s.bandpass(hiss, 5500.0, 0.6);
  Synth::normalize(hiss, 1.0f);
  std::vector<std::pair<double, float>> flutter;
  // A new level every 0.05 s, between 0.85 and 1, with points up to the end of the 1.2 s hiss.
  for (double t = 0.0; t <= 1.25; t += 0.05) {
    flutter.emplace_back(t, static_cast<float>(0.85 + 0.15 * s.random()));
  }
  s.shape(hiss, flutter);
  s.adsr(hiss, {0.04, 0.1, 0.8f, 0.3});
  Synth::normalize(hiss, 0.55f);
  return hiss;
}

// Note numbers, not frequencies; tones run from low to high, which the patterns and the swell in
// the loops rely on.
struct Chord {
  double bass;
  double tones[3];
};

// Notes are mixed with wrap-around so tails that ring past the end sound again at the start:
// the loop joins without a seam.
Buffer menu_loop(Synth& s) {
  // 120 beats a minute, two beats a chord: C, A minor, F, G.
  const Chord chords[] = {
      {48, {60, 64, 67}}, {45, {57, 60, 64}}, {41, {53, 57, 60}}, {43, {55, 59, 62}}};
  const Timbre bass{{1.0, 2.0}, {1.0f, 0.35f}};
  // Four chords of one second each. A pluck at 3.75 s lasting 0.32 s passes the end by 0.07 s,
  // which the final true argument wraps to the start.
  Buffer out = s.silence(4.0);
  for (int c = 0; c < 4; ++c) {
    const double t0 = 1.0 * c;
    const Chord& ch = chords[c];
    for (double beat : {0.0, 0.5}) {
      s.strike(out, s.frames(t0 + beat), midi_hz(ch.bass), 0.45, bass, 0.006, 0.14, 0.55f, true);
    }
    // Up and back down the chord, an octave higher: the C chord plays 72, 76, 79, 76.
    const int pattern[] = {0, 1, 2, 1};
    for (int k = 0; k < 4; ++k) {
      s.strike(out, s.frames(t0 + 0.25 * k), midi_hz(ch.tones[pattern[k]] + 12), 0.32,
               kSoftTriangle, 0.003, 0.08, 0.32f, true);
    }
    // A soft swell of the chord's upper notes under the plucks.
    for (int k = 1; k < 3; ++k) {
      s.strike(out, s.frames(t0), midi_hz(ch.tones[k]), 1.1, kSine, 0.12, 0.45, 0.12f, true);
    }
  }
  Synth::normalize(out, 0.5f);
  return out;
}

Buffer house_loop(Synth& s) {
  // A lilting six-to-a-chord marimba over F, D minor, B flat, C.
  const Chord chords[] = {
      {41, {65, 69, 72}}, {38, {62, 65, 69}}, {46, {58, 62, 65}}, {48, {60, 64, 67}}};
  const Timbre bass{{1.0, 2.0, 3.0}, {1.0f, 0.25f, 0.1f}};
  const Timbre marimba{{1.0, 3.93, 9.2}, {1.0f, 0.2f, 0.04f}};
  // One shake, reused on every pulse; the accents come from its level.
  Buffer shaker = s.noise(0.04);
  s.highpass(shaker, 6000.0);
  s.pluck(shaker, 0.003, 0.008);
  Buffer out = s.silence(4.0);
  for (int c = 0; c < 4; ++c) {
    const double t0 = 1.0 * c;
    const Chord& ch = chords[c];
    for (int half = 0; half < 2; ++half) {
      // Each bass note lasts 0.7 s but the next comes after 0.5 s, so they overlap; the second of
      // the pair is softer.
      s.strike(out, s.frames(t0 + 0.5 * half), midi_hz(ch.bass), 0.7, bass, 0.01, 0.22,
               half == 0 ? 0.5f : 0.3f, true);
    }
    // Climbs to the root an octave up and returns: the F chord plays 65, 69, 72, 77, 72, 69.
    const double pattern[] = {ch.tones[0],      ch.tones[1], ch.tones[2],
                              ch.tones[0] + 12, ch.tones[2], ch.tones[1]};
    for (int k = 0; k < 6; ++k) {
      const double at = t0 + k / 6.0;
      s.strike(out, s.frames(at), midi_hz(pattern[k]), 0.28, marimba, 0.002, 0.07,
               k % 3 == 0 ? 0.38f : 0.3f, true);
      // The shaker is lighter on pulses 0 and 3, where the marimba is accented, and fills in
      // between.
      Synth::mix_into(out, shaker, s.frames(at), k % 3 == 0 ? 0.04f : 0.07f, true);
    }
  }
  Synth::normalize(out, 0.5f);
  return out;
}

}  // namespace

ClipLibrary make_standard_clips() {
  Synth s(AudioClip::kSampleRate, 0xb41d1e5u);
  ClipLibrary lib;
  // One recipe per statement fixes the order in which they draw from the shared generator; as
  // arguments of a single call their order would be unspecified.
  lib.add(s.clip("Click", click(s)));
  lib.add(s.clip("sound_touch", touch(s)));
  lib.add(s.clip("SuccessAudio", success(s)));
  lib.add(s.clip("FailAudio", fail(s)));
  lib.add(s.clip("ohno", oh_no(s)));
  lib.add(s.clip("coins", coins(s)));
  lib.add(s.clip("door", door(s)));
  lib.add(s.clip("fire", fire(s)));
  lib.add(s.clip("splash", splash(s)));
  lib.add(s.clip("spray", spray(s)));
  lib.add(s.clip("bgm_menu", menu_loop(s)));
  lib.add(s.clip("bgm_house", house_loop(s)));
  return lib;
}

}  // namespace engine
