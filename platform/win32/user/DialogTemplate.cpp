// Reading dialog templates: lines of words, numbers and quoted texts, styles by name.

#include "DialogTemplate.h"

#include "Cp932.h"

#include <charconv>

namespace w32 {
namespace {

// A style name as written in a template, its bits, and whether they go to the extended style
// instead of the style.
struct StyleName {
    const char* name;
    DWORD bits;
    bool extended;
};

// Styles looks names up here by exact, case-sensitive match; a name not listed makes the line
// fail.
const StyleName kStyles[] = {
    {"WS_POPUP", WS_POPUP, false},
    {"WS_DISABLED", WS_DISABLED, false},
    {"WS_CAPTION", WS_CAPTION, false},
    {"WS_BORDER", WS_BORDER, false},
    {"WS_VSCROLL", WS_VSCROLL, false},
    {"WS_HSCROLL", WS_HSCROLL, false},
    {"WS_SYSMENU", WS_SYSMENU, false},
    {"WS_GROUP", WS_GROUP, false},
    {"WS_TABSTOP", WS_TABSTOP, false},
    {"DS_SETFONT", DS_SETFONT, false},
    {"DS_MODALFRAME", DS_MODALFRAME, false},
    {"DS_CONTEXTHELP", DS_CONTEXTHELP, false},
    {"SS_LEFT", SS_LEFT, false},
    {"SS_CENTER", SS_CENTER, false},
    {"SS_RIGHT", SS_RIGHT, false},
    {"SS_ICON", SS_ICON, false},
    {"SS_SUNKEN", SS_SUNKEN, false},
    {"BS_PUSHBUTTON", BS_PUSHBUTTON, false},
    {"BS_DEFPUSHBUTTON", BS_DEFPUSHBUTTON, false},
    {"BS_AUTOCHECKBOX", BS_AUTOCHECKBOX, false},
    {"BS_GROUPBOX", BS_GROUPBOX, false},
    {"BS_AUTORADIOBUTTON", BS_AUTORADIOBUTTON, false},
    {"ES_LEFT", ES_LEFT, false},
    {"ES_RIGHT", ES_RIGHT, false},
    {"ES_MULTILINE", ES_MULTILINE, false},
    {"ES_AUTOVSCROLL", ES_AUTOVSCROLL, false},
    {"ES_AUTOHSCROLL", ES_AUTOHSCROLL, false},
    {"ES_READONLY", ES_READONLY, false},
    {"ES_NUMBER", ES_NUMBER, false},
    {"ES_SIGNEDNUMBER", ES_SIGNEDNUMBER, false},
    {"ES_REALNUMBER", ES_REALNUMBER, false},
    {"LBS_NOTIFY", LBS_NOTIFY, false},
    {"LBS_SORT", LBS_SORT, false},
    {"WS_EX_ACCEPTFILES", WS_EX_ACCEPTFILES, true},
};

// quoted separates a text in double quotes from a bare word, so "" still yields a token and a
// quoted "12" is not read as a number.
struct Token {
    std::string text;
    bool quoted = false;
};

// Splits a line into tokens; false with *error on an unterminated text.
bool Tokenize(std::string_view line, std::vector<Token>& tokens, std::string* error)
{
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        // '\r' counts as space, so lines ending in CRLF read the same as lines ending in LF.
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
        } else if (c == '#') {
            break;
        } else if (c == '"') {
            Token t{{}, true};
            for (++i;; ++i) {
                if (i >= line.size()) {
                    *error = "a text has no closing quote";
                    return false;
                }
                if (line[i] == '"') break;
                // A backslash keeps the next character as it is, so \" puts a quote into the text;
                // a backslash as the line's last character is kept, and the missing closing quote
                // then fails the line.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                t.text += line[i];
            }
            // Steps past the closing quote.
            ++i;
            tokens.push_back(std::move(t));
        } else {
            Token t;
            // A bare word also ends at a quote, so abc"x" gives the word abc followed by the text
            // x.
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' && line[i] != '"')
                t.text += line[i++];
            tokens.push_back(std::move(t));
        }
    }
    return true;
}

// Reads one line's tokens in order from the second one and writes the first failure's message into
// the shared error string; every reading method returns false on failure, so calls chain with &&.
class LineReader {
  public:
    LineReader(const std::vector<Token>& tokens, std::string* error) : tokens_(tokens), error_(error) {}

    bool Number(const char* what, int min, int max, int& out)
    {
        if (!Next(what)) return false;
        const Token& t = tokens_[at_++];
        const char* end = t.text.data() + t.text.size();
        // from_chars accepts no leading '+' or spaces, and ptr != end rejects trailing characters:
        // "12" passes, "12px" and "0x10" fail.
        const auto [ptr, ec] = std::from_chars(t.text.data(), end, out);
        if (t.quoted || ec != std::errc() || ptr != end || out < min || out > max)
            return Fail(std::string(what) + " must be a number from " + std::to_string(min) + " to " +
                        std::to_string(max) + ", not '" + t.text + "'");
        return true;
    }

