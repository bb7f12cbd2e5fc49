#include "client/app/DeveloperWindows.h"

#include "client/app/GuiFileDialog.h"
#include "client/app/LightingWindow.h"
#include "engine/gles2/GLES2DebugUI.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/root/Root.h"

namespace GameClient
{
namespace
{
struct ProcessDeveloperWindows
{
    QUADRON::GuiFileDialog dialog;
    QUADRON::LightingWindow lighting{dialog};
};

ProcessDeveloperWindows& processDeveloperWindows()
{
    static ProcessDeveloperWindows windows;
    return windows;
}
}

void drawDeveloperWindows(QUADRON::Quadron* quadron)
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    ZEPH::GLES2Renderer* renderer = ZEPH::GLES2Renderer::Instance();
    ZEPH::GLES2DebugUI* ui = renderer != nullptr ? renderer->getDebugUI() : nullptr;
    const bool lightingOn = root != nullptr && root->getRenderSettings().world().imguiLighting;
    bool pointerOver = false;
    if (lightingOn)
    {
        ProcessDeveloperWindows& windows = processDeveloperWindows();
        windows.lighting.showLightingWindow(quadron);
        windows.dialog.draw();
        pointerOver = windows.lighting.isPointerOverWindow() || windows.dialog.isOpen();
    }
    if (ui != nullptr)
        ui->setPointerOverWindows(pointerOver);
}
}
