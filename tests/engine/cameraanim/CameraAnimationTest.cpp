/*
 * Drives CameraAnimation step by step against a real main camera and checks where the camera
 * stands, how approach, segments, stay and return follow each other, and what is given back at the
 * stop. The values passed to update are milliseconds, while point times, stays and fades are
 * seconds. Further tests fill an animation from binary data or XML, including cut, non-finite and
 * far-off input, and look at what it then holds. The last ones switch editor mode on for the
 * markers, the path line and the text properties.
 */
#include "tests/engine/cameraanim/CameraAnimationFixture.h"

#include "engine/helpergeometry/QueryObject.h"
#include "engine/scene/SceneNode.h"

#include <tinyxml2.h>

#include <cmath>
#include <limits>

namespace ZEPH
{
namespace
{
// The tolerance holds for each component on its own, not for the distance between the two points.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}
}

TEST_F(CameraAnimationTest, OnePointNeverPlaysAndAShakeOrARunningAnimationBlocksPlay)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // One point makes no segment, so play leaves the animation stopped.
    auto single = animation({point({0, 0, 0}, 0)});
    single->play();
    EXPECT_TRUE(single->isStopped());

    auto two = animation({point({0, 0, 0}, 0), point({1, 0, 0}, 1)});
    // The camera's shake state doubles as its lock: play is refused while a shake runs or another
    // animation holds the camera, and works again once the state is ShakeIdle.
    m_pCamera->setShakeState(CameraMain::ShakeRunning);
    two->play();
    EXPECT_TRUE(two->isStopped());
    m_pCamera->setShakeState(CameraMain::ShakeIdle);
    // Decides which state the camera gets while playing: AnimationPlaying here, AnimationLocked in
    // the next test, which leaves the flag as it is.
    two->lockCamera = false;
    two->play();
    EXPECT_FALSE(two->isStopped());
    EXPECT_EQ(m_pCamera->getShakeState(), CameraMain::AnimationPlaying);
    auto other = animation({point({0, 0, 0}, 0), point({1, 0, 0}, 1)});
    other->play();
    EXPECT_TRUE(other->isStopped()) << "the camera is held by the first";
}

TEST_F(CameraAnimationTest, WithoutFadesTheCameraJumpsFollowsWaitsStopsAndIsBackAtItsStart)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const Vector3 start = m_pCamera->getPosition();
    // Two segments of 1 s each, then a stay of 0.5 s at the last point. No fade times are set, so
    // there is no approach flight and no return flight.
    auto path = animation({point({0, 0, -5}, 0), point({4, 0, -5}, 1), point({4, 4, -5}, 2, 0.5f)});
    path->setFocusActor(&m_actor);
    path->play();
    EXPECT_EQ(m_pCamera->getShakeState(), CameraMain::AnimationLocked);
    // Jumped to the first point.
    EXPECT_EQ(path->getLastPosition(), Vector3(0, 0, -5));
    m_pCamera->update();
    expectNear(m_pCamera->getPosition(), {0, 0, -5});
    // While the state is AnimationLocked a position set from outside has no effect, as the next
    // check shows.
    m_pCamera->setPosition(Vector3(50, 50, 50));
    expectNear(m_pCamera->getPosition(), {0, 0, -5}, 1e-4f);

    // 500 ms is half of the 1 s segment, so the spline is read at 0.5.
    path->update(500.0f);
    m_pCamera->update();
    expectNear(path->getLastPosition(), path->getSpline()->interpolateSegment(0, 0.5f));
    expectNear(m_pCamera->getPosition(), path->getSpline()->interpolateSegment(0, 0.5f));
    // A long frame finishes the first segment and carries 0.7 s into the second.
    path->update(1200.0f);
    EXPECT_EQ(path->getSegmentIndex(), 1);
    // 0.5 s from before plus 1.2 s makes 1.7 s, less the 1 s that the first segment took.
    EXPECT_NEAR(path->getSegmentElapsed(), 0.7f, 1e-4f);
    path->update(300.0f);
    m_pCamera->update();
    // 0.7 s plus 0.3 s ends the second segment. Index 2 is the last point, where no segment starts
    // and the stay is counted.
    EXPECT_EQ(path->getSegmentIndex(), 2);
    expectNear(path->getLastPosition(), {4, 4, -5});
    expectNear(m_pCamera->getPosition(), {4, 4, -5});
    // The stay at the last point, then the stop.
    path->update(400.0f);
    EXPECT_FALSE(path->isStopped());
    path->update(200.0f);
    // 0.4 s plus 0.2 s is past the 0.5 s stay, yet the update that completes the stay does not
    // stop the animation; the one after it does.
    EXPECT_FALSE(path->isStopped());
    path->update(10.0f);
    EXPECT_TRUE(path->isStopped());
    EXPECT_EQ(m_pCamera->getShakeState(), CameraMain::ShakeIdle);
    EXPECT_EQ(m_pCamera->getPosition(), start);
    EXPECT_EQ(m_pCamera->getDirection(), Vector3(0, 0, -1));
    // The flight moves the camera through an offset record, so anything left in it would go on
    // shifting the camera after the stop.
    EXPECT_EQ(m_pCamera->getOffset(2).totalTranslation, Vector3(0, 0, 0));
    EXPECT_EQ(path->getLastPosition(), Vector3(0, 0, 0));
    ASSERT_FALSE(m_actor.pauses.empty());
    // The last value given to the actor has to be false, or it would stay paused after the
    // animation.
    EXPECT_FALSE(m_actor.pauses.back());
}

