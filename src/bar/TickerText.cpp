/*
 * Builds the RSS ticker's strings: the scrolling line made from a feed's items, and the hints for
 * a loaded feed, for a failed load and for when the shown items were loaded. The caller's
 * dateTimeText writes the dates. Labels come from the interface texts, with English defaults.
 */
#include "bar/TickerText.h"

#include <string>

#include "core/InterfaceTexts.h"

namespace zentrix {

namespace {

// Every item starts with this marker, and the line ends with one more, so the last title is
// followed by a marker too.
constexpr const char* kMarker = "   .::.";

// title cut to at most maxBytes of UTF-8 (an ellipsis included), at a character boundary.
std::string CutTitle(const std::string& title, std::size_t maxBytes) {
  if (title.size() <= maxBytes) return title;
  const std::string ellipsis = "\u2026";
  // U+2026 takes three bytes in UTF-8, so a 600-byte title cut to 500 keeps at most 497 bytes. The
  // loop steps back over continuation bytes (10xxxxxx) so that no character is split.
  std::size_t end = maxBytes - ellipsis.size();
  while (end > 0 && (static_cast<unsigned char>(title[end]) & 0xC0) == 0x80) --end;
  return title.substr(0, end) + ellipsis;
}

}  // namespace

std::string TickerLine(const TRSSData& feed) {
  std::string line;
  const std::size_t markerSize = std::char_traits<char>::length(kMarker);
  for (const TRSSItem& item : feed.Items) {
    const std::string piece = std::string(kMarker) + "   " + CutTitle(item.Title, kMaxTickerTitleBytes);
    // Adding markerSize keeps room for the closing marker. The first item that would overflow
    // stops the loop, and shorter items after it are not tried. An empty feed gives the marker
    // alone.
    if (line.size() + piece.size() + markerSize > kMaxTickerLineBytes) break;
    line += piece;
  }
  line += kMarker;
  return line;
}

std::string TickerHint(const TRSSData& feed, const TDateTimeText& dateTimeText) {
  if (feed._PubDate > 0) return dateTimeText(feed._PubDate) + " - " + feed.Title;
  return feed.Title;
}

std::string TickerFailureHint(const TInterfaceTexts& texts) {
  return texts.Get("lc_NoValidRSS", "This URL is not valid RSS feed.");
}

std::string TickerLoadedNote(TDateTime loadedAt, bool stale, const TInterfaceTexts& texts,
                             const TDateTimeText& dateTimeText) {
  const std::string label =
      stale ? texts.Get("lc_FeedStale", "Could not refresh; items loaded") : texts.Get("lc_FeedLoaded", "Loaded");
  return label + ": " + dateTimeText(loadedAt);
}

}  // namespace zentrix
