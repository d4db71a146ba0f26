/*
 * Gives tests a window handle backed by a surface that Present fills, plus the present parameters
 * they start from.
 */
#include "D3d8Window.h"

namespace d3d8test {

// The handle is the address of handle_, so the surface is attached to this object's own storage
// and is detached from the same address when it goes.
FakeWindow::FakeWindow(int width, int height) : surface_(plat::AttachSurface(&handle_, width, height)) {}

FakeWindow::~FakeWindow()
{
    plat::DetachSurface(&handle_);
}

D3DPRESENT_PARAMETERS WindowedParams()
{
    // Zeroed first, so the back buffer width and height stay zero and follow the window's client
    // size.
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.EnableAutoDepthStencil = TRUE;
    params.AutoDepthStencilFormat = D3DFMT_D16;
    return params;
}

}  // namespace d3d8test
