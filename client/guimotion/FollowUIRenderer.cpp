#include "client/guimotion/FollowUIRenderer.h"

#include "client/entity/EntityClient.h"
#include "engine/actor/ActorObject.h"
#include "engine/guiwindow/GUIWindow.h"
#include "engine/guiwindow/GUIWindowManager.h"
#include "engine/math/Vector4.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "engine/script/VectorTables.h"
#include "logic/world/World.h"

#include <lua.hpp>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace QUADRON
{
namespace
{
// The distance at which a window keeps its base size.
constexpr float UnitScaleDistance = 11.0f;

void readFloat(lua_State* L, int idx, const char* key, float& value)
{
    if (lua_getfield(L, idx, key) == LUA_TNUMBER)
        value = static_cast<float>(lua_tonumber(L, -1));
    lua_pop(L, 1);
}

// A boolean, or a number that is true when not 0.
void readBool(lua_State* L, int idx, const char* key, bool& value)
{
    const int type = lua_getfield(L, idx, key);
    if (type == LUA_TBOOLEAN)
        value = lua_toboolean(L, -1) != 0;
    else if (type == LUA_TNUMBER)
        value = lua_tonumber(L, -1) != 0.0;
    lua_pop(L, 1);
}

bool isTable(lua_State* L, int idx) { return L != nullptr && lua_type(L, idx) == LUA_TTABLE; }

void readParams(lua_State* L, int idx, FollowUIRenderer::FollowParams& params)
{
    if (!isTable(L, idx))
        return;
    idx = lua_absindex(L, idx);
    readFloat(L, idx, "anchorX", params.anchorX);
    readFloat(L, idx, "anchorY", params.anchorY);
    readBool(L, idx, "autoScale", params.autoScale);
    readFloat(L, idx, "maxScale", params.maxScale);
    readFloat(L, idx, "minScale", params.minScale);
    readBool(L, idx, "autoAddDeskop", params.autoAddDeskop);
    readBool(L, idx, "canAroundYaw", params.canAroundYaw);
}

// A window followed again keeps the parameters its table leaves out; its base size is the one
// it has now. The table is read into a copy, before the entry is touched: its metamethods run
// the script, which may remove or follow windows meanwhile.
template <typename Entries>
FollowUIRenderer::FollowParams paramsOf(const Entries& entries, const ZEPH::GUIWindow& window, lua_State* L, int idx)
{
    const auto found = entries.find(window.getId());
    FollowUIRenderer::FollowParams params;
    if (found != entries.end())
        params = found->second.params;
    params.baseWidth = window.GetWidth();
    params.baseHeight = window.GetHeight();
    readParams(L, idx, params);
    return params;
}

ZEPH::UDim scaled(const ZEPH::UDim& value, float factor) { return ZEPH::UDim(value.scale * factor, value.offset * factor); }

template <typename Entries>
std::vector<std::int32_t> idsOf(const Entries& entries)
{
    std::vector<std::int32_t> ids;
    ids.reserve(entries.size());
    for (const auto& entry : entries)
        ids.push_back(entry.first);
    return ids;
}

// The world's client entities, placed by their actors' root nodes.
class WorldTargets final : public FollowUIRenderer::TargetSource
{
public:
    explicit WorldTargets(const World& world)
        : m_world(world)
    {
    }

    bool findTarget(std::int32_t objectId, float partialTick, FollowUIRenderer::FollowTarget& target) const override
    {
        const auto* entity = dynamic_cast<const EntityClient*>(m_world.getEntity(objectId));
        if (entity == nullptr)
            return false;
        target = FollowUIRenderer::FollowTarget();
        if (entity->m_actor != nullptr)
            if (const ZEPH::SceneNode* node = entity->m_actor->getSceneNode())
            {
                target.basePoint = node->getWorldPosition();
                target.nodeOrientation = node->getWorldOrientation();
            }
        target.renderRotation = entity->getRenderRotation(partialTick);
        return true;
    }

private:
    const World& m_world;
};
}

FollowUIRenderer* FollowUIRenderer::Instance()
{
    // Lives for the process: the render pass and the scripts reach it to the end.
    static FollowUIRenderer* s_instance = new FollowUIRenderer();
    return s_instance;
}

void FollowUIRenderer::createFollowObjectWindow(std::int32_t objectId, ZEPH::GUIWindow* window, lua_State* L, int idx)
{
    if (window == nullptr)
        return;
    // The table's metamethods may free the window (by cleaning the dead pool): after the call.
    const ZEPH::GUIWindowManager::WalkScope walk(ZEPH::GUIWindowManager::Instance());
    const std::int32_t id = window->getId();
    std::optional<ZEPH::Vector3> offset;
    if (isTable(L, idx))
    {
        const int table = lua_absindex(L, idx);
        if (lua_getfield(L, table, "offset") == LUA_TTABLE)
            offset = LUA_REGISTER::readVector3(L, -1);
        lua_pop(L, 1);
    }
    const FollowParams params = paramsOf(m_objectWindows, *window, L, idx);
    ObjectEntry& entry = m_objectWindows[id];
    entry.previousOffset = entry.offset;
    entry.transitionLength = 0;
    entry.transitionStart = 0;
    entry.window.reset(window);
    entry.objectId = objectId;
    entry.params = params;
    if (offset)
        entry.offset = *offset;
}

void FollowUIRenderer::createFollowPosWindow(const ZEPH::Vector3& position, ZEPH::GUIWindow* window, lua_State* L, int idx)
{
    if (window == nullptr)
        return;
    const ZEPH::GUIWindowManager::WalkScope walk(ZEPH::GUIWindowManager::Instance());
    const std::int32_t id = window->getId();
    const FollowParams params = paramsOf(m_posWindows, *window, L, idx);
    PosEntry& entry = m_posWindows[id];
    entry.window.reset(window);
    entry.position = position;
    entry.params = params;
}

void FollowUIRenderer::removeFollowWindow(ZEPH::GUIWindow* window)
{
    if (window == nullptr || window->IsDestroy())
        return;
    // The entry goes before the window is touched: restoring its size fires its size event,
    // whose script may remove or follow windows again, or free this one after the removal.
    const ZEPH::GUIWindowManager::WalkScope walk(ZEPH::GUIWindowManager::Instance());
    FollowParams params;
    bool restoreSize = false;
    if (auto object = m_objectWindows.find(window->getId()); object != m_objectWindows.end())
    {
        params = object->second.params;
        restoreSize = params.autoScale;
        m_objectWindows.erase(object);
    }
    else if (auto pos = m_posWindows.find(window->getId()); pos != m_posWindows.end())
    {
        // A position window keeps the size it has.
        params = pos->second.params;
        m_posWindows.erase(pos);
    }
    else
        return;
    if (restoreSize)
    {
        window->SetWidth(params.baseWidth);
        window->SetHeight(params.baseHeight);
    }
    if (params.autoAddDeskop)
        if (ZEPH::GUIWindowManager* manager = ZEPH::GUIWindowManager::Instance())
            manager->DestroyGUIWindow(window);
}

void FollowUIRenderer::setFollowWindowOffset(ZEPH::GUIWindow* window, const ZEPH::Vector3& offset, std::int32_t length,
                                             std::int32_t tick)
{
    if (window == nullptr)
        return;
    auto found = m_objectWindows.find(window->getId());
    if (found == m_objectWindows.end())
        return;
    ObjectEntry& entry = found->second;
    entry.previousOffset = entry.offset;
    entry.transitionLength = length;
    entry.transitionStart = tick;
    entry.offset = offset;
}

bool FollowUIRenderer::hasObjectWindow(const ZEPH::GUIWindow* window) const
{
    return window != nullptr && m_objectWindows.count(window->getId()) != 0;
}

bool FollowUIRenderer::hasPosWindow(const ZEPH::GUIWindow* window) const
{
    return window != nullptr && m_posWindows.count(window->getId()) != 0;
}

void FollowUIRenderer::render(const World* world, float partialTick)
{
    const ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (world == nullptr || camera == nullptr)
        return;
    const View view{camera->getViewProjectionMatrix(), camera->getPosition()};
    render(WorldTargets(*world), view, world->getTickCount(), partialTick);
}

void FollowUIRenderer::render(const TargetSource& targets, const View& view, std::int32_t tick, float partialTick)
{
    // Placing a window fires its events, whose scripts may remove or follow windows: the frame
    // walks the ids it began with, finds each again and places it from a copy of its entry. A
    // script that frees a window meanwhile (by cleaning the dead pool) frees it after the frame.
    const ZEPH::GUIWindowManager::WalkScope walk(ZEPH::GUIWindowManager::Instance());
    for (const std::int32_t id : idsOf(m_objectWindows))
    {
        const auto found = m_objectWindows.find(id);
        if (found == m_objectWindows.end())
            continue;
        const ObjectEntry follow = found->second;
        ZEPH::GUIWindow* window = follow.window.get();
        // A destroyed window can never be removed by a script: its entry goes.
        if (window == nullptr)
        {
            m_objectWindows.erase(found);
            continue;
        }
        FollowTarget target;
        if (!targets.findTarget(follow.objectId, partialTick, target))
            continue;
        const ZEPH::Vector3 goal = follow.params.canAroundYaw ? target.renderRotation * follow.offset : follow.offset;
        const float elapsed = static_cast<float>(tick) + partialTick - static_cast<float>(follow.transitionStart);
        ZEPH::Vector3 shown = goal;
        // A length of 0 jumps at once, also within its first tick.
        if (elapsed < static_cast<float>(follow.transitionLength))
            shown = elapsed <= 0.0f ? follow.previousOffset
                                    : follow.previousOffset + (goal - follow.previousOffset) *
                                                                  (elapsed / static_cast<float>(follow.transitionLength));
        placeWindow(*window, target.basePoint + target.nodeOrientation * shown, follow.params, view);
    }
    for (const std::int32_t id : idsOf(m_posWindows))
    {
        const auto found = m_posWindows.find(id);
        if (found == m_posWindows.end())
            continue;
        const PosEntry placed = found->second;
        ZEPH::GUIWindow* window = placed.window.get();
        if (window == nullptr)
            m_posWindows.erase(found);
        else
            placeWindow(*window, placed.position, placed.params, view);
    }
}

void FollowUIRenderer::placeWindow(ZEPH::GUIWindow& window, const ZEPH::Vector3& point, const FollowParams& params,
                                   const View& view)
{
    if (window.IsDestroy())
        return;
    const ZEPH::Vector4 clip = view.viewProjection.transform(ZEPH::Vector4(point.x, point.y, point.z, 1.0f));
    float distance = 0.0f;
    float screenX = -2.0f;
    float screenY = -2.0f;
    if (!(std::fabs(clip.z) > clip.w))
    {
        distance = point.distance(view.position);
        screenX = (clip.x / clip.w + 1.0f) * 0.5f;
        screenY = 0.5f - (clip.y / clip.w) * 0.5f;
    }
    ZEPH::UDim width = params.baseWidth;
    ZEPH::UDim height = params.baseHeight;
    if (params.autoScale)
    {
        float scale = distance == 0.0f ? params.maxScale : std::min(params.maxScale, UnitScaleDistance / distance);
        scale = std::max(scale, params.minScale);
        width = scaled(params.baseWidth, scale);
        height = scaled(params.baseHeight, scale);
        window.SetWidth(width);
        window.SetHeight(height);
    }
    window.SetXPosition(ZEPH::UDim(screenX - params.anchorX * width.scale, -params.anchorX * width.offset));
    window.SetYPosition(ZEPH::UDim(screenY - params.anchorY * height.scale, -params.anchorY * height.offset));
}
}
