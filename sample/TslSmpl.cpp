// The sample viewer. Sections: globals and texts; start-up (WinMain); timer tick; frame; keys (walking, camera,
// function keys); window procedure.

#include "TslSmpl.h"

#include <cstring>

// ---- Globals and texts ----

TslDx8Map g_SampleRenderer;
TslDx8MapRecord g_SampleMap;
TslMapHeader g_SampleHeaderBackup;
TslDx8CharaInstance g_SamplePlayer;
TslBox g_SamplePlayerBox;
int32_t g_SampleTargetFacing;
uint8_t g_SampleWalking;
uint8_t g_SampleFrameGuard;
int32_t g_SampleInSizeMove;
HWND g_SampleWnd;
RECT g_SampleClientRect;
TslBlockObject g_SampleObject;

const char* const SampleTitle = "Tslサンプル Ver1.00";

namespace {

const char* const ClassName = "DX8 Main Window";
const char* const MapFile = "TslSmpl.tsl";
const char* const CharaFile = "MrlSmpl.mrl";
const char* const WalkMotion = "歩く";
const char* const DirectXFailed = "DirectXが正常に稼動しませんでした。";
const char* const MapFailed = "マップファイル読込に失敗しました。";
const char* const CharaFailed = "キャラクタファイル読込に失敗しました。";

constexpr UINT_PTR TimerId = 10;
constexpr UINT TimerMs = 33;
constexpr int32_t TurnStep = 30;   // degrees per tick
constexpr int32_t PlayerSide = 50; // collision box: 50 wide and deep, one block high, its bottom just above 0
constexpr int32_t PlayerCentreY = 51;

bool Held(int key)
{
    return GetKeyState(key) < 0;
}

// ---- Start-up ----

bool RegisterWindowClass(HINSTANCE instance)
{
    WNDCLASSA wc{};
    wc.style = CS_CLASSDC;
    wc.lpfnWndProc = SampleWndProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    wc.lpszClassName = ClassName;
    return RegisterClassA(&wc) != 0;
}

HWND CreateMainWindow(HINSTANCE instance)
{
    RECT rect{0, 0, 640, 480};
    AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, TRUE, 0);
    return CreateWindowExA(0, ClassName, SampleTitle, WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                           rect.right - rect.left, rect.bottom - rect.top, nullptr, nullptr, instance, nullptr);
}

void SetViewRect()
{
    GetClientRect(g_SampleWnd, &g_SampleClientRect);
    g_SampleRenderer.TslDx8_ViewRect_Set(g_SampleClientRect);
}

void Tell(const char* text, UINT icon)
{
    MessageBoxA(g_SampleWnd, text, SampleTitle, MB_OK | icon);
}

// Once the loop runs, the window procedure cleans up and ends the program.
void EndWhenTheLoopRuns()
{
    PostMessageA(g_SampleWnd, WM_DESTROY, 0, 0);
}

// Loads the sample map and sets view, sort buffer and camera from it. False when it cannot be loaded.
bool LoadMap()
{
    g_SampleRenderer.TslDx8_Map_Init(&g_SampleMap);
    if (g_SampleRenderer.TslDx8_Map_Load(&g_SampleMap, MapFile, "") != 0) {
        Tell(MapFailed, 0);
        return false;
    }
    std::memcpy(&g_SampleHeaderBackup, &g_SampleMap.header, sizeof g_SampleHeaderBackup);
    const TslMapHeader& h = g_SampleMap.header;
    g_SampleRenderer.TslDx8_View_Set(int8_t(h.cullMode), int8_t(h.rightHanded), int8_t(h.axisFlags));
    g_SampleRenderer.TslDx8_SortBuf_Create(h.sortBufSize);
    g_SampleRenderer.TslDx8_Map_FocusMove(&g_SampleMap, 0, 0, 0, 0);
    return true;
}

