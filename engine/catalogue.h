#pragma once
// One language's texts, read from a GNU gettext PO file: the English text a player would see is
// the msgid, its translation the msgstr. The reader takes what msgfmt takes and what translators'
// tools write: comments and flags ("#, fuzzy"), obsolete entries ("#~", skipped), msgctxt,
// plural forms, strings continued over several lines, C escapes. The file must be UTF-8 (its
// header's charset says so, or it has no header).
//
// A translation is used only when it is there to use: an entry marked fuzzy, or with an empty
// msgstr, gives none, so the English text shows, as gettext does.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace engine {

struct CatalogueEntry {
  std::string context;  // msgctxt; empty when the entry has none
  std::string id;
  std::string id_plural;         // msgid_plural; empty when the entry has no plural forms
  std::vector<std::string> str;  // msgstr, or msgstr[0], msgstr[1] ... of a plural entry
  bool fuzzy = false;
  int line = 0;  // where its msgid stands, from 1
};

class Catalogue {
 public:
  // A PO file longer than this is refused: the game's own catalogues are a few dozen KB.
  static constexpr std::size_t kMaxFileBytes = std::size_t{4} << 20;

  // Parses PO text into `out` (replacing what it held). On a syntax error, a duplicate msgid, a
  // charset other than UTF-8 or bytes that are not UTF-8: false, `why` says where and what
  // ("line 12: msgstr without msgid"), and `out` is left empty.
  static bool parse(std::string_view text, Catalogue& out, std::string& why);
  // Reads and parses a file; false with `why` when it cannot be read, is too long or does not
  // parse.
  static bool read(const std::filesystem::path& file, Catalogue& out, std::string& why);

  // The translation of `id` (in `context`), or null when this catalogue has none to use.
  const std::string* find(std::string_view id, std::string_view context = {}) const;

  // Every entry but the header, in file order.
  const std::vector<CatalogueEntry>& entries() const { return entries_; }
  // The header's field `name` ("Language", "Plural-Forms"), or empty.
  std::string header_field(std::string_view name) const;

 private:
  static std::string key_of(std::string_view context, std::string_view id);

  std::string header_;
  std::vector<CatalogueEntry> entries_;
  // Context + '\4' + id (gettext's own key) -> index into entries_, usable entries only.
  std::unordered_map<std::string, std::size_t> usable_;
};

// Whether `text` is well-formed UTF-8.
bool valid_utf8(std::string_view text);
// The code points of UTF-8 `text` (a malformed byte reads as U+FFFD).
std::u32string decode_utf8(std::string_view text);

}  // namespace engine
