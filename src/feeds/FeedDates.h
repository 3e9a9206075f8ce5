#pragma once

#include <string>

#include "core/DateTime.h"
#include "core/Exceptions.h"

namespace zentrix {

// A date of RSS 2.0 in every form RFC 822 and RFC 1123 allow, and as feeds write them: with or
// without the day name, a one- or two-digit day, month names in any letter case, two- or four-
// digit years (two digits: 1950-2049), seconds optional, the zone as UT, UTC, GMT, the North
// American names, a military letter or +hhmm / -hhmm (GMT+hhmm too; none is GMT), a comment in
// parentheses at the end. Gives local time with the zone rules in force at that instant. Raises
// EConvertError "\"text\" is not valid RFC822 datetime".
TDateTime RFC822ToDateTime(const std::string& text);

// A date of Atom and of RSS 1.0's dc:date (RFC 3339 / W3C-DTF: "2003-12-13T18:30:02Z",
// "2003-12-13T18:30:02.25+01:00", also a date alone or without seconds), to local time. Raises
// EConvertError "\"text\" is not valid RFC3339 datetime".
TDateTime RFC3339ToDateTime(const std::string& text);

}  // namespace zentrix
