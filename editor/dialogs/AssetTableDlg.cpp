// The texture, mesh and character dialogs: one family. What differs between the three is data: the dialog's
// controls, help topics and chooser (AssetDialog), the table and its edits (AssetTable); the record type decides
// which fields a record carries (a user code, BLOCKING boxes).
//
// Sections: the three dialogs as data; list, fields and button states; register, update, delete and moves;
// browse and dropped files; confirm and help; the procedure.

#include "AssetTableDlg.h"

#include "DialogIds.h"
#include "DialogValues.h"
#include "Dialogs.h"
#include "EditingDialog.h"
#include "Globals.h"
#include "UtilityHelper.h"
#include "UtilityPaths.h"
#include "WindowControls.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

using DialogValue::FieldString;
using DialogValue::FormatInt;
using DialogValue::FormatReal;

namespace {

// ---- The three dialogs as data --------------------------------------------------------------------------------

constexpr size_t kFileNameChars = sizeof TslTextureEntry::fileName - 1; // 63
constexpr size_t kCommentChars = sizeof TslTextureEntry::comment - 1;   // 15
constexpr size_t kUserCodeChars = sizeof TslCharaEntry::userCode - 1;   // 15
constexpr const char* kTypedPrefix = ".\\";                             // before a typed name without folder

constexpr const char* kNoFileName = "ファイル名が指定されていません。";
constexpr const char* kNoSelection = "一覧からアイテムを指定してください。";
constexpr const char* kDeleteQuestion = "このオブジェクトを使っているブロックアイテムを削除しますか？";
constexpr const char* kTableFull = "これ以上追加できません。(上限 32767 件)";
constexpr const char* kNameTooLong = "ファイル名が長すぎます。(%s)";

// Help topics by control role; 0: none.
struct AssetTopics {
    int list, number, fileName, userCode, scale, comment, blocking;
    int registerButton, update, remove, moveUp, moveDown, confirm, cancel;
};

// A dialog of the family: its controls by role (0 or nullptr: the dialog has none), their help topics and the
// open-file chooser of its browse button.
struct AssetDialog {
    const char* caption;
    int list, number, fileName, browse, userCode, comment;
    const int* scale;          // X, Y, Z
    const int* blockingCentre; // X, Y, Z
    const int* blockingSize;
    int registerButton, update, remove, moveUp, moveDown, confirm, cancel;
    AssetTopics topics;
    const char* filterDescription;
    const char* filterPattern;
    const char* chooserTitle;
};

// clang-format off
constexpr AssetDialog kTextureDialog{
    .caption = "編集：テクスチャー",
    .list = TextureId::List, .number = TextureId::Number, .fileName = TextureId::FileName,
    .browse = TextureId::Browse, .userCode = 0, .comment = TextureId::Comment,
    .scale = TextureId::Scale, .blockingCentre = nullptr, .blockingSize = nullptr,
    .registerButton = TextureId::Register, .update = TextureId::Update, .remove = TextureId::Delete,
    .moveUp = TextureId::MoveUp, .moveDown = TextureId::MoveDown, .confirm = TextureId::Confirm,
    .cancel = TextureId::Cancel,
    .topics = {61000, 61001, 61002, 0, 61003, 61004, 0, 61005, 61006, 61007, 61008, 61009, 61010, 61011},
    .filterDescription = "*.bmp;*.dds", .filterPattern = "*.bmp;*.dds", .chooserTitle = "画像ファイル読込",
};

constexpr AssetDialog kMeshDialog{
    .caption = "編集：メッシュ",
    .list = MeshId::List, .number = MeshId::Number, .fileName = MeshId::FileName,
    .browse = MeshId::Browse, .userCode = 0, .comment = MeshId::Comment,
    .scale = MeshId::Scale, .blockingCentre = MeshId::BlockingCentre, .blockingSize = MeshId::BlockingSize,
    .registerButton = MeshId::Register, .update = MeshId::Update, .remove = MeshId::Delete,
    .moveUp = MeshId::MoveUp, .moveDown = MeshId::MoveDown, .confirm = MeshId::Confirm,
    .cancel = MeshId::Cancel,
    .topics = {62000, 62001, 62002, 0, 62003, 62004, 62005, 62006, 62007, 62008, 62009, 62010, 62011, 62012},
    .filterDescription = "*.x", .filterPattern = "*.x", .chooserTitle = "Xファイル読込",
};

constexpr AssetDialog kCharaDialog{
    .caption = "編集：キャラクタ",
    .list = CharaId::List, .number = CharaId::Number, .fileName = CharaId::FileName,
    .browse = CharaId::Browse, .userCode = CharaId::UserCode, .comment = CharaId::Comment,
    .scale = CharaId::Scale, .blockingCentre = CharaId::BlockingCentre, .blockingSize = CharaId::BlockingSize,
    .registerButton = CharaId::Register, .update = CharaId::Update, .remove = CharaId::Delete,
    .moveUp = CharaId::MoveUp, .moveDown = CharaId::MoveDown, .confirm = CharaId::Confirm,
    .cancel = CharaId::Cancel,
    .topics = {63000, 63001, 63002, 63003, 63004, 63005, 63006, 63007, 63008, 63009, 63010, 63011, 0, 63012},
    .filterDescription = "Mrlファイル(*.mrl)", .filterPattern = "*.mrl", .chooserTitle = "Mrlファイル読込",
};
// clang-format on

// A table of the map, its edits on the working copy and the asset group that belongs to it.
template <typename Entry> struct AssetTable {
    Entry* TslMap::*records;
    int16_t TslMapHeader::*count;
    double (TslMapHeader::*defaultScale)[3]; // the scale of new records in g_Map's header; nullptr: 1
    bool (TslDx8Edit::*add)(TslMap*, const Entry*);
    bool (TslDx8Edit::*set)(TslMap*, int32_t, const Entry*);
    bool (TslDx8Edit::*remove)(TslMap*, int32_t);
    bool (TslDx8Edit::*moveUp)(TslMap*, int32_t);
    bool (TslDx8Edit::*moveDown)(TslMap*, int32_t);
    bool (TslDx8Map::*release)(TslDx8MapRecord*);
    bool (TslDx8Map::*load)(TslDx8MapRecord*);
};

template <typename Entry> struct AssetKind {
    const AssetDialog& ui;
    AssetTable<Entry> table;
};

const AssetKind<TslTextureEntry> kTextures{
    kTextureDialog,
    {&TslMap::textures, &TslMapHeader::textureCount, nullptr, &TslDx8Edit::TslDx8_TextureTable_Add,
     &TslDx8Edit::TslDx8_TextureTable_Set, &TslDx8Edit::TslDx8_TextureTable_Delete,
     &TslDx8Edit::TslDx8_TextureTable_MoveUp, &TslDx8Edit::TslDx8_TextureTable_MoveDown,
     &TslDx8Map::TslDx8_Map_ReleaseTextures, &TslDx8Map::TslDx8_Map_LoadTextures},
};

const AssetKind<TslMeshEntry> kMeshes{
    kMeshDialog,
    {&TslMap::meshes, &TslMapHeader::meshCount, &TslMapHeader::meshScale, &TslDx8Edit::TslDx8_MeshTable_Add,
     &TslDx8Edit::TslDx8_MeshTable_Set, &TslDx8Edit::TslDx8_MeshTable_Delete, &TslDx8Edit::TslDx8_MeshTable_MoveUp,
     &TslDx8Edit::TslDx8_MeshTable_MoveDown, &TslDx8Map::TslDx8_Map_ReleaseMeshes, &TslDx8Map::TslDx8_Map_LoadMeshes},
};

const AssetKind<TslCharaEntry> kCharas{
    kCharaDialog,
    {&TslMap::charas, &TslMapHeader::charaCount, &TslMapHeader::charaScale, &TslDx8Edit::TslDx8_CharaTable_Add,
     &TslDx8Edit::TslDx8_CharaTable_Set, &TslDx8Edit::TslDx8_CharaTable_Delete, &TslDx8Edit::TslDx8_CharaTable_MoveUp,
     &TslDx8Edit::TslDx8_CharaTable_MoveDown, &TslDx8Map::TslDx8_Map_ReleaseCharas, &TslDx8Map::TslDx8_Map_LoadCharas},
};

template <typename Entry> constexpr bool kHasUserCode = std::is_same_v<Entry, TslCharaEntry>;
template <typename Entry> constexpr bool kHasBlocking = !std::is_same_v<Entry, TslTextureEntry>;

std::string Formatted(const char* format, const std::string& text)
{
    const int length = std::snprintf(nullptr, 0, format, text.c_str());
    std::string result(static_cast<size_t>(std::max(length, 0)), '\0');
    std::snprintf(result.data(), result.size() + 1, format, text.c_str());
    return result;
}

// One dialog of the family while it handles a message. It keeps nothing: the dialog's state is its controls and
// the working copy.
template <typename Entry> class AssetTableDialog {
  public:
    AssetTableDialog(const AssetKind<Entry>& kind, HWND dialog)
        : ui_(kind.ui), table_(kind.table), dialog_(dialog), controls_(dialog)
    {
    }

    INT_PTR Handle(UINT msg, WPARAM wParam, LPARAM lParam);

    // ---- List, fields and button states

    void FillList(int index)
    {
        controls_.ClearList(ui_.list);
        const int count = Count();
        for (int i = 0; i < count; ++i) controls_.AddItem(ui_.list, ListItem(i, Records()[i]));
        if (count > 0) controls_.Select(ui_.list, index);
    }

    void ClearFields()
    {
        controls_.SetText(ui_.number, "");
        controls_.SetText(ui_.fileName, "");
        controls_.SetText(ui_.comment, "");
        const double* scale = table_.defaultScale ? g_Map.header.*table_.defaultScale : nullptr;
        for (int axis = 0; axis < 3; ++axis) controls_.SetText(ui_.scale[axis], FormatReal(scale ? scale[axis] : 1.0));
        if constexpr (kHasBlocking<Entry>) {
            for (int axis = 0; axis < 3; ++axis) {
                controls_.SetText(ui_.blockingCentre[axis], "0");
                controls_.SetText(ui_.blockingSize[axis], "0");
            }
        }
    }

  private:
    int Count() const { return std::max<int>(0, g_WorkMap.header.*table_.count); }
    Entry* Records() const { return g_WorkMap.*table_.records; }
    int Selection() const { return controls_.Selection(ui_.list); }

    static std::string ListItem(int index, const Entry& record)
    {
        char number[16];
        std::snprintf(number, sizeof number, "%6d", index);
        return std::string(number) + "｜" + FieldString(record.fileName) + " (" + FieldString(record.comment) + ")";
    }

    int Say(const std::string& text, UINT type) const { return MessageBoxA(dialog_, text.c_str(), ui_.caption, type); }

    void SetButtonStates()
    {
        const int selection = Selection(), count = Count();
        controls_.Enable(ui_.moveUp, selection > 0);
        controls_.Enable(ui_.moveDown, selection < count - 1);
        controls_.Enable(ui_.remove, count > 0);
    }

    void Start();
    void ShowRecord();
    std::optional<Entry> RecordFromFields(const Entry* replaced);
    void ReadFields(Entry& record, const Entry* replaced) const;
    bool Append(const Entry& record);
    void Register();
    void Update();
    void Delete();
    void Move(bool up);
    void Browse();
    void DropFiles(HDROP drop);
    void Confirm();

    const AssetDialog& ui_;
    const AssetTable<Entry>& table_;
    HWND dialog_;
    WindowControls controls_;
};

// Opening: the working copy, the edits' byte limits, the list with its first record selected, the fields.
template <typename Entry> void AssetTableDialog<Entry>::Start()
{
    if (!EditingDialogOpen()) {
        EndDialog(dialog_, 0); // no working copy: nothing could be edited or confirmed
        return;
    }
    const auto limit = [&](int id, size_t chars) { SendDlgItemMessageA(dialog_, id, EM_LIMITTEXT, chars, 0); };
    limit(ui_.fileName, kFileNameChars);
    limit(ui_.comment, kCommentChars);
    if (ui_.userCode) limit(ui_.userCode, kUserCodeChars);
    for (int axis = 0; axis < 3; ++axis) limit(ui_.scale[axis], DialogValue::kRealChars);
    FillList(0);
    ClearFields();
    SetButtonStates();
    controls_.Enable(ui_.update, false);
}

// A double click: the selected record in the fields; update becomes possible.
template <typename Entry> void AssetTableDialog<Entry>::ShowRecord()
{
    const int selection = Selection();
    if (selection < 0 || selection >= Count()) return; // a double click on no item
    const Entry& record = Records()[selection];
    controls_.SetText(ui_.number, FormatInt(selection));
    controls_.SetText(ui_.fileName, FieldString(record.fileName));
    controls_.SetText(ui_.comment, FieldString(record.comment));
    if constexpr (kHasUserCode<Entry>) controls_.SetText(ui_.userCode, FieldString(record.userCode));
    for (int axis = 0; axis < 3; ++axis) controls_.SetText(ui_.scale[axis], FormatReal(record.defaultScale[axis]));
    if constexpr (kHasBlocking<Entry>) {
        for (int axis = 0; axis < 3; ++axis) {
            controls_.SetText(ui_.blockingCentre[axis], FormatInt(record.defaultBlockingCentre[axis]));
            controls_.SetText(ui_.blockingSize[axis], FormatInt(record.defaultBlockingSize[axis]));
        }
    }
    SetButtonStates();
    controls_.Enable(ui_.update, true);
}

// ---- Register, update, delete and moves -----------------------------------------------------------------------

// Everything but the file name from the fields: scales, comment, user code, BLOCKING. With replaced (the record an
// update overwrites), a scale or text still showing replaced's value keeps that value exactly.
template <typename Entry> void AssetTableDialog<Entry>::ReadFields(Entry& record, const Entry* replaced) const
{
    for (int axis = 0; axis < 3; ++axis)
        record.defaultScale[axis] = DialogValue::ReadReal(controls_.Text(ui_.scale[axis]),
                                                          replaced ? &replaced->defaultScale[axis] : nullptr);
    DialogValue::StoreFieldText(record.comment, controls_.Text(ui_.comment), replaced ? &replaced->comment : nullptr);
    if constexpr (kHasUserCode<Entry>)
        DialogValue::StoreFieldText(record.userCode, controls_.Text(ui_.userCode),
                                    replaced ? &replaced->userCode : nullptr);
    if constexpr (kHasBlocking<Entry>) {
        for (int axis = 0; axis < 3; ++axis) {
            record.defaultBlockingCentre[axis] = DialogValue::ReadInt16(controls_.Text(ui_.blockingCentre[axis]));
            record.defaultBlockingSize[axis] = DialogValue::ReadInt16(controls_.Text(ui_.blockingSize[axis]));
        }
    }
}

// A zeroed record filled from the fields. A typed name without a folder gets ".\" in front; the name of replaced
// (the record an update overwrites) left as shown stays as it is. Nothing, after a message, when the name is empty
// or does not fit the record.
template <typename Entry> std::optional<Entry> AssetTableDialog<Entry>::RecordFromFields(const Entry* replaced)
{
    const std::string typed = controls_.Text(ui_.fileName);
    if (typed.empty()) {
        Say(kNoFileName, MB_OK | MB_ICONERROR);
        return std::nullopt;
    }
    Entry record{};
    if (replaced && typed == FieldString(replaced->fileName)) {
        std::memcpy(record.fileName, replaced->fileName, sizeof record.fileName);
    } else {
        const std::string name = utility::FolderPartLength(typed) == 0 ? kTypedPrefix + typed : typed;
        if (name.size() > kFileNameChars) { // a stored name is never cut
            Say(Formatted(kNameTooLong, typed), MB_OK | MB_ICONWARNING);
            return std::nullopt;
        }
        DialogValue::StoreFieldText(record.fileName, name);
    }
    ReadFields(record, replaced);
    return record;
}

// Appends record to the working copy's table. False, after a message when the table is full, when it was not.
template <typename Entry> bool AssetTableDialog<Entry>::Append(const Entry& record)
{
    if (Count() >= TslDx8Edit::MaxCount) {
        Say(kTableFull, MB_OK | MB_ICONWARNING);
        return false;
    }
    return (g_App.*table_.add)(&g_WorkMap, &record);
}

template <typename Entry> void AssetTableDialog<Entry>::Register()
{
    const std::optional<Entry> record = RecordFromFields(nullptr);
    if (!record || !Append(*record)) return;
    ClearFields();
    controls_.Enable(ui_.update, false);
    FillList(Count() - 1);
    SetButtonStates();
}

template <typename Entry> void AssetTableDialog<Entry>::Update()
{
    const int selection = Selection();
    const std::optional<Entry> record =
        RecordFromFields(selection >= 0 && selection < Count() ? &Records()[selection] : nullptr);
    if (!record) return;
    (g_App.*table_.set)(&g_WorkMap, selection, &*record); // refuses no selection
    FillList(selection);
    SetButtonStates();
}

// Deletes the selected record and the block objects that use it, once the user agrees.
template <typename Entry> void AssetTableDialog<Entry>::Delete()
{
    int selection = Selection();
    if (selection < 0) {
        Say(kNoSelection, MB_OK | MB_ICONWARNING);
        return;
    }
    if (Say(kDeleteQuestion, MB_YESNO | MB_ICONWARNING) != IDYES) return;
    (g_App.*table_.remove)(&g_WorkMap, selection);
    if (selection >= Count()) --selection;
    FillList(selection);
    ClearFields();
    controls_.Enable(ui_.update, false);
    SetButtonStates();
}

template <typename Entry> void AssetTableDialog<Entry>::Move(bool up)
{
    const int selection = Selection();
    if (selection < 0) {
        Say(kNoSelection, MB_OK | MB_ICONWARNING);
        return;
    }
    const auto move = up ? table_.moveUp : table_.moveDown;
    if ((g_App.*move)(&g_WorkMap, selection)) FillList(up ? selection - 1 : selection + 1);
    SetButtonStates();
}

// ---- Browse and dropped files -----------------------------------------------------------------------------------

// The chosen file's full path goes into the file name field; a path too long for the record is refused.
template <typename Entry> void AssetTableDialog<Entry>::Browse()
{
    std::string filter = std::string(ui_.filterDescription) + '\0' + ui_.filterPattern + '\0'; // c_str() ends it
    char path[Editor::kTextSize] = "";
    if (!g_Utility.ChooseFile(0, dialog_, g_hInstance, path, sizeof path, filter.c_str(), ui_.chooserTitle)) return;
    if (std::strlen(path) > kFileNameChars) {
        Say(Formatted(kNameTooLong, path), MB_OK | MB_ICONWARNING);
        return;
    }
    controls_.SetText(ui_.fileName, path);
}

// Each dropped file, in the order given, becomes a record with its full path as file name and the other fields as
// register reads them. A name too long for the record refuses the whole drop; a full table stops it.
template <typename Entry> void AssetTableDialog<Entry>::DropFiles(HDROP drop)
{
    const UINT files = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    std::vector<std::string> names;
    for (UINT i = 0; i < files; ++i) {
        std::string name(DragQueryFileA(drop, i, nullptr, 0), '\0');
        name.resize(DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size() + 1)));
        names.push_back(std::move(name));
    }
    DragFinish(drop);
    for (const std::string& name : names) {
        if (name.size() > kFileNameChars) {
            Say(Formatted(kNameTooLong, name), MB_OK | MB_ICONWARNING);
            return;
        }
    }
    for (const std::string& name : names) {
        Entry record{};
        DialogValue::StoreFieldText(record.fileName, name);
        ReadFields(record, nullptr);
        if (!Append(record)) break;
    }
    FillList(Count() - 1);
    SetButtonStates();
}

