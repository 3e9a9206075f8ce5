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

// The hint while loading and after a failed load, when no load has succeeded yet.
std::string TickerFailureHint(const TInterfaceTexts& texts);

// The hint's second line: when the items shown were loaded, and whether the last refresh failed
// (the ticker then keeps those items): "Loaded: ..." or "Could not refresh; items loaded: ...".
std::string TickerLoadedNote(TDateTime loadedAt, bool stale, const TInterfaceTexts& texts,
                             const TDateTimeText& dateTimeText = DefaultDateTimeText);

}  // namespace zentrix
