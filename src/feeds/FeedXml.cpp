/*
 * Small pugixml lookups shared by the feed readers: gathering an element's text and finding
 * children and attributes by name, ignoring case. FindChild compares full qualified names and
 * checks attributes before elements. The LocalName-based lookups strip any prefix and look only at
 * child elements or only at attributes.
 */
#include "feeds/FeedXml.h"

#include "core/AsciiCase.h"

namespace zentrix {

std::string TextOf(pugi::xml_node element) {
  // Walked without recursion so that deeply nested input cannot exhaust the stack.
  std::string text;
  pugi::xml_node node = element.first_child();
  while (node && node != element) {
    // Only text and CDATA nodes add to the result; other node kinds add nothing, though the
    // children of nested elements are still visited.
    if (node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata) text += node.value();
    // Depth first: go down whenever the node has a child.
    if (node.first_child()) {
      node = node.first_child();
      continue;
    }
    while (node != element && !node.next_sibling()) node = node.parent();
    if (node != element) node = node.next_sibling();
  }
  return text;
}

bool FindChild(pugi::xml_node parent, std::string_view name, std::string* text, pugi::xml_node* element) {
  // An attribute with the name wins over a child element of the same name; element is then set to
  // an empty node.
  for (pugi::xml_attribute a : parent.attributes()) {
    if (EqualNoCase(a.name(), name)) {
      if (text) *text = a.value();
      if (element) *element = pugi::xml_node();
      return true;
    }
  }
  for (pugi::xml_node child : parent.children()) {
    if (child.type() == pugi::node_element && EqualNoCase(child.name(), name)) {
      if (text) *text = TextOf(child);
      if (element) *element = child;
      return true;
    }
  }
  return false;
}

std::string_view LocalName(std::string_view name) {
  const std::size_t colon = name.rfind(':');
  // rfind keeps only the part after the last colon; a name without a colon comes back unchanged.
  return colon == std::string_view::npos ? name : name.substr(colon + 1);
}

pugi::xml_node ChildByLocalName(pugi::xml_node parent, std::string_view name) {
  for (pugi::xml_node child : parent.children())
    if (child.type() == pugi::node_element && EqualNoCase(LocalName(child.name()), name)) return child;
  return {};
}

std::string ChildText(pugi::xml_node parent, std::string_view name) {
  const pugi::xml_node child = ChildByLocalName(parent, name);
  // A missing child and a child without text both give an empty string.
  return child ? TextOf(child) : std::string();
}

std::string AttributeByLocalName(pugi::xml_node node, std::string_view name) {
  for (pugi::xml_attribute a : node.attributes())
    if (EqualNoCase(LocalName(a.name()), name)) return a.value();
  return {};
}

}  // namespace zentrix
