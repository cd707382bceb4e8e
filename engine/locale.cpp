#include "engine/locale.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

namespace {

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Whether `s` has a word to translate: a letter outside its {placeholders}.
bool has_words(std::string_view s) {
  bool in_placeholder = false;
  for (char c : s) {
    if (c == '{') in_placeholder = true;
    if (!in_placeholder &&
        (std::isalpha(static_cast<unsigned char>(c)) || static_cast<unsigned char>(c) >= 0x80))
      return true;
    if (c == '}') in_placeholder = false;
  }
  return false;
}

// Digits of `n` with `group` between groups of three when there are at least `from` of them
// (0: never).
std::string grouped(std::int64_t n, const char* group, int from) {
  const bool negative = n < 0;
  std::string digits = std::to_string(n);
  if (negative) digits.erase(0, 1);
  if (from > 0 && static_cast<int>(digits.size()) >= from) {
    std::string out;
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out = digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); i += 3) out += group + digits.substr(i, 3);
    digits = std::move(out);
  }
  return negative ? "-" + digits : digits;
}

}  // namespace

const Language* match_language(std::string_view tag) {
  // "de_DE.UTF-8@euro" -> "de_de"; "pt-BR" -> "pt_br".
  const std::size_t cut = tag.find_first_of(".@");
  std::string t = lower(tag.substr(0, cut));
  std::replace(t.begin(), t.end(), '-', '_');
  const std::string base = t.substr(0, t.find('_'));
  if (base.empty()) return nullptr;
  for (const Language& l : kLanguages)
    if (lower(l.code) == t) return &l;
  for (const Language& l : kLanguages) {
    const std::string code = lower(l.code);
    if (code.substr(0, code.find('_')) == base) return &l;
  }
  return nullptr;
}

int language_index(const Language& language) {
  return static_cast<int>(&language - kLanguages.data());
}

TextArg word_arg(std::string name, std::string text) {
  return {std::move(name), TextArg::Kind::Text, std::move(text), 0};
}
TextArg amount_arg(std::string name, std::int64_t n) {
  return {std::move(name), TextArg::Kind::Amount, {}, static_cast<double>(n)};
}
TextArg count_arg(std::string name, std::int64_t n) {
  return {std::move(name), TextArg::Kind::Count, {}, static_cast<double>(n)};
}
TextArg decimal_arg(std::string name, double value) {
  return {std::move(name), TextArg::Kind::Decimal, {}, value};
}

Locale::Locale(World& world) : Service(world) {
  gather_glyphs();
}

void Locale::gather_glyphs() {
  glyphs_.clear();
  if (catalogue_) {
    for (const CatalogueEntry& e : catalogue_->entries())
      for (const std::string& s : e.str) glyphs_ += decode_utf8(s);
  }
  glyphs_ += decode_utf8(language_->group);
  // The list of languages shows each one in its own letters, whatever the language in use.
  for (const Language& l : kLanguages) glyphs_ += decode_utf8(l.name);
  std::sort(glyphs_.begin(), glyphs_.end());
  glyphs_.erase(std::unique(glyphs_.begin(), glyphs_.end()), glyphs_.end());
}

void Locale::set_catalogue_dir(std::filesystem::path dir) {
  dir_ = std::move(dir);
}

void Locale::add_catalogue(const std::string& code, Catalogue catalogue) {
  catalogues_[code] = std::move(catalogue);
  unreadable_.erase(code);
  if (code == language_->code) {
    catalogue_ = &catalogues_[code];
    gather_glyphs();
  }
}

const Catalogue* Locale::catalogue_for(const Language& language) {
  if (&language == &kEnglish) return nullptr;
  const std::string code = language.code;
  if (auto it = catalogues_.find(code); it != catalogues_.end()) return &it->second;
  if (unreadable_.count(code)) return nullptr;
  const std::filesystem::path file = dir_ / (code + ".po");
  Catalogue c;
  std::string why;
  if (!Catalogue::read(file, c, why)) {
    unreadable_.insert(code);
    world().log().write("locale: the " + code + " texts cannot be read from " + file.string() +
                        " (" + why + "), so they are shown in English");
    return nullptr;
  }
  return &(catalogues_[code] = std::move(c));
}

bool Locale::set_language(const Language& language) {
  if (&language == language_) return false;
  language_ = &language;
  catalogue_ = catalogue_for(language);
  gather_glyphs();
  ++serial_;
  // Every text given by key, shown or not, in every loaded scene and the survivors.
  world().for_each_object([](Object& o) {
    for (Text* t : o.get_components<Text>()) t->relocalize();
  });
  return true;
}

std::string_view Locale::text(std::string_view msgid) const {
  // English, or a catalogue that could not be read (said once already).
  if (!catalogue_) return msgid;
  if (const std::string* s = catalogue_->find(msgid)) return *s;
  if (has_words(msgid) && missing_.emplace(msgid).second)
    world().log().write(std::string("locale: no ") + language_->code + " text for \"" +
                        std::string(msgid) + "\"");
  return msgid;
}

std::string write_arg(const TextArg& arg, const Language& l) {
  switch (arg.kind) {
    case TextArg::Kind::Text:
      return arg.text;
    case TextArg::Kind::Amount:
      return grouped(static_cast<std::int64_t>(arg.value), l.group, l.group_from);
    case TextArg::Kind::Count:
      return grouped(static_cast<std::int64_t>(arg.value), l.group, l.count_group_from);
    case TextArg::Kind::Decimal: {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.7g", arg.value);
      std::string s = buf;
      std::replace(s.begin(), s.end(), '.', l.decimal);
      return s;
    }
  }
  return {};
}

std::string fill_in(std::string_view pattern, const std::vector<TextArg>& args,
                    const Language& language) {
  if (args.empty()) return std::string(pattern);
  std::string out;
  std::size_t i = 0;
  while (i < pattern.size()) {
    const std::size_t open = pattern.find('{', i);
    const std::size_t close = open == std::string_view::npos ? open : pattern.find('}', open + 1);
    if (close == std::string_view::npos) {
      out += pattern.substr(i);
      break;
    }
    out += pattern.substr(i, open - i);
    const std::string_view name = pattern.substr(open + 1, close - open - 1);
    auto arg =
        std::find_if(args.begin(), args.end(), [&](const TextArg& a) { return a.name == name; });
    if (arg == args.end())
      out += pattern.substr(open, close - open + 1);
    else
      out += write_arg(*arg, language);
    i = close + 1;
  }
  return out;
}

std::string Locale::number(const TextArg& arg) const {
  return write_arg(arg, *language_);
}

std::string Locale::format(std::string_view msgid, const std::vector<TextArg>& args) const {
  return fill_in(text(msgid), args, *language_);
}

}  // namespace engine
