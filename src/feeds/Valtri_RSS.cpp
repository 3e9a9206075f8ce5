/*
 * Parses RSS 2.0 documents into TRSSData with pugixml, handing any other root element to the Atom
 * and RDF readers. LoadRSSFeed fetches a feed under a size cap and then parses it. HtmlToText
 * turns HTML found in titles and descriptions into plain text.
 */
#include "feeds/Valtri_RSS.h"

#include <pugixml.hpp>

#include "core/AsciiCase.h"
#include "feeds/FeedFormats.h"
#include "feeds/FeedXml.h"
#include "feeds/Valtri_Internet.h"

namespace zentrix {
namespace {

// Keeps the written text and its parsed value. A text that RFC822ToDateTime rejects with
// EConvertError leaves the value at 0 instead of failing the feed.
void SetPubDate(const std::string& text, std::string& pubDate, TDateTime& value) {
  pubDate = text;
  try {
    value = RFC822ToDateTime(text);
  } catch (const EConvertError&) {
    value = 0;
  }
}

// Every element of an item is optional but for a title or a description; what it lacks stays
// empty.
bool ReadItem(pugi::xml_node node, TRSSItem& item) {
  FindChild(node, "guid", &item.GUID);
  const bool titled = FindChild(node, "title", &item.Title);
  FindChild(node, "link", &item.Link);
  const bool described =
      FindChild(node, "content:encoded", &item.Description) || FindChild(node, "description", &item.Description);
  if (!titled && !described) return false;
  FindChild(node, "category", &item.Category);
  if (!FindChild(node, "author", &item.Author)) FindChild(node, "dc:creator", &item.Author);
  std::string text;
  if (FindChild(node, "pubDate", &text)) SetPubDate(text, item.PubDate, item._PubDate);
  return true;
}

// Whole-token, case-insensitive replacement that does not rescan what it put in.
std::string ReplaceAllNoCase(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    if (i + from.size() <= text.size() && EqualNoCase(text.substr(i, from.size()), from)) {
      out += to;
      i += from.size();
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace

void ClearRSSData(TRSSData& data) { data = TRSSData{}; }

std::size_t AddRSSItem(TRSSData& data) {
  data.Items.emplace_back();
  return data.Items.size() - 1;
}

bool ParseRSSFeed(std::string_view bytes, TRSSData& data) {
  // Cleared first so that no value from an earlier feed survives.
  ClearRSSData(data);
  pugi::xml_document doc;
  if (!doc.load_buffer(bytes.data(), bytes.size(), pugi::parse_default, pugi::encoding_auto)) return false;
  const pugi::xml_node root = doc.document_element();
  if (!root) return false;
  // The root name is compared without case; any non-rss root goes to Atom first, then RDF.
  if (!EqualNoCase(root.name(), "rss")) return ReadAtomFeed(root, data) || ReadRdfFeed(root, data);
  if (!FindChild(root, "version", &data.Version)) return false;
  data.Format = "RSS " + data.Version;
  pugi::xml_node channel;
  if (!FindChild(root, "channel", nullptr, &channel) || !channel) return false;
  if (!FindChild(channel, "title", &data.Title) || !FindChild(channel, "link", &data.Link) ||
      !FindChild(channel, "description", &data.Description)) {
    return false;
  }
  FindChild(channel, "language", &data.Language);
  std::string text;
  if (FindChild(channel, "pubDate", &text)) SetPubDate(text, data.PubDate, data._PubDate);
  pugi::xml_node image;
  if (FindChild(channel, "image", nullptr, &image) && image) FindChild(image, "url", &data.ImageURL);

  // Only element children named item count. One unreadable item fails the whole feed, leaving the
  // items read so far in data.
  for (pugi::xml_node child : channel.children()) {
    if (child.type() != pugi::node_element || !EqualNoCase(child.name(), "item")) continue;
    const std::size_t index = AddRSSItem(data);
    if (!ReadItem(child, data.Items[index])) return false;
  }
  return true;
}

bool LoadRSSFeed(const std::string& address, TRSSData& data) {
  ClearRSSData(data);
  std::string body;
  THttpOptions options;
  options.MaxBodyBytes = kRSSFeedMaxBytes;
  // An empty body is simply not a feed; one cut at the cap is not parsed at all, since its
  // document tree would cost many times its size.
  if (!HttpGet(address, {}, {}, body, 0, options)) return false;
  return ParseRSSFeed(body, data);
}

std::string HtmlToText(std::string_view text) {
  // Line breaks are replaced before tags are stripped, since stripping would drop them.
  std::string s = ReplaceAllNoCase(text, "<br>", "\r\n");
  s = ReplaceAllNoCase(s, "<br/>", "\r\n");
  s = ReplaceAllNoCase(s, "<br />", "\r\n");

  std::string stripped;
  stripped.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (s[i] != '<') {
      stripped += s[i++];
      continue;
    }
    // A tag runs to the next '>'; everything between, attributes included, is dropped.
    const std::size_t close = s.find('>', i + 1);
    if (close == std::string::npos) {
      stripped.append(s, i, std::string::npos);  // an unclosed "<" is text, not a tag
      break;
    }
    i = close + 1;
  }

  s = ReplaceAllNoCase(stripped, "&lt;", "<");
  s = ReplaceAllNoCase(s, "&gt;", ">");
  s = ReplaceAllNoCase(s, "&nbsp;", " ");
  // &amp; is decoded last, so "&amp;lt;" ends as "&lt;" and not "<".
  s = ReplaceAllNoCase(s, "&amp;", "&");

  // Trims every byte up to 32, which includes a CR LF produced from a leading or trailing <br>.
  std::size_t first = 0, last = s.size();
  while (first < last && static_cast<unsigned char>(s[first]) <= 32) ++first;
  while (last > first && static_cast<unsigned char>(s[last - 1]) <= 32) --last;
  return s.substr(first, last - first);
}

}  // namespace zentrix
