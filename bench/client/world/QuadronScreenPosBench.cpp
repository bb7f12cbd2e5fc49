// The script projection of world points to the screen against the same projection written out.
//
// BM_GetScreenPos: Quadron::getScreenPos for 100,000 points through the main camera, each
// answer a new table {x, y, z, w, c}, against the row-vector product with the camera's
// ZEPH::Matrix4 and the same table made with lua_createtable and lua_setfield. The paired runs
// time both in every iteration; "ratio" is ours over the reference's (target at most 1.2).

#include "client/world/Quadron.h"
#include "engine/scene/CameraMain.h"
#include "engine/scene/CameraManager.h"

#include "bench/engine/script/PairedRuns.h"

#include <benchmark/benchmark.h>
#include <lua.hpp>

#include <vector>

namespace
{
constexpr int ProjectedPoints = 100000;

void setReferenceField(lua_State* L, const char* key, float value)
{
    lua_pushnumber(L, value);
    lua_setfield(L, -2, key);
}

void BM_GetScreenPos(benchmark::State& state)
{
    ZEPH::Singleton<ZEPH::CameraManager>::replace();
    ZEPH::CameraMain* camera =
        ZEPH::CameraManager::Instance()->createCameraMain("mainCamera", ZEPH::Camera::Perspective, false);
    camera->setWidth(1280);
    camera->setHeight(720);
    camera->setPosition(ZEPH::Vector3(3.0f, 20.0f, -4.0f));
    camera->setDirection(ZEPH::Vector3(0.6f, -0.3f, 0.74f).normalisedCopy());
    camera->update();
    std::vector<ZEPH::Vector3> points;
    points.reserve(ProjectedPoints);
    for (int i = 0; i < ProjectedPoints; ++i)
        points.emplace_back(static_cast<float>(i % 101), static_cast<float>(i % 37), static_cast<float>(i % 89));
    lua_State* L = luaL_newstate();
    ScriptBench::timePairedRuns(state, ProjectedPoints, "written_out", [&](bool ours) {
        for (const ZEPH::Vector3& point : points)
        {
            if (ours)
                QUADRON::Quadron::getScreenPos(L, point);
            else
            {
                const ZEPH::Matrix4& m = camera->getViewProjectionMatrix();
                const ZEPH::Vector4 clip = m.transform(ZEPH::Vector4(point, 1.0f));
                lua_createtable(L, 0, 5);
                setReferenceField(L, "x", (clip.x / clip.w + 1.0f) * 0.5f);
                setReferenceField(L, "y", 0.5f - clip.y / clip.w * 0.5f);
                setReferenceField(L, "z", clip.z);
                setReferenceField(L, "w", clip.w);
                setReferenceField(L, "c", (point - camera->getPosition()).length());
            }
            lua_settop(L, 0);
        }
    });
    lua_close(L);
    ZEPH::Singleton<ZEPH::CameraManager>::destroy();
}
BENCHMARK(BM_GetScreenPos)->Unit(benchmark::kMillisecond);
}
