/*
 * Puts the camera exactly on its look-at point, where the obstacle ray has no length, and checks
 * that every frame logs a warning and leaves the position alone. The brain has to exist and hold a
 * world link before the frames run.
 */
#include "client/cinemachine/ZoomIn.h"

#include "client/cinemachine/Brain.h"
#include "client/cinemachine/VirtualCamera.h"
#include "engine/log/Log.h"
#include "tests/client/cinemachine/CinemachineTestSupport.h"
#include "tests/engine/log/MessageRecorder.h"

// The ray itself is tested over a real map beside the client world object's tests.
TEST(ZoomIn, ACameraOnTheLookAtPointWarnsEveryFrameAndStaysPut)
{
    ZEPH::Singleton<Cinemachine::Brain>::create();
    CinemachineTest::RecordingWorldLink::Record record;
    Cinemachine::Brain::Instance()->setWorldLink(std::make_unique<CinemachineTest::RecordingWorldLink>(record));
    CinemachineTest::ScriptTables scripts;
    CinemachineTest::FixedInstance target;
    Cinemachine::VirtualCamera camera("main");
    camera.setMutator(Cinemachine::Avoider, Cinemachine::VirtualCamera::createMutator(scripts.table("{type = 'ZoomIn'}")));
    EXPECT_FALSE(camera.getMutator(Cinemachine::Avoider)->canMutate()) << "no look-at instance";
    // The avoider can act only once lookAtId leads to an instance.
    camera.lookAtId = target.getInstanceID();
    EXPECT_TRUE(camera.getMutator(Cinemachine::Avoider)->canMutate());

    camera.m_state.rawPosition = {1.0f, 2.0f, 3.0f};
    // The ray ends at the position with its correction: 2 + 0.5 = 2.5 on y, the same as the
    // look-at point, though the raw position differs from it.
    camera.m_state.positionCorrection = {0.0f, 0.5f, 0.0f};
    camera.m_state.referenceLookAt = {1.0f, 2.5f, 3.0f};
    const Cinemachine::CameraState before = camera.m_state;
    ZEPH::MessageRecorder recorder;
    camera.mutate(0.016f);
    // A second frame with the same state must warn again, hence two messages.
    camera.mutate(0.016f);
    EXPECT_EQ(camera.m_state.rawPosition, before.rawPosition);
    EXPECT_EQ(camera.m_state.positionCorrection, before.positionCorrection);
    const std::vector<Platform::LogMessage> messages = recorder.messages();
    ASSERT_EQ(messages.size(), 2u);
    for (const Platform::LogMessage& message : messages)
    {
        // The point printed is the corrected one, with y at 2.5 and not the raw 2.
        EXPECT_EQ(message.text, "ZoomIn::MutateCameraState: startPos == endPos, (1.000000, 2.500000, 3.000000)");
        EXPECT_EQ(message.level, ZEPH::LogLevels::Warning);
        EXPECT_EQ(message.filePath, "dev/client/Src/Cinemachine/avoider/ZoomIn");
        EXPECT_EQ(message.line, 30);
        EXPECT_EQ(message.function, "Cinemachine::ZoomIn::MutateCameraState");
    }
    ZEPH::Singleton<Cinemachine::Brain>::destroy();
}
