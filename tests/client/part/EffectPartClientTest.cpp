/*
 * Runs client effect parts against small effect files in a temporary game folder and checks what
 * the world-effect manager then holds. A part turns its path into an effect found by file and
 * name, takes its size from that effect's box, and hands it the loop settings only when a queued
 * update signal is delivered. Effect numbers come from a static counter, so the tests read the
 * last number first and expect names relative to it. The remaining tests cover the render
 * transform under different parents, the collider made in the editor, and the sweep against walls
 * and floor.
 */
#include "client/part/CSGShapeClient.h"
#include "logic/csg/Part.h"
#include "client/worldeffect/SimpleEffect.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/startup/EngineStartup.h"
#include "logic/instance/Signal.h"
#include "logic/nodes/Folder.h"
#include "tests/client/part/PartTwinsTestSupport.h"
#include "tests/engine/effect/EffectBytes.h"
#include "tests/engine/resource/ResourceTestSupport.h"
#include "tests/logic/instance/DeferredSignalQueue.h"
#include "tests/support/LuaEval.h"

#include <memory>
#include <string>

namespace PartTwinsTest
{
namespace
{
using QUADRON::EffectPartClient;
using QUADRON::SimpleEffect;
using V3 = ZEPH::Vector3;

// A client part: the part's smoothed transform is what the effect on it follows.
class SmoothedPart : public QUADRON::Part, public QUADRON::CSGShapeClient
{
};

// The editor world of the fixture with the engine's effect system manager and the client's
// world-effect manager over a game folder holding "box.effect" (no layers, its box 2 x 4 x 6
// about its origin) and "other.effect".
class EffectPartClientTest : public PartTwinsFixture
{
protected:
    // The order matters: the files are written before a part can ask for them, and both effect
    // managers exist before the base fixture builds its world. The signal queue goes in last, so
    // it holds back the signals sent from then on until a test delivers them.
    void SetUp() override
    {
        root = ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::installEngineStartup(*root);
        paths = std::make_unique<TestRootPaths>(tree.str("game"), tree.str("root/"), tree.str("cache"));
        files = std::make_unique<ZEPH::FileResourceManager>("effectgame");
        tree.write("game/box.effect", effectFile("box", V3(-1.0f, -2.0f, -3.0f), V3(1.0f, 2.0f, 3.0f)));
        tree.write("game/other.effect", effectFile("other", V3(-0.5f, -0.5f, -0.5f), V3(0.5f, 0.5f, 0.5f)));
        ZEPH::Singleton<ZEPH::EffectSystemManager>::create();
        effects = ZEPH::Singleton<QUADRON::WorldEffectManager>::create();
        PartTwinsFixture::SetUp();
        queue.install();
    }
    // Undoes SetUp in exact reverse. The base fixture goes first, while the effect managers and
    // the file manager its parts may still use are alive; the root goes last.
    void TearDown() override
    {
        PartTwinsFixture::TearDown();
        ZEPH::Singleton<QUADRON::WorldEffectManager>::destroy();
        ZEPH::Singleton<ZEPH::EffectSystemManager>::destroy();
        files.reset();
        paths.reset();
        ZEPH::Singleton<ZEPH::Root>::destroy();
    }

    // Writes the fields in the order the effect loader reads them, so none can be moved. The two
    // files made from it differ only in name and box.
    static std::string effectFile(const std::string& name, const V3& minimum, const V3& maximum)
    {
        EffectBytes bytes;
        bytes.u32(0x1000A).text(name).u32(1).vec3(minimum).vec3(maximum);
        return bytes.u8(1).u32(0).u32(0).str();
    }

    EffectPartClient* addEffect(const V3& position) { return add<EffectPartClient>("EffectPart", position); }

    // Runs the script with the part as "part".
    void run(EffectPartClient* part, const std::string& script)
    {
        LUA_REGISTER::pushInstance(L, part);
        lua_setglobal(L, "part");
        ASSERT_EQ(luaL_dostring(L, script.c_str()), LUA_OK) << lua_tostring(L, -1);
        lua_settop(L, 0);
        // Clears the global again, so Lua keeps no reference to the part under that name once the
        // script is done.
        lua_pushnil(L);
        lua_setglobal(L, "part");
    }

    // Finds an effect by file and name at the zero position. A part's effect is registered there
    // wherever the part itself stands, so the part's position must not be passed here.
    static SimpleEffect* record(QUADRON::WorldEffectManager& effects, const char* file, const std::string& name)
    {
        return effects.getSimpleEffect(file, V3::ZERO, ZEPH::String(name.c_str()));
    }