// Loads the player character, places it at the focus point facing 0 and selects its walk motion. False when it
// cannot be loaded.
bool LoadPlayer()
{
    g_SampleRenderer.TslDx8_Chara_Init(&g_SamplePlayer);
    if (g_SampleRenderer.TslDx8_Chara_Load(&g_SamplePlayer, CharaFile, "") != 0) {
        Tell(CharaFailed, 0);
        return false;
    }
    for (int a = 0; a < 3; ++a) {
        g_SamplePlayer.instScale[a] = 1.0;
        g_SamplePlayer.instPosition[a] = 0.0;
        g_SamplePlayer.instRotation[a] = 0;
    }
    const TslMapHeader& h = g_SampleMap.header;
    const int32_t b = h.blockSize;
    g_SamplePlayerBox = {h.mapPos[0] * b, PlayerCentreY, h.mapPos[2] * b, PlayerSide, b, PlayerSide};
    g_SampleRenderer.TslDx8_Chara_MotionSet(&g_SamplePlayer, WalkMotion);
    return true;
}

int RunMessageLoop()
{
    MSG msg;
    for (;;) {
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            WaitMessage();
            continue;
        }
        if (GetMessageA(&msg, nullptr, 0, 0) == FALSE) return int(msg.wParam);
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// ---- Timer tick ----

// One turning step from facing toward target (both multiples of 30; target 0, 90, 180 or 270), into 0..359.
int32_t TurnToward(int32_t facing, int32_t target)
{
    int32_t step = TurnStep;
    switch (target) {
    case 0:
        step = facing < 180 ? -TurnStep : TurnStep;
        break;
    case 90:
        step = (facing >= 90 && facing < 270) ? -TurnStep : TurnStep;
        break;
    case 180:
        step = (facing >= 180 && facing < 360) ? -TurnStep : TurnStep;
        break;
    case 270:
        step = (facing >= 90 && facing < 270) ? TurnStep : -TurnStep;
        break;
    default:
        break;
    }
    int32_t turned = facing + step;
    if (turned < 0) turned += 360;
    if (turned >= 360) turned -= 360;
    return turned;
}

// ---- Keys ----

// Walks one step of size step along X (axis 0) or Z (axis 2) after turning the target facing; the box moves only
// when nothing blocks it and the focus point follows it, clamped to the grid.
void Walk(int32_t facing, int axis, int32_t step)
{
    g_SampleTargetFacing = facing;
    TslBox moved = g_SamplePlayerBox;
    (axis == 0 ? moved.x : moved.z) += step;
    if (g_SampleRenderer.TslDx8_Map_BlockingJudge(&g_SampleMap, moved)) {
        g_SampleWalking = 0;
        return;
    }
    g_SamplePlayerBox = moved;
    const uint8_t clamped = g_SampleRenderer.TslDx8_Map_PositionMove(
        &g_SampleMap, 1, g_SamplePlayerBox.x, g_SampleMap.header.mapOffset[1], g_SamplePlayerBox.z);
    if (clamped & (axis == 0 ? 1 : 2)) (axis == 0 ? g_SamplePlayerBox.x : g_SamplePlayerBox.z) -= step;
    g_SampleWalking = 1;
}

// F4: the first enabled object without title in the current block gets a redder diffuse colour.
void ObjectDemonstration()
{
    const int32_t col = g_SampleMap.header.mapPos[0], row = g_SampleMap.header.mapPos[2];
    g_SampleRenderer.TslDx8_Object_Get(&g_SampleMap, col, row, "", &g_SampleObject);
    const double more = double(0.2f);
    switch (g_SampleObject.kind) {
    case TslKind::TEXTURE:
        g_SampleObject.texture.diffuse[0] += more;
        break;
    case TslKind::MESH:
        g_SampleObject.mesh.diffuse[0] += more;
        break;
    case TslKind::CHARA:
        g_SampleObject.chara.diffuse[0] += more;
        break;
    default:
        break;
    }
    g_SampleRenderer.TslDx8_Object_Set(&g_SampleMap, col, row, "", g_SampleObject);
}

void KeyDown(WPARAM key)
{
    const bool shift = Held(VK_SHIFT), ctrl = Held(VK_CONTROL);
    const int32_t step = shift ? 20 : 5;     // world units
    const float angle = shift ? 5.0f : 1.0f; // degrees
    const float distance = shift ? 50.0f : 5.0f;
    switch (key) {
    case VK_ESCAPE:
    case VK_F12:
        PostMessageA(g_SampleWnd, WM_CLOSE, 0, 0);
        break;
    case VK_UP:
        if (ctrl)
            g_SampleRenderer.TslDx8_Map_FocusMove(&g_SampleMap, 0, angle, 0, 0);
        else
            Walk(180, 2, step);
        break;
    case VK_DOWN:
        if (ctrl)
            g_SampleRenderer.TslDx8_Map_FocusMove(&g_SampleMap, 0, -angle, 0, 0);
        else
            Walk(0, 2, -step);
        break;
    case VK_LEFT:
        if (ctrl)
            g_SampleRenderer.TslDx8_Map_FocusMove(&g_SampleMap, 0, 0, angle, 0);
        else
            Walk(90, 0, -step);
        break;
    case VK_RIGHT:
        if (ctrl)
            g_SampleRenderer.TslDx8_Map_FocusMove(&g_SampleMap, 0, 0, -angle, 0);
        else
            Walk(270, 0, step);
        break;
    case VK_HOME:
        if (ctrl) g_SampleRenderer.TslDx8_Map_FocusMove(&g_SampleMap, 0, 0, 0, -distance);
        break;
    case VK_END:
        if (ctrl) g_SampleRenderer.TslDx8_Map_FocusMove(&g_SampleMap, 0, 0, 0, distance);
        break;
    case VK_F2:
        g_SampleRenderer.TslDx8_Map_Delete(&g_SampleMap);
        break;
    case VK_F3:
        g_SampleRenderer.TslDx8_Map_Load(&g_SampleMap, MapFile, "");
        break;
    case VK_F4:
        ObjectDemonstration();
        break;
    case VK_F5:
        g_SampleMap.header.effectStart = 1;
        g_SampleMap.header.effectCoef[0] = -0.01;
        g_SampleMap.header.effectCoef[1] = -0.01;
        g_SampleMap.header.effectCoef[2] = -0.005;
        g_SampleMap.header.effectCoef[3] = 0.0;
        break;
    case VK_F6:
        g_SampleMap.header.effectStart = g_SampleHeaderBackup.effectStart;
        std::memcpy(g_SampleMap.header.effectCoef, g_SampleHeaderBackup.effectCoef,
                    sizeof g_SampleMap.header.effectCoef);
        break;
    default:
        break;
    }
}

// ---- Window procedure ----

// Resets the device with the present parameters and sets view, projection and states again.
void ResetDevice()
{
    if (!g_SampleRenderer.device) return;
    g_SampleRenderer.device->Reset(&g_SampleRenderer.presentParams);
    g_SampleRenderer.TslDx8_View_Set(-1, -1, -1);
}

void OnSize(WPARAM kind, LPARAM lParam)
{
    SetViewRect();
    if (kind == SIZE_RESTORED || kind == SIZE_MAXIMIZED) {
        g_SampleRenderer.presentParams.BackBufferWidth = LOWORD(lParam);
        g_SampleRenderer.presentParams.BackBufferHeight = HIWORD(lParam);
        if (g_SampleInSizeMove == 0) ResetDevice();
    }
    SampleRender();
}

} // namespace