    bool Text(const char* what, std::string& out)
    {
        if (!Next(what)) return false;
        const Token& t = tokens_[at_++];
        if (!t.quoted) return Fail(std::string(what) + " must be a text in double quotes");
        // Converting here means every text the template yields is CP932; a character with no CP932
        // form fails the line.
        const auto cp932 = plat::Utf8ToCp932(t.text);
        if (!cp932) return Fail(std::string(what) + " has characters with no CP932 form");
        out = *cp932;
        return true;
    }

    // The style names up to the end of the line.
    bool Styles(DWORD& style, DWORD& exStyle)
    {
        // Consumes every remaining token, so a line read with Styles needs no End afterwards.
        for (; at_ < tokens_.size(); ++at_) {
            const Token& t = tokens_[at_];
            const StyleName* found = nullptr;
            for (const StyleName& s : kStyles)
                if (!t.quoted && t.text == s.name) found = &s;
            if (!found) return Fail("unknown style '" + t.text + "'");
            (found->extended ? exStyle : style) |= found->bits;
        }
        return true;
    }

    bool End()
    {
        // Called after a line's last fixed field so that any extra token fails the line.
        if (at_ < tokens_.size()) return Fail("unexpected '" + tokens_[at_].text + "'");
        return true;
    }

  private:
    bool Next(const char* what)
    {
        if (at_ < tokens_.size()) return true;
        return Fail(std::string(what) + " is missing");
    }

    bool Fail(const std::string& message)
    {
        *error_ = message;
        return false;
    }

    const std::vector<Token>& tokens_;
    std::string* error_;
    size_t at_ = 1; // after the line's first word
};

// Upper bound for sizes and for the magnitude of positions, in dialog units.
constexpr int kMaxUnits = 32767;

bool ReadDialogLine(LineReader& in, DialogTemplate& t)
{
    DWORD ex = 0;
    // Caption, width, height, then style names to the end of the line; the dialog must be at least
    // 1 unit each way.
    return in.Text("the caption", t.caption) && in.Number("the width", 1, kMaxUnits, t.cx) &&
           in.Number("the height", 1, kMaxUnits, t.cy) && in.Styles(t.style, ex);
}

bool ReadFontLine(LineReader& in, DialogTemplate& t)
{
    // Size from 1 to 72 points, then the face, then nothing more.
    return in.Number("the font size", 1, 72, t.fontPoints) && in.Text("the font face", t.font) && in.End();
}

bool ReadControlLine(LineReader& in, const std::string& className, DialogTemplate& t)
{
    DialogItemTemplate item;
    item.className = className;
    // Id from -1 to 65535, positions within plus or minus 32767, sizes from 0, so unlike the
    // dialog a control may have zero size; the line's first word, such as STATIC, becomes the
    // class name unchanged.
    if (!in.Number("the id", -1, 65535, item.id) || !in.Text("the text", item.text) ||
        !in.Number("x", -kMaxUnits, kMaxUnits, item.x) || !in.Number("y", -kMaxUnits, kMaxUnits, item.y) ||
        !in.Number("the width", 0, kMaxUnits, item.cx) || !in.Number("the height", 0, kMaxUnits, item.cy) ||
        !in.Styles(item.style, item.exStyle))
        return false;
    // Appended only after every field has been read, so a failing line adds no item.
    t.items.push_back(std::move(item));
    return true;
}

} // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error)
{
    DialogTemplate t;
    bool haveDialog = false, haveFont = false;
    // Counts every line, blank and comment lines too, so messages name the line as it stands in
    // the text.
    int lineNumber = 0;
    std::string why;
    while (!text.empty()) {
        ++lineNumber;
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        // The last line need not end in '\n'; text then becomes empty and the loop stops.
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        std::vector<Token> tokens;
        // An unterminated text leaves its message in why and ends the loop; the check after the
        // loop reports it with this line's number.
        if (!Tokenize(line, tokens, &why)) break;
        // Blank and comment-only lines are skipped, even before the dialog line.
        if (tokens.empty()) continue;
        LineReader in(tokens, &why);
        const std::string& word = tokens[0].text;
        bool ok = false;
        if (tokens[0].quoted) {
            why = "a line begins with a word";
        } else if (!haveDialog && word != "dialog") {
            why = "the template begins with the dialog line";
        } else if (word == "dialog") {
            // A second dialog line fails with its own message; haveDialog stays true either way
            // because parsing stops there.
            ok = !haveDialog && ReadDialogLine(in, t);
            if (haveDialog) why = "a second dialog line";
            haveDialog = true;
        } else if (word == "font") {
            ok = !haveFont && ReadFontLine(in, t);
            if (haveFont) why = "a second font line";
            haveFont = true;
        } else {
            ok = ReadControlLine(in, word, t);
        }
        if (!ok) {
            *error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        }
        // Cleared after every good line, so why is non-empty after the loop only when Tokenize
        // stopped it.
        why.clear();
    }
    if (!why.empty()) {
        *error = "line " + std::to_string(lineNumber) + ": " + why;
        return std::nullopt;
    }
    if (!haveDialog || !haveFont) {
        *error = !haveDialog ? "there is no dialog line" : "there is no font line";
        return std::nullopt;
    }
    // A font line is required, so the style always carries DS_SETFONT even when the dialog line
    // leaves it out.
    t.style |= DS_SETFONT;
    return t;
}

} // namespace w32
