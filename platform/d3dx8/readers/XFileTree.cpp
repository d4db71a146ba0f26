// Tokenizers for the text and binary forms of .x files and the object tree they share.

#include "readers/XFileTree.h"

#include "LittleEndian.h"

#include <charconv>
#include <cstring>
#include <string_view>

namespace d3dx {
namespace {

using plat::LoadLe16;
using plat::LoadLe32;
using plat::LoadLeDouble;
using plat::LoadLeFloat;

// ParseXTree reads the format from bytes 8 to 11 and the float size from bytes 12 to 15. It does
// not examine the version bytes, and everything after these 16 bytes goes to a tokenizer.
constexpr size_t HeaderBytes = 16;  // "xof " version(4) format(4) float size(4)

// Both tokenizers reduce their encoding to these kinds, so TreeParser handles either one the same
// way. Only the binary tokenizer produces Other; SkipTemplate passes over it and every other
// TreeParser method throws on it.
enum class Tok { End, Name, String, Number, Guid, Open, Close, Separator, Template, Other };

struct Token {
    Tok kind = Tok::End;
    std::string text = {};
    double number = 0;
};

// Next returns End once the input is used up and keeps returning End on later calls; TreeParser's
// loops depend on this to stop.
class Tokenizer {
public:
    virtual ~Tokenizer() = default;
    virtual Token Next() = 0;
};

class TextTokenizer : public Tokenizer {
public:
    explicit TextTokenizer(std::span<const uint8_t> data) : p_(data.data()), end_(data.data() + data.size()) {}

    Token Next() override
    {
        // After skipping, p_ rests on a printable byte that starts no comment, so each word read
        // below has at least one character and word[0] is in range.
        SkipSpaceAndComments();
        if (p_ == end_) return {};
        const char c = char(*p_);
        if (c == '{' || c == '}' || c == ',' || c == ';') {
            ++p_;
            return {c == '{' ? Tok::Open : c == '}' ? Tok::Close : Tok::Separator, std::string(1, c)};
        }
        if (c == '"') return ReadString();
        // A word runs until a space or control byte, punctuation or a quote. Bytes of 0x80 and
        // above compare above ' ', so multibyte names stay whole.
        const uint8_t* start = p_;
        while (p_ != end_ && *p_ > ' ' && !std::strchr("{},;\"", char(*p_))) ++p_;
        std::string word(reinterpret_cast<const char*>(start), size_t(p_ - start));
        if (word[0] == '<') return {Tok::Guid, word};
        if (word == "template") return {Tok::Template, word};
        // Numbers are tried before names, so "1.5" becomes Number 1.5, while "1st" fails the
        // whole-word test and becomes Name.
        Token number{Tok::Number, word};
        if (ParseNumber(word, number.number)) return number;
        return {Tok::Name, word};
    }

private:
    // A '#' or "//" comment runs to the end of the line; the next pass of the loop then consumes
    // the newline as whitespace.
    void SkipSpaceAndComments()
    {
        while (p_ != end_) {
            if (*p_ <= ' ') {
                ++p_;
            } else if (*p_ == '#' || (*p_ == '/' && end_ - p_ > 1 && p_[1] == '/')) {
                while (p_ != end_ && *p_ != '\n') ++p_;
            } else {
                return;
            }
        }
    }

    Token ReadString()
    {
        const uint8_t* start = ++p_;
        while (p_ != end_ && *p_ != '"') ++p_;  // no escapes: CP932 second bytes are never '"'
        if (p_ == end_) throw XFileError("a string is not closed");
        Token token{Tok::String, std::string(reinterpret_cast<const char*>(start), size_t(p_ - start))};
        ++p_;
        return token;
    }

    // word is never empty here, so reading *first is in range. A leading '+' is dropped because
    // std::from_chars does not accept one.
    static bool ParseNumber(const std::string& word, double& value)
    {
        const char* first = word.data();
        const char* last = first + word.size();
        if (*first == '+') ++first;
        const auto [ptr, ec] = std::from_chars(first, last, value);
        // Success needs from_chars to consume the whole word. For "1.#IND00" it stops at '#' after
        // reading 1, and the next test catches that case.
        if (ec == std::errc() && ptr == last) return true;
        // Some exporters write undefined floats as "1.#IND00" or "-1.#QNAN0"; they read as 0.
        if (ec == std::errc() && *ptr == '#' && (word.find("#IND") != std::string::npos ||
                                                 word.find("#QNAN") != std::string::npos)) {
            // The partial value read before '#' is thrown away, so "-1.#QNAN0" also yields 0
            // rather than -1.
            value = 0;
            return true;
        }
        return false;
    }

