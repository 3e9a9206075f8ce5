/*
 * Parses a language file line by line into a key-to-text map and lists each skipped line with its
 * number and reason. ParseLanguageFile drops a byte-order mark and carriage returns and checks
 * each line with IsValidUtf8. It then hands each line that is neither blank nor a comment to
 * ReadLine, which splits it at the first "=" and decodes the escapes of the value.
 */
#include "core/LanguageFile.h"

namespace zentrix {
namespace {

// Drops only spaces and tabs at both ends; other white space stays.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '-';
}

// The key and value of a line, or why the line cannot be read.
struct TLine {
  std::string Key;
  std::string Value;
  std::string Error;
};

// Splits at the first "=", so a value may hold more of them: " a = b=c " gives key "a" and value
// "b=c". Every failure returns an empty key and value with only Error set.
TLine ReadLine(std::string_view trimmed) {
  TLine line;
  const std::size_t eq = trimmed.find('=');
  if (eq == std::string_view::npos) return {{}, {}, "expected key=value"};
  const std::string_view key = Trim(trimmed.substr(0, eq));
  if (key.empty()) return {{}, {}, "the key is empty"};
  for (const char c : key)
    if (!IsKeyChar(c)) return {{}, {}, "the key may hold only letters, digits, \"_\", \".\" and \"-\""};

  const std::string_view raw = Trim(trimmed.substr(eq + 1));
  line.Key = key;
  line.Value.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\\') {
      line.Value += raw[i];
      continue;
    }
    // A backslash at the very end has nothing to escape, so the line is refused.
    if (i + 1 == raw.size()) return {{}, {}, "a backslash ends the value"};
    switch (raw[++i]) {
      case 'n':
        line.Value += '\n';
        break;
      case 't':
        line.Value += '\t';
        break;
      case '\\':
        line.Value += '\\';
        break;
      default:
        return {{}, {}, "unknown escape \"\\" + std::string(1, raw[i]) + "\""};
    }
  }
  return line;
}

}  // namespace

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    int extra = 0;
    unsigned min = 0;
    unsigned code = 0;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80, code = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800, code = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000, code = c & 0x07;
    } else {
      return false;
    }
    // A lead byte whose continuation bytes would run past the end is a cut-off sequence.
    if (i + static_cast<std::size_t>(extra) >= text.size()) return false;
    for (int k = 1; k <= extra; ++k) {
      const auto d = static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]);
      if ((d & 0xC0) != 0x80) return false;
      code = (code << 6) | (d & 0x3F);
    }
    // Refuses overlong forms (C0 AF decodes to 0x2F, below the minimum 0x80), code points above
    // U+10FFFF, which lead bytes F5 to F7 produce, and UTF-16 surrogates.
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += static_cast<std::size_t>(extra) + 1;
  }
  return true;
}

TLanguageFileContent ParseLanguageFile(std::string_view text) {
  if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
  TLanguageFileContent content;
  std::size_t number = 0;
  while (!text.empty()) {
    // Blank and comment lines are counted too, so the numbers match an editor's; a final newline
    // ends the loop without adding an empty line.
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Checked before the comment test, so a comment line with bad bytes is listed too.
    if (!IsValidUtf8(line)) {
      content.Skipped.push_back({number, "the text is not UTF-8"});
      continue;
    }
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#' || trimmed.front() == ';') continue;
    TLine read = ReadLine(trimmed);
    if (!read.Error.empty()) {
      content.Skipped.push_back({number, std::move(read.Error)});
    } else if (content.Texts.count(read.Key) != 0) {
      content.Skipped.push_back({number, "the key \"" + read.Key + "\" is given twice"});
    } else {
      content.Texts.emplace(std::move(read.Key), std::move(read.Value));
    }
  }
  return content;
}

}  // namespace zentrix