// ---- Confirm and help -------------------------------------------------------------------------------------------

// The current map gets the working copy, then its assets of this kind are released and loaded again. A failure
// shows the renderer's text and the confirm goes on. The release waits for the copy (it frees only the asset slots,
// which the copy leaves alone): a copy that fails for memory leaves the current map drawn as it was.
template <typename Entry> void AssetTableDialog<Entry>::Confirm()
{
    const auto run = [&](bool (TslDx8Map::*step)(TslDx8MapRecord*)) {
        if (!(g_App.*step)(&g_Map)) Say(g_App.errorText, MB_OK | MB_ICONWARNING);
    };
    EditingDialogConfirm(dialog_, nullptr, [&] {
        run(table_.release);
        run(table_.load);
    });
}

// The topic of control id; labels and the BLOCKING group have none.
int HelpTopicOf(const AssetDialog& ui, int id)
{
    if (id == 0) return 0;
    const AssetTopics& t = ui.topics;
    const std::pair<int, int> byId[] = {
        {ui.list, t.list},
        {ui.number, t.number},
        {ui.fileName, t.fileName},
        {ui.browse, t.fileName},
        {ui.userCode, t.userCode},
        {ui.comment, t.comment},
        {ui.registerButton, t.registerButton},
        {ui.update, t.update},
        {ui.remove, t.remove},
        {ui.moveUp, t.moveUp},
        {ui.moveDown, t.moveDown},
        {ui.confirm, t.confirm},
        {ui.cancel, t.cancel},
    };
    for (const auto& [control, topic] : byId)
        if (control == id) return topic;
    const auto among = [id](const int* ids) { return ids && std::find(ids, ids + 3, id) != ids + 3; };
    if (among(ui.scale)) return t.scale;
    if (among(ui.blockingCentre) || among(ui.blockingSize)) return t.blocking;
    return 0;
}

