/*
 * Gives the camera animation tests a renderer, an active main camera, a query-object manager and a
 * replaced time scale, and takes them down again after each test. Tests make an animation from
 * points with animation() or fill one from bytes with readBinary(), then drive it with play() and
 * update() and look at the camera. The two doubles keep what the animation does to its focus actor
 * and to the actors' time scale.
 */
#pragma once

#include "tests/engine/cameraanim/CameraAnimBytes.h"
#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/cameraanim/CameraAnimation.h"
#include "engine/cameraanim/CameraAnimationActors.h"
#include "engine/helpergeometry/QueryObjectManager.h"
#include "engine/scene/CameraMain.h"
#include "engine/stream/MemoryDataStream.h"

#include <string>
#include <vector>

namespace ZEPH
{
// An actor the camera looks at, keeping every pause value it was given.
struct FocusActorDouble : CameraFocusActor
{
    Vector3 getPosition() const override { return position; }
    Quaternion getOrientation() const override { return orientation; }
    void setCameraAnimationPause(bool paused) override { pauses.push_back(paused); }

    Vector3 position{0.0f, 0.0f, -10.0f};
    Quaternion orientation;
    std::vector<bool> pauses;
};

struct TimeScaleDouble : ActorTimeScale
{
    float getTimeScale() const override { return value; }
    void setTimeScale(float scale) override { value = scale; }
    // Starts at 2 and not at the neutral 1, so a value restored at the stop can be told from one
    // set during play.
    float value = 2.0f;
};

// The renderer, a scene manager set up with its main camera (current, at the origin looking
// down -z) and a query-object manager; the editor switch off.
class CameraAnimationTest : public ScenePassTest
{
protected:
    void SetUp() override
    {
        ScenePassTest::SetUp();
        // Leaves m_pCamera and m_queries null, which is why the tests look at m_pRenderer before
        // anything else.
        if (m_pRenderer == nullptr)
            return;
        useQueues({"Scene", "HelperForEditor"});
        ASSERT_TRUE(m_pScene->initialize());
        m_pCamera = dynamic_cast<CameraMain*>(Camera::getActiveCamera());
        ASSERT_NE(m_pCamera, nullptr);
        // Away from the origin, so that a return to the start differs from a reset to zero.
        m_pCamera->setPosition(Vector3(1.0f, 2.0f, 3.0f));
        m_pCamera->setDirection(Vector3(0.0f, 0.0f, -1.0f));
        m_pCamera->setUp(Vector3(0.0f, 1.0f, 0.0f));
        m_pCamera->update();
        m_queries = std::make_unique<QueryObjectManager>();
        ActorTimeScale::setInstance(&m_timeScale);
    }

    void TearDown() override
    {
        // The global points at a member of this fixture and has to be cleared before that member
        // goes.
        ActorTimeScale::setInstance(nullptr);
        m_queries.reset();
        if (m_pRoot != nullptr)
            m_pRoot->setEditor(false);
        ScenePassTest::TearDown();
    }

    static CameraAnimation::PointInfo point(const Vector3& position, float time, float stay = 0.0f)
    {
        CameraAnimation::PointInfo made;
        made.position = position;
        made.time = time;
        made.stayTime = stay;
        return made;
    }

    // Points added, spline made and built, as the skill system does.
    std::unique_ptr<CameraAnimation> animation(const std::vector<CameraAnimation::PointInfo>& points)
    {
        auto made = std::make_unique<CameraAnimation>("anim");
        for (const CameraAnimation::PointInfo& p : points)
            made->addPoint(p);
        made->createSpline();
        made->createPathVisual();
        made->rebuild();
        return made;
    }

    bool readBinary(CameraAnimation& target, const std::string& bytes)
    {
        // The stream reads from this buffer, so the copy is declared first and outlives it.
        std::string copy = bytes;
        MemoryDataStream stream(copy.data(), copy.size());
        return target.importBinary(stream);
    }

    CameraMain* m_pCamera = nullptr;
    std::unique_ptr<QueryObjectManager> m_queries;
    TimeScaleDouble m_timeScale;
    FocusActorDouble m_actor;
};
}
