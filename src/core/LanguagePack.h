#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/InterfaceTexts.h"

namespace zentrix {

inline constexpr std::string_view kLanguageBaseName = "Zentrix";
inline constexpr std::string_view kFallbackLanguage = "en";
// Language files are some 100 KiB; only this much of a file is read.
inline constexpr std::size_t kMaxLanguageFileBytes = 4u << 20;

// The two- or three-letter language of a locale name ("cs_CZ.UTF-8" gives "cs", "zh_CN" gives
// "zh"); empty for "C", "POSIX" or a name that starts with no language.
std::string LanguageCodeFromLocale(std::string_view localeName);

// The texts of one language, and what of its file could not be used.
struct TLanguageLoad {
  std::string Code;  // the language the texts are in
  TInterfaceTexts::TTextMap Texts;
  // One line each, naming the file and the line: "/x/Zentrix.cs.lng line 7: the text is not UTF-8".
  std::vector<std::string> Problems;
};

// The language files <base>.<code>.lng found in a list of folders (earlier folders win).
class TLanguagePack {
 public:
  TLanguagePack(std::vector<std::filesystem::path> folders, std::string baseName = std::string(kLanguageBaseName))
      : FFolders(std::move(folders)), FBaseName(std::move(baseName)) {}

  const std::string& BaseName() const { return FBaseName; }
  // The codes that have a language file, sorted, each once.
  std::vector<std::string> AvailableLanguages() const;
  // The file of a code, or empty when there is none.
  std::filesystem::path LanguageFile(std::string_view code) const;
  // code when a file exists for it, else "en".
  std::string ChooseLanguage(std::string_view code) const;
  // The texts of a language. Lines that cannot be read are skipped and listed in Problems, and
  // so is whatever follows the first kMaxLanguageFileBytes. When the file cannot be used at all
  // (it is missing or unreadable, or no line of it gives a text) the English texts are loaded
  // instead, never nothing: the built-in captions are no one's language.
  TLanguageLoad Load(std::string_view code) const;

 private:
  // Reads the file of code into load; false when it gives no text.
  bool Read(std::string_view code, TLanguageLoad& load) const;

  std::vector<std::filesystem::path> FFolders;
  std::string FBaseName;
};

}  // namespace zentrix
