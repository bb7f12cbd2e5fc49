/*
 * Registers GUI windows shown in the world as named records in m_worldWindows. Both ways of
 * creating one go through the same size check, which turns world units into texture sides before
 * the window or the map is touched, so a refused creation changes neither. The placement is then
 * filled in: an ordinary window gets its rotation and position at once, a head window an id and an
 * offset. Later calls find the record by name and do nothing for an unknown one.
 */
#include "engine/guisystem/GUISystemOperations.h"

#include "engine/guisystem/GUISceneTargets.h"
#include "engine/guisystem/GUISceneWindowPlacement.h"
#include "engine/guisystem/GUITextureSide.h"
#include "engine/guiwindow/GUIWindow.h"

namespace ZEPH
{
namespace
{
// A window of 2.5 by 1.5 units covers 160 by 96 pixels and gets a 256 by 128 texture.
constexpr float WorldPixelsPerUnit = 64.0f;

// The record of a window registered at that size, or null, with an error, for a size no
// texture holds.
WorldGUIWindow* sizedWorldRecord(std::map<String, WorldGUIWindow>& records, const char* operation,
                                 const String& name, GUIWindow* window, float width, float height)
{
    std::uint32_t textureWidth = 0;
    std::uint32_t textureHeight = 0;
    if (window == nullptr ||
        !GUITextureSize(operation, width, height, WorldPixelsPerUnit, textureWidth, textureHeight))
        return nullptr;
    window->SetSceneRootKind(1);
    // Map nodes do not move, so the returned pointer holds until this name is erased.
    WorldGUIWindow& record = records[name];
    record.window = window;
    record.width = width;
    record.height = height;
    record.textureWidth = textureWidth;
    record.textureHeight = textureHeight;
    return &record;
}
}

bool GUISystem::CreateWorldWindow(const String& name, GUIWindow* window, float width, float height,
                                  const Vector3& rotation, const Vector3& position, std::int32_t boundId)
{
    WorldGUIWindow* record = sizedWorldRecord(m_worldWindows, "CreateWorldWindow", name, window, width, height);
    if (record == nullptr)
        return false;
    PlaceSceneRecord(*record, rotation, position, boundId);
    record->bounds = Box(position, position + Vector3(width, width, width));
    return true;
}

bool GUISystem::CreateHeadWorldWindow(const String& name, std::int32_t id, GUIWindow* window, float width,
                                      float height, const Vector3& offset)
{
    WorldGUIWindow* record =
        sizedWorldRecord(m_worldWindows, "CreateHeadWorldWindow", name, window, width, height);
    if (record == nullptr)
        return false;
    record->boundId = id;
    record->relativeOffset = offset;
    record->relativeRotation = Vector3::ZERO;
    // Only the offset is given here, so the position is filled with a placeholder.
    record->position = Vector3(UnplacedCoordinate, UnplacedCoordinate, UnplacedCoordinate);
    record->rotation = Vector3::ZERO;
    record->bHeadWindow = true;
    record->bounds = Box(offset, offset + Vector3(width, width, width));
    return true;
}

void GUISystem::RemoveWorldWindow(const String& name)
{
    const auto found = m_worldWindows.find(name);
    if (found == m_worldWindows.end())
        return;
    // The window is reached through the record, so it is destroyed before the record is erased.
    // Erasing by name does not depend on the iterator after that call.
    DestroyGUISceneWindow(found->second.window);
    m_worldWindows.erase(name);
}

void GUISystem::SetHeadWorldWindowOffset(const String& name, const Vector3& offset)
{
    const auto found = m_worldWindows.find(name);
    if (found != m_worldWindows.end())
        found->second.relativeOffset = offset;
}

// Only the record's size changes; the texture sides and bounds keep their values from creation.
void GUISystem::SetHeadWorldWindowSize(const String& name, float width, float height)
{
    const auto found = m_worldWindows.find(name);
    if (found == m_worldWindows.end())
        return;
    found->second.width = width;
    found->second.height = height;
}
}
