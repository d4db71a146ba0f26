// Desktop launcher text: Exec quoting, field codes and the escapes of string values.

#include "DesktopEntry.h"

namespace w32 {
namespace {

// A string value: backslashes and line breaks escaped so that the value stays on its line.
std::string ValueText(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// In Exec a '%' starts a field code; a literal one is written twice.
std::string WithoutFieldCodes(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        out += c;
        if (c == '%') out += '%';
    }
    return out;
}

void AddLine(std::string& text, const char* key, std::string_view value)
{
    if (value.empty()) return;
    text += key;
    text += '=';
    text += ValueText(value);
    text += '\n';
}

} // namespace

std::string QuoteExecArgument(std::string_view argument)
{
    std::string out = "\"";
    for (const char c : argument) {
        if (c == '"' || c == '`' || c == '$' || c == '\\') out += '\\';
        out += c;
    }
    return out + "\"";
}

std::string DesktopEntryText(const Launcher& launcher)
{
    std::string exec = WithoutFieldCodes(QuoteExecArgument(launcher.program));
    if (!launcher.arguments.empty()) exec += " " + WithoutFieldCodes(launcher.arguments);
    std::string text = "[Desktop Entry]\nType=Application\nVersion=1.0\n";
    AddLine(text, "Name", launcher.name);
    AddLine(text, "Comment", launcher.comment);
    AddLine(text, "Exec", exec);
    AddLine(text, "Path", launcher.folder);
    AddLine(text, "Icon", launcher.icon);
    text += "Terminal=false\n";
    return text;
}

} // namespace w32
