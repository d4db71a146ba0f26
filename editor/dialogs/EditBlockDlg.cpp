// The block dialog IDD_EDIT_BLOCK: the object list of the cursor block, edited on the working copy g_WorkMap and
// handed to g_Map on confirm. Open it only while the cursor lies inside the grid; the caller requests the redraw
// after it has ended. Sections: opening; kind and table list changes; register and update; the list buttons; the
// buttons that only change controls; help; the procedure. Opening, confirm, cancel and help follow the steps the
// editing dialogs share.
//
// Kind changes and table list changes are posted, not called: they run after the handler that asked for them, in
// order, as if the user had made them. g_ApplyKindTemplate relies on that order.

#include "BlockObjectControls.h"
#include "DialogIds.h"
#include "DialogValues.h"
#include "Dialogs.h"
#include "EditingDialog.h"
#include "Globals.h"
#include "UtilityHelper.h"
#include "WindowControls.h"

#include <cstring>

uint8_t g_ApplyKindTemplate = 1;

namespace {

constexpr char kCaption[] = "編集：ブロック";
constexpr size_t kTitleBytes = 15;
constexpr size_t kMessageBytes = sizeof(TslMessageBody::message) - 1;

const KindLabels& Labels()
{
    return g_App.kindLabel;
}

int ObjectCount()
{
    const TslBlock* block = TslDx8Edit::TslDx8_CursorBlock_Get(&g_WorkMap);
    return block && block->count > 0 ? block->count : 0;
}

void Warn(HWND dialog, const char* text)
{
    MessageBoxA(dialog, text, kCaption, MB_OK | MB_ICONWARNING);
}

// "No." empty and Update disabled: no object is taken from the list.
void ForgetTakenObject(WindowControls& c)
{
    c.SetText(BlockId::Number, "");
    c.Enable(BlockId::Update, false);
}

// ---- Opening ----

void LimitTexts(WindowControls& c)
{
    c.LimitText(BlockId::Title, kTitleBytes);
    c.LimitText(BlockId::Message, kMessageBytes);
    for (int id : BlockId::Scale) c.LimitText(id, DialogValue::kRealChars);
    for (int id : BlockId::Ambient) c.LimitText(id, DialogValue::kRealChars);
    for (int id : BlockId::Diffuse) c.LimitText(id, DialogValue::kRealChars);
    c.LimitText(BlockId::Shines, DialogValue::kRealChars);
}

void Open(HWND dialog)
{
    if (!EditingDialogOpen()) return EditingDialogCancel(dialog); // no working copy: nothing to confirm
    WindowControls c(dialog);
    LimitTexts(c);
    FillBlockObjectList(c, g_WorkMap, Labels(), 0);
    c.SetText(BlockId::BlockCoords, BlockCoordsText(g_Map.header));
    FillKindList(c, Labels());
    FillTableLists(c, g_WorkMap);
    EnableListButtons(c, g_WorkMap);
    ForgetTakenObject(c);
    c.Select(BlockId::KindList, TslKind::TEXTURE);
    c.PostNotification(BlockId::KindList, LBN_SELCHANGE);
}

// ---- Kind and table list changes ----

// Shows the kind's new-object template (while g_ApplyKindTemplate is 1) and posts the change of its table list,
// which fills the defaults of table record 0.
void ShowTemplate(WindowControls& c, int16_t kind, int tableList)
{
    if (!g_ApplyKindTemplate) return;
    TslBlockObject scratch;
    std::memset(&scratch, 0, sizeof scratch);
    switch (kind) {
    case TslKind::TEXTURE:
        g_App.TslDx8_BlockObject_NewTexture(&g_WorkMap, 0, &scratch);
        break;
    case TslKind::MESH:
        g_App.TslDx8_BlockObject_NewMesh(&g_WorkMap, 0, &scratch);
        break;
    case TslKind::CHARA:
        g_App.TslDx8_BlockObject_NewChara(&g_WorkMap, 0, &scratch);
        break;
    default:
        g_App.TslDx8_BlockObject_NewMessage(&g_WorkMap, &scratch);
        break;
    }
    ShowBlockObject(c, g_Map, scratch);
    if (tableList) c.PostNotification(tableList, LBN_SELCHANGE);
}

// A kind whose table is empty falls back to the next kind: MESH to CHARA, CHARA to MESSAGE.
void KindChanged(HWND dialog)
{
    WindowControls c(dialog);
    const int kind = c.Selection(BlockId::KindList);
    const TslMapHeader& h = g_WorkMap.header;
    const bool fallsBack = (kind == TslKind::MESH && h.meshCount <= 0) || (kind == TslKind::CHARA && h.charaCount <= 0);
    if (fallsBack) {
        c.Select(BlockId::KindList, kind + 1);
        c.PostNotification(BlockId::KindList, LBN_SELCHANGE);
    } else if (kind >= TslKind::TEXTURE && kind <= TslKind::MESSAGE) {
        static constexpr int kTableLists[] = {BlockId::TextureList, BlockId::MeshList, BlockId::CharaList, 0};
        ShowTemplate(c, static_cast<int16_t>(kind), kTableLists[kind]);
        EnableBlockControls(c, kind);
        c.Enable(BlockId::Register, true);
    }
    g_ApplyKindTemplate = 1;
}

// A double-click takes the object into the controls; the kind change it posts keeps what is shown.
void TakeObject(HWND dialog)
{
    WindowControls c(dialog);
    const int s = c.Selection(BlockId::ObjectList);
    TslBlock* block = TslDx8Edit::TslDx8_CursorBlock_Get(&g_WorkMap);
    if (s < 0 || !block || s >= block->count) return; // a double-click beside the items
    c.SetText(BlockId::Number, DialogValue::FormatInt(s));
    ShowBlockObject(c, g_Map, block->objects[s]); // the record itself: it may receive a motion name
    c.PostNotification(BlockId::KindList, LBN_SELCHANGE);
    EnableListButtons(c, g_WorkMap);
    c.Enable(BlockId::Update, true);
    g_ApplyKindTemplate = 0;
}

// ---- Register and update ----

// After a register or a delete the controls show a new textured quad.
void StartNewObject(WindowControls& c)
{
    c.Select(BlockId::KindList, TslKind::TEXTURE);
    c.PostNotification(BlockId::KindList, LBN_SELCHANGE);
    ForgetTakenObject(c);
}

// The object of the cursor block at index, or none.
const TslBlockObject* ObjectAt(int index)
{
    const TslBlock* block = TslDx8Edit::TslDx8_CursorBlock_Get(&g_WorkMap);
    return block && index >= 0 && index < block->count ? &block->objects[index] : nullptr;
}

void Store(HWND dialog, bool update)
{
    WindowControls c(dialog);
    const int taken = static_cast<int32_t>(DialogValue::ReadWhole(c.Text(BlockId::Number), true));
    const TslBlockObject record = AssembleBlockObject(c, g_Map, update ? ObjectAt(taken) : nullptr);
    if (!BlockMotionExists(g_Map, record))
        return Warn(dialog, "指定されたキャラクタに存在しないモーション名です。確認してください。");
    int index;
    if (update) {
        index = taken;
        g_App.TslDx8_BlockObject_Set(&g_WorkMap, index, &record);
    } else {
        if (ObjectCount() >= TslDx8Edit::MaxCount) return Warn(dialog, "これ以上追加できません。(上限 32767 件)");
        g_App.TslDx8_BlockObject_Add(&g_WorkMap, &record);
        StartNewObject(c);
        index = ObjectCount() - 1;
    }
    FillBlockObjectList(c, g_WorkMap, Labels(), index);
    EnableListButtons(c, g_WorkMap);
}

// ---- The list buttons ----

void ListButton(HWND dialog, int id)
{
    WindowControls c(dialog);
    int s = c.Selection(BlockId::ObjectList);
    if (s == -1) return Warn(dialog, "一覧からアイテムを指定してください。");
    if (id == BlockId::MoveUp) {
        if (g_App.TslDx8_BlockObject_MoveUp(&g_WorkMap, s)) FillBlockObjectList(c, g_WorkMap, Labels(), s - 1);
    } else if (id == BlockId::MoveDown) {
        if (g_App.TslDx8_BlockObject_MoveDown(&g_WorkMap, s)) FillBlockObjectList(c, g_WorkMap, Labels(), s + 1);
    } else {
        g_App.TslDx8_BlockObject_Delete(&g_WorkMap, s);
        StartNewObject(c);
        if (s > 0 && s >= ObjectCount()) --s;
        FillBlockObjectList(c, g_WorkMap, Labels(), s);
    }
    EnableListButtons(c, g_WorkMap);
}

// ---- Buttons that only change controls ----

// カラー参照: the colour chooser owned by the dialog, starting from the colour the Diffuse boxes show
// (DiffuseColour); a colour chosen replaces R, G and B (ShowChosenColour), alpha stays.
void PickDiffuseColour(HWND dialog)
{
    WindowControls controls(dialog);
    COLORREF colour = DiffuseColour(controls);
    if (g_Utility.ChooseColor(dialog, CC_RGBINIT, &colour)) ShowChosenColour(controls, colour);
}

void ControlButton(HWND dialog, int id)
{
    WindowControls c(dialog);
    const int16_t blockSize = g_WorkMap.header.blockSize;
    if (WriteCornerPreset(c, id, blockSize)) return;
    if (id == BlockId::BillboardCentre || id == BlockId::BillboardBottom) return BillboardClicked(c, id, blockSize);
    if (id == BlockId::ColorOnly) return ColorOnlyClicked(c, g_WorkMap.header.textureCount);
    if (id == BlockId::ColorRef) return PickDiffuseColour(dialog);
    static constexpr int kAngles[4] = {0, 90, 180, 270};
    for (int a = 0; a < 4; ++a)
        if (id == BlockId::ImageAngle[a]) return CheckImageAngle(c, kAngles[a]);
}

// ---- Commands ----

// List boxes act on a selection change (the object list also on a double-click); buttons on any notification.
// Returns TRUE when the dialog ended.
INT_PTR Command(HWND dialog, int id, int code)
{
    switch (id) {
    case BlockId::ObjectList:
        if (code == LBN_SELCHANGE) {
            WindowControls c(dialog);
            EnableListButtons(c, g_WorkMap);
        } else if (code == LBN_DBLCLK) {
            TakeObject(dialog);
        }
        return FALSE;
    case BlockId::KindList:
        if (code == LBN_SELCHANGE) KindChanged(dialog);
        return FALSE;
    case BlockId::TextureList:
    case BlockId::MeshList:
    case BlockId::CharaList:
        if (code == LBN_SELCHANGE) {
            WindowControls c(dialog);
            ShowTableDefaults(c, g_Map, id);
        }
        return FALSE;
    case BlockId::MotionList:
        return FALSE;
    case BlockId::Register:
    case BlockId::Update:
        Store(dialog, id == BlockId::Update);
        return FALSE;
    case BlockId::MoveUp:
    case BlockId::MoveDown:
    case BlockId::Delete:
        ListButton(dialog, id);
        return FALSE;
    case BlockId::Confirm: // the current map is drawable: its assets stay loaded, the tables are unchanged
        EditingDialogConfirm(dialog, {}, [] { g_Map.loaded = 1; });
        return TRUE;
    case BlockId::Cancel:
        EditingDialogCancel(dialog);
        return TRUE;
    default:
        ControlButton(dialog, id); // IDOK and IDCANCEL (Enter, Esc) land here and do nothing
        return FALSE;
    }
}

// ---- Help ----

INT_PTR Help(HWND dialog, const HELPINFO* info)
{
    if (!info || info->iContextType != HELPINFO_WINDOW) return FALSE;
    EditingDialogHelp(dialog, BlockHelpTopic(info->iCtrlId));
    return TRUE;
}

} // namespace

INT_PTR CALLBACK EditBlockDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        Open(dialog);
        return FALSE;
    case WM_COMMAND:
        return Command(dialog, LOWORD(wParam), HIWORD(wParam));
    case WM_CLOSE:
        WindowControls(dialog).PostNotification(BlockId::Cancel, BN_CLICKED);
        return FALSE;
    case WM_HELP:
        return Help(dialog, reinterpret_cast<const HELPINFO*>(lParam));
    default:
        return FALSE;
    }
}
