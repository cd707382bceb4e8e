#include "frontend/sound_toggle.h"

#include "engine/audio_source.h"
#include "engine/settings.h"
#include "engine/world.h"
#include "progress/progress_store.h"

bool SoundToggle::sound_on(engine::World& world) {
  return ProgressStore::read(world.settings(), kSoundKey) != 0;
}

void SoundToggle::apply(engine::World& world) {
  world.service<engine::Audio>().mixer().set_master_volume(sound_on(world) ? 1.0f : 0.0f);
}

void SoundToggle::on_created() {
  apply(world());
  show();
}

void SoundToggle::ToggleSound() {
  // A stored 5 reads as on and flips to 0; the next flip stores 1.
  ProgressStore::write(world().settings(), kSoundKey, sound_on(world()) ? 0 : 1);
  apply(world());
  show();
}

void SoundToggle::show() {
  const bool on = sound_on(world());
  if (engine::Text* t = label.get())
    t->translate(on ? engine::msg("Sound on") : engine::msg("Sound off"));
  if (engine::Image* i = icon.get()) i->picture = on ? "sound_on" : "sound_off";
}
