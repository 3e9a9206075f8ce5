#pragma once

#include <cstddef>
#include <string_view>

namespace zentrix {

// The weather symbols the bar stores in its data folder come from the shipped icon pack or from
// the weather service. Both are outside input: a name decides where a file goes and the bytes
// are later handed to an image decoder, so both are checked before anything is written.

// A symbol file is a few KiB; anything far larger is not one.
inline constexpr std::size_t kMaxSymbolBytes = 256u * 1024;
// Widest and tallest symbol we accept, in pixels.
inline constexpr unsigned kMaxSymbolSide = 512;

// "wsymbol_NNNN_name.png": four digits, then lower-case letters, digits and "_".
bool IsWeatherSymbolName(std::string_view name);

// True when bytes are a whole PNG picture of at most kMaxSymbolBytes and kMaxSymbolSide: the
// signature, chunks with good CRCs, the header first and the end last, and image data that
// inflates to exactly the rows the header announces.
bool IsWeatherSymbolPicture(std::string_view bytes);

}  // namespace zentrix
