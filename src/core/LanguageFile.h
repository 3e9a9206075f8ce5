#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/InterfaceTexts.h"

namespace zentrix {

// A line of a language file that was skipped, and why.
struct TLanguageFileProblem {
  std::size_t Line = 0;  // from 1
  std::string What;
};

struct TLanguageFileContent {
  TInterfaceTexts::TTextMap Texts;
  std::vector<TLanguageFileProblem> Skipped;  // in line order
};

// Reads a language file: UTF-8 (a leading byte-order mark is allowed), one "key=value" a line.
// Blank lines and lines starting with "#" or ";" are skipped. A key is ASCII letters, digits,
// "_", "." and "-"; blanks around key and value are dropped. In a value "\n" is a line break,
// "\t" a tab and "\\" a backslash. Keys with a "." name a caption or hint of a window
// ("Twnd_zentrix_Main.acExit.Caption"); the others are interface texts ("lc_Day").
// One bad line costs only itself: a line without "=", with a bad key, an unknown escape or text
// that is not UTF-8 is skipped and listed, and so is a repeated key (the first one counts).
TLanguageFileContent ParseLanguageFile(std::string_view text);

// True when text is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace zentrix
