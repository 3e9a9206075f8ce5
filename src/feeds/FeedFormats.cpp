/*
 * Reads Atom and RSS 1.0 documents, already parsed with pugixml, into the same TRSSData record.
 * Each reader first checks the root's local name and returns false at once for any other kind of
 * document. It then fills the channel fields and appends one TRSSItem per entry or item element
 * through AddRSSItem. Elements are found by local name ignoring case, so namespace prefixes do not
 * matter, and every date goes through SetW3cDate, which keeps the written text beside the parsed
 * value.
 */
#include "feeds/FeedFormats.h"

#include "core/AsciiCase.h"
#include "core/Exceptions.h"
#include "feeds/FeedDates.h"
#include "feeds/FeedXml.h"

namespace zentrix {
namespace {

// An instant as written (kept for display) and read; unreadable ones keep their text and date 0.
void SetW3cDate(const std::string& text, std::string& written, TDateTime& value) {
  written = text;
  // Reset before parsing so that an empty or unreadable date leaves 0, the value that NewestFirst
  // and FeedDateText treat as undated.
  value = 0;
  if (text.empty()) return;
  // A conversion failure is swallowed on purpose: the written text stays for display and value
  // stays 0.
  try {
    value = RFC3339ToDateTime(text);
  } catch (const EConvertError&) {
  }
}

// The page of an Atom element: its link with rel="alternate", or without rel.
std::string AtomLink(pugi::xml_node parent) {
  for (pugi::xml_node link : parent.children()) {
    if (link.type() != pugi::node_element || !EqualNoCase(LocalName(link.name()), "link")) continue;
    const std::string rel = AttributeByLocalName(link, "rel");
    // The first link without rel or with rel alternate wins; links with any other rel are skipped,
    // and no qualifying link gives an empty page.
    if (rel.empty() || EqualNoCase(rel, "alternate")) return AttributeByLocalName(link, "href");
  }
  return {};
}

}  // namespace

bool ReadAtomFeed(pugi::xml_node root, TRSSData& data) {
  if (!EqualNoCase(LocalName(root.name()), "feed")) return false;
  data.Version = "1.0";
  data.Format = "Atom 1.0";
  data.Title = ChildText(root, "title");
  data.Link = AtomLink(root);
  data.Description = ChildText(root, "subtitle");
  data.Language = AttributeByLocalName(root, "lang");
  data.ImageURL = ChildText(root, "logo");
  // The icon is used only when logo is absent or has no text.
  if (data.ImageURL.empty()) data.ImageURL = ChildText(root, "icon");
  SetW3cDate(ChildText(root, "updated"), data.PubDate, data._PubDate);

  for (pugi::xml_node entry : root.children()) {
    if (entry.type() != pugi::node_element || !EqualNoCase(LocalName(entry.name()), "entry")) continue;
    // AddRSSItem appends an item to data and its result indexes that new item.
    TRSSItem& item = data.Items[AddRSSItem(data)];
    item.GUID = ChildText(entry, "id");
    item.Title = ChildText(entry, "title");
    item.Link = AtomLink(entry);
    item.Description = ChildText(entry, "content");
    // Full content is preferred; summary is used only when content is absent or empty.
    if (item.Description.empty()) item.Description = ChildText(entry, "summary");
    if (const pugi::xml_node author = ChildByLocalName(entry, "author")) item.Author = ChildText(author, "name");
    if (const pugi::xml_node category = ChildByLocalName(entry, "category"))
      item.Category = AttributeByLocalName(category, "term");
    // published is preferred; updated stands in when it is absent or empty.
    std::string date = ChildText(entry, "published");
    if (date.empty()) date = ChildText(entry, "updated");
    SetW3cDate(date, item.PubDate, item._PubDate);
    // One entry with neither title nor description rejects the whole feed, and the items read
    // before it stay in data.
    if (item.Title.empty() && item.Description.empty()) return false;
  }
  // A feed with no entries at all is still accepted.
  return true;
}

bool ReadRdfFeed(pugi::xml_node root, TRSSData& data) {
  // Compared by local name, so rdf:RDF matches under any prefix.
  if (!EqualNoCase(LocalName(root.name()), "RDF")) return false;
  const pugi::xml_node channel = ChildByLocalName(root, "channel");
  // Without a channel element the document is not taken as RSS 1.0.
  if (!channel) return false;
  data.Version = "1.0";
  data.Format = "RSS 1.0";
  data.Title = ChildText(channel, "title");
  data.Link = ChildText(channel, "link");
  data.Description = ChildText(channel, "description");
  data.Language = ChildText(channel, "language");
  SetW3cDate(ChildText(channel, "date"), data.PubDate, data._PubDate);
  // The picture is a sibling of the channel; the channel only points at it.
  if (const pugi::xml_node image = ChildByLocalName(root, "image")) data.ImageURL = ChildText(image, "url");

  // Items, too, are siblings of the channel.
  for (pugi::xml_node node : root.children()) {
    if (node.type() != pugi::node_element || !EqualNoCase(LocalName(node.name()), "item")) continue;
    TRSSItem& item = data.Items[AddRSSItem(data)];
    // The item's identity is its about attribute, matched by local name (rdf:about).
    item.GUID = AttributeByLocalName(node, "about");
    item.Title = ChildText(node, "title");
    item.Link = ChildText(node, "link");
    // encoded is matched by local name whatever its prefix and preferred over description, which
    // is used only when encoded is empty.
    item.Description = ChildText(node, "encoded");
    if (item.Description.empty()) item.Description = ChildText(node, "description");
    // creator and subject are matched by local name, so prefixed forms such as dc:creator are
    // found.
    item.Author = ChildText(node, "creator");
    item.Category = ChildText(node, "subject");
    SetW3cDate(ChildText(node, "date"), item.PubDate, item._PubDate);
    // Same rule as for Atom: an item without title and description makes the whole read fail.
    if (item.Title.empty() && item.Description.empty()) return false;
  }
  return true;
}

}  // namespace zentrix
