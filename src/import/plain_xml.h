#ifndef LUMINEX_PREP_IMPORT_PLAIN_XML_H
#define LUMINEX_PREP_IMPORT_PLAIN_XML_H

#include <cstddef>
#include <string>
#include <string_view>

#include "import/xml_reader.h"

namespace luminex {

// How a document went through the plain reader.
struct PlainXmlRead {
    // False when the document is not plain XML (below): nothing was called,
    // and Expat is to read it.
    bool plain = false;
    // Plain, and a callback refused: its reason, and the 1-based line Expat
    // would name (where the tag that was called back for starts; for an
    // empty element's end, where that tag ends).
    bool refused = false;
    std::size_t line = 0;
    std::string reason;
};

// Reads `text` as parseXml does, calling back exactly what Expat would, in
// the same order with the same names, attributes and texts, when the text
// is plain XML: ASCII only, an optional XML declaration of version 1.0 in
// UTF-8, one element and white space around it; names of ASCII letters,
// digits, '_', '.', '-' with at most one prefix, each prefix bound;
// attribute values of printable ASCII; the five named entities, no other
// reference; no comments, processing instructions, CDATA sections or
// document types; at most kDeepestXml levels and a few dozen attributes a
// tag. Every such document is one Expat reads without error; anything else,
// well-formed or not, is left to Expat, so the plain reader never decides
// what is refused. Without handler.forget it reads the text twice, the
// first time only to prove it plain, so that a callback is never called for
// a document that turns out not to be; with it, once (see XmlHandler). Time
// linear in the text's size.
PlainXmlRead parsePlainXml(std::string_view text, const XmlHandler& handler);

}  // namespace luminex

#endif
