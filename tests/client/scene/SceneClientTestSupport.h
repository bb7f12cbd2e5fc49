#pragma once

#include "client/scene/RenderableBase.h"
#include "client/scene/SceneClient.h"
#include "engine/scene/Camera.h"
#include "tests/logic/csg/CSGShapeTestSupport.h"

#include <memory>
#include <string>
#include <vector>

namespace SceneClientTest
{
// Names in the order of the calls.
using CallLog = std::vector<std::string>;

// Who drew, and into which log.
struct DrawRecorder
{
    std::string label;
    CallLog* draws = nullptr;
    CallLog* shadows = nullptr;

    static void note(CallLog* log, const std::string& label)
    {
        if (log != nullptr)
            log->push_back(label);
    }
};

// A client drawable that records its draws and shadow draws.
class RecordingDrawable : public QUADRON::RenderableBase
{
public:
    RecordingDrawable(std::string name, CallLog* draws, CallLog* shadows = nullptr)
        : m_recorder{std::move(name), draws, shadows}
    {
    }

    void render(ZEPH::Camera*, float) override { DrawRecorder::note(m_recorder.draws, m_recorder.label); }
    void renderShadow() override { DrawRecorder::note(m_recorder.shadows, m_recorder.label); }

private:
    DrawRecorder m_recorder;
};

// A CSG shape that is also a client drawable, as the physical blocks of the client are.
class ShapeDrawable : public CSGShapeTest::TestShape, public QUADRON::RenderableBase
{
public:
    void render(ZEPH::Camera*, float) override { DrawRecorder::note(recorder.draws, recorder.label); }
    void renderShadow() override { DrawRecorder::note(recorder.shadows, recorder.label); }

    DrawRecorder recorder;
};

inline ZEPH::Box boxAround(const ZEPH::Vector3& centre, float half = 0.5f)
{
    return ZEPH::Box(centre - ZEPH::Vector3(half), centre + ZEPH::Vector3(half));
}

// The shape fixture's world and map with a client scene in the map's place: physical blocks
// made through addPart or addShape enter the client scene. A camera at the origin looks down -z.
class SceneClientFixture : public CSGShapeTest::ShapeFixture
{
protected:
    void SetUp() override
    {
        ShapeFixture::SetUp();
        m_pLogicScene = scene;
        client = std::make_unique<QUADRON::SceneClient>(900, map.get(), world.get());
        scene = client.get();
        camera.setPosition(ZEPH::Vector3(0.0f, 0.0f, 0.0f));
        camera.setDirection(ZEPH::Vector3(0.0f, 0.0f, -1.0f));
        camera.setNearClip(0.1f);
        camera.setFarClip(100.0f);
        camera.update();
    }

    // The client scene's tree goes with it; the fixture destroys what the test made outside it.
    void TearDown() override
    {
        client.reset();
        sceneManager.processRemoveList();
        scene = m_pLogicScene;
        ShapeFixture::TearDown();
    }

    // A shape drawable at the position with the material alpha, registered under its unit box.
    ShapeDrawable* addShapeDrawable(const std::string& label, const ZEPH::Vector3& position, float alpha,
                                    CallLog* draws, CallLog* shadows = nullptr)
    {
        auto* shape = make<ShapeDrawable>();
        shape->recorder = DrawRecorder{label, draws, shadows};
        shape->setNetworkOwner(QUADRON::BasePart::NoOwner);
        shape->setPosition(position);
        shape->setAlpha(alpha);
        client->addRenderable(shape, boxAround(position));
        return shape;
    }

    std::unique_ptr<QUADRON::SceneClient> client;
    ZEPH::Camera camera{ZEPH::Camera::Perspective, false};

private:
    QUADRON::Scene* m_pLogicScene = nullptr;
};
}
