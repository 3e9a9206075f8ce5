#pragma once

#include <pugixml.hpp>
#include <string>
#include <string_view>

namespace zentrix {

// The text of an element the way a DOM gives it: every text and CDATA piece below it, in order.
std::string TextOf(pugi::xml_node element);

// A named child ignoring case; attributes count as children (that is where RSS's "version" is
// found). Qualified names match with their prefix as written ("dc:creator").
bool FindChild(pugi::xml_node parent, std::string_view name, std::string* text, pugi::xml_node* element = nullptr);

// The name without its namespace prefix: "atom:entry" gives "entry".
std::string_view LocalName(std::string_view name);

// The first child element whose local name is name (ignoring case), or an empty node.
pugi::xml_node ChildByLocalName(pugi::xml_node parent, std::string_view name);
// Its text, or empty.
std::string ChildText(pugi::xml_node parent, std::string_view name);
// An attribute by its local name ("rdf:about" by "about"), or empty.
std::string AttributeByLocalName(pugi::xml_node node, std::string_view name);

}  // namespace zentrix
