/*
 * Tests the camera as the holder of its mutators: which slot a mutator goes into, in what order a
 * frame runs them, and how zooms and parameter records reach them. Most tests change one slot at a
 * time on a single camera, so each row of a step table depends on the rows above it. The order of
 * the stages is itself state of the camera, and installing a Body that wants the aim first changes
 * it.
 */
#include "client/cinemachine/VirtualCamera.h"

#include "client/cinemachine/FocusRound.h"
#include "client/cinemachine/HardLockToPosition.h"
#include "tests/client/cinemachine/CinemachineTestSupport.h"
#include "engine/log/Log.h"
#include "tests/engine/log/MessageRecorder.h"

#include <array>
#include <memory>
#include <string>

namespace
{
using Cinemachine::VirtualCamera;
using Order = std::array<int, Cinemachine::StageCount>;

// Gives null when the table names no known type, and passing that null to setMutator empties the
// slot.
std::shared_ptr<Cinemachine::MutatorBase> make(CinemachineTest::ScriptTables& scripts, const char* table)
{
    return VirtualCamera::createMutator(scripts.table(table));
}

// Adds its letter to the camera's trail when it runs; optionally a Body that wants the aim first.
class TrailMutator final : public Cinemachine::MutatorBase
{
public:
    // Keeps a reference to the trail, so the string has to outlive each frame that runs this
    // mutator.
    TrailMutator(std::string& trail, char letter, bool aimFirst) : m_trail(trail), m_letter(letter), m_bAimFirst(aimFirst) {}
    ~TrailMutator() = default;
    bool canMutate() override { return true; }
    void MutateCameraState(Cinemachine::CameraState&, float) override { m_trail += m_letter; }
    void initFromTable(const LUA_REGISTER::LuaFunctionRef&) override {}
    // The camera asks this of a Body to decide whether Body and Aim change places.
    bool needsAimFirst() const override { return m_bAimFirst; }

private:
    std::string& m_trail;
    char m_letter;
    bool m_bAimFirst;
};
}

TEST(VirtualCamera, EveryFrameRunsTheInstalledEnabledMutatorsInTheRunningOrder)
{
    // One step a change to the camera, then the letters one frame runs.
    struct Step
    {
        int stage;
        char letter;  // 0 empties the slot
        bool aimFirst;
        const char* runs;
    };
    // The rows build on each other. 'B' wants the aim first and swaps the two stages, giving "aB".
    // 'F' wants it too and swaps them back, so the later 'A' runs after it: "FAvp". The last two
    // rows name stages outside the valid range, which must change nothing.
    const Step steps[] = {
        {Cinemachine::Postprocessor, 'p', false, "p"},
        {Cinemachine::Noise, 'n', false, "np"},
        {Cinemachine::Body, 'b', false, "bnp"},
        {Cinemachine::Aim, 'a', false, "banp"},
        {Cinemachine::Body, 'B', true, "aBnp"},
        {Cinemachine::Noise, 0, false, "aBp"},
        {Cinemachine::Avoider, 'v', false, "aBvp"},
        {Cinemachine::Aim, 0, false, "Bvp"},
        {Cinemachine::Body, 'F', true, "Fvp"},
        {Cinemachine::Aim, 'A', false, "FAvp"},
        {Cinemachine::Postprocessor, 'P', false, "FAvP"},
        {Cinemachine::Body, 0, false, "AvP"},
        {Cinemachine::StageCount, 'x', false, "AvP"},
        {-1, 'x', false, "AvP"},
    };
    // Declared before the camera, so it is destroyed after the mutators that refer to it.
    std::string trail;
    VirtualCamera camera("main");
    for (const Step& step : steps)
    {
        SCOPED_TRACE(std::to_string(step.stage) + " " + (step.letter != 0 ? std::string(1, step.letter) : "none"));
        std::shared_ptr<Cinemachine::MutatorBase> mutator;
        // With letter 0 the pointer stays null, and that is what empties the slot.
        if (step.letter != 0)
            mutator = std::make_shared<TrailMutator>(trail, step.letter, step.aimFirst);
        camera.setMutator(step.stage, mutator);
        // Cleared just before the frame, so the trail holds the letters of one frame only.
        trail.clear();
        camera.mutate(0.1f);
        EXPECT_EQ(trail, step.runs);
    }
    // A disabled one keeps its place and runs again once enabled.
    camera.enableMutator(Cinemachine::Avoider, false);
    trail.clear();
    camera.mutate(0.1f);
    EXPECT_EQ(trail, "AP");
    camera.enableMutator(Cinemachine::Avoider, true);
    trail.clear();
    camera.mutate(0.1f);
    EXPECT_EQ(trail, "AvP");
}

