/*
 * Connects each screen's control table to the scene items that show it and to the shared screen
 * table. InstallScreen registers the handlers and controls; image loading later finds a control's
 * builder through the item's screen and control number. Until a screen is registered its table is
 * empty, so its items get their skin images instead.
 */
#include "scene/screen_controls.h"

#include <string>
#include <vector>

#include "foundation/image_helpers.h"
#include "scene/draw_callbacks.h"
#include "scene/render_device.h"
#include "scene/scene_resources.h"
#include "scene/skin_images.h"
#include "scene/textures.h"

ScreenControlTable ScreenControlTables[ScreenCount];

namespace {

std::wstring AfterLastBackslash(const std::wstring& path)
{
    // Without a backslash the whole name is used; a name ending in one gives an empty string.
    const size_t slash = path.rfind(L'\\');
    return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

ImageBuilderFn ControlImageBuilder(int screen, int control)
{
    if (screen < 0 || screen >= ScreenCount)
        return nullptr;
    const ScreenControlTable& table = ScreenControlTables[screen];
    if (control < 0 || control >= table.count || !table.controls)
        return nullptr;
    return table.controls[control].build;
}

void SetupControlItem(const ScreenControlItems& set, int control, BYTE visible, ComposeCallback compose)
{
    CSceneItem& item = set.items[control];
    // Four vertices and six indices per control: with firstVertex 64 and firstIndex 96, control 3
    // starts at vertex 76 and index 114.
    SetupImageItem(item, visible, set.controls[control].imageName, set.screen, MaterialAllWhite,
                   set.firstVertex + 4 * control, set.firstIndex + 6 * control, compose);
    item.controlIndex = control;
}

void WriteControlQuads(const ScreenControlItems& set, int count)
{
    for (int k = 0; k < count; ++k)
        WriteRectQuad(set.vertices + set.firstVertex + 4 * k, set.controls[k].rect, 1.0f, 1.0f);
}

void LoadControlTextures(const ScreenControlItems& set, int first, int last)
{
    // The last index is included, unlike the count in WriteControlQuads.
    for (int k = first; k <= last; ++k)
        if (!set.items[k].imageName.empty())
            LoadSceneItemTexture(&set.items[k]);
}

BitmapPtr GetSceneItemImage(const CSceneItem* item)
{
    if (!item)
        return {};
    // An index of -1 marks an item that is no control. A builder that returns null also falls
    // through to the skin image.
    if (item->controlIndex != -1) {
        if (const ImageBuilderFn build = ControlImageBuilder(item->ownerScreen, item->controlIndex)) {
            if (BitmapPtr built = build(item->ownerScreen))
                return built;
        }
    }
    return LoadSkinImage(AfterLastBackslash(item->imageName).c_str());
}

void LoadSceneItemTexture(CSceneItem* item)
{
    // Checked before the image is built, so repeated calls cost little. When no image comes back
    // the slot stays empty and the next call tries again.
    if (!item || item->textures[0])
        return;
    const BitmapPtr image = GetSceneItemImage(item);
    if (!image)
        return;
    int imageWidth = 0;
    int imageHeight = 0;
    item->textures[0] = CreateTextureFromBitmap(image.get(), &imageWidth, &imageHeight);
    WriteTextureExtents(*item, item->textures[0].get(), imageWidth, imageHeight);
}

int CallControlHandler(const ScreenControl& control, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The handler's own result is dropped.
    if (control.click)
        control.click(window, message, wParam, lParam);
    return 1;
}

POINT SurfacePoint(HWND window, LPARAM lParam)
{
    // The casts to short keep the sign: a low word of 0xFFF6 is x = -10, as happens when the
    // pointer is left of the window during mouse capture.
    POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (window && RenderSurface && window != RenderSurface) {
        ClientToScreen(window, &point);
        ScreenToClient(RenderSurface, &point);
    }
    return point;
}

void InstallScreen(int screen, const ScreenHandlers& handlers, ScreenControlTable controls)
{
    // The screen number indexes the arrays directly, so it must lie in 0 ... ScreenCount - 1.
    // Installing again replaces every slot, with null for optional handlers left out.
    ScreenTable.handleInput[screen] = handlers.handleInput;
    ScreenTable.create[screen] = handlers.create;
    ScreenTable.activate[screen] = handlers.activate;
    ScreenTable.render[screen] = handlers.render;
    ScreenTable.leave[screen] = handlers.leave;
    ScreenTable.destroy[screen] = handlers.destroy;
    ScreenTable.restoreDevice[screen] = handlers.restoreDevice;
    ScreenTable.invalidateDevice[screen] = handlers.invalidateDevice;
    ScreenTable.updateVertexBuffer[screen] = handlers.updateVertexBuffer;
    ScreenTable.timer[screen] = handlers.timer;
    ScreenTable.drawName[screen] = handlers.drawName;
    ScreenTable.childMessage[screen] = handlers.childMessage;
    ScreenTable.animating[screen] = handlers.animating;
    // Only the pointer and count are copied, so the control array must outlive its registration.
    ScreenControlTables[screen] = controls;
}
