#pragma once
// The player's language, chosen from a list of the game's languages, each written in its own
// words. Stored as "Language": the index of the language in engine::kLanguages. While it is
// absent (the default, and after a reset) the game speaks the device's language. A language the
// command line names (--language) wins over the stored one until the player chooses again.
// Like the sound switch it sits on an object that stays active in its scene (the menu's and the
// house's UI roots), so the stored choice holds as soon as the scene starts, whichever scene the
// game starts in; a change of language shows every text in the new one at once.

#include <cstdint>
#include <vector>

#include "engine/component.h"
#include "engine/locale.h"
#include "engine/object.h"
#include "engine/ref.h"
#include "engine/ui.h"

namespace engine {
class World;
}

class LanguageChoice : public engine::Component {
 public:
  // The language buttons' labels: the language in use, by its own name ("Deutsch").
  std::vector<engine::Ref<engine::Text>> labels;
  // The list: one button per language, named by its code (languagePanel/de), shown by
  // ChangeLanguage.
  engine::Ref<engine::Object> languagePanel;
  // A mark behind each of the list's buttons, by index in engine::kLanguages: up on the language
  // in use.
  std::vector<engine::Ref<engine::Object>> marks;

  // The language button: opens the list.
  void ChangeLanguage();
  // A button of the list: stores the language at `index` of engine::kLanguages, shows the game
  // in it and closes the list. An index out of range does nothing.
  void SetLanguage(int32_t index);
  // The list's close button.
  void CloseLanguages();

  // The language the game should speak now: the command line's until the player has chosen,
  // else the stored one, else the device's.
  static const engine::Language& chosen(engine::World& world);
  // Speaks it.
  static void apply(engine::World& world);

 protected:
  void on_created() override;

 private:
  void show();
};
