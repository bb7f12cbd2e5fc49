/*
 * Asks the render manager for the GUI screen's size at each call and keeps no copy.
 */
#include "engine/guiwindow/GUIScreenSize.h"

#include "engine/guirender/GUIRenderManager.h"
#include "engine/rendercore/Material.h"

namespace ZEPH
{
Vector2 guiScreenSize()
{
    Vector2 size;
    if (const GUIRenderManager* render = GUIRenderManager::Instance())
        render->GetScreenSize(size.x, size.y);
    return size;
}
}
