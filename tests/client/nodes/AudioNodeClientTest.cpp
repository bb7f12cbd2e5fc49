/*
 * Plays sound nodes through the audio engine and checks what they do by asking the engine for
 * channels and by measuring the rendered samples. A node takes its settings first, starts by
 * itself on entering a scene if told to, and otherwise holds a command until its next tick. The
 * fixture writes the sound files, builds a world and a client scene, and owns the nodes that the
 * tests create. The tests follow a channel from its start through pause, seek, movement and
 * roll-off to its stop or natural end.
 */
#include "client/nodes/AudioNodeClient.h"
#include "client/scene/SceneClient.h"
#include "logic/instance/InstanceReference.h"
#include "logic/world/World.h"
#include "platform/audio/AudioTypes.h"
#include "tests/client/audio/AudioEngineFixture.h"
#include "tests/logic/bindings/support/InstanceWriterSupport.h"
#include "tests/support/LuaEval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace QUADRON
{
namespace
{
// Sound nodes of a client scene on the real audio engine's loopback device.
class AudioNodeClientTest : public AudioEngineFixture
{
protected:
    void SetUp() override
    {
        AudioEngineFixture::SetUp();
        // The long tone is still sounding whenever a test listens, while the blip of 480 frames is
        // over within one render of 4800.
        write("tone.wav", AudioSignals::wavTone(4 * 48000, 2, 300.0));
        write("blip.wav", AudioSignals::wavTone(480, 2));
        BindingsTest::addScriptClasses();
        AudioNodeClient::registerClass();
        world = std::make_unique<World>();
        // The writer's registration returns its error text, so the empty string means success.
        ASSERT_EQ(BindingsTest::registerInstanceWriter(world->getLuaState(), world.get()), "");
        scene = std::make_unique<SceneClient>(1, nullptr, world.get());
    }
    // The nodes leave the scene and are deleted while the scene, the world and the engine still
    // exist, since leaving a scene stops the node's channel. The scene goes before the world
    // because it was built with a pointer to it.
    void TearDown() override
    {
        for (AudioNodeClient* node : made)
        {
            node->setScene(nullptr);
            node->markRemoved();
            delete node;
        }
        scene.reset();
        world.reset();
        AudioEngineFixture::TearDown();
    }

    // Makes the node by class name, as the game does, and sets it up while it has no scene. The
    // order matters for the auto state, which is looked at when the node enters one.
    AudioNodeClient& create(const char* file, bool loop, bool autoPlay)
    {
        Instance* instance = Instance::createInstance("AudioNode");
        auto* node = dynamic_cast<AudioNodeClient*>(instance);
        EXPECT_NE(node, nullptr);
        made.push_back(node);
        node->setAudioFilePath(file);
        node->setLoopState(loop);
        node->setAutoState(autoPlay);
        return *node;
    }
    bool playing(std::uint32_t channel)
    {
        settle();
        // Zero is the id of a node without a channel, so it is answered here and the engine is not
        // asked.
        return channel != 0 && engine->isPlaying(channel);
    }
    // The largest absolute sample of the left channel over the next 4800. The tests take more than
    // 0.01 as heard and less than 1e-4 as silent.
    float loudness()
    {
        settle();
        const std::vector<float> samples = left(4800);
        float peak = 0.0f;
        for (float sample : samples)
            peak = std::max(peak, std::fabs(sample));
        return peak;
    }
    // Sends the node the tick notification by hand; no frame loop runs in these tests, so a queued
    // command waits until this call.
    void tick(AudioNodeClient& node) { node.notification(AudioNodeClient::TickCode, false); }
    // Runs the script with the node as "node"; "" when it ran, else the error.
    std::string run(AudioNodeClient& node, const std::string& script)
    {
        lua_State* L = world->getLuaState();
        LUA_REGISTER::pushInstance(L, &node);
        lua_setglobal(L, "node");
        return TestSupport::runLua(L, script);
    }

    std::unique_ptr<World> world;
    std::unique_ptr<SceneClient> scene;
    // Plain pointers that the fixture owns: create adds each node and TearDown deletes it.
    std::vector<AudioNodeClient*> made;
};

TEST_F(AudioNodeClientTest, EnteringTheSceneStartsTheSoundInTheGameWorldButNotInAnIconEditor)
{
    AudioNodeClient& game = create("tone.wav", true, true);
    game.setScene(scene.get());
    EXPECT_TRUE(playing(game.getPlayingSoundId()));
    EXPECT_FALSE(game.showsIcon());

    // Editor type 2 is one that shows icons. The node has auto play on, so only the editor can be
    // what keeps it silent.
    world->setEditorType(2);
    AudioNodeClient& edited = create("tone.wav", true, true);
    EXPECT_TRUE(edited.showsIcon());
    edited.setScene(scene.get());
    EXPECT_EQ(edited.getPlayingSoundId(), 0u);

    AudioNodeClient& quiet = create("tone.wav", true, false);
    // Back in the game world before the node enters, so the silence here comes from the auto state
    // alone.
    world->setEditorType(0);
    quiet.setScene(scene.get());
    EXPECT_EQ(quiet.getPlayingSoundId(), 0u);
}

TEST_F(AudioNodeClientTest, PlayingTwiceLeavesOneChannelAndLeavingTheSceneStopsIt)
{
    AudioNodeClient& node = create("tone.wav", true, false);
    node.setScene(scene.get());
    // The qualified call picks the base class's version, which only queues the command; the
    // channel starts with the tick. Called through the client class, as in the roll-off test,
    // playAudio starts the sound without one.
    node.AudioNode::playAudio();
    tick(node);
    const std::uint32_t first = node.getPlayingSoundId();
    ASSERT_TRUE(playing(first));
    node.AudioNode::playAudio();
    tick(node);
    EXPECT_EQ(node.getCommand(), AudioNode::NoCommand);
    EXPECT_TRUE(playing(node.getPlayingSoundId()));
    // The second play has to stop the first channel; otherwise the looping tone would go on with
    // no node holding its id.
    EXPECT_FALSE(engine->isPlaying(first));
    // The stopped channel's end is counted on the engine's next update.
    EXPECT_TRUE(waitFor([&] { return engine->getPlaySoundNum() == 1; }));

    // The id is kept in a local because the node resets its own to 0 on leaving, and the engine
    // still has to be asked about the old channel.
    const std::uint32_t channel = node.getPlayingSoundId();
    node.setScene(nullptr);
    EXPECT_EQ(node.getPlayingSoundId(), 0u);
    EXPECT_FALSE(playing(channel));
}

TEST_F(AudioNodeClientTest, CommandsRunOnTheNextTickAndAreClearedWithOrWithoutAChannel)
{
    AudioNodeClient& node = create("tone.wav", true, true);
    node.setScene(scene.get());
    ASSERT_GT(loudness(), 0.01f);

    node.pauseAudio();
    // Still loud: the pause is only queued until the tick below.
    EXPECT_GT(loudness(), 0.01f);
    tick(node);
    EXPECT_EQ(node.getCommand(), AudioNode::NoCommand);
    EXPECT_LT(loudness(), 1e-4f);
    node.continueAudio();
    tick(node);
    EXPECT_GT(loudness(), 0.01f);
    // A seek is a command as well, so it also waits for the tick and is then cleared.
    node.setTimePosition(1000);
    tick(node);
    EXPECT_EQ(node.getCommand(), AudioNode::NoCommand);
    EXPECT_TRUE(playing(node.getPlayingSoundId()));

    const std::uint32_t channel = node.getPlayingSoundId();
    node.stopAudio();
    tick(node);
    EXPECT_EQ(node.getPlayingSoundId(), 0u);
    EXPECT_FALSE(playing(channel));

    // Without a channel nothing is played, and the command is gone all the same.
    for (auto command : {&AudioNode::pauseAudio, &AudioNode::continueAudio, &AudioNode::stopAudio})
    {
        (node.*command)();
        // The tick must clear the command even though the node has no channel; a pause or stop
        // left behind could otherwise hit a sound started later.
        tick(node);
        EXPECT_EQ(node.getCommand(), AudioNode::NoCommand);
        EXPECT_EQ(node.getPlayingSoundId(), 0u);
    }
    EXPECT_TRUE(waitFor([&] { return engine->getPlaySoundNum() == 0; }));
}

TEST_F(AudioNodeClientTest, EachTickPutsThePlayingSoundWhereTheNodeIs)
{
    // Heard in full up to 1 unit from the listener at the origin, silent past 20.
    AudioNodeClient& node = create("tone.wav", true, false);
    // Type 0 is the linear roll-off, which reaches silence at the maximum distance. At 100 units
    // the node is past the 20 and unheard; at 0.5 it is within the lossless distance of 1 and
    // heard in full.
    node.setAttenuationType(0);
    node.setLosslessDistance(1.0f);
    node.setMaxDistance(20.0f);
    node.setScene(scene.get());
    node.AudioNode::playAudio();
    tick(node);
    ASSERT_GT(loudness(), 0.01f);

    // The mix fades to a new place during the render after the move: the next one hears it.
    const auto heardOnceFaded = [&] {
        // Settling lets the move reach the mixer, one render of 4800 takes up the fade, and
        // loudness then measures the render after it.
        settle();
        render(4800);
        return loudness();
    };
    // Along the listener's line of sight, so that the left channel hears it as well as the right.
    node.setPosition(ZEPH::Vector3(0.0f, 0.0f, -100.0f));
    // The new position reaches the channel with the tick, not with setPosition, so each move is
    // followed by one.
    tick(node);
    EXPECT_LT(heardOnceFaded(), 1e-4f);
    node.setPosition(ZEPH::Vector3(0.0f, 0.0f, -0.5f));
    tick(node);
    EXPECT_GT(heardOnceFaded(), 0.01f);
    EXPECT_TRUE(playing(node.getPlayingSoundId()));
}

TEST_F(AudioNodeClientTest, TheAttenuationTypeChoosesTheEnginesRollOff)
{
    // Types 0 to 2 have a roll-off each, and the remaining values, such as 3, 7 and -1, fall to
    // the inverse one, so a number out of range still gives a valid mode.
    struct Case
    {
        std::int32_t type;
        std::uint32_t mode;
    } cases[] = {{0, Platform::AudioMode::RollOffLinear},
                 {1, Platform::AudioMode::RollOffLinearSquare},
                 {2, Platform::AudioMode::RollOffInverseTapered},
                 {3, Platform::AudioMode::RollOffInverse},
                 {7, Platform::AudioMode::RollOffInverse},
                 {-1, Platform::AudioMode::RollOffInverse}};
    AudioNodeClient& node = create("tone.wav", true, false);
    node.setScene(scene.get());
    for (const Case& test : cases)
    {
        SCOPED_TRACE(test.type);
        node.setAttenuationType(test.type);
        // The sound is started again for each type, so that the new channel is made with the type
        // just set.
        node.playAudio();
        settle();
        std::uint32_t mode = 0;
        ASSERT_EQ(engine->getAudioSystem()->channelGetMode(engine->channelOf(node.getPlayingSoundId()), mode),
                  Platform::AudioOk);
        // The mode also carries other flags, such as looping, so only the roll-off bits are
        // compared.
        EXPECT_EQ(mode & Platform::AudioMode::RollOffMask, test.mode);
    }
}

TEST_F(AudioNodeClientTest, ASoundSetUpByNameFromAScriptPlaysWithThoseSettingsFromTheNextTick)
{
    AudioNodeClient& node = create("", false, false);
    node.setScene(scene.get());
    // The script passes the values as text, so this also covers their conversion: 'true' to a loop
    // flag, '2' to the inverse tapered roll-off and '0.5' to the volume.
    ASSERT_EQ(run(node, R"(
        node:setProperty('audioFilePath', 'tone.wav')
        node:setProperty('loopState', 'true')
        node:setProperty('attenuationType', '2')
        node:setProperty('volume', '0.5')
        node:setProperty('losslessDistance', '3')
        node:setProperty('maxDistance', '40')
        node:playAudio())"),
              "");
    EXPECT_EQ(node.getPlayingSoundId(), 0u) << "not before the tick";
    tick(node);
    ASSERT_TRUE(playing(node.getPlayingSoundId()));
    Platform::AudioSystem& system = *engine->getAudioSystem();
    const Platform::AudioChannel channel = engine->channelOf(node.getPlayingSoundId());
    std::uint32_t mode = 0;
    ASSERT_EQ(system.channelGetMode(channel, mode), Platform::AudioOk);
    EXPECT_EQ(mode & Platform::AudioMode::RollOffMask, Platform::AudioMode::RollOffInverseTapered);
    EXPECT_NE(mode & Platform::AudioMode::LoopNormal, 0u);
    float volume = 0.0f;
    ASSERT_EQ(system.channelGetVolume(channel, volume), Platform::AudioOk);
    EXPECT_FLOAT_EQ(volume, 0.5f);
    float nearest = 0.0f;
    float farthest = 0.0f;
    ASSERT_EQ(system.channelGet3DMinMaxDistance(channel, nearest, farthest), Platform::AudioOk);
    EXPECT_EQ(nearest, 3.0f);
    EXPECT_EQ(farthest, 40.0f);

    // The last command of a script wins: a seek and then a stop only stop.
    const std::uint32_t playingChannel = node.getPlayingSoundId();
    // The node holds one command at a time, so the stop replaces the seek before either has run.
    // The channel plays on until the tick.
    ASSERT_EQ(run(node, "node:setProperty('timePosition', '500') node:stopAudio()"), "");
    EXPECT_TRUE(playing(playingChannel));
    tick(node);
    EXPECT_EQ(node.getPlayingSoundId(), 0u);
    EXPECT_EQ(node.getCommand(), AudioNode::NoCommand);
    EXPECT_FALSE(playing(playingChannel));
}

TEST_F(AudioNodeClientTest, AChannelThatEndedIsForgottenOnTheNextTick)
{
    AudioNodeClient& node = create("blip.wav", false, true);
    node.setScene(scene.get());
    // Auto play starts this sound on entry, so no tick has run yet and the id is the one from the
    // start.
    ASSERT_NE(node.getPlayingSoundId(), 0u);
    settle();
    render(4800);
    // The end is noticed some time after the render, so the engine is drained until it reports the
    // channel released. The node still holds the id during this wait, and only the tick after it
    // sets the id to 0.
    ASSERT_TRUE(waitFor([&] {
        drain();
        return released(node.getPlayingSoundId());
    }));
    drain();
    tick(node);
    EXPECT_EQ(node.getPlayingSoundId(), 0u);
}
}
}
