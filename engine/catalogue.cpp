#include "engine/catalogue.h"

#include <cctype>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>

namespace engine {

namespace {

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

bool lower_equals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// One quoted PO string ("..." with C escapes) that is all of `s`; nullopt with `why` otherwise.
std::optional<std::string> unquote(std::string_view s, std::string& why) {
  s = trim(s);
  if (s.size() < 2 || s.front() != '"') {
    why = "a quoted string was expected";
    return std::nullopt;
  }
  std::string out;
  std::size_t i = 1;
  for (; i < s.size() && s[i] != '"'; ++i) {
    const char c = s[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (++i == s.size()) break;
    switch (const char e = s[i]) {
      case 'n':
        out += '\n';
        break;
      case 't':
        out += '\t';
        break;
      case 'r':
        out += '\r';
        break;
      case 'a':
        out += '\a';
        break;
      case 'b':
        out += '\b';
        break;
      case 'f':
        out += '\f';
        break;
      case 'v':
        out += '\v';
        break;
      case '"':
      case '\\':
      case '\'':
      case '?':
        out += e;
        break;
      case 'x': {
        int value = 0, digits = 0;
        while (i + 1 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               digits < 2) {
          const char h = static_cast<char>(std::tolower(static_cast<unsigned char>(s[++i])));
          value = value * 16 + (h <= '9' ? h - '0' : h - 'a' + 10);
          ++digits;
        }
        if (digits == 0) {
          why = "\\x without hex digits";
          return std::nullopt;
        }
        out += static_cast<char>(value);
        break;
      }
      default:
        if (e >= '0' && e <= '7') {
          int value = e - '0', digits = 1;
          while (i + 1 < s.size() && s[i + 1] >= '0' && s[i + 1] <= '7' && digits < 3) {
            value = value * 8 + (s[++i] - '0');
            ++digits;
          }
          out += static_cast<char>(value & 0xFF);
          break;
        }
        why = std::string("unknown escape \\") + e;
        return std::nullopt;
    }
  }
  if (i >= s.size()) {
    why = "the string has no closing quote";
    return std::nullopt;
  }
  if (i + 1 != s.size()) {
    why = "text after the closing quote";
    return std::nullopt;
  }
  return out;
}

// The entry being read, with where its next string line goes.
struct Pending {
  CatalogueEntry entry;
  bool has_context = false, has_id = false, has_str = false;
  std::string* last = nullptr;
  bool started() const { return has_context || has_id; }
};

}  // namespace

bool valid_utf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    char32_t cp = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (d & 0x3F);
    }
    // Overlong forms, UTF-16 surrogates and anything past U+10FFFF.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

std::u32string decode_utf8(std::string_view text) {
  std::u32string out;
  std::size_t i = 0;
  while (i < text.size()) {
    // One code point at a time: the longest well-formed sequence here, else one byte as U+FFFD.
    std::size_t len = 1;
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0xC2 && c <= 0xDF) len = 2;
    if (c >= 0xE0 && c <= 0xEF) len = 3;
    if (c >= 0xF0 && c <= 0xF4) len = 4;
    if (i + len <= text.size() && valid_utf8(text.substr(i, len))) {
      char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
      for (std::size_t k = 1; k < len; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
      out += cp;
      i += len;
    } else {
      out += U'\uFFFD';
      ++i;
    }
  }
  return out;
}

std::string Catalogue::key_of(std::string_view context, std::string_view id) {
  std::string key(context);
  key += '\4';
  key += id;
  return key;
}

bool Catalogue::parse(std::string_view text, Catalogue& out, std::string& why) {
  out = Catalogue();
  Catalogue c;
  bool header_seen = false;
  std::unordered_map<std::string, int> seen;  // every entry's key -> its line
  bool fuzzy_next = false;
  Pending p;
  int line_no = 0;
  auto fail = [&](int line, const std::string& what) {
    why = "line " + std::to_string(line) + ": " + what;
    return false;
  };
  // Ends the entry read so far; false (with `why`) if it is not a whole, new one.
  auto finish = [&]() -> bool {
    if (!p.started()) return true;
    if (!p.has_id) return fail(p.entry.line, "msgctxt without msgid");
    if (!p.has_str) return fail(p.entry.line, "msgid without msgstr");
    CatalogueEntry& e = p.entry;
    for (const std::string* s : {&e.context, &e.id, &e.id_plural})
      if (!valid_utf8(*s)) return fail(e.line, "the text is not UTF-8");
    for (const std::string& s : e.str)
      if (!valid_utf8(s)) return fail(e.line, "the text is not UTF-8");
    if (e.id.empty() && e.context.empty()) {
      if (header_seen) return fail(e.line, "a second header entry");
      header_seen = true;
      c.header_ = e.str.empty() ? std::string() : e.str.front();
    } else {
      std::string key = key_of(e.context, e.id);
      if (auto [first, added] = seen.emplace(key, e.line); !added)
        return fail(e.line, "msgid \"" + e.id + "\" again (first on line " +
                                std::to_string(first->second) + ")");
      if (!e.fuzzy && !e.str.empty() && !e.str.front().empty())
        c.usable_.emplace(std::move(key), c.entries_.size());
      c.entries_.push_back(std::move(e));
    }
    p = Pending();
    return true;
  };

  std::size_t at = 0;
  while (at <= text.size()) {
    const std::size_t nl = text.find('\n', at);
    const std::string_view raw =
        text.substr(at, nl == std::string_view::npos ? std::string_view::npos : nl - at);
    at = nl == std::string_view::npos ? text.size() + 1 : nl + 1;
    ++line_no;
    const std::string_view line = trim(raw);
    if (line.empty()) continue;
    if (line.front() == '#') {
      // Obsolete entries ("#~") are kept by the tools for the translators, never used.
      if (line.size() >= 2 && line[1] == '~') continue;
      // A comment or flag line begins the next entry.
      if (p.has_str && !finish()) return false;
      if (line.size() >= 2 && line[1] == ',') {
        std::string_view flags = line.substr(2);
        while (!flags.empty()) {
          const std::size_t comma = flags.find(',');
          if (trim(flags.substr(0, comma)) == "fuzzy") fuzzy_next = true;
          if (comma == std::string_view::npos) break;
          flags.remove_prefix(comma + 1);
        }
      }
      continue;
    }
    if (line.front() == '"') {
      if (!p.last) return fail(line_no, "a string that continues nothing");
      auto s = unquote(line, why);
      if (!s) return fail(line_no, why);
      *p.last += *s;
      continue;
    }
    const std::size_t space = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? "" : line.substr(space);
    auto value = unquote(rest, why);
    if (!value) return fail(line_no, std::string(word) + ": " + why);
    if (word == "msgctxt" || word == "msgid") {
      if (p.has_str && !finish()) return false;
      if (word == "msgctxt" && p.started()) return fail(line_no, "msgctxt inside an entry");
      if (word == "msgid" && p.has_id) return fail(p.entry.line, "msgid without msgstr");
      if (!p.started()) {
        p.entry.fuzzy = fuzzy_next;
        fuzzy_next = false;
      }
      if (word == "msgctxt") {
        p.has_context = true;
        p.entry.context = std::move(*value);
        p.last = &p.entry.context;
      } else {
        p.has_id = true;
        p.entry.line = line_no;
        p.entry.id = std::move(*value);
        p.last = &p.entry.id;
      }
    } else if (word == "msgid_plural") {
      if (!p.has_id || p.has_str || !p.entry.id_plural.empty())
        return fail(line_no, "msgid_plural out of place");
      p.entry.id_plural = std::move(*value);
      p.last = &p.entry.id_plural;
    } else if (word == "msgstr") {
      if (!p.has_id) return fail(line_no, "msgstr without msgid");
      if (p.has_str) return fail(line_no, "a second msgstr");
      if (!p.entry.id_plural.empty()) return fail(line_no, "msgstr without [N] after msgid_plural");
      p.has_str = true;
      p.entry.str.push_back(std::move(*value));
      p.last = &p.entry.str.back();
    } else if (word.substr(0, 7) == "msgstr[" && word.back() == ']') {
      if (!p.has_id || p.entry.id_plural.empty())
        return fail(line_no, "msgstr[N] without msgid_plural");
      const std::string_view n = word.substr(7, word.size() - 8);
      if (n != std::to_string(p.entry.str.size()))
        return fail(line_no, "msgstr[" + std::string(n) + "] out of order");
      p.has_str = true;
      p.entry.str.push_back(std::move(*value));
      p.last = &p.entry.str.back();
    } else {
      return fail(line_no, "unknown keyword \"" + std::string(word) + "\"");
    }
  }
  if (!finish()) return false;

  const std::string content_type = c.header_field("Content-Type");
  const std::size_t cs = content_type.find("charset=");
  if (cs != std::string::npos) {
    const std::string charset(trim(content_type.substr(cs + 8)));
    if (!lower_equals(charset, "utf-8"))
      return fail(1, "the charset is " + charset + ", not UTF-8");
  }
  out = std::move(c);
  return true;
}

bool Catalogue::read(const std::filesystem::path& file, Catalogue& out, std::string& why) {
  out = Catalogue();
  std::error_code ec;
  const auto status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    why = "no such file";
    return false;
  }
  if (status.type() != std::filesystem::file_type::regular) {
    why = ec ? ec.message() : "not a plain file";
    return false;
  }
  const auto size = std::filesystem::file_size(file, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  if (size > kMaxFileBytes) {
    why = "longer than " + std::to_string(kMaxFileBytes) + " bytes";
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "it cannot be read";
    return false;
  }
  return parse(text, out, why);
}

const std::string* Catalogue::find(std::string_view id, std::string_view context) const {
  auto it = usable_.find(key_of(context, id));
  return it == usable_.end() ? nullptr : &entries_[it->second].str.front();
}

std::string Catalogue::header_field(std::string_view name) const {
  std::string_view h = header_;
  while (!h.empty()) {
    const std::size_t nl = h.find('\n');
    const std::string_view line = h.substr(0, nl);
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos && lower_equals(trim(line.substr(0, colon)), name))
      return std::string(trim(line.substr(colon + 1)));
    if (nl == std::string_view::npos) break;
    h.remove_prefix(nl + 1);
  }
  return {};
}

}  // namespace engine
