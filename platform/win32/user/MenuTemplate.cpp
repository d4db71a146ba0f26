// Menu resources: the text form read into a tree of items.

#include "MenuTemplate.h"

#include "Cp932.h"

#include <cstdlib>

namespace w32 {
namespace {

// The words of a line: bare words, and quoted texts (kept with their quote marks, unescaped inside).
bool SplitLine(std::string_view line, std::vector<std::string>& words, std::string& why)
{
    // Splits by scanning one character at a time: spaces, tabs and carriage returns only separate
    // words. A quoted word keeps its opening quote but not its closing one, and a closing quote
    // ends the word even without a following space, so `"a"b` gives the two words `"a` and `b`.
    size_t i = 0;
    while (i < line.size()) {
        const char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // '#' starts a comment only before the first word, so `item 1 #x` keeps `#x` as a third
        // word, which ReadLine then rejects as a caption.
        if (c == '#' && words.empty()) return true;
        std::string word;
        if (c == '"') {
            word = "\"";
            for (++i; i < line.size() && line[i] != '"'; ++i) {
                // A backslash adds the next character as it is, so `\"` does not close the text; a
                // backslash that is the line's last character is added itself, and the text then
                // has no closing quote.
                if (line[i] == '\\' && i + 1 < line.size()) ++i;
                word += line[i];
            }
            if (i == line.size()) {
                why = "a text has no closing quote";
                return false;
            }
            // Steps over the closing quote.
            ++i;
        } else {
            while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') word += line[i++];
        }
        words.push_back(std::move(word));
    }
    return true;
}

// Takes a word from SplitLine, which still carries its opening quote, and gives the caption's
// CP932 bytes; the error text adds back the closing quote to show the caption as written.
bool Caption(const std::string& word, std::string& cp932, std::string& why)
{
    if (word.empty() || word[0] != '"') {
        why = "expected a caption in double quotes, found '" + word + "'";
        return false;
    }
    const auto converted = plat::Utf8ToCp932(std::string_view(word).substr(1));
    if (!converted) {
        why = "the caption " + word + "\" is not UTF-8 or has no CP932 form";
        return false;
    }
    cp932 = *converted;
    return true;
}

bool ItemId(const std::string& word, UINT& id, std::string& why)
{
    char* end = nullptr;
    // The digit-first test shuts out the leading spaces and signs that strtoul accepts, and the
    // end test shuts out trailing text: "40001" passes, while "+5", " 5" and "12a" fail. Values
    // past 65535, including strtoul's overflow result, fail the range test.
    const unsigned long value = std::strtoul(word.c_str(), &end, 10);
    if (word.empty() || word[0] < '0' || word[0] > '9' || *end != '\0' || value > 0xFFFF) {
        why = "expected an item id from 0 to 65535, found '" + word + "'";
        return false;
    }
    id = static_cast<UINT>(value);
    return true;
}

// One line's item, added to the innermost open pop-up (or the bar). False with why when the line is wrong.
bool ReadLine(const std::vector<std::string>& words, std::vector<std::vector<MenuTemplateItem>*>& open,
              std::string& why)
{
    // Requires at least one word. open[0] is always the bar, and 'end' never pops it.
    const std::string& keyword = words[0];
    MenuTemplateItem item;
    // The word count must match exactly: "item 1" with no caption falls through to the general
    // error.
    if (keyword == "item" && words.size() == 3) {
        if (!ItemId(words[1], item.id, why) || !Caption(words[2], item.text, why)) return false;
    } else if (keyword == "popup" && words.size() == 2) {
        if (!Caption(words[1], item.text, why)) return false;
        item.type = MenuTemplateItem::Type::Popup;
    } else if (keyword == "separator" && words.size() == 1) {
        item.type = MenuTemplateItem::Type::Separator;
    } else if (keyword == "end" && words.size() == 1) {
        if (open.size() == 1) {
            why = "'end' without a pop-up to close";
            return false;
        }
        open.pop_back();
        return true;
    } else {
        why = "expected 'item <id> \"caption\"', 'popup \"caption\"', 'separator' or 'end'";
        return false;
    }
    // The pointers in open stay valid because only the innermost list grows; an outer list gets no
    // new item until every pop-up inside it has been ended and popped.
    open.back()->push_back(std::move(item));
    // A new pop-up becomes the innermost open list, so the lines after it fill it until its 'end'.
    if (open.back()->back().type == MenuTemplateItem::Type::Popup) open.push_back(&open.back()->back().items);
    return true;
}

} // namespace

// Lines are split at '\n'; a '\r' before it is dropped as a separator. A last line without '\n' is
// still read, and a final '\n' adds no empty line.
std::optional<std::vector<MenuTemplateItem>> ParseMenuTemplate(std::string_view text, std::string* error)
{
    std::vector<MenuTemplateItem> bar;
    std::vector<std::vector<MenuTemplateItem>*> open{&bar}; // the bar, then each pop-up not yet ended
    int lineNumber = 0;
    std::string why;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        std::vector<std::string> words;
        // Blank and comment-only lines give no words and are skipped; a failure reports its
        // 1-based line number.
        if (!SplitLine(line, words, why) || (!words.empty() && !ReadLine(words, open, why))) {
            if (error) *error = "line " + std::to_string(lineNumber) + ": " + why;
            return std::nullopt;
        }
    }
    if (open.size() > 1) {
        if (error) *error = "a pop-up is not closed with 'end'";
        return std::nullopt;
    }
    if (bar.empty()) {
        if (error) *error = "the menu has no items";
        return std::nullopt;
    }
    return bar;
}

} // namespace w32
