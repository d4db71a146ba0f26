// The help file beside the program: a section for every topic the editor asks for, reached through the help path
// the editor builds and the layer's WinHelpA. This test runs from the folder the program is built in.

#include "UtilityHelper.h"

#include "win32/Headless.h"
#include "win32/Shell.h"

#include <shellapi.h>
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The topics the editor opens: the main window's (contents, menu, toolbar, status bar), then those of the header,
// texture, mesh, character and block dialogs.
std::set<std::string> EditorTopics()
{
    std::set<std::string> topics{"10000", "10100", "10101", "10102"};
    const std::pair<int, int> ranges[] = {
        {60000, 60021}, {61000, 61011}, {62000, 62012}, {63000, 63012}, {64000, 64043}};
    for (const auto& [first, last] : ranges)
        for (int n = first; n <= last; ++n) topics.insert(std::to_string(n));
    return topics;
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The help path as the editor makes it at start-up: tsl.hlp in the program's folder.
std::string HelpPath()
{
    char path[1024];
    EXPECT_TRUE(g_Utility.MakeHelpFilePath(w32::ProgramInstance(), "tsl.hlp", path, sizeof path));
    return path;
}

std::string HtmlBeside(const std::string& helpPath)
{
    return helpPath.substr(0, helpPath.size() - 4) + ".html";
}

// The values of every attribute "name=\"...\"" in html, in order.
std::vector<std::string> AttributeValues(const std::string& html, const std::string& name)
{
    std::vector<std::string> values;
    const std::string start = " " + name + "=\"";
    for (size_t at = html.find(start); at != std::string::npos; at = html.find(start, at + 1)) {
        const size_t from = at + start.size();
        values.push_back(html.substr(from, html.find('"', from) - from));
    }
    return values;
}

// The text of each section by its id, tags and blanks removed.
std::map<std::string, std::string> SectionTexts(const std::string& html)
{
    std::map<std::string, std::string> sections;
    const std::string open = "<section id=\"", close = "</section>";
    for (size_t at = html.find(open); at != std::string::npos; at = html.find(open, at + 1)) {
        const size_t idEnd = html.find('"', at + open.size());
        const size_t end = html.find(close, idEnd);
        std::string& text = sections[html.substr(at + open.size(), idEnd - at - open.size())];
        bool inTag = true; // the rest of the section tag itself
        for (size_t i = idEnd; i < end && i < html.size(); ++i) {
            const char c = html[i];
            if (c == '<' || c == '>')
                inTag = c == '<';
            else if (!inTag && !std::isspace(static_cast<unsigned char>(c)))
                text += c;
        }
    }
    return sections;
}

} // namespace

TEST(TessalyHelp, TheBuildPutsTheHelpBesideTheProgram)
{
    const std::string installed = ReadFile(HtmlBeside(HelpPath()));
    ASSERT_FALSE(installed.empty()) << HtmlBeside(HelpPath());
    EXPECT_EQ(installed, ReadFile(TSL_HELP_SOURCE));
}

TEST(TessalyHelp, EveryTopicTheEditorOpensHasOneSectionWithText)
{
    const std::string html = ReadFile(TSL_HELP_SOURCE);
    const auto sections = SectionTexts(html);
    for (const std::string& topic : EditorTopics()) {
        SCOPED_TRACE(topic);
        const auto it = sections.find(topic);
        ASSERT_NE(it, sections.end());
        EXPECT_GT(it->second.size(), topic.size() + 30u); // a heading and at least a sentence besides the number
    }

    std::map<std::string, int> ids;
    for (const std::string& id : AttributeValues(html, "id")) ++ids[id];
    for (const auto& [id, count] : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(count, 1);
        EXPECT_TRUE(EditorTopics().count(id)); // no anchor that nothing opens (a mistyped number)
    }
    for (const std::string& target : AttributeValues(html, "href")) {
        ASSERT_EQ(target.rfind('#', 0), 0u) << target;
        EXPECT_TRUE(ids.count(target.substr(1))) << "a link to " << target << " leads nowhere";
    }
}

TEST(TessalyHelp, TopicsOpenAtTheirAnchorAndTheContentsAtTheTop)
{
    w32::headless::Bench bench;
    std::vector<std::string> opened;
    w32::SetUriOpener([&](const std::string& uri, const std::string&) {
        opened.push_back(uri);
        return true;
    });
    const std::string help = HelpPath();
    EXPECT_TRUE(WinHelpA(nullptr, help.c_str(), HELP_CONTEXT, 64012));
    EXPECT_TRUE(WinHelpA(nullptr, help.c_str(), HELP_CONTEXTPOPUP, 10101));
    EXPECT_TRUE(WinHelpA(nullptr, help.c_str(), HELP_FINDER, 0));
    EXPECT_TRUE(WinHelpA(nullptr, help.c_str(), HELP_KEY, reinterpret_cast<ULONG_PTR>("目次")));
    w32::SetUriOpener(nullptr);

    ASSERT_EQ(opened.size(), 4u);
    const std::string page = opened[2]; // the contents: the page itself, at its top
    EXPECT_EQ(page.rfind("file:///", 0), 0u) << page;
    EXPECT_TRUE(page.ends_with("/tsl.html")) << page;
    EXPECT_EQ(opened, (std::vector<std::string>{page + "#64012", page + "#10101", page, page}));
    EXPECT_TRUE(bench.MessageBoxes().empty());
}
