// The Position menu: the six edit modes with the selection of the object and corner they edit, and the pointer
// constraint.

#include "EditSteps.h"

#include "CommandSteps.h"

namespace {

namespace Mode {
constexpr int Focus = 0, Map = 1, Link = 2, Offset = 3, Transform = 4, Angle = 5;
}
constexpr int kLastCorner = 3;

int CurrentMode()
{
    return g_Map.header.editMode;
}

// Objects of the cursor block (which the edit step has checked).
int32_t ObjectCount()
{
    const TslBlock& cell = *CursorBlock();
    return cell.count > 0 ? cell.count : 0;
}

// Brings the selection back to the first object when it lies past the block's last.
void WrapSelection()
{
    if (g_App.selObject < 0 || g_App.selObject >= ObjectCount()) g_App.selObject = 0;
}

// The camera and map modes select nothing.
void EnterMoveMode(int mode)
{
    g_App.TslDx8_Thread_Pause();
    g_App.selObject = 0;
    SetEditMode(mode);
    g_App.TslDx8_Thread_Redraw();
    g_App.TslDx8_Thread_Resume();
    UpdateStatusBar();
}

// L: the first quad's corners in turn.
bool EnterLinkEdit()
{
    g_App.selObject = 0;
    if (CurrentMode() == Mode::Link && ++g_App.selCorner > kLastCorner) g_App.selCorner = 0;
    SetEditMode(Mode::Link);
    g_App.blinkCount = 2;
    return false;
}

// O and R: every object of the block in turn.
bool EnterObjectEdit(int mode)
{
    if (CurrentMode() == mode) ++g_App.selObject;
    WrapSelection();
    SetEditMode(mode);
    g_App.blinkCount = 2;
    return false;
}

// T: the four corners of each quad, then each mesh and character; a selected message stays.
bool EnterTransformEdit()
{
    const int32_t selected = g_App.selObject;
    if (CurrentMode() == Mode::Transform && selected >= 0 && selected < ObjectCount()) {
        switch (CursorBlock()->objects[selected].kind) {
        case TslKind::TEXTURE:
            if (++g_App.selCorner > kLastCorner) {
                g_App.selCorner = 0;
                ++g_App.selObject;
            }
            break;
        case TslKind::MESH:
        case TslKind::CHARA:
            g_App.selCorner = 0;
            ++g_App.selObject;
            break;
        default:
            break;
        }
    }
    SetEditMode(Mode::Transform);
    WrapSelection();
    g_App.blinkCount = 2;
    return false;
}

} // namespace

bool RunPositionCommand(UINT id)
{
    switch (id) {
    case 40015:
        EnterMoveMode(Mode::Focus);
        return true;
    case 40016:
        EnterMoveMode(Mode::Map);
        return true;
    case 40017:
    case 40018:
    case 40019:
        SetMouseMode(static_cast<int>(id - 40017));
        return true;
    case 40042:
    case 40045:
    case 40047:
    case 40049:
        break;
    default:
        return false;
    }
    if (!MapHasBlocks()) return true;
    if (id == 40042) RunEditStep(EnterLinkEdit);
    if (id == 40045) RunCursorEditStep([] { return EnterObjectEdit(Mode::Offset); });
    if (id == 40047) RunCursorEditStep(EnterTransformEdit);
    if (id == 40049) RunCursorEditStep([] { return EnterObjectEdit(Mode::Angle); });
    return true;
}
