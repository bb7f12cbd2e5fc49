#include "engine/guisystem/GUISystemOperations.h"

#include "engine/guirender/GUIRenderManager.h"
#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guisystem/GUISceneTargets.h"
#include "engine/guisystem/GUISceneWindowPlacement.h"
#include "engine/guisystem/GUITextureSide.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
namespace
{
constexpr float ScenePixelsPerUnit = 64.0f;
// The quad kind of a window drawn with the cull-back GUI material, and of any other.
constexpr std::int32_t CullBackQuadKind = 1;
constexpr std::int32_t PlainQuadKind = 2;

std::int32_t quadKindOf(const GUIWindow& window)
{
    GUIRenderManager* gui = GUIRenderManager::Instance();
    return gui != nullptr && window.getMaterial() == gui->GetMaterial(1) ? CullBackQuadKind : PlainQuadKind;
}
}

bool GUISystem::CreateSceneWindow(const String& name, GUIWindow* window, float width, float height,
                                  const Vector3& rotation, const Vector3& position, std::int32_t boundId)
{
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    if (window == nullptr ||
        !GUITextureSize("CreateSceneWindow", width, height, ScenePixelsPerUnit, textureWidth, textureHeight))
        return false;
    GUISceneWindow& record = m_sceneWindows[name];
    // A record made again gives back the target and quad it held, which nothing else frees.
    if (record.renderable != nullptr || record.renderTargetId >= GUIRenderTargetManager::FirstId)
        releaseRecordTarget(record.renderable, record.renderTargetId);
    // Without a renderer the record still places, lays out and takes input for its window.
    if (GUIRenderTargetManager::Instance() != nullptr &&
        !makeRecordTarget("CreateSceneWindow", name.c_str(), textureWidth, textureHeight, quadKindOf(*window),
                          record.renderable, record.renderTargetId))
    {
        // The window stays the caller's, as with a size refused.
        m_sceneWindows.erase(name);
        return false;
    }
    window->SetSceneRootKind(1);
    record.window = window;
    record.pixelWidth = width * ScenePixelsPerUnit;
    record.pixelHeight = height * ScenePixelsPerUnit;
    record.textureWidth = textureWidth;
    record.textureHeight = textureHeight;
    PlaceSceneRecord(record, rotation, position, boundId);
    const Vector3 extent(record.pixelWidth, record.pixelWidth, record.pixelWidth);
    record.bounds = Box(position, position + extent);
    return true;
}

void GUISystem::RemoveSceneWindow(const String& name)
{
    const auto found = m_sceneWindows.find(name);
    if (found == m_sceneWindows.end())
        return;
    releaseRecordTarget(found->second.renderable, found->second.renderTargetId);
    DestroyGUISceneWindow(found->second.window);
    m_sceneWindows.erase(name);
}

void GUISystem::RemoveSceneWindowRender(const String& name)
{
    const auto found = m_sceneWindows.find(name);
    if (found == m_sceneWindows.end())
        return;
    releaseRecordTarget(found->second.renderable, found->second.renderTargetId);
    m_sceneWindows.erase(found);
}

// At shut-down the renderer may have gone already: the tess manager and the renderer's target
// manager delete the quads and targets still registered when they go.
void GUISystem::forgetSceneRecords()
{
    m_sceneWindows.clear();
    m_headWindows.clear();
    m_worldWindows.clear();
}
}