TEST_F(CameraAnimationTest, WithIsStayTheCameraKeepsItsPlaceAtTheStop)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto path = animation({point({0, 0, 0}, 0), point({2, 0, 0}, 1)});
    path->isStay = true;
    path->play();
    // Ends the only segment; the short update after it brings the stop.
    path->update(1000.0f);
    path->update(10.0f);
    ASSERT_TRUE(path->isStopped());
    EXPECT_EQ(m_pCamera->getShakeState(), CameraMain::ShakeIdle);
    // With isStay the last position is kept, where a stop without it sets the position back to
    // zero.
    EXPECT_EQ(path->getLastPosition(), Vector3(2, 0, 0));
    m_pCamera->update();
    expectNear(m_pCamera->getPosition(), {2, 0, 0});
}

// The camera stands on each point of the path, whichever way the points turn it and however it
// faced at the start; the offset record moves it along its own axes.
TEST_F(CameraAnimationTest, TheCameraStandsOnEachPointOfThePath)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Facing -z without turns could hide a mix-up of camera axes and world axes. The other start
    // directions, the turned points and the look at the actor would bring it out.
    struct Case
    {
        const char* label;
        Vector3 startDirection;
        Quaternion turn;
        bool focus;
    } cases[] = {
        {"facing -z, no turns", {0, 0, -1}, Quaternion::IDENTITY, false},
        {"facing +x, no turns", {1, 0, 0}, Quaternion::IDENTITY, false},
        {"turned at the points", {0, 0, -1}, Quaternion(0.9f, 0.1f, 0.3f, 0.2f), false},
        {"looking at the actor", {0, -1, -1}, Quaternion::IDENTITY, true},
    };
    const Vector3 points[] = {{0, 0, -5}, {4, 1, -5}, {4, 4, 2}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        m_pCamera->setDirection(c.startDirection);
        m_pCamera->update();
        std::vector<CameraAnimation::PointInfo> infos;
        for (std::size_t i = 0; i < 3; ++i)
        {
            infos.push_back(point(points[i], float(i)));
            // The first point keeps its default orientation, so the turn comes in along the first
            // segment.
            if (i > 0)
                infos.back().orientation = c.turn;
        }
        auto path = animation(infos);
        path->setFocusActor(&m_actor);
        path->focus = c.focus;
        path->play();
        for (std::size_t i = 0; i < 3; ++i)
        {
            SCOPED_TRACE(i);
            // The first point is reached by play itself; each later one takes a full segment of 1
            // s.
            if (i > 0)
                path->update(1000.0f);
            m_pCamera->update();
            expectNear(m_pCamera->getPosition(), points[i], 1e-3f);
        }
        // Frees the camera and puts it back, so that the next case can play and starts from its
        // own direction.
        path->stop();
        m_pCamera->update();
    }
}

