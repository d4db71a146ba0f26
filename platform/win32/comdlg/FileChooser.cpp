// The file choosers: a prompt with the caller's filters whose answer must name a file the caller can take, in
// CP932 and within its buffer; anything else is refused with a message and the chooser stays open.

#include "Prompts.h"

#include "Cp932.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

using namespace w32;

namespace {

namespace fs = std::filesystem;

// "description\0pattern;pattern\0...\0\0"
std::vector<FileFilter> ParseFilters(const char* list)
{
    // Reads description and pattern-list pairs until an empty description. Patterns are split on
    // ';', trimmed of spaces, and dropped when empty: "Text\0*.txt; *.log\0\0" gives one filter,
    // "Text", with "*.txt" and "*.log". A null list gives no filters.
    std::vector<FileFilter> filters;
    while (list && *list) {
        FileFilter filter;
        filter.description = list;
        list += std::strlen(list) + 1;
        for (std::string_view patterns = list; !patterns.empty();) {
            const size_t end = patterns.find(';');
            std::string_view pattern = patterns.substr(0, end);
            // With no ';' left, this is the last pattern.
            patterns = end == std::string_view::npos ? std::string_view() : patterns.substr(end + 1);
            while (!pattern.empty() && pattern.front() == ' ') pattern.remove_prefix(1);
            while (!pattern.empty() && pattern.back() == ' ') pattern.remove_suffix(1);
            if (!pattern.empty()) filter.patterns.emplace_back(pattern);
        }
        list += std::strlen(list) + 1;
        filters.push_back(std::move(filter));
    }
    return filters;
}

std::string Formatted(const char* format, const std::string& name)
{
    // The format's own bytes, which include the "%s", plus the name and a terminator are always
    // enough room for the result.
    std::vector<char> text(std::strlen(format) + name.size() + 1);
    std::snprintf(text.data(), text.size(), format, name.c_str());
    return text.data();
}

// Why the chosen name cannot be taken ("" when it can); cp932 receives its CP932 form. A save chooser takes a name
// that does not exist yet, whatever the flags say.
std::string Refusal(const OPENFILENAMEA& ofn, bool save, const fs::path& path, std::string& cp932)
{
    // Checks run in order: characters CP932 cannot hold, the caller's buffer length, then whether
    // the file and its folder exist. The first check that fails gives the message.
    const auto converted = plat::Utf8ToCp932(path.native());
    if (!converted) return "この名前は使えない文字を含んでいます。";
    cp932 = *converted;
    // The +1 makes room for the terminator: an nMaxFile of 260 takes at most 259 bytes.
    if (cp932.size() + 1 > ofn.nMaxFile) return Formatted("ファイル名が長すぎます。(%s)", cp932);
    std::error_code error;
    if (!save && (ofn.Flags & OFN_FILEMUSTEXIST) && !fs::is_regular_file(path, error))
        return Formatted("ファイルが見つかりません。(%s)", cp932);
    // OFN_FILEMUSTEXIST also requires the folder, which is how a save chooser with that flag still
    // checks its folder.
    if ((ofn.Flags & (OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST)) && !fs::is_directory(path.parent_path(), error))
        return Formatted("フォルダが見つかりません。(%s)", cp932);
    return {};
}

BOOL RunFileChooser(LPOPENFILENAMEA ofn, bool save)
{
    RequireUiThread(save ? "GetSaveFileNameA" : "GetOpenFileNameA");
    // Both the older struct size and the full one are taken. A null buffer, or one of size zero,
    // fails at once without opening a prompt.
    if (!ofn || (ofn->lStructSize != OPENFILENAME_SIZE_VERSION_400 && ofn->lStructSize != sizeof(OPENFILENAMEA)) ||
        !ofn->lpstrFile || ofn->nMaxFile == 0)
        return FALSE;
    Prompt prompt;
    prompt.kind = save ? PromptKind::SaveFile : PromptKind::OpenFile;
    prompt.owner = ofn->hwndOwner;
    prompt.caption = ofn->lpstrTitle ? ofn->lpstrTitle : (save ? "名前を付けて保存" : "開く");
    prompt.filters = ParseFilters(ofn->lpstrFilter);
    // nFilterIndex counts from 1; 0, or an index past the last filter, shows the first. With two
    // filters and nFilterIndex 3, shown is 2 and the chooser shows filter 0.
    const int shown = ofn->nFilterIndex > 0 ? static_cast<int>(ofn->nFilterIndex) - 1 : 0;
    prompt.filterIndex = shown < static_cast<int>(prompt.filters.size()) ? shown : 0;
    std::error_code error;
    // On failure current_path yields an empty path, so the chooser opens with no folder.
    prompt.folder = fs::current_path(error).native();

    // Filled by Refusal only as part of a check that passes, and read only after an IDOK answer
    // was accepted.
    std::string chosen; // CP932
    // The check decides whether an answer closes the chooser: true closes it, false refuses the
    // answer and the chooser stays open. Every answer other than IDOK is reduced to an empty
    // answer. An IDOK with an empty path is refused without a message.
    const auto answer = RunPrompt(prompt, [&](PromptAnswer& a) {
        if (a.button != IDOK) {
            a = PromptAnswer{};
            return true;
        }
        if (a.path.empty()) return false;
        // Relative names are resolved against the current folder and normalised, so
        // "docs/../a.txt" is checked as "a.txt" in the current folder.
        const fs::path path = fs::absolute(fs::path(a.path), error).lexically_normal();
        const std::string why =
            error ? std::string("この名前は使えない文字を含んでいます。") : Refusal(*ofn, save, path, chosen);
        if (why.empty()) return true;
        // The message opens as a prompt of its own, owned by the chooser's owner and captioned
        // like the chooser, before the chooser takes further answers.
        MessageBoxA(ofn->hwndOwner, why.c_str(), prompt.caption.c_str(), MB_OK | MB_ICONWARNING);
        return false;
    });
    if (!answer || answer->button != IDOK) return FALSE;
    // Refusal already made sure that chosen plus its terminator fits nMaxFile. Only lpstrFile is
    // written.
    std::memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
    return TRUE;
}

// One character of CP932 text at i: its length in bytes.
size_t CharLength(std::string_view text, size_t i)
{
    // A lead byte that is the last byte of the text counts as one byte.
    return plat::IsCp932Lead(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
}

bool SameChar(std::string_view a, size_t i, size_t n, std::string_view b, size_t j, size_t m)
{
    if (n != m) return false;
    for (size_t k = 0; k < n; ++k) {
        unsigned char x = a[i + k], y = b[j + k];
        // Case is folded only for single-byte characters, so a trail byte that falls in 'a' to 'z'
        // is still compared exactly.
        if (n == 1 && x >= 'a' && x <= 'z') x -= 32;
        if (n == 1 && y >= 'a' && y <= 'z') y -= 32;
        if (x != y) return false;
    }
    return true;
}

// '*' any characters, '?' one character, the rest itself (ASCII letters without regard to case).
bool PatternMatches(std::string_view pattern, std::string_view name)
{
    // Matches any name, including one without a dot.
    if (pattern == "*.*") return true;
    // Greedy matching with backtracking: on a mismatch, matching resumes just after the last '*',
    // which takes in one more character of the name. For "*.txt" against "a.txt", the star first
    // takes nothing, '.' fails against 'a', the star takes 'a', and ".txt" then matches.
    size_t p = 0, n = 0;
    size_t starP = std::string_view::npos, starN = 0;
    while (n < name.size()) {
        const size_t nl = CharLength(name, n);
        if (p < pattern.size() && pattern[p] == '*') {
            starP = ++p;
            starN = n;
            continue;
        }
        if (p < pattern.size()) {
            const size_t pl = CharLength(pattern, p);
            // A '?' matches one whole name character, one or two bytes.
            if ((pattern[p] == '?' && pl == 1) || SameChar(pattern, p, pl, name, n, nl)) {
                p += pl;
                n += nl;
                continue;
            }
        }
        if (starP == std::string_view::npos) return false;
        p = starP;
        starN += CharLength(name, starN);
        n = starN;
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

} // namespace

// A filter with no patterns matches no name.
bool w32::FilterMatches(const FileFilter& filter, std::string_view name)
{
    for (const std::string& pattern : filter.patterns)
        if (PatternMatches(pattern, name)) return true;
    return false;
}

BOOL WINAPI GetOpenFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileChooser(ofn, false);
}

BOOL WINAPI GetSaveFileNameA(LPOPENFILENAMEA ofn)
{
    return RunFileChooser(ofn, true);
}
