#include "frontend/language_choice.h"

#include "engine/settings.h"
#include "engine/world.h"
#include "progress/progress_store.h"

const engine::Language& LanguageChoice::chosen(engine::World& world) {
  const engine::Locale& locale = world.service<engine::Locale>();
  if (const engine::Language* forced = locale.forced_language()) return *forced;
  const int32_t stored = ProgressStore::read(world.settings(), kLanguageKey);
  if (stored >= 0 && stored < static_cast<int32_t>(engine::kLanguages.size()))
    return engine::kLanguages[static_cast<std::size_t>(stored)];
  return locale.device_language();
}

void LanguageChoice::apply(engine::World& world) {
  world.service<engine::Locale>().set_language(chosen(world));
}

void LanguageChoice::on_created() {
  apply(world());
  show();
}

void LanguageChoice::ChangeLanguage() {
  if (engine::Object* p = languagePanel.get()) p->set_active(true);
}

void LanguageChoice::SetLanguage(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(engine::kLanguages.size())) return;
  ProgressStore::write(world().settings(), kLanguageKey, index);
  // The player's choice from now on, over the command line's too.
  world().service<engine::Locale>().set_forced_language(nullptr);
  apply(world());
  show();
  CloseLanguages();
}

void LanguageChoice::CloseLanguages() {
  if (engine::Object* p = languagePanel.get()) p->set_active(false);
}

void LanguageChoice::show() {
  const engine::Language& now = world().service<engine::Locale>().language();
  for (const auto& label : labels)
    if (engine::Text* t = label.get())
      t->translate("{language}", {engine::word_arg("language", now.name)});
  for (std::size_t i = 0; i < marks.size(); ++i)
    if (engine::Object* m = marks[i].get())
      m->set_active(i == static_cast<std::size_t>(engine::language_index(now)));
}