// The sanitizer build judges this: the camera the animation was made under is gone.
TEST_F(CameraAnimationTest, AnAnimationOutlivingItsCameraLeavesTheNextOneAlone)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Made active before the two animations, so that both are made under this camera and not under
    // m_pCamera.
    auto* replaced = new CameraMain(Camera::Perspective, false);
    replaced->setActive();
    auto playing = animation({point({0, 0, -5}, 0), point({4, 0, -5}, 1)});
    auto idle = animation({point({0, 0, -5}, 0), point({4, 0, -5}, 1)});
    playing->setFocusActor(&m_actor);
    playing->play();
    ASSERT_FALSE(playing->isStopped());
    // Goes away in the middle of a flight. From here on, update, play and the destructors of both
    // animations must neither reach for the deleted camera nor take the new active one in its
    // place.
    delete replaced;
    m_pCamera->setActive();
    const Vector3 before = m_pCamera->getPosition();
    playing->update(500.0f);
    idle->play();
    EXPECT_TRUE(idle->isStopped()) << "no camera to fly";
    // Destroyed before the checks, so that anything the destructors did to m_pCamera would show in
    // its position or state.
    playing.reset();
    idle.reset();
    EXPECT_EQ(m_pCamera->getPosition(), before);
    EXPECT_EQ(m_pCamera->getShakeState(), CameraMain::ShakeIdle);
}

TEST_F(CameraAnimationTest, ASegmentWithoutDurationCompletesInOneStep)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // The times 1, 1, 0.5 and 2 make the first segment 0 s long and the second -0.5 s. Such a
    // segment takes one update, so the index goes up by one per call and the camera passes through
    // every point in turn.
    auto path = animation({point({0, 0, 0}, 1), point({3, 0, 0}, 1), point({3, 3, 0}, 0.5f), point({0, 3, 0}, 2)});
    path->play();
    path->update(16.0f);
    EXPECT_EQ(path->getSegmentIndex(), 1);
    EXPECT_EQ(path->getLastPosition(), Vector3(3, 0, 0));
    EXPECT_NEAR(path->getSegmentElapsed(), 0.016f, 1e-6f) << "nothing is taken off for an empty segment";
    // A segment running backwards in time is done at once as well.
    path->update(16.0f);
    EXPECT_EQ(path->getSegmentIndex(), 2);
    EXPECT_EQ(path->getLastPosition(), Vector3(3, 3, 0));
}

TEST_F(CameraAnimationTest, TheActorsTimeScaleFollowsThePointsAndIsRestoredAtStop)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CameraAnimation::PointInfo first = point({0, 0, 0}, 0);
    first.timeScale = 0.5f;
    // The stay of 1 s keeps the animation running after the segment, so the time scale is still
    // under its control when stop() is called.
    CameraAnimation::PointInfo second = point({1, 0, 0}, 1, 1.0f);
    second.timeScale = 0.25f;
    auto path = animation({first, second});
    path->setFocusActor(&m_actor);
    path->play();
    // Play puts 1 in place of the double's 2, before any point's scale is used.
    EXPECT_FLOAT_EQ(m_timeScale.value, 1.0f);
    path->update(1000.0f);
    // The scale comes from the point where the segment began, 0.5, and not yet from the point just
    // reached, 0.25.
    EXPECT_FLOAT_EQ(m_timeScale.value, 0.5f);
    path->stop();
    EXPECT_FLOAT_EQ(m_timeScale.value, 2.0f);
}

