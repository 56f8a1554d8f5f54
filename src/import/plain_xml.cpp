#include "import/plain_xml.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace luminex {

namespace {

// A tag with more attributes than this is left to Expat, which finds
// repeated attributes by hashing; here every pair is compared.
constexpr std::size_t kMostPlainAttributes = 32;

// What a byte of character data is to the plain reader.
enum class ByteKind : std::uint8_t { Plain, Less, Ampersand, Return, Greater, Other };

constexpr std::array<ByteKind, 256> byteKinds() {
    std::array<ByteKind, 256> kinds{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        kinds[byte] = (byte >= 0x20 && byte < 0x7F) || byte == '\t' || byte == '\n' ? ByteKind::Plain : ByteKind::Other;
    }
    kinds['<'] = ByteKind::Less;
    kinds['&'] = ByteKind::Ampersand;
    kinds['\r'] = ByteKind::Return;
    kinds['>'] = ByteKind::Greater;
    return kinds;
}

constexpr std::array<ByteKind, 256> kByteKinds = byteKinds();

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Bit 1: a byte that may start a plain name; bit 2: one that may follow.
constexpr std::array<std::uint8_t, 256> nameBytes() {
    std::array<std::uint8_t, 256> bytes{};
    for (std::size_t byte = 0; byte < 256; ++byte) {
        const bool letter = (byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || byte == '_';
        const bool other = (byte >= '0' && byte <= '9') || byte == '.' || byte == '-';
        bytes[byte] = static_cast<std::uint8_t>((letter ? 3 : 0) | (other ? 2 : 0));
    }
    return bytes;
}

constexpr std::array<std::uint8_t, 256> kNameBytes = nameBytes();

bool isNameStart(char c) { return (kNameBytes[static_cast<unsigned char>(c)] & 1) != 0; }

bool isNameChar(char c) { return (kNameBytes[static_cast<unsigned char>(c)] & 2) != 0; }

// The character a named entity stands for, and the reference's length
// from '&' to ';'; 0 when `at` starts no such reference.
std::size_t namedEntity(std::string_view text, std::size_t at, char& stands) {
    static constexpr std::pair<std::string_view, char> kEntities[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    for (const auto& [reference, character] : kEntities) {
        if (text.substr(at, reference.size()) == reference) {
            stands = character;
            return reference.size();
        }
    }
    return 0;
}

// Appends `raw` with its named entities replaced.
void appendDecoded(std::string& out, std::string_view raw) {
    std::size_t from = 0;
    for (std::size_t at = raw.find('&'); at != std::string_view::npos; at = raw.find('&', from)) {
        out.append(raw.data() + from, at - from);
        char stands = 0;
        from = at + namedEntity(raw, at, stands);
        out.push_back(stands);
    }
    out.append(raw.data() + from, raw.size() - from);
}

// A name as Expat's namespace processing splits it.
struct QualifiedName {
    std::string_view whole;
    std::string_view prefix;  // empty without one
    std::string_view local;
};

struct Attribute {
    QualifiedName name;
    std::string_view raw;  // the value as written
    bool referenced = false;
};

struct Binding {
    std::string_view prefix;  // empty for the default namespace
    std::string uri;
};

class PlainReader {
public:
    PlainReader(std::string_view text, const XmlHandler& handler) : text_(text), handler_(handler) {}

    // Reads the whole text; false as soon as it is not plain. With kCall,
    // calls back, stopping at the first refusal (see result_).
    template <bool kCall>
    bool read();

    PlainXmlRead& result() { return result_; }

private:
    struct Open {
        QualifiedName name;
        std::size_t bindings;  // how many bindings were in force before it
    };

    bool atEnd() const { return at_ >= text_.size(); }
    char peek(std::size_t ahead = 0) const { return at_ + ahead < text_.size() ? text_[at_ + ahead] : '\0'; }
    void skipSpace() {
        while (!atEnd() && isSpace(text_[at_])) {
            ++at_;
        }
    }
    bool skipLiteral(std::string_view literal) {
        if (text_.substr(at_, literal.size()) != literal) {
            return false;
        }
        at_ += literal.size();
        return true;
    }

    bool declaration();
    bool name(QualifiedName& name);
    bool attributeValue(Attribute& attribute);
    bool bind(const Attribute& attribute);
    const std::string* uriOf(std::string_view prefix) const;
    bool namespaces(const QualifiedName& element);
    template <bool kCall>
    bool startTag();
    template <bool kCall>
    bool endTag();
    template <bool kCall>
    bool characters();
    bool refuse(std::size_t offset, std::string reason);
    std::size_t lineAt(std::size_t offset) const;

    std::string_view text_;
    const XmlHandler& handler_;
    std::size_t at_ = 0;
    std::vector<Open> open_;
    std::vector<std::string> texts_;  // the text of each open element, kept for their room
    std::vector<Binding> bindings_;
    std::vector<Attribute> attributes_;
    std::vector<std::string> decoded_;  // values with references, while a start is called back
    XmlAttributes called_;
    PlainXmlRead result_;
};

// The XML declaration, if the text starts with one, in the form Excel and
// the usual writers give it.
bool PlainReader::declaration() {
    if (!skipLiteral("<?xml") || !isSpace(peek())) {
        return text_.substr(0, 2) != "<?";
    }
    const auto pseudo = [this](std::string_view key, std::initializer_list<std::string_view> values,
                               bool required) -> bool {
        const std::size_t before = at_;
        skipSpace();
        if (at_ == before || !skipLiteral(key)) {
            at_ = before;
            return !required;
        }
        skipSpace();
        if (!skipLiteral("=")) {
            return false;
        }
        skipSpace();
        const char quote = peek();
        if (quote != '"' && quote != '\'') {
            return false;
        }
        ++at_;
        for (const std::string_view value : values) {
            if (text_.substr(at_, value.size() + 1) == std::string(value) + quote) {
                at_ += value.size() + 1;
                return true;
            }
        }
        return false;
    };
    if (!pseudo("version", {"1.0"}, true) || !pseudo("encoding", {"UTF-8", "utf-8"}, false) ||
        !pseudo("standalone", {"yes", "no"}, false)) {
        return false;
    }
    skipSpace();
    return skipLiteral("?>");
}

bool PlainReader::name(QualifiedName& name) {
    const std::size_t start = at_;
    if (!isNameStart(peek())) {
        return false;
    }
    std::size_t colon = 0;
    for (++at_; !atEnd(); ++at_) {
        const char c = text_[at_];
        if (isNameChar(c)) {
            continue;
        }
        if (c != ':' || colon != 0 || !isNameStart(peek(1))) {
            break;
        }
        colon = at_;
    }
    if (peek() == ':') {
        return false;
    }
    name.whole = text_.substr(start, at_ - start);
    name.prefix = colon == 0 ? std::string_view() : text_.substr(start, colon - start);
    name.local = colon == 0 ? name.whole : text_.substr(colon + 1, at_ - colon - 1);
    return true;
}

// A quoted value of printable ASCII: Expat turns tabs and line ends in a
// value into spaces, and a '<' there is an error, so neither is plain.
bool PlainReader::attributeValue(Attribute& attribute) {
    const char quote = peek();
    if (quote != '"' && quote != '\'') {
        return false;
    }
    const std::size_t start = ++at_;
    while (!atEnd() && text_[at_] != quote) {
        const char c = text_[at_];
        if (c == '&') {
            char stands = 0;
            const std::size_t length = namedEntity(text_, at_, stands);
            if (length == 0) {
                return false;
            }
            attribute.referenced = true;
            at_ += length;
            continue;
        }
        if (c < 0x20 || c >= 0x7F || c == '<') {
            return false;
        }
        ++at_;
    }
    if (atEnd()) {
        return false;
    }
    attribute.raw = text_.substr(start, at_ - start);
    ++at_;
    return true;
}

// Takes in a namespace declaration. Prefixes that begin with "xml", empty
// prefixed URIs, the reserved URIs and URIs holding the separator Expat
// joins names with are each an error or a rare case there: not plain.
bool PlainReader::bind(const Attribute& attribute) {
    Binding binding;
    binding.prefix = attribute.name.prefix.empty() ? std::string_view() : attribute.name.local;
    appendDecoded(binding.uri, attribute.raw);
    if (binding.prefix.substr(0, 3) == "xml" || (!binding.prefix.empty() && binding.uri.empty()) ||
        binding.uri.find("www.w3.org") != std::string::npos || binding.uri.find('|') != std::string::npos) {
        return false;
    }
    bindings_.push_back(std::move(binding));
    return true;
}

// The URI bound to `prefix` ("xml" is bound from the start), or null.
const std::string* PlainReader::uriOf(std::string_view prefix) const {
    static const std::string kXmlUri = "http://www.w3.org/XML/1998/namespace";
    for (auto binding = bindings_.rbegin(); binding != bindings_.rend(); ++binding) {
        if (binding->prefix == prefix) {
            return &binding->uri;
        }
    }
    return prefix == "xml" ? &kXmlUri : nullptr;
}

// The start tag's declarations, then its prefixes bound and its attributes
// distinct, by name as written and by namespace and local name.
bool PlainReader::namespaces(const QualifiedName& element) {
    for (const Attribute& attribute : attributes_) {
        const bool declares =
            attribute.name.prefix.empty() ? attribute.name.whole == "xmlns" : attribute.name.prefix == "xmlns";
        if (declares && !bind(attribute)) {
            return false;
        }
    }
    if (!element.prefix.empty() && (element.prefix == "xmlns" || uriOf(element.prefix) == nullptr)) {
        return false;
    }
    for (std::size_t first = 0; first < attributes_.size(); ++first) {
        const QualifiedName& one = attributes_[first].name;
        const std::string* oneUri = nullptr;
        if (!one.prefix.empty() && one.prefix != "xmlns" && (oneUri = uriOf(one.prefix)) == nullptr) {
            return false;
        }
        for (std::size_t second = first + 1; second < attributes_.size(); ++second) {
            const QualifiedName& other = attributes_[second].name;
            if (other.whole == one.whole) {
                return false;
            }
            if (oneUri != nullptr && !other.prefix.empty() && other.prefix != "xmlns" && other.local == one.local) {
                const std::string* otherUri = uriOf(other.prefix);
                if (otherUri != nullptr && *otherUri == *oneUri) {
                    return false;
                }
            }
        }
    }
    return true;
}

template <bool kCall>
bool PlainReader::startTag() {
    const std::size_t start = at_++;
    QualifiedName element;
    if (!name(element) || open_.size() >= kDeepestXml) {
        return false;
    }
    attributes_.clear();
    bool empty = false;
    for (;;) {
        const std::size_t before = at_;
        skipSpace();
        const char c = peek();
        if (c == '>') {
            ++at_;
            break;
        }
        if (c == '/') {
            if (peek(1) != '>') {
                return false;
            }
            at_ += 2;
            empty = true;
            break;
        }
        Attribute attribute;
        if (at_ == before || attributes_.size() == kMostPlainAttributes || !name(attribute.name)) {
            return false;
        }
        skipSpace();
        if (!skipLiteral("=")) {
            return false;
        }
        skipSpace();
        if (!attributeValue(attribute)) {
            return false;
        }
        attributes_.push_back(attribute);
    }
    const std::size_t bindings = bindings_.size();
    if (!namespaces(element)) {
        return false;
    }
    if (kCall) {
        called_.clear();
        decoded_.resize(attributes_.size());
        for (std::size_t at = 0; at < attributes_.size(); ++at) {
            const Attribute& attribute = attributes_[at];
            const QualifiedName& key = attribute.name;
            if (key.prefix.empty() ? key.whole == "xmlns" : key.prefix == "xmlns") {
                continue;
            }
            std::string_view value = attribute.raw;
            if (attribute.referenced) {
                decoded_[at].clear();
                appendDecoded(decoded_[at], attribute.raw);
                value = decoded_[at];
            }
            called_.emplace_back(key.local, value);
        }
        if (handler_.start) {
            std::string reason = handler_.start(element.local, called_);
            if (!reason.empty()) {
                refuse(start, std::move(reason));
            }
        }
    }
    if (empty) {
        bindings_.resize(bindings);
        // Expat ends an empty element even after its start refused, and
        // names the line where the tag ends.
        if (kCall && handler_.end) {
            std::string reason = handler_.end(element.local, std::string_view());
            if (!reason.empty()) {
                refuse(at_, std::move(reason));
            }
        }
        return true;
    }
    if (result_.refused) {
        return true;
    }
    open_.push_back(Open{element, bindings});
    if (texts_.size() < open_.size()) {
        texts_.emplace_back();
    }
    texts_[open_.size() - 1].clear();
    return true;
}

template <bool kCall>
bool PlainReader::endTag() {
    const std::size_t start = at_;
    at_ += 2;
    QualifiedName element;
    if (!name(element) || element.whole != open_.back().name.whole) {
        return false;
    }
    skipSpace();
    if (!skipLiteral(">")) {
        return false;
    }
    bindings_.resize(open_.back().bindings);
    open_.pop_back();
    if (kCall && handler_.end) {
        std::string reason = handler_.end(element.local, texts_[open_.size()]);
        if (!reason.empty()) {
            return refuse(start, std::move(reason));
        }
    }
    return true;
}

// Character data up to the next '<', given to the open element as Expat
// gives it: line ends as "\n", named entities replaced; "]]>" is an error.
template <bool kCall>
bool PlainReader::characters() {
    std::string* text = kCall ? &texts_[open_.size() - 1] : nullptr;
    std::size_t from = at_;
    const auto flush = [&] {
        if (kCall) {
            text->append(text_.data() + from, at_ - from);
        }
    };
    while (!atEnd()) {
        switch (kByteKinds[static_cast<unsigned char>(text_[at_])]) {
            case ByteKind::Plain:
                ++at_;
                continue;
            case ByteKind::Less:
                flush();
                return true;
            case ByteKind::Greater:
                if (at_ >= 2 && text_[at_ - 1] == ']' && text_[at_ - 2] == ']') {
                    return false;
                }
                ++at_;
                continue;
            case ByteKind::Return:
                flush();
                at_ += peek(1) == '\n' ? 2 : 1;
                from = at_;
                if (kCall) {
                    text->push_back('\n');
                }
                continue;
            case ByteKind::Ampersand: {
                flush();
                char stands = 0;
                const std::size_t length = namedEntity(text_, at_, stands);
                if (length == 0) {
                    return false;
                }
                at_ += length;
                from = at_;
                if (kCall) {
                    text->push_back(stands);
                }
                continue;
            }
            case ByteKind::Other:
                return false;
        }
    }
    flush();
    return true;
}

bool PlainReader::refuse(std::size_t offset, std::string reason) {
    result_.refused = true;
    result_.line = lineAt(offset);
    result_.reason = std::move(reason);
    return true;
}

// The line Expat counts at `offset`: a line feed, a carriage return, or the
// two together each end one.
std::size_t PlainReader::lineAt(std::size_t offset) const {
    std::size_t line = 1;
    for (std::size_t at = 0; at < offset; ++at) {
        line += text_[at] == '\n' || (text_[at] == '\r' && (at + 1 == text_.size() || text_[at + 1] != '\n')) ? 1 : 0;
    }
    return line;
}

template <bool kCall>
bool PlainReader::read() {
    at_ = 0;
    open_.clear();
    bindings_.clear();
    if (!declaration()) {
        return false;
    }
    bool rooted = false;
    while (!result_.refused) {
        if (open_.empty()) {
            skipSpace();
            if (atEnd()) {
                return rooted;
            }
            if (rooted || peek() != '<' || !isNameStart(peek(1)) || !startTag<kCall>()) {
                return false;
            }
            rooted = true;
            continue;
        }
        if (!characters<kCall>()) {
            return false;
        }
        if (atEnd()) {
            return false;
        }
        const bool ok = peek(1) == '/' ? endTag<kCall>() : isNameStart(peek(1)) && startTag<kCall>();
        if (!ok) {
            return false;
        }
    }
    return true;
}

}  // namespace

PlainXmlRead parsePlainXml(std::string_view text, const XmlHandler& handler) {
    PlainReader reader(text, handler);
    if (handler.forget) {
        if (!reader.read<true>()) {
            handler.forget();
            return {};
        }
    } else {
        if (!reader.read<false>()) {
            return {};
        }
        reader.read<true>();
    }
    PlainXmlRead read = std::move(reader.result());
    read.plain = true;
    return read;
}

}  // namespace luminex
