/*
 * Finds, chooses and loads language files named <base>.<code>.lng from an ordered list of folders.
 * LanguageFile is the one lookup that ChooseLanguage and Read share. Read parses a bounded head of
 * the file with ParseLanguageFile and turns the skipped lines into messages naming the file and
 * line. Load falls back to the English file when Read gives no text.
 */
#include "core/LanguagePack.h"

#include <algorithm>
#include <fstream>
#include <system_error>

#include "core/LanguageFile.h"

namespace zentrix {
namespace {

// Two or three lowercase ASCII letters; upper case is refused here.
bool IsLanguageCode(std::string_view code) {
  return code.size() >= 2 && code.size() <= 3 &&
         std::all_of(code.begin(), code.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// Up to maxBytes of the file; more is set when the file goes on beyond them.
bool ReadHead(const std::filesystem::path& file, std::size_t maxBytes, std::string& text, bool& more) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return false;
  // One byte more than allowed is asked for, so a file of exactly maxBytes is told apart from a
  // longer one; a short read sets only eof and fail, so only bad() counts as an error.
  text.assign(maxBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad()) return false;
  text.resize(static_cast<std::size_t>(in.gcount()));
  more = text.size() > maxBytes;
  if (more) text.resize(maxBytes);
  return true;
}

}  // namespace

// Stops at the first separator and lowers ASCII letters; "C" has one letter and "POSIX" five, so
// both give empty.
std::string LanguageCodeFromLocale(std::string_view localeName) {
  std::string code;
  for (const char c : localeName) {
    if (c == '_' || c == '.' || c == '@' || c == '-') break;
    code += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return IsLanguageCode(code) ? code : std::string();
}

std::vector<std::string> TLanguagePack::AvailableLanguages() const {
  std::vector<std::string> codes;
  const std::string prefix = FBaseName + ".";
  for (const std::filesystem::path& folder : FFolders) {
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string name = it->path().filename().string();
      // The name must be longer than the prefix plus ".lng", so an empty code is never taken.
      if (name.size() <= prefix.size() + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
          name.compare(name.size() - 4, 4, ".lng") != 0)
        continue;
      const std::string code = name.substr(prefix.size(), name.size() - prefix.size() - 4);
      if (IsLanguageCode(code) && it->is_regular_file(ec)) codes.push_back(code);
    }
  }
  // Sorting and dropping repeats merges a code found in several folders.
  std::sort(codes.begin(), codes.end());
  codes.erase(std::unique(codes.begin(), codes.end()), codes.end());
  return codes;
}

std::filesystem::path TLanguagePack::LanguageFile(std::string_view code) const {
  if (!IsLanguageCode(code)) return {};
  for (const std::filesystem::path& folder : FFolders) {
    const std::filesystem::path file = folder / (FBaseName + "." + std::string(code) + ".lng");
    std::error_code ec;
    if (std::filesystem::is_regular_file(file, ec)) return file;
  }
  return {};
}

std::string TLanguagePack::ChooseLanguage(std::string_view code) const {
  return LanguageFile(code).empty() ? std::string(kFallbackLanguage) : std::string(code);
}

bool TLanguagePack::Read(std::string_view code, TLanguageLoad& load) const {
  load.Code = code;
  const std::filesystem::path file = LanguageFile(code);
  if (file.empty()) return false;
  std::string text;
  bool more = false;
  if (!ReadHead(file, kMaxLanguageFileBytes, text, more)) {
    load.Problems.push_back(file.string() + ": the file cannot be read");
    return false;
  }
  // Cut back to the last newline so no half line is parsed; a head with no newline at all becomes
  // empty.
  if (more) text.resize(text.rfind('\n') == std::string::npos ? 0 : text.rfind('\n') + 1);  // whole lines only
  TLanguageFileContent content = ParseLanguageFile(text);
  for (const TLanguageFileProblem& p : content.Skipped)
    load.Problems.push_back(file.string() + " line " + std::to_string(p.Line) + ": " + p.What + "; skipped");
  if (more) {
    // The kept text ends in a newline, so the first dropped line is one past the count of
    // newlines.
    const auto next = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1;
    load.Problems.push_back(file.string() + " line " + std::to_string(next) + ": the file is larger than " +
                            std::to_string(kMaxLanguageFileBytes) + " bytes; the rest is skipped");
  }
  load.Texts = std::move(content.Texts);
  if (load.Texts.empty()) load.Problems.push_back(file.string() + ": no line gives a text");
  return !load.Texts.empty();
}

TLanguageLoad TLanguagePack::Load(std::string_view code) const {
  TLanguageLoad load;
  // A code with no file adds no problem, so the fall back from it is silent; when the fallback
  // language itself fails, its own load is returned, empty but with its problems.
  if (Read(code, load) || code == kFallbackLanguage) return load;
  TLanguageLoad english;
  if (!load.Problems.empty()) load.Problems.push_back("English is used instead");
  Read(kFallbackLanguage, english);
  // The first language's problems come first, then the English file's own.
  english.Problems.insert(english.Problems.begin(), load.Problems.begin(), load.Problems.end());
  return english;
}

}  // namespace zentrix