TEST(VirtualCamera, AnAimFirstBodyExchangesBodyAndAimAndNothingRestoresThem)
{
    struct Step
    {
        int stage;
        const char* table;
        Order order;
    };
    // Each aim-first Body swaps the first two entries of whatever order is there: the first
    // FocusRound gives 1, 0, the next one put in as Body gives 0, 1, and the third 1, 0 again. A
    // plain Body leaves the order alone, and so does a FocusRound in the Aim slot.
    const Step steps[] = {
        {Cinemachine::Body, "{type = 'FocusRound'}", {1, 0, 2, 3, 4}},
        {Cinemachine::Body, "{type = 'HardLockToPosition'}", {1, 0, 2, 3, 4}},
        {Cinemachine::Aim, "{type = 'FocusRound'}", {1, 0, 2, 3, 4}},
        {Cinemachine::Body, "{type = 'FocusRound'}", {0, 1, 2, 3, 4}},
        {Cinemachine::Body, "{type = 'FocusRound'}", {1, 0, 2, 3, 4}},
    };
    CinemachineTest::ScriptTables scripts;
    VirtualCamera camera("main");
    EXPECT_EQ(camera.getOrder(), (Order{0, 1, 2, 3, 4}));
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.table);
        camera.setMutator(step.stage, make(scripts, step.table));
        EXPECT_EQ(camera.getOrder(), step.order);
        // Installing also makes the camera the mutator's owner.
        EXPECT_EQ(camera.getMutator(step.stage)->m_pOwner, &camera);
    }
}

TEST(VirtualCamera, AnUnknownTypeIsLoggedAndAMissingOneIsNotAndEitherEmptiesTheSlot)
{
    struct Case
    {
        const char* table;
        const char* logged;
    };
    // Type names are matched by case. A number is logged as its text, but a boolean has no string
    // form here and leaves the name empty. In Lua a field set to nil is the same as one left out,
    // so the last two rows are the same case.
    const Case cases[] = {
        {"{type = 'hardLockToPosition'}", "Cinemachine::luaCreateMutator, invalid type: hardLockToPosition"},
        {"{type = 'HardLookAT'}", "Cinemachine::luaCreateMutator, invalid type: HardLookAT"},
        {"{type = 5}", "Cinemachine::luaCreateMutator, invalid type: 5"},
        {"{type = true}", "Cinemachine::luaCreateMutator, invalid type: "},
        {"{}", nullptr},
        {"{type = nil, position = {1, 2, 3}}", nullptr},
    };
    CinemachineTest::ScriptTables scripts;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.table);
        // A new recorder for each case, so the count below covers this case alone. The valid
        // mutator made first must therefore log nothing either.
        ZEPH::MessageRecorder recorder;
        VirtualCamera camera("main");
        // The slot is filled first, so finding it empty later proves that it was cleared and not
        // just never set.
        camera.setMutator(Cinemachine::Body, make(scripts, "{type = 'HardLockToPosition'}"));
        ASSERT_NE(camera.getMutator(Cinemachine::Body), nullptr);
        camera.setMutator(Cinemachine::Body, make(scripts, c.table));
        EXPECT_EQ(camera.getMutator(Cinemachine::Body), nullptr);
        const std::vector<Platform::LogMessage> messages = recorder.messages();
        if (c.logged == nullptr)
        {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, c.logged);
        EXPECT_EQ(messages[0].level, ZEPH::LogLevels::Error);
        // The place given with the message is part of what is checked, so the logging call has to
        // pass exactly this path, number and function name.
        EXPECT_EQ(messages[0].filePath, "dev/client/Src/Cinemachine/VirtualCamera");
        EXPECT_EQ(messages[0].line, 112);
        EXPECT_EQ(messages[0].function, "Cinemachine::VirtualCamera::createMutator");
    }
}

TEST(VirtualCamera, MutatorsRunWhileEnabledAndAZoomReachesDisabledOnes)
{
    CinemachineTest::ScriptTables scripts;
    VirtualCamera camera("main");
    // A camera with no mutators is not usable.
    EXPECT_FALSE(camera.isUsable());
    camera.setMutator(Cinemachine::Body, make(scripts, "{type = 'HardLockToPosition', position = {1, 2, 3}}"));
    EXPECT_TRUE(camera.isUsable());
    camera.enableMutator(Cinemachine::Body, false);
    EXPECT_TRUE(camera.isUsable());  // the enabled flag is not consulted
    // The disabled Body is skipped, so the position keeps its starting zeros.
    camera.mutate(0.1f);
    EXPECT_EQ(camera.m_state.rawPosition, (ZEPH::Vector3{0.0f, 0.0f, 0.0f}));
    camera.enableMutator(Cinemachine::Body, true);
    camera.mutate(0.1f);
    EXPECT_EQ(camera.m_state.rawPosition, (ZEPH::Vector3{1.0f, 2.0f, 3.0f}));

    camera.setMutator(Cinemachine::Aim, make(scripts, "{type = 'FocusRound', distance = 10}"));
    camera.enableMutator(Cinemachine::Aim, false);
    // The zoom goes to the Aim slot although it is disabled: 10 * (1 - 0.5) = 5.
    camera.applyZoom(-0.5f);
    const auto* focus = static_cast<const Cinemachine::FocusRound*>(camera.getMutator(Cinemachine::Aim).get());
    EXPECT_EQ(focus->m_params.distance, 5.0f);
}

TEST(VirtualCamera, SetParamsTakesOnlyItsOwnRecord)
{
    Cinemachine::HardLockToPosition lock;
    Cinemachine::FocusRoundParams other;
    other.distance = 1.0f;
    // A record of another mutator's type is ignored, and the position keeps its default.
    lock.setParams(&other);
    EXPECT_EQ(lock.m_params.position, (ZEPH::Vector3{0.0f, 0.0f, 0.0f}));
    Cinemachine::HardLockToPositionParams own;
    own.position = {4.0f, 5.0f, 6.0f};
    lock.setParams(&own);
    EXPECT_EQ(lock.m_params.position, own.position);
}
