// The magnifier's readers of dpkg-query's answers: each gets the same bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engines/DeskExp.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace zentrix;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  ParseDpkgOwner(text, "/usr/bin/x");
  ParseDpkgFields(text);
  CutValue(text, 7);
  return 0;
}