TEST_F(CameraAnimationTest, AnApproachFlightLeadsFromTheStartToTheFirstPoint)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const Vector3 start = m_pCamera->getPosition();
    // Straight ahead of the start at (1, 2, 3), so only z changes: the approach goes from 3 to -7.
    auto path = animation({point({1, 2, -7}, 0), point({1, 2, -9}, 1)});
    path->playFadeTime = 1.0f;
    path->stopFadeTime = 0.5f;
    path->setFocusActor(&m_actor);
    // 1 s of approach, 1 s of path and 0.5 s of return.
    EXPECT_FLOAT_EQ(path->getTotalTime(), 2.5f);
    path->play();
    EXPECT_TRUE(m_actor.pauses.back());
    path->update(500.0f);
    // Half of the approach time gives half of the way, which is z = -2.
    expectNear(m_pCamera->getPosition(), start + (Vector3(1, 2, -7) - start) * 0.5f);
    path->update(500.0f);
    // The approach is over after 1 s in total, and the flight along the path comes before any
    // return.
    EXPECT_FALSE(path->isReturning());
    path->update(1000.0f);
    path->update(10.0f);
    // The 1000 ms before this finished the path; these 10 ms already belong to the return, so 490
    // ms more fill its 0.5 s.
    EXPECT_TRUE(path->isReturning());
    path->update(490.0f);
    EXPECT_TRUE(path->isStopped());
    EXPECT_EQ(m_pCamera->getPosition(), start);
}

TEST_F(CameraAnimationTest, TheBinaryFormReadsEveryFieldWithTimeScaleOneAndIsStay)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CameraAnimBytes bytes;
    bytes.u32(2).point({1, 2, 3}, 0.0f, 0.5f, true).point({4, 5, 6}, 1.5f, 0.0f, false).settings(true);
    // 4 bytes for the count, 57 for each point and 27 for the settings (six floats and three
    // flags) make 145.
    EXPECT_EQ(bytes.str().size(), 4u + 2 * 57 + 27);
    CameraAnimation read("binary");
    ASSERT_TRUE(readBinary(read, bytes.str()));
    ASSERT_EQ(read.getPoints().size(), 2u);
    const CameraAnimation::PointInfo& p = read.getPoints()[0];
    EXPECT_EQ(p.position, Vector3(1, 2, 3));
    EXPECT_EQ(p.relativeOrientation.w, 1.0f);
    EXPECT_EQ(p.length, 2.5f);
    EXPECT_EQ(p.stayTime, 0.5f);
    EXPECT_TRUE(p.pause);
    EXPECT_EQ(read.getPoints()[1].time, 1.5f);
    // The binary form has no field for the time scale or for isDark, so the 1 in both comes from
    // the animation and not from the bytes.
    for (const CameraAnimation::PointInfo& each : read.getPoints())
        EXPECT_EQ(each.timeScale, 1.0f);
    EXPECT_TRUE(read.focus);
    EXPECT_FALSE(read.resetFirst);
    EXPECT_EQ(read.darkTime, 0.25f);
    EXPECT_EQ(read.darkness, 0.75f);
    EXPECT_TRUE(read.isStay);
    EXPECT_EQ(read.lightTime, 0.125f);
    EXPECT_EQ(read.lightness, 0.375f);
    EXPECT_EQ(read.isDark, 1);
}

// A time that is no number or endless would hold the camera for ever: the file's value is read
// as none (a time scale as 1), logged.
TEST_F(CameraAnimationTest, ANonFiniteTimeFromTheFileNeverHoldsTheCamera)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float endless = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        // The second point's time, the first point's stay, the two fades.
        float secondTime, firstStay, playFade, stopFade;
    };
    // Each case spoils one value and leaves the others usable, so a failure points at the field
    // that was let through.
    const Case cases[] = {
        {"stop fade not a number", 1.0f, 0.0f, 0.0f, nan},
        {"endless stop fade", 1.0f, 0.0f, 0.0f, endless},
        {"endless play fade", 1.0f, 0.0f, endless, 0.5f},
        {"play fade not a number", 1.0f, 0.0f, nan, 0.5f},
        {"point time not a number", nan, 0.0f, 0.0f, 0.5f},
        {"endless stay", 1.0f, endless, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CameraAnimBytes bytes;
        bytes.u32(2).point({0, 0, -5}, 0.0f, c.firstStay, false).point({4, 0, -5}, c.secondTime, 0.0f, false);
        // Written out field by field because settings() always writes 0 for both fades.
        bytes.u8(0).u8(0).f32(0.25f).f32(0.75f).f32(c.playFade).f32(c.stopFade).u8(0).f32(0.125f).f32(0.375f);
        CameraAnimation read("binary");
        ASSERT_TRUE(readBinary(read, bytes.str()));
        read.createSpline();
        read.rebuild();
        // One infinite or not-a-number part would spoil the whole sum, so a finite total shows
        // that the value was replaced.
        EXPECT_TRUE(std::isfinite(read.getTotalTime()));
        read.setFocusActor(&m_actor);
        read.play();
        ASSERT_FALSE(read.isStopped());
        // 100 frames of 100 ms are 10 s, far more than the 1 s path and 0.5 s fade need. The bound
        // turns a camera that is held for ever into a failed check instead of a test that never
        // ends.
        for (int frame = 0; frame < 100 && !read.isStopped(); ++frame)
            read.update(100.0f);
        EXPECT_TRUE(read.isStopped());
        EXPECT_EQ(m_pCamera->getShakeState(), CameraMain::ShakeIdle);
    }
}