void CALLBACK SampleTimerProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (id != TimerId) return;
    g_SampleRenderer.TslDx8_Map_Animate(&g_SampleMap);
    int32_t& facing = g_SamplePlayer.instRotation[1];
    if (g_SampleWalking == 1 || facing != g_SampleTargetFacing) {
        g_SampleRenderer.TslDx8_Chara_MotionNext(&g_SamplePlayer);
        if (facing != g_SampleTargetFacing) facing = TurnToward(facing, g_SampleTargetFacing);
    }
    SampleRender();
}

bool SampleRender()
{
    if (g_SampleFrameGuard == 1) return false;
    g_SampleFrameGuard = 1;
    const uint8_t* bg = g_SampleMap.header.bgColor;
    const D3DCOLOR clear = D3DCOLOR(200u << 24 | uint32_t(bg[0]) << 16 | uint32_t(bg[1]) << 8 | bg[2]);
    if (!g_SampleRenderer.TslDx8_Scene_Begin(clear)) {
        g_SampleFrameGuard = 0;
        return false;
    }
    g_SampleRenderer.TslDx8_World_Reset();
    g_SampleRenderer.light.Direction = {-g_SampleRenderer.eye[0], -g_SampleRenderer.eye[1], -g_SampleRenderer.eye[2]};
    g_SampleRenderer.device->SetLight(0, &g_SampleRenderer.light);
    g_SampleRenderer.device->LightEnable(0, TRUE);
    g_SampleRenderer.device->SetTexture(0, nullptr);
    g_SampleRenderer.device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_SampleRenderer.device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_SampleRenderer.TslDx8_Chara_Draw(&g_SamplePlayer);
    g_SampleRenderer.TslDx8_Map_Draw(&g_SampleMap);
    g_SampleRenderer.TslDx8_Rect_Draw(0, 0, 0, 0);
    g_SampleRenderer.TslDx8_Scene_End();
    g_SampleFrameGuard = 0;
    return true;
}

