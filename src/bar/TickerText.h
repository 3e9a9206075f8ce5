#pragma once

#include <cstddef>
#include <string>

#include "feeds/Valtri_RSS.h"
#include "sysinfo/Balloons.h"

namespace zentrix {

class TInterfaceTexts;

// The ticker's one line: "   .::.   title" for every item in feed order, then "   .::.".
// Titles go in as the feed has them. The line is drawn into pictures as wide as itself, so it
// takes the items that fit in kMaxTickerLineBytes (hundreds of ordinary titles), and a title
// longer than kMaxTickerTitleBytes is cut with an ellipsis.
inline constexpr std::size_t kMaxTickerLineBytes = 40'000;
inline constexpr std::size_t kMaxTickerTitleBytes = 500;
std::string TickerLine(const TRSSData& feed);

// The ticker's hint for a loaded feed: "date - title" when the channel has a date, else the title.
std::string TickerHint(const TRSSData& feed, const TDateTimeText& dateTimeText = DefaultDateTimeText);

// The hint while loading and after a failed load.
std::string TickerFailureHint(const TInterfaceTexts& texts);

}  // namespace zentrix
