// The Effect menu: colour averaging, the field clears, line insertion and deletion, the field copy, export and
// import. Every one needs blocks; the range items are enabled by their start marks.

#include "EditSteps.h"

#include "CommandSteps.h"

namespace {

// Asks before a field clear; true on Yes.
bool AskClear(const char* question, const char* caption)
{
    return MessageBoxA(g_hWndMain, question, caption, MB_ICONWARNING | MB_YESNO) == IDYES;
}

bool ClearWholeField()
{
    g_App.TslDx8_Field_Fill(&g_Map, &g_CopyBlock, 0, 0, g_Map.header.mapSize[0] - 1, g_Map.header.mapSize[2] - 1);
    return true;
}

bool ClearRange()
{
    const BlockMark end = CursorMark();
    g_App.TslDx8_Field_Fill(&g_Map, &g_CopyBlock, g_ClearStart.column, g_ClearStart.row, end.column, end.row);
    return true;
}

// Inserting or deleting a line moves the blocks under the clear and field copy marks.
bool EditLine(bool (TslDx8Edit::*edit)(TslMap*))
{
    GrayMenuItems({Command::kClearEnd, Command::kFieldCopyEnd, Command::kFieldCopyPaste});
    (g_App.*edit)(&g_Map);
    return true;
}

// The range from the export start to the cursor block into an export file chosen by the user. The map stays as it
// is: no undo step.
bool ExportRange()
{
    const BlockMark end = CursorMark();
    g_App.TslDx8_File_Export(g_hWndMain, g_hInstance, &g_Map, g_ExportStart.column, g_ExportStart.row, end.column,
                             end.row);
    return false;
}

// An export file chosen by the user pasted at the cursor block: an undo step when it pasted.
bool ImportAtCursor()
{
    const BlockMark at = CursorMark();
    return g_App.TslDx8_File_Import(g_hWndMain, g_hInstance, &g_Map, at.column, at.row);
}

bool PasteFieldCopy()
{
    const BlockMark target = CursorMark();
    return g_App.TslDx8_Field_Copy(&g_Map, g_FieldCopyStart.column, g_FieldCopyStart.row, g_FieldCopyEnd.column,
                                   g_FieldCopyEnd.row, target.column, target.row);
}

} // namespace

bool RunEffectCommand(HWND, UINT id)
{
    switch (id) {
    case 40046: case 40052: case 40053: case 40054: case 40057: case 40058: case 40059: case 40060:
    case 40061: case 40062: case 40063: case 40065: case 40066: case 40067:
        break;
    default:
        return false;
    }
    if (!MapHasBlocks()) return true;
    switch (id) {
    case 40046: // colour averaging
        RunCursorEditStep([] {
            g_App.TslDx8_Color_Average(&g_Map);
            return true;
        });
        break;
    case 40052:
        if (AskClear("マップ全体をコピーバッファでクリアします。よろしいですか？", "エフェクト：フィールドクリア"))
            RunEditStep(ClearWholeField);
        break;
    case 40053: // field clear start
        RunCursorEditStep([] {
            g_ClearStart = CursorMark();
            EnableMenuItems({Command::kClearEnd});
            return false;
        });
        break;
    case 40054:
        if (AskClear("マップ指定範囲をコピーバッファでクリアします。よろしいですか？",
                     "エフェクト：フィールドクリア（範囲指定）"))
            RunCursorEditStep(ClearRange);
        break;
    case 40057:
        RunCursorEditStep([] { return EditLine(&TslDx8Edit::TslDx8_Field_InsertZ); });
        break;
    case 40058:
        RunCursorEditStep([] { return EditLine(&TslDx8Edit::TslDx8_Field_InsertX); });
        break;
    case 40059:
        RunCursorEditStep([] { return EditLine(&TslDx8Edit::TslDx8_Field_DeleteZ); });
        break;
    case 40060:
        RunCursorEditStep([] { return EditLine(&TslDx8Edit::TslDx8_Field_DeleteX); });
        break;
    case 40061: // field copy start
        RunCursorEditStep([] {
            EnableMenuItems({Command::kFieldCopyEnd});
            GrayMenuItems({Command::kFieldCopyPaste});
            g_FieldCopyStart = g_FieldCopyEnd = CursorMark();
            return false;
        });
        break;
    case 40062: // field copy end
        RunCursorEditStep([] {
            EnableMenuItems({Command::kFieldCopyPaste});
            g_FieldCopyEnd = CursorMark();
            return false;
        });
        break;
    case 40063:
        RunCursorEditStep(PasteFieldCopy);
        break;
    case 40066: // export start
        RunCursorEditStep([] {
            EnableMenuItems({Command::kExportEnd});
            g_ExportStart = CursorMark();
            return false;
        });
        break;
    case 40067: // export end
        RunCursorEditStep(ExportRange);
        break;
    case 40065:
        RunCursorEditStep(ImportAtCursor);
        break;
    }
    return true;
}
