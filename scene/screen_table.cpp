/*
 * Gives each column of the screen table a working default, so that once InstallEmptyScreens has
 * run the nine required slots can be called without a null check. The address of EmptyRender
 * doubles as the mark of a column whose render slot nobody has replaced, which ScreenBuilt tests.
 * The rest turns window pixels into scene units and writes the vertices and indices of a quad.
 */
#include "scene/screen_table.h"

#include "scene/render_device.h"

ScreenTableSlots ScreenTable{};
BYTE ScreenCreated[ScreenCount] = {};

namespace {

int EmptyHandleInput(HWND, UINT, WPARAM, LPARAM) { return 0; }
void EmptyActivate() {}
void EmptySlot() {}
void EmptyUpdateVertexBuffer(int, int) {}

int EmptyRender(float)
{
    if (!RenderDevice)
        return 0;
    RenderDevice->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF707070, 1.0f, 0);
    PresentScene();
    return 0;
}

// One Create per screen, since each marks its own column.
template <int Screen>
int EmptyCreate()
{
    ScreenCreated[Screen] = 1;
    // Read from the table at the call, so a column that replaced only its activate slot gets its
    // own handler here.
    if (ScreenActivateFn activate = ScreenTable.activate[Screen])
        activate();
    return 0;
}

// Entry i must be EmptyCreate<i>, or a Create would mark another screen's column.
constexpr ScreenCreateFn EmptyCreateTable[ScreenCount] = {
    EmptyCreate<0>, EmptyCreate<1>, EmptyCreate<2>, EmptyCreate<3>, EmptyCreate<4>,
    EmptyCreate<5>, EmptyCreate<6>, EmptyCreate<7>, EmptyCreate<8>,
};

}  // namespace

bool ScreenBuilt(int screen)
{
    // The range test comes first, so an out-of-range number never reaches the table; a null slot
    // counts as not built.
    return screen >= 0 && screen < ScreenCount && ScreenTable.render[screen] &&
           ScreenTable.render[screen] != EmptyRender;
}

// Overwrites whole columns, so it has to run before the screens install their handlers.
void InstallEmptyScreens()
{
    for (int screen = 0; screen < ScreenCount; ++screen) {
        ScreenTable.handleInput[screen] = EmptyHandleInput;
        ScreenTable.create[screen] = EmptyCreateTable[screen];
        ScreenTable.activate[screen] = EmptyActivate;
        ScreenTable.render[screen] = EmptyRender;
        ScreenTable.leave[screen] = EmptySlot;
        ScreenTable.destroy[screen] = EmptySlot;
        ScreenTable.restoreDevice[screen] = EmptySlot;
        ScreenTable.invalidateDevice[screen] = EmptySlot;
        ScreenTable.updateVertexBuffer[screen] = EmptyUpdateVertexBuffer;
        ScreenTable.timer[screen] = nullptr;
        ScreenTable.drawName[screen] = nullptr;
        ScreenTable.childMessage[screen] = nullptr;
        ScreenTable.animating[screen] = nullptr;
    }
}

// Pixel (0, 0) becomes (-512, 300) and pixel (1024, 600) becomes (512, -300).
float PixelToSceneX(float x) { return x - 512.0f; }
float PixelToSceneY(float y) { return 300.0f - y; }

void WriteRectQuad(SceneVertex* quad, const RECT& rect, float u, float v)
{
    const float left = PixelToSceneX(static_cast<float>(rect.left));
    const float right = PixelToSceneX(static_cast<float>(rect.right));
    const float top = PixelToSceneY(static_cast<float>(rect.top));
    const float bottom = PixelToSceneY(static_cast<float>(rect.bottom));
    quad[0] = {left, bottom, SceneDepth, 0, v};
    quad[1] = {left, top, SceneDepth, 0, 0};
    quad[2] = {right, top, SceneDepth, u, 0};
    quad[3] = {right, bottom, SceneDepth, u, v};
}

void WriteQuadIndices(WORD* indices, WORD b)
{
    // Two triangles sharing the diagonal from bottom left to top right: b = 4 gives 4, 5, 6 and 4,
    // 6, 7.
    const WORD quad[6] = {b, static_cast<WORD>(b + 1), static_cast<WORD>(b + 2),
                          b, static_cast<WORD>(b + 2), static_cast<WORD>(b + 3)};
    for (int i = 0; i < 6; ++i)
        indices[i] = quad[i];
}