TEST_F(CameraAnimationTest, AShortBinaryFileIsRefusedBeforeAnyPointIsRead)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    CameraAnimBytes whole;
    whole.u32(2).point({1, 2, 3}, 0.0f, 0.5f, true).point({4, 5, 6}, 1.5f, 0.0f, false).settings(false);
    CameraAnimBytes huge;
    huge.u32(0xFFFFFFFFu).point({1, 2, 3}, 0.0f, 0.0f, false).settings(false);
    // One byte short at the end, too short even for the count, empty, and a count of 4294967295
    // followed by one point. That count times 57 bytes does not fit in 32 bits, so the size check
    // must not wrap around.
    const std::string cases[] = {whole.str().substr(0, whole.str().size() - 1), whole.str().substr(0, 3), "", huge.str()};
    for (const std::string& bytes : cases)
    {
        SCOPED_TRACE(bytes.size());
        CameraAnimation read("short");
        EXPECT_FALSE(readBinary(read, bytes));
        EXPECT_TRUE(read.getPoints().empty());
        // The settings in the bytes set focus to 1, so false shows that a refused file leaves the
        // animation as it was.
        EXPECT_FALSE(read.focus);
    }
}

TEST_F(CameraAnimationTest, TheXmlFormCarriesMissingValuesOverAndIgnoresIsStay)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    tinyxml2::XMLDocument document;
    // points and settings stand side by side at the top level. importData is given only the first
    // element and still picks up the settings after it. Their values sit in attributes called
    // value, v or a, which are all read alike, and the element without an attribute is passed
    // over.
    ASSERT_EQ(document.Parse(R"(<points>
  <p pos="1 2 3" que="0 1 0 0" time="0.5" staytime="0.25" timescale="2" pause="true" len="3"/>
  <p pos="4 5 6" time="1.5"/>
</points>
<settings>
  <focus value="true"/><resetfirst v="1"/><darktime a="0.1"/><darkness a="0.2"/><lighttime a="0.3"/>
  <lightness a="0.4"/><isdark a="false"/><isstay a="true"/><playfadetime a="3"/><empty/>
</settings>)"),
              tinyxml2::XML_SUCCESS);
    CameraAnimation read("xml");
    read.importData(document.FirstChildElement());
    ASSERT_EQ(read.getPoints().size(), 2u);
    const CameraAnimation::PointInfo& second = read.getPoints()[1];
    // The text "0 1 0 0" has w first, so its 1 lands in x.
    EXPECT_EQ(read.getPoints()[0].orientation.x, 1.0f);
    EXPECT_EQ(second.position, Vector3(4, 5, 6));
    EXPECT_EQ(second.orientation.w, 1.0f) << "positions and orientations do not carry over";
    EXPECT_EQ(second.time, 1.5f);
    // From here to the length, the second point names none of these values and gets those of the
    // first.
    EXPECT_EQ(second.stayTime, 0.25f);
    EXPECT_EQ(second.timeScale, 2.0f);
    EXPECT_TRUE(second.pause);
    EXPECT_EQ(second.length, 3.0f);
    EXPECT_TRUE(read.focus);
    EXPECT_TRUE(read.resetFirst);
    EXPECT_FLOAT_EQ(read.darkTime, 0.1f);
    EXPECT_FLOAT_EQ(read.lightness, 0.4f);
    EXPECT_EQ(read.isDark, 0);
    EXPECT_FALSE(read.isStay);
    // The text says 3, but like isstay the fade time is not taken from the XML form.
    EXPECT_EQ(read.playFadeTime, 0.0f);

    CameraAnimation none("none");
    // A null element is accepted and leaves the animation without points.
    none.importData(nullptr);
    EXPECT_TRUE(none.getPoints().empty());
}