    const uint8_t* p_;
    const uint8_t* end_;
};

// Reads little-endian 16-bit token codes from the body after the header, each followed by its own
// payload. Integer and float lists are unrolled into one Number per element, so TreeParser sees
// the same stream as from text.
class BinaryTokenizer : public Tokenizer {
public:
    BinaryTokenizer(std::span<const uint8_t> data, size_t floatBytes) : data_(data), floatBytes_(floatBytes) {}

    Token Next() override
    {
        if (listLeft_ > 0) return ListElement();
        if (Left() == 0) return {};
        const uint16_t code = LoadLe16(Take(2));
        switch (code) {
        case 1: return {Tok::Name, Text(LoadLe32(Take(4)))};
        case 2: {
            Token token{Tok::String, Text(LoadLe32(Take(4)))};
            // A 0x13 or 0x14 code right after the string is consumed here, so TreeParser never
            // sees a Separator for it.
            if (Left() >= 2 && (LoadLe16(data_.data() + at_) == 0x13 || LoadLe16(data_.data() + at_) == 0x14))
                at_ += 2;  // the string's terminator
            return token;
        }
        case 3: return {Tok::Number, {}, double(LoadLe32(Take(4)))};
        case 5: Take(16); return {Tok::Guid};
        case 6: case 7: {
            listFloats_ = code == 7;
            const uint64_t count = LoadLe32(Take(4));
            // count is held in 64 bits, so count times 8 cannot overflow. For example, 3 floats of
            // 8 bytes need at least 24 bytes left.
            if (count * (listFloats_ ? floatBytes_ : 4) > Left()) throw XFileError("a number list is truncated");
            listLeft_ = count;
            // The whole list is known to be present, so the Take calls in ListElement cannot fail.
            // A zero count yields no elements, and this call moves on to the next code.
            return Next();
        }
        case 0x0a: return {Tok::Open};
        case 0x0b: return {Tok::Close};
        case 0x13: case 0x14: return {Tok::Separator};
        case 0x1f: return {Tok::Template};
        default:
            // These codes become Other and read no payload. Any other code throws; for example,
            // 0x20 gives "unknown binary token 32".
            if ((code >= 0x0c && code <= 0x12) || (code >= 0x28 && code <= 0x34)) return {Tok::Other};
            throw XFileError("unknown binary token " + std::to_string(code));
        }
    }

private:
    size_t Left() const { return data_.size() - at_; }

    const uint8_t* Take(size_t bytes)
    {
        if (bytes > Left()) throw XFileError("the file ends inside a token");
        const uint8_t* p = data_.data() + at_;
        at_ += bytes;
        return p;
    }

    std::string Text(uint32_t length) { return std::string(reinterpret_cast<const char*>(Take(length)), length); }

    // Element size follows the list kind: 4 bytes for integers, and floatBytes_ (4 or 8, from the
    // header) for floats.
    Token ListElement()
    {
        --listLeft_;
        if (!listFloats_) return {Tok::Number, {}, double(LoadLe32(Take(4)))};
        if (floatBytes_ == 8) return {Tok::Number, {}, LoadLeDouble(Take(8))};
        return {Tok::Number, {}, double(LoadLeFloat(Take(4)))};
    }

    std::span<const uint8_t> data_;
    size_t floatBytes_;
    size_t at_ = 0;
    uint64_t listLeft_ = 0;
    bool listFloats_ = false;
};

class TreeParser {
public:
    explicit TreeParser(Tokenizer& tokens) : tokens_(tokens) {}

