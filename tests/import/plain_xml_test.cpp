// The plain XML reader against Expat: for every document, the same
// callbacks in the same order and the same result, whichever reads it.
#include "import/plain_xml.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "import/xml_reader.h"

namespace luminex::testing {
namespace {

// What a parse called back, as lines, and what it returned. A handler
// refuses at its `refuseAt`-th callback (0: never).
struct Parsed {
    std::vector<std::string> calls;
    std::string result;
};

// `parsed` must outlive the handler, whose callbacks hold it by reference. With `forgets`, the
// handler also gets a callback that clears the calls so far. What is called after that must start
// over from the document's beginning, or the list will not match Expat's; a handler without it
// must never see a call repeated.
XmlHandler recording(Parsed& parsed, std::size_t refuseAt, bool forgets = false) {
    XmlHandler handler;
    if (forgets) {
        handler.forget = [&parsed] { parsed.calls.clear(); };
    }
    // Runs after the call has been recorded, so the size is the current call's number, counted
    // from 1, and a refuseAt of 0 never matches. An empty string means no refusal.
    const auto refusal = [&parsed, refuseAt]() -> std::string {
        return parsed.calls.size() == refuseAt ? "refused at call " + std::to_string(refuseAt) : std::string();
    };
    handler.start = [&parsed, refusal](std::string_view name, const XmlAttributes& attributes) {
        std::string call = "start " + std::string(name);
        for (const auto& [key, value] : attributes) {
            // The brackets show where a value begins and ends, so a lost or added space makes the
            // lines differ.
            call += " " + std::string(key) + "=[" + std::string(value) + "]";
        }
        parsed.calls.push_back(call);
        return refusal();
    };
    handler.end = [&parsed, refusal](std::string_view name, std::string_view text) {
        parsed.calls.push_back("end " + std::string(name) + " [" + std::string(text) + "]");
        return refusal();
    };
    return handler;
}

// Read by Expat, or by parseXml with a handler that forgets or not.
enum class Reader { Expat, Plain, PlainForgetting };

Parsed parse(std::string_view text, Reader reader, std::size_t refuseAt = 0) {
    Parsed parsed;
    const bool expat = reader == Reader::Expat;
    const XmlHandler handler = recording(parsed, refuseAt, reader == Reader::PlainForgetting);
    parsed.result = expat ? parseWithExpat(text, handler) : parseXml(text, handler);
    return parsed;
}

// Both readers alike on `text`, also when the handler refuses at each of
// its first calls.
void expectAlike(const std::string& text) {
    for (const Reader reader : {Reader::Plain, Reader::PlainForgetting}) {
        const Parsed expat = parse(text, Reader::Expat);
        const Parsed plain = parse(text, reader);
        // ASSERT leaves only this function, so a caller's loop still goes on to its next text.
        ASSERT_EQ(plain.result, expat.result) << text;
        ASSERT_EQ(plain.calls, expat.calls) << text;
        // Stops at six calls, or sooner if the document makes fewer: with two calls, only refusals
        // at 1 and 2 can happen. Each refusal parses the text again with both readers, so the
        // limit also keeps the mutation test short.
        for (std::size_t refuseAt = 1; refuseAt <= std::min<std::size_t>(expat.calls.size(), 6); ++refuseAt) {
            const Parsed expatRefused = parse(text, Reader::Expat, refuseAt);
            const Parsed plainRefused = parse(text, reader, refuseAt);
            ASSERT_EQ(plainRefused.result, expatRefused.result) << text << " refused at " << refuseAt;
            ASSERT_EQ(plainRefused.calls, expatRefused.calls) << text << " refused at " << refuseAt;
        }
    }
}

// Holds what a plain sheet may contain and a reader can easily get wrong: entities in attributes
// and in text, attributes in single quotes, an empty element, and a lone CR and a CR LF inside a
// value, both of which XML reports as a single line feed.
const char* const kSheet =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\r\n"
    "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:x14ac=\"http://schemas.microsoft.com/office/spreadsheetml/2009/9/ac\">"
    "<dimension ref=\"A1:C3\" note=\"&quot;x&apos; &amp; y&gt;\"/><sheetData>\n"
    "<row r=\"1\" spans=\"1:3\" x14ac:dyDescent=\"0.25\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
    "<c r=\"B1\" s=\"1\"><v>30.200000000000003</v></c></row>\r\n"
    "<row r=\"2\"><c r=\"A2\" t=\"inlineStr\"><is><t xml:space=\"preserve\"> a &amp; b &lt;c&gt; </t></is></c>"
    "<c r='B2' t='str'><v>x\ry\r\nz</v></c></row>\n"
    "</sheetData></worksheet>\n";

TEST(PlainXml, ReadsASheetAsExpatDoes) {
    Parsed parsed;
    const XmlHandler handler = recording(parsed, 0);
    // Calls the plain reader directly because expectAlike() cannot tell who read the text: it
    // would also pass if parseXml() handed every sheet to Expat.
    const PlainXmlRead read = parsePlainXml(kSheet, handler);
    EXPECT_TRUE(read.plain);
    EXPECT_FALSE(read.refused);
    expectAlike(kSheet);
}

TEST(PlainXml, ReadsWhatIsNotPlainWithExpat) {
    const std::string cases[] = {
        // not plain, but well-formed
        "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a>x</a>",
        "<a><!-- note --><b/></a>",
        "<a><![CDATA[<x>]]></a>",
        "<a>&#65;&#x42;</a>",
        "<a b=\"1\tx\"/>",
        "<a>caf\xC3\xA9</a>",
        "\xEF\xBB\xBF<a/>",
        "<?pi x?><a/>",
        "<a/><?pi x?>",
        "<!DOCTYPE a><a/>",
        "<p:a xmlns:p=\"u\" xmlns:q=\"v\" p:x=\"1\" q:x=\"2\"/>",
        "<a xmlns=\"\"><b/></a>",
        // errors
        "",
        "   ",
        "<a>",
        "<a></b>",
        "<a/><b/>",
        "<a>]]></a>",
        "<a>&nbsp;</a>",
        "<a b=\"1\" b=\"2\"/>",
        "<a p:b=\"1\"/>",
        "<p:a/>",
        "<a xmlns:p=\"u\" xmlns:q=\"u\" p:x=\"1\" q:x=\"2\"/>",
        "<a xmlns:p=\"\"/>",
        "<a xmlns:xml=\"u\"/>",
        "<a xmlns:p=\"a|b\"/>",
        "<a b=\"1\"c=\"2\"/>",
        "<a b=\"<\"/>",
        "<a b=1/>",
        "<a:b:c/>",
        "<a\x01/>",
        "<a>\x01</a>",
        "x<a/>",
        " <?xml version=\"1.0\"?><a/>",
        "<?xml version=\"1.0\" ?><a/>",
        "<?xml  version = '1.0'  encoding = 'utf-8' standalone='no' ?>\n<a/>",
        "<?xml version=\"1.1\"?><a/>",
        "<?xml version=\"1.0\"?>\n\n<a>\n<b x='1'\n/>\n</a  >\n",
    };
    // Expat's answer is the expected one, its error messages included, so the list need not say
    // which texts are well-formed.
    for (const std::string& text : cases) {
        expectAlike(text);
    }
}

TEST(PlainXml, DeepDocumentsAreRefusedByExpatsRule) {
    std::string deep;
    // The loop includes its bound, so this opens one element more than kDeepestXml. None is
    // closed, so the message looked for below also shows that depth is noticed before the missing
    // end tags are.
    for (std::size_t level = 0; level <= kDeepestXml; ++level) {
        deep += "<a>";
    }
    expectAlike(deep);
    EXPECT_NE(parse(deep, Reader::Plain).result.find("nested more than"), std::string::npos);
}

// Every byte of a sheet changed, dropped or doubled, one at a time, at
// random places: the two readers never part.
TEST(PlainXml, MutatedSheetsReadAlike) {
    const std::string sheet = kSheet;
    // A fixed seed gives the same mutations on every run, so a failure can be repeated.
    std::uint32_t state = 12345;
    const auto next = [&state] {
        // The product wraps at 32 bits, which is well defined for unsigned numbers. The low bits
        // of such a generator repeat after a few steps, so they are shifted out before the callers
        // take remainders.
        state = state * 1664525u + 1013904223u;
        return state >> 8;
    };
    const char replacements[] = {'<', '>', '/', '&', ';', '"', '\'', '=', ' ', '\r', ':', 'x', '|', ']', '\0', '\x80'};
    for (int round = 0; round < 3000; ++round) {
        std::string mutated = sheet;
        const std::size_t edits = 1 + next() % 3;
        for (std::size_t edit = 0; edit < edits; ++edit) {
            // Edits build on each other and change the length, so each position is drawn from the
            // current size. That never reaches zero, as at most three characters are erased from a
            // much longer sheet.
            const std::size_t at = next() % mutated.size();
            switch (next() % 3) {
                case 0:
                    // An array of characters without a terminator, so sizeof is the number of
                    // replacements and the zero byte among them can be drawn too.
                    mutated[at] = replacements[next() % sizeof replacements];
                    break;
                case 1:
                    mutated.erase(at, 1);
                    break;
                default:
                    mutated.insert(at, 1, mutated[at]);
                    break;
            }
        }
        expectAlike(mutated);
    }
}

}  // namespace
}  // namespace luminex::testing
