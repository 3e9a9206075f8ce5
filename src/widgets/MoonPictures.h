#pragma once

#include <string_view>

namespace zentrix {

// The PNG bytes of a moon picture painted at build time ("MOON_LARGE", "MOON_COLOR_SMALL",
// "MOON_BW_TINY" ...); empty for a name there is none of.
std::string_view MoonPictureBytes(std::string_view name);

}  // namespace zentrix
