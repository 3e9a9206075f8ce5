#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace zentrix {

// Where the notepad's caret stands: line and column from 1, the character under the caret (0
// past the line end), the number of lines and of selected characters.
struct TEditorStatus {
  std::int64_t Row = 1;
  std::int64_t Col = 1;
  std::uint32_t Chr = 0;
  std::int64_t Cnt = 1;
  std::int64_t Sel = 0;
};

// The status line from a pattern such as "Row: %d   Col: %d   Chr: %d(%xh)   Cnt: %d   Sel: %d".
// The pattern comes from a language file, so it is read here, never given to printf: %d and %x
// take the next value (Chr twice), %% is a percent sign, anything else is copied as written.
std::string EditorStatusText(std::string_view pattern, const TEditorStatus& status);

// "%s - [%s]": the window's name and the file's name without its folder; the name alone for a
// new text.
std::string NotepadCaption(std::string_view notepad, std::string_view fileName);

}  // namespace zentrix
