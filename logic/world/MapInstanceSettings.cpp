/*
 * Carries settings from Lua tables into the map's fields and builds the collider of a grid
 * terrain. createGridTerraria reads the scene settings, asks createGridScene for a terrain and
 * hands its collision shape to setUpTerrainProxy; the createGridScene here yields none, which ends
 * the call with false. The load functions set single groups of fields later on, and do nothing
 * when given no table.
 */
#include "engine/terrain/Terrain.h"
#include "logic/configtable/ConfigTableReader.h"
#include "logic/world/MapInstance.h"
#include "logic/world/Object.h"

#include <cmath>
#include <lua.hpp>

namespace QUADRON
{
namespace
{
constexpr float kDegreesToRadians = 0.017453292f;

// The field holds the sine of the angle, not the angle: 30 degrees in the table is stored as 0.5.
// Without the key the field keeps its value.
void readSlopeDegrees(const ConfigTableReader& table, float& slopeSin)
{
    float degrees = 0.0f;
    if (table.read("maxCanMoveSlope", degrees))
        slopeSin = std::sin(degrees * kDegreesToRadians);
}
}

ZEPH::Terrain* MapInstance::createGridScene(const ZEPH::String&, const ZEPH::String&, float, bool, bool)
{
    return nullptr;
}

void MapInstance::readViewDistanceConfig(lua_State* L, int index)
{
    const ConfigTableReader settings(L, index);
    if (!settings.pushSubtable("mapViewDisCfg"))
        return;
    const ConfigTableReader distances(L, -1);
    const struct
    {
        // Each row ties a key to a reference to its field, so a read writes straight into the map.
        const char* key;
        float& field;
        ViewDistanceKind kind;
    } kinds[] = {{"player", m_fPlayerViewDistance, PlayerView},
                 {"monster", m_fMonsterViewDistance, MonsterView},
                 {"effect", m_fEffectViewDistance, EffectView},
                 {"scene", m_fSceneViewDistance, SceneView}};
    // Only a key that was read sets its flag, which tells a configured distance from one left as
    // it was.
    for (const auto& entry : kinds)
        if (distances.read(entry.key, entry.field))
            m_viewDistanceSet[entry.kind] = true;
    // Takes the subtable off again, so the caller's stack is as it was.
    lua_pop(L, 1);
}

bool MapInstance::createGridTerraria(lua_State* L, int index)
{
    // Made absolute because readViewDistanceConfig pushes a subtable: a relative -1 would then
    // name that one instead of the settings.
    index = lua_absindex(L, index);
    const ConfigTableReader settings(L, index);
    ZEPH::String name = "newScene";
    ZEPH::String path;
    float baseHeight = 0.0f;
    bool textureLod = false;
    bool textureAutoLod = true;
    if (settings.isTable())
    {
        settings.read("name", name);
        settings.read("path", path);
        settings.read("baseHeight", baseHeight);
        settings.read("enableStaticMeshTextureLod", textureLod);
        settings.read("enableStaticMeshTextureAutoLod", textureAutoLod);
        settings.read("enableMapVieDisCfg", m_bEnableMapViewDistanceConfig);
        if (m_bEnableMapViewDistanceConfig)
            readViewDistanceConfig(L, index);
    }

    ZEPH::Terrain* terrain = createGridScene(path, name, baseHeight, textureLod, textureAutoLod);
    if (terrain == nullptr)
        return false;
    // The origin is the middle of the terrain's ground plane: extents of 256 by 128 give (128, 0,
    // 64).
    const ZEPH::Vector3 origin(terrain->getXExtent() * 0.5f, 0.0f, terrain->getZExtent() * 0.5f);
    setUpTerrainProxy(terrain->getCollisionShape(), origin);

    // The defaults go in before the table is read, so a missing key means 75 degrees (a sine of
    // about 0.966) and 0.15, not what an earlier call left behind.
    m_fMaxCanMoveSlopeSin = std::sin(75.0f * kDegreesToRadians);
    m_fMoveDownGravity = 0.15f;
    if (settings.isTable())
    {
        readSlopeDegrees(settings, m_fMaxCanMoveSlopeSin);
        settings.read("moveDownGravity", m_fMoveDownGravity);
    }
    return true;
}

void MapInstance::loadMoveCfg(lua_State* L, int index)
{
    const ConfigTableReader settings(L, index);
    if (!settings.isTable())
        return;
    readSlopeDegrees(settings, m_fMaxCanMoveSlopeSin);
    settings.read("moveDownGravity", m_fMoveDownGravity);
}

void MapInstance::loadTouchPosY(lua_State* L, int index)
{
    const ConfigTableReader settings(L, index);
    if (!settings.isTable())
        return;
    settings.read("touchdownPosY", m_fTouchdownPosY);
    settings.read("touchupPosY", m_fTouchupPosY);
}

void MapInstance::loadTouchupUnlimited(lua_State* L, int index)
{
    const ConfigTableReader settings(L, index);
    if (settings.isTable())
        settings.read("touchupUnlimited", m_bTouchupUnlimited);
}

void MapInstance::updateAllEntitiesViewDistance(std::int32_t distance)
{
    // The walk starts at slot 1, as the other walks over m_objects do.
    for (std::size_t i = 1; i < m_objects.size(); ++i)
    {
        Object* object = m_objects[i];
        if (!object->isRemoved() && object->asEntity() != nullptr)
            object->setViewDistance(distance);
    }
}
}