TEST_F(CameraAnimationTest, EditorMarkersAndThePathLineExistOnlyInEditorMode)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    auto plain = animation({point({0, 0, 0}, 0), point({3.5f, 0, 0}, 1)});
    EXPECT_TRUE(plain->getMarkers().empty());
    EXPECT_EQ(plain->getPathVisual(), nullptr);

    m_pRoot->setEditor(true);
    // Segment lengths 3.5 and 2.9 count as 3 and 2: L = 5, 11 points.
    auto edited = animation({point({0, 0, 0}, 0), point({3.5f, 0, 0}, 1), point({3.5f, 2.9f, 0}, 2)});
    ASSERT_EQ(edited->getMarkers().size(), 3u);
    const QueryObject* marker = edited->getMarkers()[1].object;
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->getVertexCount(), 100u + 6u);
    EXPECT_EQ(marker->getIndexCount(), 9u * 10u * 6u + 6u);
    EXPECT_EQ(marker->getMask(), 0x10000);
    EXPECT_NE(std::string(marker->getName().c_str()).find("anim_"), std::string::npos);
    EXPECT_EQ(edited->getMarkers()[1].node->getLocalPosition(), Vector3(3.5f, 0, 0));
    ASSERT_NE(edited->getPathVisual(), nullptr);
    const std::vector<Vector3>& line = edited->getPathVisual()->points;
    // Two samples for each whole unit of length and one for the end: 2 * 5 + 1.
    ASSERT_EQ(line.size(), 11u);
    EXPECT_EQ(line.front(), Vector3(0, 0, 0));
    expectNear(line.back(), {3.5f, 2.9f, 0});
    EXPECT_EQ(edited->getPathVisual()->object->getVertexCount(), 11u);
    // The path line is registered under the animation's name with "query" added.
    EXPECT_NE(m_queries->findQueryObject("animquery"), nullptr);

    edited->play();
    // Markers are hidden during the flight and shown again by the stop.
    EXPECT_FALSE(marker->isVisible());
    edited->stop();
    EXPECT_TRUE(marker->isVisible());
    // Destroying the animation also takes its path line out of the query manager. The raw marker
    // pointer is not used after this.
    edited.reset();
    EXPECT_EQ(m_queries->findQueryObject("animquery"), nullptr);
}

// A file's points are raw floats: a point far out, one that is no number, or far points whose
// lengths add up past any integer give the editor's path line its most samples.
TEST_F(CameraAnimationTest, AFileWithFarOrBrokenPointsGivesThePathLineItsMostSamples)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pRoot->setEditor(true);
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Squaring 3e38 goes past the largest float, about 3.4e38. In the last case each length of
    // 8e18 fits a signed 64-bit integer, whose top is about 9.2e18, but the sum of the two,
    // 1.6e19, does not.
    const struct
    {
        const char* name;
        std::vector<Vector3> points;
    } cases[] = {
        {"a point far out", {{0, 0, 0}, {3e38f, 0, 0}}},
        {"a point that is no number", {{0, 0, 0}, {nan, 0, 0}}},
        {"lengths past any integer", {{-4e18f, 0, 0}, {4e18f, 0, 0}, {-4e18f, 0, 0}}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CameraAnimBytes bytes;
        bytes.u32(static_cast<std::uint32_t>(c.points.size()));
        for (std::size_t i = 0; i < c.points.size(); ++i)
            bytes.point(c.points[i], static_cast<float>(i), 0.0f, false);
        bytes.settings(false);
        CameraAnimation read("far");
        ASSERT_TRUE(readBinary(read, bytes.str()));
        read.createSpline();
        read.createPathVisual();
        read.rebuild();
        ASSERT_NE(read.getPathVisual(), nullptr);
        // All three cases end at the same upper limit. A NaN compares false with every number, so
        // a plain "greater than the limit" test would not catch the second one.
        EXPECT_EQ(read.getPathVisual()->points.size(), 32767u);
    }
}

