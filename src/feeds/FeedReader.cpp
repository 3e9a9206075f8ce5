/*
 * Helpers behind the RSS reader window: ordering item rows by date, choosing the date text to
 * show, keeping the sorted list of feed addresses, and deciding which links may be opened. They
 * keep no state and work only on their arguments.
 */
#include "feeds/FeedReader.h"

#include <algorithm>
#include <numeric>

#include "core/AsciiCase.h"
#include "platform/OpenAddress.h"

namespace zentrix {

std::vector<std::size_t> NewestFirst(const std::vector<TRSSItem>& items) {
  std::vector<std::size_t> order(items.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&items](std::size_t a, std::size_t b) {
    const TDateTime da = items[a]._PubDate, db = items[b]._PubDate;
    // Dated items (value above 0) sort before undated ones; two undated items compare equal, so
    // stable_sort keeps their feed order. Dates {0, 5, 3} give the order 1, 2, 0.
    if ((da > 0) != (db > 0)) return da > 0;
    return da > db;
  });
  return order;
}

std::string FeedDateText(TDateTime value, const std::string& written,
                         const std::function<std::string(TDateTime)>& dateTimeText) {
  return value > 0 ? dateTimeText(value) : written;
}

bool AddFeedAddress(std::vector<std::string>& addresses, const std::string& address) {
  for (const std::string& known : addresses)
    if (EqualNoCase(known, address)) return false;
  const auto lessNoCase = [](const std::string& a, const std::string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char x, char y) { return AsciiLower(x) < AsciiLower(y); });
  };
  // upper_bound with the same case-blind order keeps the list sorted; this holds only if the list
  // was already sorted that way.
  addresses.insert(std::upper_bound(addresses.begin(), addresses.end(), address, lessNoCase), address);
  return true;
}

bool IsWebLink(const std::string& link) {
  const bool web = (link.size() > 7 && EqualNoCase(std::string_view(link).substr(0, 7), "http://")) ||
                   (link.size() > 8 && EqualNoCase(std::string_view(link).substr(0, 8), "https://"));
  return web && IsOpenableAddress(link);
}

}  // namespace zentrix
