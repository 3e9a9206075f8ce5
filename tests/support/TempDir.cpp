/*
 * Creates a uniquely named test folder with mkdtemp, which replaces the six X's of the pattern in
 * place, and removes the whole tree in the destructor through the error-code overload, so a failed
 * removal does not throw from it.
 */
#include "support/TempDir.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace zentrix::test {

TTempDir::TTempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "zentrix-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  FPath = pattern;
}

TTempDir::~TTempDir() {
  std::error_code ec;
  std::filesystem::remove_all(FPath, ec);
}

std::filesystem::path TTempDir::Write(const std::string& relative, const std::string& content) const {
  const std::filesystem::path file = FPath / relative;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out << content;
  return file;
}

std::string TTempDir::Read(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  // A file that cannot be opened yields an empty string.
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  // directory_iterator gives no set order, hence the sort.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace zentrix::test
