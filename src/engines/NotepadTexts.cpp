/*
 * Builds the notepad's status line and caption as plain strings. The status pattern is walked by
 * hand, each %d, %x or %X taking the next of six values in a fixed order, so text from a language
 * file never acts as a printf format.
 */
#include "engines/NotepadTexts.h"

#include <array>
#include <cinttypes>
#include <cstdio>

namespace zentrix {

std::string EditorStatusText(std::string_view pattern, const TEditorStatus& status) {
  // Chr appears twice so that "%d(%xh)" shows it in decimal and then in hex: 65 gives "65(41h)".
  const std::array<std::int64_t, 6> values = {status.Row, status.Col, status.Chr, status.Chr, status.Cnt, status.Sel};
  std::size_t next = 0;
  std::string out;
  out.reserve(pattern.size() + 32);
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c != '%' || i + 1 == pattern.size()) {
      out += c;
      continue;
    }
    const char kind = pattern[i + 1];
    if (kind == '%') {
      out += '%';
      ++i;
    } else if (kind == 'd' || kind == 'x' || kind == 'X') {
      char buffer[32];
      const std::int64_t value = next < values.size() ? values[next] : 0;
      ++next;
      if (kind == 'd')
        std::snprintf(buffer, sizeof buffer, "%" PRId64, value);
      else
        std::snprintf(buffer, sizeof buffer, kind == 'x' ? "%" PRIx64 : "%" PRIX64, static_cast<std::uint64_t>(value));
      out += buffer;
      ++i;
    } else {
      // Any other letter: the percent sign is copied now, and the letter on the next pass.
      out += c;
    }
  }
  return out;
}

std::string NotepadCaption(std::string_view notepad, std::string_view fileName) {
  if (fileName.empty()) return std::string(notepad);
  const std::size_t slash = fileName.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
  return std::string(notepad) + " - [" + std::string(name) + "]";
}

}  // namespace zentrix
