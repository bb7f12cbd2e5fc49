#include "engine/guisystem/GUISystemOperations.h"

#include "engine/guirender/GUIRenderTargetManager.h"
#include "engine/guisystem/GUISceneTargets.h"
#include "engine/guisystem/GUITextureSide.h"

#include <string>

namespace ZEPH
{
namespace
{
constexpr float HeadPixelsPerUnit = 100.0f;
constexpr std::int32_t HeadQuadKind = 2;
}

bool GUISystem::CanCreateHeadWindow() const
{
    const GUIRenderTargetManager* targets = GUIRenderTargetManager::Instance();
    return targets != nullptr && targets->HasFreeSlot();
}

bool GUISystem::CreateHeadWindow(std::int32_t id, GUIWindow* window, float width, float height,
                                 const Vector3& offset)
{
    // A record made again frees its own slot first (unless a draw under way holds it till the
    // frame's end), so at the limit it is made again all the same.
    const auto existing = m_headWindows.find(id);
    const bool freesOwnSlot = existing != m_headWindows.end() &&
                              existing->second.renderTargetId >= GUIRenderTargetManager::FirstId && m_nRecordDraws == 0;
    if (!freesOwnSlot && !CanCreateHeadWindow())
        return false;
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    if (!GUITextureSize("CreateHeadWindow", width, height, HeadPixelsPerUnit, textureWidth, textureHeight))
        return false;
    GUIHeadWindow& record = m_headWindows[id];
    // A record made again gives back the target and quad it held, which nothing else frees.
    if (record.renderable != nullptr || record.renderTargetId >= GUIRenderTargetManager::FirstId)
        releaseRecordTarget(record.renderable, record.renderTargetId);
    record.window = window;
    record.width = width;
    record.height = height;
    record.textureWidth = textureWidth;
    record.textureHeight = textureHeight;
    record.offset = offset;
    if (!makeRecordTarget("CreateHeadWindow", std::to_string(id).c_str(), textureWidth, textureHeight, HeadQuadKind,
                          record.renderable, record.renderTargetId))
    {
        // The window stays the caller's, as with a size refused.
        m_headWindows.erase(id);
        return false;
    }
    return true;
}

void GUISystem::RemoveHeadWindow(std::int32_t id)
{
    const auto found = m_headWindows.find(id);
    if (found == m_headWindows.end())
        return;
    releaseRecordTarget(found->second.renderable, found->second.renderTargetId);
    DestroyGUISceneWindow(found->second.window);
    m_headWindows.erase(id);
}

void GUISystem::SetHeadWindowOffset(std::int32_t id, const Vector3& offset)
{
    const auto found = m_headWindows.find(id);
    if (found != m_headWindows.end() && found->second.renderable != nullptr)
        found->second.offset = offset;
}

void GUISystem::SetHeadWindowSize(std::int32_t id, float width, float height)
{
    const auto found = m_headWindows.find(id);
    if (found == m_headWindows.end() || found->second.renderable == nullptr)
        return;
    found->second.width = width;
    found->second.height = height;
}
}
