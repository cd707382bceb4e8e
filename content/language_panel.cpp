#include "content/language_panel.h"

#include <string>

#include "content/pictures.h"
#include "content/ui_kit.h"
#include "engine/locale.h"
#include "frontend/language_choice.h"

namespace content {

namespace {

using namespace ui_color;

// The label of a button made with the caption "{language}": `language`'s own name, the same in
// every language.
engine::Text& name_label(engine::Button& b, const engine::Language& language) {
  engine::Text& t = *b.object().find("label")->get_component<engine::Text>();
  t.translate("{language}", {engine::word_arg("language", language.name)});
  return t;
}

}  // namespace

LanguageChoice& add_language_choice(engine::Object& holder) {
  auto& choice = holder.add_component<LanguageChoice>();
  // Over the scene's own panels (the pause panel it is opened from included), under the loading
  // screen.
  engine::Object& canvas = ui_canvas(*holder.scene(), "LanguageCanvas", 40);
  // Two columns of five under the title.
  constexpr int kRows = 5;
  const float row_h = 0.1f, gap = 0.025f, top = 0.14f;
  Panel p =
      add_panel(canvas, "languagePanel", 0.62f, top + kRows * row_h + (kRows - 1) * gap + 0.06f);
  const engine::UiRect& c = p.card;
  add_label(*p.root, "title", inset(c, 0.03f, 0.09f), "Language", 0.07f);
  for (std::size_t i = 0; i < engine::kLanguages.size(); ++i) {
    const engine::Language& l = engine::kLanguages[i];
    const int column = static_cast<int>(i) / kRows, row = static_cast<int>(i) % kRows;
    const engine::UiRect r =
        row_slot(c, column, 2, c.y + top + static_cast<float>(row) * (row_h + gap), row_h);
    // The mark of the language in use: a gold frame behind its button, made first so it lies
    // under it.
    const float edge = 0.012f;
    engine::Object& mark = ui_object(*p.root, std::string(l.code) + "Mark");
    add_image(mark,
              {r.x - edge * kHeightInWidths, r.y - edge, r.w + 2 * edge * kHeightInWidths,
               r.h + 2 * edge},
              kGold, (r.h + 2 * edge) * 0.5f);
    mark.set_active(false);
    choice.marks.emplace_back(&mark);
    engine::Button& b = add_button(*p.root, l.code, r, "{language}", kCool);
    name_label(b, l);
    b.add_listener(call(choice, &LanguageChoice::SetLanguage, static_cast<int32_t>(i)));
  }
  const float x = 0.07f, xw = x * kHeightInWidths;
  add_button(*p.root, "CloseLanguages", {c.x + c.w - xw * 0.7f, c.y - x * 0.3f, xw, x}, "", kStop,
             "cross")
      .add_listener(call(choice, &LanguageChoice::CloseLanguages));
  choice.languagePanel = p.root;
  return choice;
}

engine::Button& close_button(LanguageChoice& choice) {
  return *choice.languagePanel->find("CloseLanguages")->get_component<engine::Button>();
}

engine::Button& add_language_button(engine::Object& parent, engine::UiRect rect,
                                    LanguageChoice& choice) {
  engine::Button& b =
      add_button(parent, "ChangeLanguage", rect, "{language}", kCool, kLanguageIcon);
  choice.labels.emplace_back(&name_label(b, engine::kEnglish));
  b.add_listener(call(choice, &LanguageChoice::ChangeLanguage));
  return b;
}

}  // namespace content
