#pragma once
// The language button and the list of languages it opens, for the main menu and the pause
// panel: a globe and the name of the language in use on the button; on the list one button per
// language, each in its own words, the one in use marked.

#include "engine/object.h"
#include "engine/ui.h"

class LanguageChoice;

namespace content {

// A LanguageChoice on `holder` (an object that stays active in its scene), and its list
// `languagePanel`, hidden until a language button opens it, on a canvas of its own
// ("LanguageCanvas") drawn over the scene's other panels.
LanguageChoice& add_language_choice(engine::Object& holder);

// The list's close button, for the phone's back (content/back_key.h): it closes the list first.
engine::Button& close_button(LanguageChoice& choice);

// A button "ChangeLanguage" on `parent` that opens `choice`'s list.
engine::Button& add_language_button(engine::Object& parent, engine::UiRect rect,
                                    LanguageChoice& choice);

}  // namespace content
