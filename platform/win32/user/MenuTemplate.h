#pragma once
// Menu resources in the layer's own text form, stored as RT_MENU resources. Internal to the layer.
//
//     # a comment
//     popup "ファイル"
//         item 40001 "新規"
//         separator
//         popup "最近"
//             item 1524 "a.tsl"
//         end
//     end
//
// The lines at the outer level are the menu bar's items; "popup" opens a pop-up that "end" closes. An item has an
// id (0 to 65535) and a caption. Captions are UTF-8 in double quotes (a backslash takes the next character as it
// is) and become CP932. Indentation is free.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w32 {

struct MenuTemplateItem {
    enum class Type { String, Separator, Popup } type = Type::String;
    std::string text; // CP932
    UINT id = 0;
    std::vector<MenuTemplateItem> items; // a pop-up's
};

// The menu bar's items, or nullopt with *error saying which line is wrong and why.
std::optional<std::vector<MenuTemplateItem>> ParseMenuTemplate(std::string_view text, std::string* error);

} // namespace w32
