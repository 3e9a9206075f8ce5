#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "feeds/Valtri_RSS.h"

namespace zentrix {

// What the RSS reader window shows of a feed, apart from drawing it.

// The order of the item rows: indices into items, newest first by _PubDate, undated items last,
// feed order among equals.
std::vector<std::size_t> NewestFirst(const std::vector<TRSSItem>& items);

// A channel's or item's date: the date-time as dateTimeText writes it when it was read, else the
// text as the feed wrote it.
std::string FeedDateText(TDateTime value, const std::string& written,
                         const std::function<std::string(TDateTime)>& dateTimeText);

// Adds address to a sorted list of feed addresses unless it is there already in any letter
// case; the list stays sorted ignoring case. False when it was there.
bool AddFeedAddress(std::vector<std::string>& addresses, const std::string& address);

// True for the links a feed may have opened on the desktop: http and https addresses that the
// desktop handler takes as addresses. A feed must not make the reader open a local file or start
// the handler of another scheme.
bool IsWebLink(const std::string& link);

}  // namespace zentrix
