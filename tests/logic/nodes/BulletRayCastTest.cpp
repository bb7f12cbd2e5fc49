#include "logic/nodes/BulletRayCasts.h"
#include "tests/logic/nodes/BulletTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace BulletTest
{
namespace
{
using QUADRON::Bullet;
using QUADRON::BulletRayCasts;
using V3 = ZEPH::Vector3;

// Block 1 fills the cell at the origin; a unit part stands at x 3.5 on the same level.
class BulletRayCastTest : public BulletFixture
{
protected:
    void SetUp() override
    {
        BulletFixture::SetUp();
        setBlock({0, 0, 0}, 1);
    }

    static auto pending() { return BulletRayCasts::pending(); }
};

TEST_F(BulletRayCastTest, EachMoveOfAHighSpeedBulletLeavesItsLatestRecord)
{
    Bullet* b = fastBullet(V3(0.5f, 3, 0.5f));
    b->moveTo(V3(0.5f, 3, 0.5f));
    EXPECT_TRUE(pending().empty());

    b->moveTo(V3(0.5f, 1, 0.5f));
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_FLOAT_EQ(pending()[0].len, 2.1f);
    EXPECT_EQ(pending()[0].index, b->getRuntimeID());
    EXPECT_EQ(pending()[0].hits.results.size(), 1u);

    b->moveTo(V3(0.5f, 0.5f, 3));
    ASSERT_EQ(pending().size(), 1u);
    EXPECT_EQ(pending()[0].curPosition, V3(0.5f, 1, 0.5f));
    EXPECT_EQ(pending()[0].direction, V3(0, -0.5f, 2.5f));

    // Outside a scene nothing is tested.
    Bullet* away = bullet(V3::ZERO, false);
    ZEPH::BulletCfg cfg;
    cfg.isHighSpeedBullet = true;
    away->initBattleBullet(cfg);
    away->moveTo(V3(0, 5, 0));
    EXPECT_EQ(pending().size(), 1u);
    EXPECT_THAT(away->getLocalPosition(), MovableTest::NearVector(V3(0, 5, 0)));
}

TEST_F(BulletRayCastTest, TheMaskFollowsTheFilteringSwitch)
{
    struct Case
    {
        const char* settings;
        std::int32_t mask;
        std::int32_t tested;
    };
    const Case cases[] = {
        {"{}", 3, 0x3041},
        {R"({"useNewCollisionFiltering": true})", 3, 3},
        {"{}", -1, -1},
        {R"({"useNewCollisionFiltering": true})", -1, -1},
    };
    for (const Case& c : cases)
    {
        useBlocksWith(c.settings);
        Bullet* b = fastBullet(V3(0.5f, 3, 0.5f), c.mask);
        b->moveTo(V3(0.5f, 1, 0.5f));
        ASSERT_EQ(pending().size(), 1u);
        EXPECT_EQ(pending()[0].hits.m_collisionFilterMask, c.tested) << c.settings << " " << c.mask;
        EXPECT_EQ(pending()[0].hits.m_collisionFilterGroup, -1);
        b->destroy();
        sceneManager.processRemoveList();
        Bullet::RayCastNotify();
    }
}

TEST_F(BulletRayCastTest, TheFrameTellsTheRootOfEveryHit)
{
    QUADRON::BasePart* part = addPart<PartTest::BoxPart>(V3(3.5f, 0.5f, 0.5f));
    publish("part", part);
    run("root = CollisionObject.createRootCollideObject()");
    Bullet* onBlock = fastBullet(V3(0.5f, 3, 0.5f));
    Bullet* onPart = fastBullet(V3(3.5f, 3, 0.5f));
    publish("onBlock", onBlock);
    publish("onPart", onPart);
    onBlock->moveTo(V3(0.5f, 1, 0.5f));
    onPart->moveTo(V3(3.5f, 1, 0.5f));
    Bullet::RayCastNotify();
    EXPECT_TRUE(pending().empty());

    ASSERT_EQ(eval("#events"), "1");
    EXPECT_EQ(eval("events[1].object == root and events[1].name"), "bullet_raycast");
    run(R"(
        list = events[1].args[1]
        byBullet = {}
        for _, record in ipairs(list) do
            if record.Bullet == onBlock then byBullet.block = record end
            if record.Bullet == onPart then byBullet.part = record end
        end)");
    EXPECT_EQ(eval("#list"), "2");
    EXPECT_EQ(eval("byBullet.block.Result[1].targetType"), "1");
    EXPECT_EQ(eval("byBullet.block.Result[1].blockPos.y"), "0");
    EXPECT_EQ(eval("byBullet.part.Result[1].target == part"), "true");
    EXPECT_EQ(eval("#byBullet.block.Result .. #byBullet.part.Result"), "11");
    EXPECT_EQ(eval("byBullet.block.curPosition.y .. ' ' .. byBullet.block.direction.y"), "3.0 -2.0");
    EXPECT_EQ(eval("math.abs(byBullet.block.len - 2.1) < 1e-5"), "true");
    EXPECT_EQ(eval("byBullet.part.index == onPart:getRuntimeID() or byBullet.part.index"), "true");
    EXPECT_EQ(eval("byBullet.block.sort"), "false");

    // Every frame while the root exists, also with nothing to tell.
    run("events = {}");
    Bullet::RayCastNotify();
    ASSERT_EQ(eval("#events"), "1");
    EXPECT_EQ(eval("#events[1].args[1]"), "0");
}

TEST_F(BulletRayCastTest, WithoutTheRootNothingIsRaisedAndTheRecordsGo)
{
    Bullet* b = fastBullet(V3(0.5f, 3, 0.5f));
    b->moveTo(V3(0.5f, 1, 0.5f));
    Bullet::RayCastNotify();
    EXPECT_EQ(eval("#events"), "0");
    EXPECT_TRUE(pending().empty());
    // A new record after the discard.
    b->moveTo(V3(0.5f, 3, 0.5f));
    EXPECT_EQ(pending().size(), 1u);
}

TEST_F(BulletRayCastTest, ABulletDestroyedBeforeTheFrameIsLeftOut)
{
    run("root = CollisionObject.createRootCollideObject()");
    Bullet* gone = fastBullet(V3(0.5f, 3, 0.5f));
    Bullet* kept = fastBullet(V3(0.7f, 3, 0.5f));
    publish("kept", kept);
    gone->moveTo(V3(0.5f, 1, 0.5f));
    kept->moveTo(V3(0.7f, 1, 0.5f));
    gone->destroy();
    sceneManager.processRemoveList();
    Bullet::RayCastNotify();
    ASSERT_EQ(eval("#events"), "1");
    EXPECT_EQ(eval("#events[1].args[1]"), "1");
    EXPECT_EQ(eval("events[1].args[1][1].Bullet == kept"), "true");
}

// Two frames of bullets falling slantwise over blocks, a gap and a part: each record holds the
// move its bullet made and every hit a plain ray test of that segment finds, in its order.
TEST_F(BulletRayCastTest, EachRecordHoldsItsMoveAndWhatAPlainRayTestOfItFinds)
{
    for (int x = 0; x < 4; ++x)
        for (int z = 0; z < 3; ++z)
            if (x != 2 || z != 1)
                setBlock({x, 0, z}, 1);
    addPart<PartTest::BoxPart>(V3(3.5f, 1.5f, 3.5f));
    constexpr std::size_t count = 16;
    std::vector<Bullet*> bullets;
    for (std::size_t i = 0; i < count; ++i)
    {
        ZEPH::BulletCfg cfg;
        cfg.isHighSpeedBullet = true;
        cfg.velocityValue = 6.0f;
        cfg.initVelocity = V3(0.2f, -1, 0.3f);
        cfg.bulletInitPos = V3(0.3f + 0.25f * static_cast<float>(i), 2.2f, 0.4f + 0.2f * static_cast<float>(i));
        Bullet* b = bullet();
        b->initBattleBullet(cfg);
        bullets.push_back(b);
    }
    std::size_t hits = 0;
    std::size_t misses = 0;
    for (int frame = 0; frame < 2; ++frame)
    {
        std::vector<V3> before;
        for (Bullet* b : bullets)
            before.push_back(b->getLocalPosition());
        Bullet::RenderTick(0.2f);
        ASSERT_EQ(pending().size(), count);
        for (const QUADRON::PendingRayCast& record : pending())
        {
            const auto at = std::find(bullets.begin(), bullets.end(), record.bullet);
            ASSERT_NE(at, bullets.end());
            const std::size_t i = static_cast<std::size_t>(at - bullets.begin());
            const V3 move = bullets[i]->getLocalPosition() - before[i];
            EXPECT_EQ(record.curPosition, before[i]) << i;
            EXPECT_THAT(record.direction, MovableTest::NearVector(move)) << i;
            EXPECT_FLOAT_EQ(record.len, move.length() + 0.1f) << i;
            QUADRON::AllHitsCollisionTest<QUADRON::RayTestCallback> plain;
            plain.m_collisionFilterGroup = -1;
            plain.m_collisionFilterMask = -1;
            scene->getPhysicsWorld()->rayTest(ZEPH::Ray(record.curPosition, record.direction), record.len, plain);
            ASSERT_EQ(record.hits.results.size(), plain.results.size()) << i;
            for (std::size_t h = 0; h < plain.results.size(); ++h)
            {
                EXPECT_TRUE(record.hits.results[h].target == plain.results[h].target) << i;
                EXPECT_EQ(record.hits.results[h].normal, plain.results[h].normal) << i;
                EXPECT_EQ(record.hits.results[h].position, plain.results[h].position) << i;
                EXPECT_EQ(record.hits.results[h].hitFraction, plain.results[h].hitFraction) << i;
            }
            (plain.results.empty() ? misses : hits) += 1;
        }
        Bullet::RayCastNotify();
    }
    EXPECT_GT(hits, 0u);
    EXPECT_GT(misses, 0u);
}

// The frame's ray tests see the world in list order: a bullet carrying a part moves it into the
// path of the bullets before and after it, and only the later one finds it.
TEST_F(BulletRayCastTest, AMoveThatCarriesABodyIsSeenOnlyByTheRayTestsAfterIt)
{
    const V3 path(5.5f, 3, 5.5f);
    Bullet* before = fastBullet(path);
    ZEPH::BulletCfg cfg;
    cfg.velocityValue = 90.0f;
    cfg.initVelocity = V3(0, -1, 0);
    cfg.bulletInitPos = V3(5.5f, 10.5f, 5.5f);
    Bullet* carrier = bullet();
    carrier->initBattleBullet(cfg);
    auto* part = addPart<PartTest::BoxPart>(cfg.bulletInitPos);
    part->setParent(carrier);
    Bullet* after = fastBullet(path);
    for (Bullet* fast : {before, after})
    {
        ZEPH::paramEveryFrame frame;
        frame.TrackMoveDis = V3(0, -2, 0);
        fast->setEveryFrame(frame);
    }
    Bullet::RenderTick(0.1f);
    EXPECT_THAT(part->getPosition(), MovableTest::NearVector(V3(5.5f, 1.5f, 5.5f)));
    ASSERT_EQ(pending().size(), 2u);
    EXPECT_EQ(pending()[0].bullet, before);
    EXPECT_TRUE(pending()[0].hits.results.empty());
    EXPECT_EQ(pending()[1].bullet, after);
    ASSERT_EQ(pending()[1].hits.results.size(), 1u);
    EXPECT_FLOAT_EQ(pending()[1].hits.results[0].position.y, 2.0f);
}

TEST_F(BulletRayCastTest, ASlotFromAnEarlierFrameNeitherTakesNorDropsAnotherBulletsRecord)
{
    Bullet* a = fastBullet(V3(0.5f, 3, 0.5f));
    Bullet* b = fastBullet(V3(0.6f, 3, 0.5f));
    Bullet* c = fastBullet(V3(0.7f, 3, 0.5f));
    a->moveTo(V3(0.5f, 1, 0.5f));
    c->moveTo(V3(0.7f, 1, 0.5f));
    Bullet::RayCastNotify();
    // b takes a's old slot, a moves on into c's old one, then c goes.
    b->moveTo(V3(0.6f, 1, 0.5f));
    a->moveTo(V3(0.5f, 2, 0.5f));
    c->destroy();
    sceneManager.processRemoveList();
    ASSERT_EQ(pending().size(), 2u);
    EXPECT_EQ(pending()[0].bullet, b);
    EXPECT_EQ(pending()[0].curPosition, V3(0.6f, 3, 0.5f));
    EXPECT_EQ(pending()[1].bullet, a);
    EXPECT_EQ(pending()[1].curPosition, V3(0.5f, 1, 0.5f));
    // A later move of b stays in its own record.
    b->moveTo(V3(0.6f, 0.5f, 0.5f));
    ASSERT_EQ(pending().size(), 2u);
    EXPECT_EQ(pending()[0].curPosition, V3(0.6f, 1, 0.5f));
}
}
}

namespace BulletTest
{
namespace
{
TEST_F(BulletRayCastTest, AScriptInitialisesAndFliesABullet)
{
    QUADRON::Bullet* b = bullet();
    publish("b", b);
    run(R"(
        cfg = BulletCfg.Create()
        cfg.isHighSpeedBullet = true
        cfg.velocityValue = 20
        cfg.initVelocity = {x = 0, y = -1, z = 0}
        cfg.bulletInitPos = {x = 0.5, y = 3, z = 0.5}
        b:initBattleBullet(cfg)
        BulletCfg.Destroy(cfg)
        frame = paramEveryFrame.Create()
        b:setEveryFrame(frame)
        paramEveryFrame.Destroy(frame)
        b:updateMove(0.1))");
    EXPECT_THAT(b->getLocalPosition(), MovableTest::NearVector(ZEPH::Vector3(0.5f, 1, 0.5f)));
    EXPECT_EQ(eval("b:getVelocity().y"), "-20.0");
    ASSERT_EQ(QUADRON::BulletRayCasts::pending().size(), 1u);
    EXPECT_EQ(QUADRON::BulletRayCasts::pending()[0].hits.results.size(), 1u);
}
}
}
