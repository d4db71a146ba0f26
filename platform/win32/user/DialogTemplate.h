#pragma once
// Dialog templates in the layer's own text form, stored as RT_DIALOG resources. Internal to the layer.
//
//     # a comment
//     dialog "ファイル読込" 180 60 DS_MODALFRAME WS_POPUP WS_CAPTION WS_SYSMENU
//     font 10 "ＭＳ ゴシック"
//     STATIC  -1   "ユーザ識別コード"  7  7  80 12 SS_SUNKEN
//     EDIT    1006 ""                 7 22 166 12 ES_AUTOHSCROLL WS_TABSTOP
//     BUTTON  1    "OK"              40 40  50 14 BS_DEFPUSHBUTTON WS_TABSTOP
//
// The first line gives the caption, the size in dialog units and the dialog's styles; the font line its font.
// Every further line is a control: its class, id, text, position and size in dialog units, and styles (WS_CHILD
// and WS_VISIBLE are implied; WS_EX_ names go to the extended style). Texts are UTF-8 in double quotes (a backslash
// takes the next character as it is) and become CP932.

#include <windows.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace w32 {

struct DialogItemTemplate {
    std::string className;
    int id = 0;
    std::string text; // CP932
    DWORD style = 0;
    DWORD exStyle = 0;
    int x = 0, y = 0, cx = 0, cy = 0; // dialog units
};

struct DialogTemplate {
    std::string caption; // CP932
    DWORD style = 0;
    int cx = 0, cy = 0; // dialog units
    std::string font;   // CP932 face
    int fontPoints = 0;
    std::vector<DialogItemTemplate> items;
};

// The template, or nullopt with *error saying which line is wrong and why.
std::optional<DialogTemplate> ParseDialogTemplate(std::string_view text, std::string* error);

} // namespace w32