    TempFolder tree;
    ZEPH::Root* root = nullptr;
    std::unique_ptr<TestRootPaths> paths;
    std::unique_ptr<ZEPH::FileResourceManager> files;
    QUADRON::WorldEffectManager* effects = nullptr;
    InstanceTest::DeferredSignalQueue queue;
};

TEST_F(EffectPartClientTest, APathPlaysOneEffectNamedByTheIdAndNumberAndTakesItsBox)
{
    EffectPartClient* part = addEffect(V3(2.0f, 3.0f, 2.0f));
    part->setInstanceID(42);
    // The counter is shared by the parts of the whole process and may have moved in earlier tests,
    // so the expected number is worked out from its present value. With a last number of 6 the
    // name becomes "427".
    const std::int32_t number = EffectPartClient::lastEffectNumber() + 1;
    run(part, "part:setEffect('box.effect') part:setEffect('box.effect')");
    ASSERT_EQ(effects->getSimpleEffects().size(), 1u) << "the same path twice plays one effect";
    SimpleEffect* effect = part->getPlayingEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect, record(*effects, "box.effect", "42" + std::to_string(number)));
    // A duration of -1 marks an effect that is still held by its part; releasing it sets 0, as the
    // checks further down show.
    EXPECT_EQ(effect->mDuration, -1);
    EXPECT_FALSE(effect->mSelfUpdate) << "the part places it";
    EXPECT_FALSE(effect->mSpecial);
    // The effect's box gives the part its size and its world box about its position.
    EXPECT_EQ(part->getOriginSize(), V3(2.0f, 4.0f, 6.0f));
    // The position (2, 3, 2) less half the size (1, 2, 3) gives the lower corner (1, 1, -1), and
    // plus it the upper corner (3, 5, 5).
    const ZEPH::Box box = part->getWorldAABB(false);
    EXPECT_EQ(box.vMin, V3(1.0f, 1.0f, -1.0f));
    EXPECT_EQ(box.vMax, V3(3.0f, 5.0f, 5.0f));
    EXPECT_TRUE(client->hasRenderable(part));

