#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/DateTime.h"
#include "core/Exceptions.h"
#include "feeds/FeedDates.h"

namespace zentrix {

struct TRSSItem {
  std::string GUID;
  std::string Title;
  std::string Link;
  std::string Description;  // content:encoded, else description
  std::string Author;       // author, else dc:creator
  std::string Category;     // the first category
  std::string PubDate;      // as written in the feed
  TDateTime _PubDate = 0;   // local time; 0 when absent or unreadable
};

struct TRSSData {
  std::string Format;  // "RSS 2.0", "RSS 1.0", "Atom 1.0"
  std::string Version;
  std::string Title;
  std::string Link;
  std::string Description;
  std::string Language;
  std::string ImageURL;
  std::string PubDate;
  TDateTime _PubDate = 0;
  std::vector<TRSSItem> Items;  // document order
};

void ClearRSSData(TRSSData& data);
// Appends an empty item and returns its index.
std::size_t AddRSSItem(TRSSData& data);

// Fills data from an RSS 2.0, RSS 1.0 or Atom 1.0 document; false for anything else (not XML,
// another root, a channel without title, link or description, an item with neither title nor
// description). data is cleared first and may be partly filled after a failure.
bool ParseRSSFeed(std::string_view bytes, TRSSData& data);
// Feeds are at most a few hundred KiB; a larger answer is refused unread.
inline constexpr std::uint64_t kRSSFeedMaxBytes = 8u << 20;

// Fetches the address (any status; the content decides) and parses it; false without parsing
// when the body is larger than kRSSFeedMaxBytes.
bool LoadRSSFeed(const std::string& address, TRSSData& data);

// Plain text of an HTML fragment: line breaks for <br>, tags dropped, &lt; &gt; &nbsp; &amp;
// decoded (after the tags, so escaped markup stays visible), trimmed.
std::string HtmlToText(std::string_view text);

}  // namespace zentrix
