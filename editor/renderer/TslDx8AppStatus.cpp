// The status bar texts: the current block and the three values the edit mode changes, with the keys that change
// them (Left and Right for X, Home and End for Y, Up and Down for Z).

#include "TslDx8App.h"

#include "TslDx8EditInternal.h"
#include "windows.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <limits>

using tslmap::LoadShared;

namespace {

#ifdef SB_SETTEXTA
constexpr UINT kSetPartText = SB_SETTEXTA;
#else
constexpr UINT kSetPartText = WM_USER + 1; // SB_SETTEXTA: wParam the part (no drawing flags), lParam the text
#endif

// The four texts; a null buffer is skipped.
struct Texts {
    char* t[4];
    void Format(int i, const char* format, ...) __attribute__((format(printf, 3, 4)))
    {
        if (!t[i]) return;
        va_list args;
        va_start(args, format);
        std::vsnprintf(t[i], TslDx8App::kStatusTextSize, format, args);
        va_end(args);
    }
    // Texts 1 to 3: one value per axis in the formats of the mode (each "%d" or "%f" with its key hint).
    template <typename T> void Values(const char* const (&formats)[3], const T (&v)[3])
    {
        for (int axis = 0; axis < 3; ++axis) Format(axis + 1, formats[axis], v[axis]);
    }
};

// A camera value as a 16-bit whole number: truncated toward zero, held to the 32-bit range (NaN as 0), then its
// low 16 bits.
int CameraValue(float value)
{
    if (std::isnan(value)) return 0;
    const double held =
        std::clamp<double>(std::trunc(value), std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return static_cast<int16_t>(static_cast<int32_t>(held));
}

template <typename T> void Widen(const T (&from)[3], int (&to)[3])
{
    for (int axis = 0; axis < 3; ++axis) to[axis] = from[axis];
}

const char* const kLinkFormats[3] = {"link-X[%d] [←,→]", "link-Y[%d] [Home, End]", "link-Z[%d] [↑,↓]"};
const char* const kOffsetFormats[3] = {"Offset-X[%d] [←,→]", "Offset-Y[%d] [Home, End]", "Offset-Z[%d] [↑,↓]"};
const char* const kTransFormats[3] = {"Trans-X[%d] [←,→]", "Trans-Y[%d] [Home, End]", "Trans-Z[%d] [↑,↓]"};
const char* const kScaleFormats[3] = {"Scale-X[%f] [←,→]", "Scale-Y[%f] [Home, End]", "Scale-Z[%f] [↑,↓]"};
const char* const kAngleFormats[3] = {"Rad-X[%d] [←,→]", "Rad-Y[%d] [Home, End]", "Rad-Z[%d] [↑,↓]"};

bool IsCorner(int32_t corner)
{
    return corner >= 0 && corner <= 3;
}

} // namespace

void TslDx8App::TslDx8_Status_GetText(const TslDx8MapRecord* map, char* text0, char* text1, char* text2, char* text3)
{
    Texts out{{text0, text1, text2, text3}};
    for (char* t : out.t)
        if (t) t[0] = '\0';
    if (!map) return;
    std::lock_guard lock(inputMutex_); // no drag changes the map while the texts read it
    const TslMapHeader& h = map->header;
    const int32_t z = LoadShared(h.mapPos[2]), x = LoadShared(h.mapPos[0]);
    const TslBlock* cell = tsledit::CellAt(*map, x, z);
    if (!cell) return;

    const int32_t n = cell->count, k = selObject.load(std::memory_order_relaxed), c = selCorner;
    const TslBlockObject* selected = k >= 0 && k < n && cell->objects ? &cell->objects[k] : nullptr;
    int v[3];
    switch (h.editMode) {
    case 0:
        out.Format(0, "Block[z:%d, x:%d][%d]", z, x, n);
        out.Format(1, "View-X[%d] [↑,↓]", CameraValue(h.focusAngleV));
        out.Format(2, "View-Y[%d] [←,→]", CameraValue(h.focusAngleH));
        out.Format(3, "View-Scale[%d] [Home, End]", CameraValue(h.focusDistance));
        break;
    case 1:
        out.Format(0, "Block[z:%d, x:%d][%d]", z, x, n);
        for (int axis = 0; axis < 3; ++axis) v[axis] = LoadShared(h.mapOffset[axis]);
        out.Values(kOffsetFormats, v);
        break;
    case 2: {
        out.Format(0, "Block[z:%d, x:%d] [%d]", z, x, c);
        const TslBlockObject* quad = nullptr;
        for (int32_t i = 0; i < n && cell->objects && !quad; ++i)
            if (cell->objects[i].kind == TslKind::TEXTURE) quad = &cell->objects[i];
        if (!quad || !IsCorner(c)) break;
        Widen(quad->texture.corners[c], v);
        out.Values(kLinkFormats, v);
        break;
    }
    case 3:
        out.Format(0, "Block[z:%d, x:%d] [%d]", z, x, k);
        if (!selected) break;
        if (selected->kind == TslKind::TEXTURE)
            Widen(selected->texture.offset, v);
        else if (selected->kind == TslKind::MESH)
            Widen(selected->mesh.position, v);
        else if (selected->kind == TslKind::CHARA)
            Widen(selected->chara.position, v);
        else
            break;
        out.Values(kOffsetFormats, v);
        break;
    case 4:
        if (!selected) break;
        out.Format(0, "Block[z:%d, x:%d] [%d] [%d]", z, x, k, c);
        if (selected->kind == TslKind::TEXTURE && IsCorner(c)) {
            Widen(selected->texture.corners[c], v);
            out.Values(kTransFormats, v);
        } else if (selected->kind == TslKind::MESH) {
            out.Values(kScaleFormats, selected->mesh.scale);
        } else if (selected->kind == TslKind::CHARA) {
            out.Values(kScaleFormats, selected->chara.scale);
        }
        break;
    case 5:
        if (!selected) break;
        out.Format(0, "Block[z:%d, x:%d] [%d] [%d]", z, x, k, c);
        if (selected->kind == TslKind::TEXTURE)
            Widen(selected->texture.angle, v);
        else if (selected->kind == TslKind::MESH)
            Widen(selected->mesh.angle, v);
        else if (selected->kind == TslKind::CHARA)
            Widen(selected->chara.angle, v);
        else
            break;
        out.Values(kAngleFormats, v);
        break;
    default:
        break;
    }
}

void TslDx8App::TslDx8_Status_Send(HWND statusBar, const TslDx8MapRecord* map)
{
    char texts[4][kStatusTextSize];
    TslDx8_Status_GetText(map, texts[0], texts[1], texts[2], texts[3]);
    for (int part = 0; part < 4; ++part)
        SendMessageA(statusBar, kSetPartText, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(texts[part]));
}
