/*
 * Checks the tool table at compile time and finds a row by window kind, by hot key id or by action
 * name. Each lookup is a linear scan of kTools.
 */
#include "bar/ToolTable.h"

#include <stdexcept>

namespace zentrix {

namespace {

// The table's invariants, checked where it is compiled: every kind and every hot key id once.
constexpr bool EveryKindOnce() {
  // Rows with no kind, such as the magnifier's switch, are skipped, so the kind count need not
  // equal the row count.
  for (std::size_t k = 0; k < kToolKindCount; ++k) {
    int count = 0;
    for (const TToolEntry& t : kTools)
      if (t.Kind && static_cast<std::size_t>(*t.Kind) == k) ++count;
    if (count != 1) return false;
  }
  return true;
}
constexpr bool EveryHotKeyIdOnce() {
  // With ten rows and each id from 1 to 10 found once, every row's id is in range and no id
  // repeats.
  for (int id = 1; id <= static_cast<int>(kHotKeyCount); ++id) {
    int count = 0;
    for (const TToolEntry& t : kTools)
      if (t.HotKeyId == id) ++count;
    if (count != 1) return false;
  }
  return true;
}
static_assert(EveryKindOnce(), "each tool window kind needs exactly one row");
static_assert(EveryHotKeyIdOnce(), "hot key ids run from 1 to the number of rows, each once");

}  // namespace

const TToolEntry& ToolOf(TToolKind kind) {
  // An empty Kind never equals kind. An unknown kind throws std::out_of_range.
  for (const TToolEntry& t : kTools)
    if (t.Kind == kind) return t;
  throw std::out_of_range("no such tool window");
}

const TToolEntry& ToolOfHotKey(int hotKeyId) {
  for (const TToolEntry& t : kTools)
    if (t.HotKeyId == hotKeyId) return t;
  throw std::out_of_range("no such hot key");
}

int ToolIndex(std::string_view action) {
  for (std::size_t i = 0; i < kTools.size(); ++i)
    if (kTools[i].Action == action) return static_cast<int>(i);
  return -1;
}

}  // namespace zentrix
