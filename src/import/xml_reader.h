#ifndef LUMINEX_PREP_IMPORT_XML_READER_H
#define LUMINEX_PREP_IMPORT_XML_READER_H

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace luminex {

// An element's attributes by local name (the part after any namespace).
using XmlAttributes = std::vector<std::pair<std::string_view, std::string_view>>;

// The value of attribute `name`, or empty.
std::string_view attributeOf(const XmlAttributes& attributes, std::string_view name);

// What a parse calls back: an element's start with its local name and
// attributes, its end with the text directly inside it. Each returns ""
// to go on, or why the document is refused: the parse then stops there.
struct XmlHandler {
    std::function<std::string(std::string_view name, const XmlAttributes& attributes)> start;
    std::function<std::string(std::string_view name, std::string_view text)> end;
    // When set, the plain reader (plain_xml.h) reads in one pass, calling
    // back as it goes, and calls forget() if it finds partway that the
    // document is not plain: the handler must then drop everything it was
    // told, for Expat calls it back again from the start. Without it the
    // plain reader first reads the whole document without calling back.
    std::function<void()> forget;
};

// No export nests elements more than a few levels deep; a document that
// nests deeper than this is refused rather than held open level by level.
constexpr std::size_t kDeepestXml = 256;

// Parses the XML document `text` with Expat, namespaces resolved to local
// names, in time linear in its size. Returns "" on success, else why not
// with the line: Expat's reason, elements nested deeper than kDeepestXml,
// or the reason a callback gave.
// A document the plain reader (plain_xml.h) can read is read by it, with
// the same callbacks and result.
std::string parseXml(std::string_view text, const XmlHandler& handler);

// Parses as parseXml does, always with Expat: for tests that compare the
// two readers.
std::string parseWithExpat(std::string_view text, const XmlHandler& handler);

// What parseXml returns when a callback refused with `reason` at `line`.
std::string refusedAt(std::size_t line, const std::string& reason);

}  // namespace luminex

#endif