// ---- The procedure ----------------------------------------------------------------------------------------------

template <typename Entry> INT_PTR AssetTableDialog<Entry>::Handle(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_INITDIALOG:
        Start();
        return FALSE;
    case WM_CLOSE: // acts as cancel
        PostMessageA(dialog_, WM_COMMAND, MAKEWPARAM(ui_.cancel, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog_, ui_.cancel)));
        return TRUE;
    case WM_HELP:
        if (const auto* info = reinterpret_cast<const HELPINFO*>(lParam))
            EditingDialogHelp(dialog_, HelpTopicOf(ui_, info->iCtrlId));
        return TRUE;
    case WM_DROPFILES:
        DropFiles(reinterpret_cast<HDROP>(wParam));
        return TRUE;
    case WM_COMMAND:
        break;
    default:
        return FALSE;
    }
    const int id = LOWORD(wParam);
    if (id == ui_.list) {
        if (HIWORD(wParam) == LBN_SELCHANGE) SetButtonStates();
        if (HIWORD(wParam) == LBN_DBLCLK) ShowRecord();
    } else if (id == ui_.registerButton) {
        Register();
    } else if (id == ui_.update) {
        Update();
    } else if (id == ui_.remove) {
        Delete();
    } else if (id == ui_.moveUp || id == ui_.moveDown) {
        Move(id == ui_.moveUp);
    } else if (id == ui_.browse) {
        Browse();
    } else if (id == ui_.confirm) {
        Confirm();
    } else if (id == ui_.cancel) {
        EditingDialogCancel(dialog_);
    } else {
        return FALSE; // Enter and Esc (IDOK, IDCANCEL) do nothing
    }
    return TRUE;
}

} // namespace

void FillTextureList(HWND dialog, int index)
{
    AssetTableDialog(kTextures, dialog).FillList(index);
}
void FillMeshList(HWND dialog, int index)
{
    AssetTableDialog(kMeshes, dialog).FillList(index);
}
void FillCharaList(HWND dialog, int index)
{
    AssetTableDialog(kCharas, dialog).FillList(index);
}

void ClearTextureFields(HWND dialog)
{
    AssetTableDialog(kTextures, dialog).ClearFields();
}
void ClearMeshFields(HWND dialog)
{
    AssetTableDialog(kMeshes, dialog).ClearFields();
}
void ClearCharaFields(HWND dialog)
{
    AssetTableDialog(kCharas, dialog).ClearFields();
}

INT_PTR CALLBACK EditTextureDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return AssetTableDialog(kTextures, dialog).Handle(msg, wParam, lParam);
}
INT_PTR CALLBACK EditMeshDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return AssetTableDialog(kMeshes, dialog).Handle(msg, wParam, lParam);
}
INT_PTR CALLBACK EditCharaDlgProc(HWND dialog, UINT msg, WPARAM wParam, LPARAM lParam)
{
    return AssetTableDialog(kCharas, dialog).Handle(msg, wParam, lParam);
}
