#pragma once

#include <pugixml.hpp>

#include "feeds/Valtri_RSS.h"

namespace zentrix {

// Atom 1.0 (root "feed") and RSS 1.0 (root "rdf:RDF") read into the record of RSS 2.0, so the
// ticker and the reader show them alike. False for a document that is not such a feed.
bool ReadAtomFeed(pugi::xml_node root, TRSSData& data);
bool ReadRdfFeed(pugi::xml_node root, TRSSData& data);

}  // namespace zentrix
