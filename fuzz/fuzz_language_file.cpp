// The language-file reader on arbitrary bytes: texts and skipped lines, never a crash.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "core/LanguageFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const zentrix::TLanguageFileContent content = zentrix::ParseLanguageFile(text);
  for (const auto& [key, value] : content.Texts)
    if (key.empty() || !zentrix::IsValidUtf8(value)) std::abort();
  // Every skipped line is a line of the text, in order.
  const auto lines = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
  std::size_t previous = 0;
  for (const zentrix::TLanguageFileProblem& p : content.Skipped) {
    if (p.Line <= previous || p.Line > lines || p.What.empty()) std::abort();
    previous = p.Line;
  }
  return 0;
}