    std::vector<XNode> ParseFile()
    {
        std::vector<XNode> objects;
        for (Token t = tokens_.Next(); t.kind != Tok::End; t = tokens_.Next()) {
            if (t.kind == Tok::Template) SkipTemplate();
            else if (t.kind == Tok::Name) objects.push_back(ParseObject(t.text, 1));
            else if (t.kind == Tok::Open) ParseReference();  // a reference at the top level refers to nothing here
            else if (t.kind != Tok::Separator) throw XFileError("unexpected token at the top level");
        }
        return objects;
    }

private:
    // Called after the 'template' keyword. depth counts braces, so the template's name before its
    // first '{' passes by, and the '}' that brings depth back to 0 ends the skip; a '}' before any
    // '{' also ends it.
    void SkipTemplate()
    {
        int depth = 0;
        for (Token t = tokens_.Next();; t = tokens_.Next()) {
            if (t.kind == Tok::End) throw XFileError("the file ends inside a template");
            if (t.kind == Tok::Open) ++depth;
            if (t.kind == Tok::Close && --depth <= 0) return;
        }
    }

    // Called after the '{' of a reference has been read. Only the first name is kept, and the
    // method returns at '}'. A second name, End or any kind other than Guid throws, so a cut file
    // cannot loop here.
    XNode ParseReference()
    {
        XNode node;
        node.reference = true;
        for (Token t = tokens_.Next(); t.kind != Tok::Close; t = tokens_.Next()) {
            if (t.kind == Tok::Name && node.name.empty()) node.name = t.text;
            else if (t.kind != Tok::Guid) throw XFileError("malformed reference");
        }
        return node;
    }

    // type is the Name token already read, and depth is 1 for top-level objects. With MaxXNesting
    // at 64, an object 64 levels deep is accepted and the 65th level throws.
    XNode ParseObject(const std::string& type, int depth)
    {
        if (depth > MaxXNesting) throw XFileError("objects are nested too deeply");
        XNode node;
        node.type = type;
        Token t = tokens_.Next();
        if (t.kind == Tok::Name) {
            node.name = t.text;
            t = tokens_.Next();
        }
        if (t.kind != Tok::Open) throw XFileError("'{' expected after " + type);
        // Values are flattened in order and separators dropped: "3; 0;0;0;," adds the numbers 3,
        // 0, 0, 0, and nothing marks where one record ends.
        for (t = tokens_.Next(); t.kind != Tok::Close; t = tokens_.Next()) {
            switch (t.kind) {
            case Tok::Number: node.numbers.push_back(t.number); break;
            case Tok::String: node.strings.push_back(std::move(t.text)); break;
            case Tok::Separator: case Tok::Guid: break;
            case Tok::Open: node.children.push_back(ParseReference()); break;
            case Tok::Name: node.children.push_back(ParseObject(t.text, depth + 1)); break;
            case Tok::End: throw XFileError("the file ends inside " + type);
            default: throw XFileError("unexpected token inside " + type);
            }
        }
        return node;
    }

    Tokenizer& tokens_;
};

}  // namespace

// The tokenizer lives on this stack frame and token texts are copied into strings, so the returned
// tree does not refer into bytes.
std::vector<XNode> ParseXTree(std::span<const uint8_t> bytes)
{
    if (bytes.size() < HeaderBytes || std::memcmp(bytes.data(), "xof ", 4) != 0) throw XFileError("not an .x file");
    const std::string_view format(reinterpret_cast<const char*>(bytes.data()) + 8, 4);
    const std::string_view floatSize(reinterpret_cast<const char*>(bytes.data()) + 12, 4);
    // Both formats check the float size, but only the binary tokenizer uses it: "0064" means
    // 8-byte floats and "0032" means 4-byte floats.
    if (floatSize != "0032" && floatSize != "0064") throw XFileError("unknown float size in the .x header");
    const std::span<const uint8_t> body = bytes.subspan(HeaderBytes);
    if (format == "txt ") {
        TextTokenizer tokens(body);
        return TreeParser(tokens).ParseFile();
    }
    if (format == "bin ") {
        BinaryTokenizer tokens(body, floatSize == "0064" ? 8 : 4);
        return TreeParser(tokens).ParseFile();
    }
    if (format == "tzip" || format == "bzip") throw XFileError("compressed .x files are not supported");
    throw XFileError("unknown .x format");
}

}  // namespace d3dx
