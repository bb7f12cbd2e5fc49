#include "client/world/MainCamera.h"
#include "client/world/Quadron.h"
#include "client/world/ScreenProjection.h"
#include "engine/gui/GUISystem.h"
#include "engine/math/Plane.h"
#include "engine/math/Ray.h"
#include "engine/scene/CameraMain.h"
#include "engine/script/VectorTables.h"

#include <lua.hpp>

namespace QUADRON
{
namespace
{
void setNumberField(lua_State* L, const char* key, float value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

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
    setNumberField(L, "x", screen.x);
    setNumberField(L, "y", screen.y);
    setNumberField(L, "z", screen.z);
    setNumberField(L, "w", screen.w);
    setNumberField(L, "c", screen.c);
}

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

void Quadron::getScreenIntersectPlane(lua_State* L, const ZEPH::Vector2& logicPos, const ZEPH::Vector3& normal,
                                      const ZEPH::Vector3& point) const
{
    lua_createtable(L, 0, 1);
    if (world == nullptr || curMap == nullptr)
        return;
    ZEPH::Vector2 screenPos = logicPos;
    if (const ZEPH::GUISystem* gui = ZEPH::GUISystem::Instance())
        gui->LogicPositinToScreenPosition(logicPos.x, logicPos.y, screenPos.x, screenPos.y);
    ZEPH::Ray ray;
    if (!mainCameraRay(screenPos, ray))
        return;
    float distance = 0.0f;
    ZEPH::RayHit hit;
    if (!ray.intersectPlane(ZEPH::Plane(point, normal), distance, hit))
        return;
    LUA_REGISTER::pushVector3Table(L, hit.point);
    lua_setfield(L, -2, "intersect");
}
}