TEST_F(CameraAnimationTest, PropertiesRoundTripThroughTextAndTheAnglesRebuildTheOrientation)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pRoot->setEditor(true);
    auto path = animation({point({0, 0, 0}, 0), point({1, 0, 0}, 1)});
    StringVector keys;
    path->getPropertyList(keys);
    ASSERT_EQ(keys.size(), 20u);
    EXPECT_EQ(keys.front(), "obj_name");
    EXPECT_EQ(keys.back(), "ca_isdark");
    // The marker selects the point that a point key such as obj_position or ca_time reads and
    // writes; this one belongs to point 1.
    const QueryObject* marker = path->getMarkers()[1].object;
    // The fractions are sums of powers of two, such as 1.25 or 0.125, so a float holds them
    // exactly and they print back as the same text.
    const struct
    {
        const char* key;
        const char* value;
        std::int32_t type;
    } cases[] = {
        {"obj_name", "renamed", 20},        {"obj_position", "1 2 3", 13}, {"ca_time", "1.25", 9},
        {"ca_staytime", "0.5", 9},          {"ca_timescale", "0.75", 9},   {"ca_pauseskill", "true", 0},
        {"ca_darkness", "0.125", 9},        {"ca_darktime", "2", 9},       {"ca_lightness", "0.25", 9},
        {"ca_lighttime", "3", 9},           {"ca_isfocus", "true", 0},     {"ca_isresetfirst", "true", 0},
        {"ca_playfadetime", "1.5", 9},      {"ca_stopfadetime", "2.5", 9}, {"ca_isstay", "true", 0},
        {"ca_isdark", "false", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        std::int32_t type = -1;
        EXPECT_TRUE(path->getPropertyType(c.key, type));
        EXPECT_EQ(type, c.type);
        ASSERT_TRUE(path->setPropertyValue(c.key, c.value, marker));
        String value;
        ASSERT_TRUE(path->getPropertyValue(c.key, value, marker));
        EXPECT_EQ(value, String(c.value));
    }
    EXPECT_EQ(path->getPoints()[1].position, Vector3(1, 2, 3));
    EXPECT_EQ(path->getSpline()->getPoint(1), Vector3(1, 2, 3)) << "the spline was rebuilt";

    EXPECT_TRUE(path->setPropertyValue("obj_yaw", "90", marker));
    EXPECT_TRUE(path->setPropertyValue("obj_pitch", "30", marker));
    // The pitch about x is applied first and the yaw about y after it; the angles are 90 and 30
    // degrees in radians.
    const Quaternion expected = Quaternion::fromAxisAngle({0, 1, 0}, 1.5707964f) * Quaternion::fromAxisAngle({1, 0, 0}, 0.5235988f);
    const Quaternion& built = path->getPoints()[1].orientation;
    // A quaternion and its negative are the same rotation, so the dot product may come out as 1 or
    // -1 and its absolute value is compared.
    EXPECT_NEAR(std::fabs(built.w * expected.w + built.x * expected.x + built.y * expected.y + built.z * expected.z), 1.0f, 1e-5f);
    String angle;
    ASSERT_TRUE(path->getPropertyValue("obj_yaw", angle, marker));
    // The yaw still reads 90 after the pitch was set, so changing one angle keeps the other.
    EXPECT_NEAR(StringUtil::ParseFloat(angle), 90.0f, 1e-3f);
    String orientation;
    ASSERT_TRUE(path->getPropertyValue("obj_oritation", orientation, marker));
    EXPECT_EQ(StringUtil::Split(orientation, " ").size(), 4u);

    // This key can be read but not set; the orientation is changed through the angles.
    EXPECT_FALSE(path->setPropertyValue("obj_oritation", "1 0 0 0", marker));
    EXPECT_FALSE(path->setPropertyValue("ca_time", "1", nullptr)) << "a point key needs its marker";
    EXPECT_FALSE(path->setPropertyValue("nokey", "1", marker));
    std::int32_t type = 0;
    EXPECT_FALSE(path->getPropertyType("nokey", type));
}
}
