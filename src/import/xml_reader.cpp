/*
 * Reads an XML document and passes its elements to the caller's callbacks, first by the plain
 * reader and otherwise by Expat. Under Expat one ParseState travels as user data through the
 * handlers: a start pushes an empty text, character data is appended to the innermost one, and an
 * end hands that text over and pops it. A reason returned by a callback is stored in the state and
 * stops the parse, and parseWithExpat turns it into the message with its line.
 */
#include "import/xml_reader.h"

#include <expat.h>

#include <algorithm>

#include "import/plain_xml.h"

namespace luminex {

namespace {

struct ParseState {
    XML_Parser parser;
    const XmlHandler* handler;
    std::vector<std::string> texts;  // the text of each open element
    std::size_t stoppedLine = 0;     // where a callback stopped the parse, and why
    std::string stopped;
    XmlAttributes attributes;  // the open element's, kept to reuse its room
};

// Expat gives "uri|row" for a name in a namespace, which becomes "row". The search runs from the
// back because a URI could hold the separator, while a local name cannot.
std::string_view localName(const XML_Char* name) {
    const std::string_view full(name);
    const std::size_t separator = full.rfind('|');
    return separator == std::string_view::npos ? full : full.substr(separator + 1);
}

// The stop is final (XML_FALSE), so XML_Parse returns an error; a reason that is not empty is what
// tells a refusal from a syntax error there.
void stop(ParseState& state, std::string reason) {
    state.stoppedLine = XML_GetCurrentLineNumber(state.parser);
    state.stopped = std::move(reason);
    XML_StopParser(state.parser, XML_FALSE);
}

void XMLCALL onStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    auto* state = static_cast<ParseState*>(data);
    // With 256 elements open, the 257th is refused before the handler hears of it.
    if (state->texts.size() >= kDeepestXml) {
        stop(*state, "elements nested more than " + std::to_string(kDeepestXml) + " deep");
        return;
    }
    // Pushed even without a start callback, because onEnd pops one text for each element.
    state->texts.emplace_back();
    if (state->handler->start) {
        XmlAttributes& list = state->attributes;
        list.clear();
        // Expat lists names and values in turn, ended by a null. The views point into its memory,
        // so a callback must copy what it wants to keep.
        for (std::size_t at = 0; attributes[at] != nullptr; at += 2) {
            list.emplace_back(localName(attributes[at]), std::string_view(attributes[at + 1]));
        }
        std::string reason = state->handler->start(localName(name), list);
        if (!reason.empty()) {
            stop(*state, std::move(reason));
        }
    }
}

void XMLCALL onEnd(void* data, const XML_Char* name) {
    auto* state = static_cast<ParseState*>(data);
    if (state->handler->end) {
        std::string reason = state->handler->end(localName(name), state->texts.back());
        if (!reason.empty()) {
            stop(*state, std::move(reason));
        }
    }
    state->texts.pop_back();
}

// Expat may deliver one run of text in several calls, so it is appended. For a<b>c</b>d inside an
// element, that element gets "ad" and b gets "c".
void XMLCALL onText(void* data, const XML_Char* text, int length) {
    auto* state = static_cast<ParseState*>(data);
    if (!state->texts.empty()) {
        state->texts.back().append(text, static_cast<std::size_t>(length));
    }
}

}  // namespace

std::string_view attributeOf(const XmlAttributes& attributes, std::string_view name) {
    for (const auto& [key, value] : attributes) {
        if (key == name) {
            return value;
        }
    }
    return {};
}

std::string refusedAt(std::size_t line, const std::string& reason) {
    return "the XML is refused at line " + std::to_string(line) + ": " + reason;
}

std::string parseXml(std::string_view text, const XmlHandler& handler) {
    // Plain documents (most sheets) are read without Expat, several times
    // faster; the rest, and every document with an error, by Expat.
    const PlainXmlRead plain = parsePlainXml(text, handler);
    if (plain.plain) {
        return plain.refused ? refusedAt(plain.line, plain.reason) : std::string();
    }
    return parseWithExpat(text, handler);
}

std::string parseWithExpat(std::string_view text, const XmlHandler& handler) {
    XML_Parser parser = XML_ParserCreateNS(nullptr, '|');
    if (parser == nullptr) {
        return "out of memory for the XML parser";
    }
    ParseState state{parser, &handler, {}, 0, {}, {}};
    XML_SetUserData(parser, &state);
    XML_SetElementHandler(parser, onStart, onEnd);
    XML_SetCharacterDataHandler(parser, onText);
    std::string problem;
    // Expat takes int lengths: a part is given in pieces.
    constexpr std::size_t kPiece = std::size_t{1} << 30;
    std::size_t at = 0;
    // The loop runs once even for an empty text, so that Expat gets its final call and reports the
    // missing root element.
    do {
        const std::size_t piece = std::min(kPiece, text.size() - at);
        const bool last = at + piece == text.size();
        if (XML_Parse(parser, text.data() + at, static_cast<int>(piece), last ? 1 : 0) != XML_STATUS_OK) {
            // The message is built before the parser is freed, as the line and the error code are
            // asked of it.
            problem = !state.stopped.empty() ? refusedAt(state.stoppedLine, state.stopped)
                                             : std::string("the XML does not parse at line ") +
                                                   std::to_string(XML_GetCurrentLineNumber(parser)) + ": " +
                                                   XML_ErrorString(XML_GetErrorCode(parser));
            break;
        }
        at += piece;
    } while (at < text.size());
    XML_ParserFree(parser);
    return problem;
}

}  // namespace luminex