    // Another path releases the first effect, which the manager removes in its next frame.
    run(part, "part:setEffect('other.effect')");
    // The old pointer can still be read here because releasing only sets the duration; the object
    // stays in the manager until renderWorldEffects runs.
    EXPECT_EQ(effect->mDuration, 0);
    SimpleEffect* other = part->getPlayingEffect();
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(other, record(*effects, "other.effect", "42" + std::to_string(number + 1)));
    // An empty one releases it and plays nothing.
    run(part, "part:setEffect('')");
    EXPECT_EQ(other->mDuration, 0);
    EXPECT_EQ(part->getPlayingEffect(), nullptr);
    // One frame is enough to drop both released effects, which leaves the manager's list empty.
    effects->renderWorldEffects(1.0f, 16, V3::ZERO);
    EXPECT_TRUE(effects->getSimpleEffects().empty());
}

// A name is the id's digits followed by the number's, with no separator, so id 12 with number 3
// and id 1 with number 23 both give "123". This is why a part has to look whether a name is taken
// before using it.
TEST_F(EffectPartClientTest, NamesThatRunTogetherMoveTheNumberOnUntilTheKeyIsFree)
{
    struct Case
    {
        std::int64_t id;
        std::int32_t number;
        const char* name;
    };
    for (const Case& c : {Case{42, 7, "427"}, Case{12, 3, "123"}, Case{1, 23, "123"}, Case{-5, 10, "-510"}})
        EXPECT_EQ(EffectPartClient::effectName(c.id, c.number), c.name);

    // The next part's name is taken already: the one after it is used.
    EffectPartClient* part = addEffect(V3(2.0f, 3.0f, 2.0f));
    part->setInstanceID(9);
    const std::int32_t next = EffectPartClient::lastEffectNumber() + 1;
    const std::string taken = "9" + std::to_string(next);
    // Takes the name the part would use next, with the same file, so that the lookup finds a
    // clash. With a last number of 7, "98" is occupied and the part has to settle on "99".
    ASSERT_NE(effects->addSimpleEffectAtOrigin("box.effect", -1, taken.c_str(), false, false), nullptr);
    part->setEffect("box.effect");
    EXPECT_EQ(part->getPlayingEffect(), record(*effects, "box.effect", "9" + std::to_string(next + 1)));
    // The counter stands at the number really used, so the skipped one is not tried again.
    EXPECT_EQ(EffectPartClient::lastEffectNumber(), next + 1);
}

TEST_F(EffectPartClientTest, TheLoopSettingsReachTheEffectOnceADispatchAndACountBelowZeroAsMinusOne)
{
    EffectPartClient* part = addEffect(V3(2.0f, 3.0f, 2.0f));
    part->setEffect("box.effect");
    // Delivers what creating the part and setting its effect had queued. Otherwise the pending
    // flag would still be set and the count below would not belong to the three changes alone.
    queue.deliver();
    ASSERT_FALSE(part->isUpdatePending());
    SimpleEffect* effect = part->getPlayingEffect();
    ASSERT_NE(effect, nullptr);

    // The first change sets the pending flag and queues the signal; the other two find the flag
    // set and queue nothing. The values are read on delivery, so one signal carries all three.
    run(part, "part:setEffectLoopCount(-4) part:setEffectLoopInterval(250) part:setVisible(false)");
    EXPECT_EQ(queue.count(QUADRON::Signals::update_instance), 1u) << "three changes, one announcement";
    EXPECT_EQ(effect->mRepeatCount, 1) << "not before it is delivered";
    queue.deliver();
    // A count below zero is brought to -1, so -4 does not reach the effect as it was given.
    EXPECT_EQ(effect->mRepeatCount, -1);
    EXPECT_EQ(effect->mWaitTime, 250);
    EXPECT_FALSE(effect->mLayersVisible);
    EXPECT_FALSE(part->isUpdatePending());
    // The flag cleared, the next change is announced again.
    part->setLoopReset(true);
    // The count covers signals still waiting in the queue, so it is 1 again and not 2 after the
    // earlier one was delivered.
    EXPECT_EQ(queue.count(QUADRON::Signals::update_instance), 1u);
    queue.deliver();
    EXPECT_TRUE(effect->mRestate);
}

TEST_F(EffectPartClientTest, AScriptSettingTheOriginSizeChangesNothingOnTheClient)
{
    EffectPartClient* part = addEffect(V3(2.0f, 3.0f, 2.0f));
    part->setEffect("box.effect");
    // The same text sizes a logic effect part, so it is a size the property reads.
    auto* plain = make<QUADRON::EffectPart>();
    // This is the control: it shows that the text parses, so the unchanged size below means the
    // client part refused it and kept the 2 x 4 x 6 of its effect's box.
    plain->setProperty("originSize", "x:3 y:3 z:3");
    ASSERT_EQ(plain->getOriginSize(), V3(3.0f, 3.0f, 3.0f));
    run(part, "part:setProperty('originSize', 'x:3 y:3 z:3')");
    EXPECT_EQ(part->getOriginSize(), V3(2.0f, 4.0f, 6.0f));
}

TEST_F(EffectPartClientTest, TheRenderTransformFollowsTheParentKind)
{
    EffectPartClient* part = addEffect(V3(2.0f, 3.0f, 4.0f));
    part->setEffect("box.effect");
    part->setRotation(V3(0.0f, 90.0f, 0.0f));
    EXPECT_EQ(part->getRenderTransform(0.5f).origin, V3(2.0f, 3.0f, 4.0f)) << "under the workspace";

    auto* folder = make<QUADRON::Folder>();
    folder->setParent(client->getRoot());
    part->setParent(folder);
    const ZEPH::Transform identity = part->getRenderTransform(0.5f);
    EXPECT_EQ(identity.origin, V3::ZERO) << "under a folder: at the origin";
    // The part is still turned by 90 degrees, which would make this element 0, so a 1 shows that
    // its rotation is dropped along with its position.
    EXPECT_TRUE(identity.basis.isRotation() && identity.basis.m[0][0] == 1.0f);

    // Under a scaled part it keeps its offset from the part, not the part's scale, as the part moves.
    auto* carrier = make<SmoothedPart>();
    carrier->setParent(client->getRoot());
    carrier->setPosition(V3(1.0f, 2.0f, 1.0f));
    carrier->setScale(V3(4.0f, 4.0f, 4.0f));
    part->setParent(carrier);
    part->setScale(V3(1.0f, 1.0f, 1.0f));
    // Set after the parent, this puts the part one unit from the carrier in x. When the carrier
    // moves from x 1 to x 6, the part follows from 2 to 7; an offset multiplied by the carrier's
    // scale of 4 would give 10.
    part->setPosition(V3(2.0f, 2.0f, 1.0f));
    carrier->setPosition(V3(6.0f, 2.0f, 1.0f));
    const ZEPH::Transform onPart = part->getRenderTransform(0.5f);
    EXPECT_NEAR(onPart.origin.x, 7.0f, 1e-5f);
    EXPECT_NEAR(onPart.origin.y, 2.0f, 1e-5f);
    EXPECT_NEAR(onPart.basis.getScale().x, 1.0f, 1e-5f);

    // Drawing places the effect's node there.
    part->render(nullptr, 0.5f);
    const ZEPH::Vector3 placed = part->getPlayingEffect()->mSceneNode->getWorldPosition();
    EXPECT_NEAR(placed.x, 7.0f, 1e-5f);
    EXPECT_NEAR(placed.z, 1.0f, 1e-5f);
}

TEST_F(EffectPartClientTest, TheColliderIsOnlyMadeInTheEditorAndFollowsThePart)
{
    world->setEditor(false);
    EffectPartClient* outside = addEffect(V3(2.0f, 3.0f, 2.0f));
    run(outside, "part:setColliderable(true)");
    EXPECT_EQ(outside->getEditorCollider(), nullptr);

    world->setEditor(true);
    EffectPartClient* part = addEffect(V3(2.0f, 3.0f, 2.0f));
    part->setEffect("box.effect");
    run(part, "part:setColliderable(1)");
    QUADRON::InstanceCollider* collider = part->getEditorCollider();
    ASSERT_NE(collider, nullptr);
    EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterGroup, EffectPartClient::ColliderGroup);
    EXPECT_EQ(collider->getBroadphaseHandle()->m_collisionFilterMask, EffectPartClient::ColliderMask);
    // Unturned, the part reaches from z -1 to 5 and only from x 1 to 3, so this ray at z 4.5 hits
    // it.
    EXPECT_EQ(rayHit(V3(2.0f, 10.0f, 4.5f), V3(0, -1, 0), 20.0f), part) << "half of its 2 x 4 x 6 about it";
    part->setRotation(V3(0.0f, 90.0f, 0.0f));
    // The turn swaps the two sides: x now runs from -1 to 5 and z from 1 to 3. A ray at x 4.5
    // would miss the collider if it had kept its old rotation.
    EXPECT_EQ(rayHit(V3(4.5f, 10.0f, 2.0f), V3(0, -1, 0), 20.0f), part) << "and turned with it";
    run(part, "part:setColliderable(false)");
    EXPECT_EQ(part->getEditorCollider(), nullptr);
    EXPECT_NE(rayHit(V3(4.5f, 10.0f, 2.0f), V3(0, -1, 0), 20.0f), part);

