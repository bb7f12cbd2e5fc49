/*
 * Converts between world positions and screen positions through the main camera. getScreenPos
 * projects a point onto the screen, and the other methods go the opposite way along the camera
 * ray. The table methods push their table before any check, so a script gets an empty table when
 * the camera, the world or the map is missing.
 */
#include "client/world/MainCamera.h"
#include "client/world/Quadron.h"
#include "client/world/QuadronScriptFields.h"
#include "client/world/ScreenProjection.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/scene/CameraMain.h"
#include "engine/script/VectorTables.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
// Returned in place of a position when there is no camera ray. getScreenToPos passes it on, so
// "oPosition" is then present with InvalidComponent in each component.
const ZEPH::Vector3 NoScenePos{LUA_REGISTER::InvalidComponent, LUA_REGISTER::InvalidComponent,
                               LUA_REGISTER::InvalidComponent};
}

void Quadron::getScreenPos(lua_State* L, const ZEPH::Vector3& position)
{
    const ZEPH::CameraMain* camera = findMainCamera();
    lua_createtable(L, 0, 5);
    if (camera == nullptr)
        return;
    const ScreenProjection screen = projectToScreen(camera->getViewProjectionMatrix(), camera->getPosition(), position);
    ScriptFields::setNumber(L, "x", screen.x);
    ScriptFields::setNumber(L, "y", screen.y);
    ScriptFields::setNumber(L, "z", screen.z);
    ScriptFields::setNumber(L, "w", screen.w);
    ScriptFields::setNumber(L, "c", screen.c);
}

// The distance is measured along the ray from the camera, not as depth into the view.
ZEPH::Vector3 Quadron::getScreenToScenePos(const ZEPH::Vector2& screenPos, float distance) const
{
    ZEPH::Ray ray;
    return mainCameraRay(screenPos, ray) ? ray.getPoint(distance) : NoScenePos;
}

void Quadron::getScreenToPos(lua_State* L, const ZEPH::Vector2& screenPos, float distance) const
{
    lua_createtable(L, 0, 1);
    if (world == nullptr || curMap == nullptr || viewEntity == nullptr)
        return;
    LUA_REGISTER::pushVector3Table(L, getScreenToScenePos(screenPos, distance));
    lua_setfield(L, -2, "oPosition");
}

// Takes a logical position and converts it, whereas getScreenToPos uses its screen position
// unchanged.
void Quadron::getScreenIntersectPlane(lua_State* L, const ZEPH::Vector2& logicPos, const ZEPH::Vector3& normal,
                                      const ZEPH::Vector3& point) const
{
    lua_createtable(L, 0, 1);
    if (world == nullptr || curMap == nullptr)
        return;
    ZEPH::Ray ray;
    if (!mainCameraRay(ScriptFields::logicToScreen(logicPos), ray))
        return;
    float distance = 0.0f;
    ZEPH::RayHit hit;
    // A ray that misses the plane leaves the table empty, so the presence of "intersect" tells a
    // script whether there was a hit.
    if (!ray.intersectPlane(ZEPH::Plane(point, normal), distance, hit))
        return;
    LUA_REGISTER::pushVector3Table(L, hit.point);
    lua_setfield(L, -2, "intersect");
}
}
