#pragma once
// The player's language. Every text a player sees is written in English in the code, and that
// English text is the key of its translations: one GNU gettext catalogue per language,
// <code>.po (engine/catalogue.h), read the first time its language is chosen. English needs no
// catalogue, so an English text is shown exactly as written.
//
// Mark every English text for the catalogues where it is written: through the UI kit's captions,
// Text::translate, or msg("...") around a literal that is stored first (a table's field).
// scripts/catalogues.sh gathers the marked texts from the code and checks each catalogue holds
// them all.
//
// Diagnostics, analytics, stored keys and object names are never translated.

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/catalogue.h"
#include "engine/service.h"

namespace engine {

// Marks an English text for the catalogues where it is not translated at once (a table's
// field): the text itself, unchanged.
constexpr const char* msg(const char* english) {
  return english;
}

// A language the game speaks, and how it writes numbers.
struct Language {
  const char* code;      // the catalogue's name and --language's value: "de", "pt_BR"
  const char* name;      // in the language itself, as its button shows it
  const char* group;     // between groups of three digits (UTF-8): ",", ".", a no-break space
  int group_from;        // numbers of at least this many digits are grouped
  int count_group_from;  // the same for a count of coins; 0: never grouped
  char decimal;          // the decimal sign
};

// The languages, in the order their index is stored under "Language": new ones go at the end,
// none is ever moved. English is first, and the one used for any other.
inline constexpr std::array<Language, 10> kLanguages = {{
    // English shows the coin balance as bare digits, as it always has ("2000"), and prices
    // grouped ("2,000").
    {"en", "English", ",", 4, 0, '.'},
    // Spanish and Polish leave four digits ungrouped ("1200", "12.000").
    {"es", "Español", ".", 5, 5, ','},
    {"pt_BR", "Português (Brasil)", ".", 4, 4, ','},
    {"fr", "Français", "\u202f", 4, 4, ','},
    {"de", "Deutsch", ".", 4, 4, ','},
    {"it", "Italiano", ".", 4, 4, ','},
    {"ru", "Русский", "\u00a0", 4, 4, ','},
    {"tr", "Türkçe", ".", 4, 4, ','},
    {"id", "Bahasa Indonesia", ".", 4, 4, ','},
    {"pl", "Polski", "\u00a0", 5, 5, ','},
}};
inline constexpr const Language& kEnglish = kLanguages[0];

// The language `tag` names: a code of kLanguages, or a locale or language tag such as
// "de_DE.UTF-8", "pt-BR", "es-419", "ru_RU@euro" (case does not matter; a Portuguese of any
// country is Brazilian Portuguese here). Null for anything else, "C" and "POSIX" included.
const Language* match_language(std::string_view tag);
// The index of `language` in kLanguages.
int language_index(const Language& language);

// A value put in a text's {name} placeholder: a word as it is, or a number written the way the
// language writes it.
struct TextArg {
  enum class Kind { Text, Amount, Count, Decimal };
  std::string name;
  Kind kind = Kind::Text;
  std::string text;
  double value = 0;
  bool operator==(const TextArg&) const = default;
};
// A word or name, shown as it is.
TextArg word_arg(std::string name, std::string text);
// An amount or a price: grouped in every language ("1,200", "1.200", "1 200").
TextArg amount_arg(std::string name, std::int64_t n);
// A count of coins (the balance): grouped by the language's count rule.
TextArg count_arg(std::string name, std::int64_t n);
// A decimal number, up to 7 significant digits, with the language's decimal sign.
TextArg decimal_arg(std::string name, double value);

// `arg` written the way `language` writes it.
std::string write_arg(const TextArg& arg, const Language& language);
// `pattern` with each {name} placeholder that has an arg in `args` replaced by it.
std::string fill_in(std::string_view pattern, const std::vector<TextArg>& args,
                    const Language& language);

class Locale : public Service {
 public:
  explicit Locale(World& world);

  // Where the catalogues are read from: <dir>/<code>.po. Set before a language is chosen.
  void set_catalogue_dir(std::filesystem::path dir);
  // A catalogue for `code` given as it is (tests); it takes the place of the file.
  void add_catalogue(const std::string& code, Catalogue catalogue);

  // The language to use when the player has chosen none: the device's (its locale), or the one
  // the command line names, which wins over the player's stored choice until the player chooses
  // again. English until told otherwise.
  void set_device_language(const Language& language) { device_ = &language; }
  const Language& device_language() const { return *device_; }
  void set_forced_language(const Language* language) { forced_ = language; }
  const Language* forced_language() const { return forced_; }

  // Switches to `language`: its catalogue is read on its first use (one log line if it cannot
  // be, and its texts stay English), and every Text in the loaded scenes that was given by key
  // is written again in it. Returns whether the language changed.
  bool set_language(const Language& language);
  const Language& language() const { return *language_; }
  // Rises with every change of language.
  std::uint64_t serial() const { return serial_; }

  // The text for the English `msgid` in the language in use: its translation, or the English
  // text itself when there is none (English, or a text the catalogue lacks: one log line per
  // text, so a missing one is found).
  std::string_view text(std::string_view msgid) const;
  // The same with its {name} placeholders filled from `args` (a placeholder with no arg is kept
  // as it stands).
  std::string format(std::string_view msgid, const std::vector<TextArg>& args) const;
  std::string number(const TextArg& arg) const;
  std::string amount(std::int64_t n) const { return number(amount_arg("", n)); }
  std::string count(std::int64_t n) const { return number(count_arg("", n)); }

  // Every code point the language in use may show beyond the English texts: those of its
  // catalogue's translations, of its number signs and of every language's own name, sorted, each
  // once. The font needs them.
  const std::u32string& glyphs() const { return glyphs_; }

 private:
  const Catalogue* catalogue_for(const Language& language);
  void gather_glyphs();

  std::filesystem::path dir_;
  std::map<std::string, Catalogue> catalogues_;
  std::set<std::string> unreadable_;
  const Language* device_ = &kEnglish;
  const Language* forced_ = nullptr;
  const Language* language_ = &kEnglish;
  const Catalogue* catalogue_ = nullptr;
  std::u32string glyphs_;
  std::uint64_t serial_ = 0;
  mutable std::set<std::string, std::less<>> missing_;
};

}  // namespace engine
