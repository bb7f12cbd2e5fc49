#pragma once

#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "engine/gizmo/GizmoLight.h"
#include "logic/world/MapInstance.h"
#include "tests/client/scene/SceneClientTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace SceneManagerClientTest
{
using SceneClientTest::CallLog;

// A client scene that records the scene manager's calls instead of drawing.
class RecordingScene : public QUADRON::SceneClient
{
public:
    RecordingScene(QUADRON::World* world, CallLog* log) : SceneClient(77, nullptr, world), m_pLog(log) {}

    using SceneClient::render;
    void render(ZEPH::Camera*, float partialTick) override { m_pLog->push_back("render " + std::to_string(partialTick)); }
    void renderShadow() override { m_pLog->push_back("shadow"); }
    void onQualityChanged() override { m_pLog->push_back("onQualityChanged"); }

private:
    CallLog* m_pLog;
};

// A transform gizmo of a kind that records its draws and touches.
class RecordingGizmo : public ZEPH::GizmoTransformBase
{
public:
    RecordingGizmo(std::string name, std::int32_t kind, CallLog* log) : m_strName(std::move(name)), m_pLog(log)
    {
        m_type = kind;
    }

    bool touchBegin(const ZEPH::Vector2&) override { return false; }
    void render(float) override { m_pLog->push_back(m_strName); }

private:
    std::string m_strName;
    CallLog* m_pLog;
};

// A light gizmo that records its draws and answers touches as told.
class RecordingLightGizmo : public ZEPH::GizmoLight
{
public:
    RecordingLightGizmo(std::string name, CallLog* log, bool takesTouch = false, std::int64_t lightId = -1)
        : m_strName(std::move(name)), m_pLog(log), m_bTakesTouch(takesTouch)
    {
        setLightInstanceId(lightId);
    }

    bool touchBegin(const ZEPH::Vector2&) override
    {
        ++touches;
        return m_bTakesTouch;
    }
    void render(float) override { m_pLog->push_back(m_strName); }

    int touches = 0;

private:
    std::string m_strName;
    CallLog* m_pLog;
    bool m_bTakesTouch;
};

// The shape fixture's world with a client scene manager of its own and maps for its scenes. A
// terrain creator counts the terrains it makes.
class ManagerFixture : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        QUADRON::Scene::setTerrainCreator(
            [this](const ZEPH::String&) -> QUADRON::Instance*
            {
                ++terrainsMade;
                return probe("terrain");
            });
        manager = std::make_unique<QUADRON::SceneManagerClient>(world.get());
    }

    // The scenes go first, so the maps find theirs released.
    void TearDown() override
    {
        manager.reset();
        maps.clear();
        QUADRON::Scene::setTerrainCreator(nullptr);
        sceneManager.processRemoveList();
        ShapeFixture::TearDown();
    }

    QUADRON::MapInstance* newMap()
    {
        maps.push_back(std::make_unique<QUADRON::MapInstance>(static_cast<std::int32_t>(10 + maps.size()), world.get()));
        return maps.back().get();
    }

    std::vector<std::unique_ptr<QUADRON::MapInstance>> maps;
    std::unique_ptr<QUADRON::SceneManagerClient> manager;
    int terrainsMade = 0;
};
}