LRESULT CALLBACK SampleWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_DESTROY:
        g_SampleRenderer.TslDx8_Chara_Delete(&g_SamplePlayer);
        g_SampleRenderer.TslDx8_Map_Delete(&g_SampleMap);
        g_SampleRenderer.TslDx8_SortBuf_Release();
        PostQuitMessage(0);
        return 0;
    case WM_SIZE:
        OnSize(wParam, lParam);
        return 0;
    case WM_ENTERSIZEMOVE:
        g_SampleInSizeMove = 1;
        return 0;
    case WM_EXITSIZEMOVE:
        g_SampleInSizeMove = 0;
        ResetDevice();
        return 0;
    case WM_LBUTTONDOWN:
        SetCapture(hwnd);
        return 0;
    case WM_LBUTTONUP:
        ReleaseCapture();
        return 0;
    case WM_COMMAND:
        if (LOWORD(wParam) == 2) DestroyWindow(hwnd);
        return 0;
    case WM_KEYUP:
        g_SampleWalking = 0;
        return 0;
    case WM_KEYDOWN:
        KeyDown(wParam);
        return 0;
    default:
        return DefWindowProcA(hwnd, msg, wParam, lParam);
    }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int cmdShow)
{
    if (!RegisterWindowClass(instance)) return 0;
    g_SampleWnd = CreateMainWindow(instance);
    if (g_SampleRenderer.TslDx8_Device_Init(g_SampleWnd) == -1) {
        Tell(DirectXFailed, MB_ICONERROR);
        EndWhenTheLoopRuns();
    } else {
        SetViewRect();
        // The character is loaded (and its failure told) also when the map failed. The end is posted only after
        // both: a WM_DESTROY posted earlier would run inside the character's message box, whose loop would then
        // meet the quit message and close the box before it could be read.
        const bool mapLoaded = LoadMap();
        const bool playerLoaded = LoadPlayer();
        if (!mapLoaded || !playerLoaded) EndWhenTheLoopRuns();
    }
    SetTimer(g_SampleWnd, TimerId, TimerMs, SampleTimerProc);
    ShowWindow(g_SampleWnd, cmdShow);
    UpdateWindow(g_SampleWnd);
    return RunMessageLoop();
}