    // Leaving the scene takes it out of the world the scene names.
    part->setColliderable(true);
    part->setParent(nullptr);
    EXPECT_EQ(part->getEditorCollider(), nullptr);
    EXPECT_NE(rayHit(V3(2.0f, 10.0f, 4.5f), V3(0, -1, 0), 20.0f), part);
}

TEST_F(EffectPartClientTest, TheMoveTestPassesEffectPartsAndIsStoppedByWhatItMovesInto)
{
    // A unit box resting against the wall, another effect part's collider on its free side.
    EffectPartClient* part = addEffect(V3(4.51f, 2.0f, 3.5f));
    part->setColliderable(true);
    EffectPartClient* other = addEffect(V3(3.0f, 2.0f, 3.5f));
    other->setColliderable(true);
    struct Case
    {
        const char* name;
        V3 displacement;
        bool collided;
        // The share of the displacement covered before the first hit, 1 when nothing is in the
        // way. For the floor, 0.23 of 2 units means the box drops about 0.46.
        float ratio;
    };
    const Case cases[] = {
        {"away from the wall, through the other effect part", V3(-2.0f, 0.0f, 0.0f), false, 1.0f},
        {"into the wall", V3(1.0f, 0.0f, 0.0f), true, 0.0f},
        {"down onto the floor", V3(0.0f, -2.0f, 0.0f), true, 0.23f},
        {"not at all", V3::ZERO, false, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const QUADRON::SweepResult result = part->sweep(c.displacement, V3::ZERO);
        EXPECT_EQ(result.collided, c.collided);
        EXPECT_NEAR(result.moveRatio, c.ratio, 2e-3f);
    }
}
}
}
