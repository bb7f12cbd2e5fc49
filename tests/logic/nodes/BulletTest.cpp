#include "engine/math/Quaternion.h"
#include "tests/logic/movable/MovableTestSupport.h"
#include "tests/engine/system/LogCapture.h"
#include "tests/logic/nodes/BulletTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace BulletTest
{
namespace
{
using MovableTest::NearVector;
using QUADRON::Bullet;
using V3 = ZEPH::Vector3;

bool finite(const V3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

ZEPH::paramEveryFrame frameParam(float t)
{
    ZEPH::paramEveryFrame param;
    param.lifeTimeCounter = t;
    return param;
}

// lifeTime 2 and a "vXCurve" of kind 1 with factor 3: 1.5 at t = 1.
ZEPH::BulletCfg withXCurve()
{
    ZEPH::BulletCfg cfg;
    cfg.lifeTime = 2.0f;
    cfg.curves[ZEPH::BulletCfg::vXCurve].index = 1;
    cfg.curves[ZEPH::BulletCfg::vXCurve].curveFactor = 3.0f;
    return cfg;
}

// lifeTime 2 and a "scaleCurve" of kind 1 from the base with the factor: base + factor / 2 at t = 1.
ZEPH::BulletCfg withScaleCurve(float base, float curveFactor)
{
    ZEPH::BulletCfg cfg;
    cfg.lifeTime = 2.0f;
    cfg.initScale = base;
    cfg.curves[ZEPH::BulletCfg::scaleCurve].index = 1;
    cfg.curves[ZEPH::BulletCfg::scaleCurve].curveFactor = curveFactor;
    return cfg;
}

using BulletMotionTest = BulletFixture;

TEST_F(BulletMotionTest, ABulletNeverInitialisedStaysWhereItIs)
{
    Bullet* b = bullet(V3(1, 2, 3));
    b->setVelocity(V3(5, 0, 0));
    Bullet::RenderTick(0.1f);
    EXPECT_THAT(b->getLocalPosition(), NearVector(V3(1, 2, 3)));
    EXPECT_FALSE(b->isInitialised());
}

TEST_F(BulletMotionTest, SpeedModeTurnsTheForwardSpeedOntoTheLaunchDirection)
{
    Bullet* b = bullet();
    ZEPH::BulletCfg cfg;
    cfg.velocityValue = 5.0f;
    cfg.initVelocity = V3(1, 0, 0);
    cfg.bulletInitPos = V3(1, 1, 1);
    b->initBattleBullet(cfg);
    b->updateMove(0.1f);
    EXPECT_THAT(b->getVelocity(), NearVector(V3(5, 0, 0)));
    EXPECT_THAT(b->getLocalPosition(), NearVector(V3(1.5f, 1, 1)));

    // The frame's tick moves initialised bullets the same way.
    Bullet::RenderTick(0.1f);
    EXPECT_THAT(b->getLocalPosition(), NearVector(V3(2, 1, 1)));
}

TEST_F(BulletMotionTest, CurvesAddToTheSpeedAtTheCurveClock)
{
    Bullet* b = bullet();
    ZEPH::BulletCfg cfg = withXCurve();
    cfg.initVelocity = V3(0, 0, 1);
    // The acceleration sums grow once per call.
    cfg.curves[ZEPH::BulletCfg::accYCurve].index = 1;
    cfg.curves[ZEPH::BulletCfg::accYCurve].curveFactor = 1.0f;
    b->initBattleBullet(cfg);
    b->setEveryFrame(frameParam(1.0f));
    b->updateBulletSpeedPos(0.1f);
    EXPECT_THAT(b->getVelocity(), NearVector(V3(1.5f, 0.5f, 0)));
    b->updateBulletSpeedPos(0.1f);
    EXPECT_THAT(b->getVelocity(), NearVector(V3(1.5f, 1.0f, 0)));
}

TEST_F(BulletMotionTest, CurvesBuiltBeforeTheInitialisationYieldZero)
{
    Bullet* b = bullet();
    b->initCurveHelper(withXCurve());
    b->setEveryFrame(frameParam(1.0f));
    b->updateBulletSpeedPos(0.1f);
    EXPECT_THAT(b->getVelocity(), NearVector(V3(0, 0, 0)));
}

TEST_F(BulletMotionTest, TheSpiralTurnsAndWidensAroundTheAttractionPoint)
{
    Bullet* b = bullet();
    ZEPH::BulletCfg cfg;
    cfg.velocityAngle = 90.0f;
    cfg.velocityValue = 2.0f;
    cfg.oriR = 1.0f;
    cfg.oriVector = V3(1, 7, 0);
    cfg.bulletInitPos = V3(0, 3, 0);
    b->initBattleBullet(cfg);
    ZEPH::paramEveryFrame param;
    param.AttractTargetPos = V3(10, 0, 20);
    b->setEveryFrame(param);
    const float dt = 0.1f;
    const float step = (2.0f * 0.005f + 1.0f) / 1.0f - 1.0f;
    for (int n = 1; n <= 5; ++n)
    {
        b->updateMove(dt);
        const float angle = n * dt * 90.0f * 0.017453290f;
        const float scale = 1.0f + n * step;
        const V3 expected(10 + scale * std::cos(angle), 3, 20 - scale * std::sin(angle));
        EXPECT_THAT(b->getLocalPosition(), NearVector(expected)) << "frame " << n;
        EXPECT_EQ(b->getVelocity().y, 0.0f);
    }
}

TEST_F(BulletMotionTest, APausedFrameOrAZeroRadiusKeepsTheSpiralFinite)
{
    for (float oriR : {1.0f, 0.0f})
    {
        Bullet* b = bullet();
        ZEPH::BulletCfg cfg;
        cfg.velocityAngle = 90.0f;
        cfg.velocityValue = 2.0f;
        cfg.oriR = oriR;
        cfg.oriVector = V3(1, 0, 0);
        b->initBattleBullet(cfg);
        b->updateMove(0.0f);
        EXPECT_TRUE(finite(b->getLocalPosition())) << oriR;
        EXPECT_TRUE(finite(b->getVelocity())) << oriR;
        b->updateMove(0.1f);
        b->updateMove(0.0f);
        EXPECT_TRUE(finite(b->getLocalPosition())) << oriR;
        EXPECT_THAT(b->getVelocity(), NearVector(V3(0, 0, 0)));
    }
}

TEST_F(BulletMotionTest, TheExtraDisplacementIsAddedToEveryMove)
{
    Bullet* b = bullet();
    b->initBattleBullet(ZEPH::BulletCfg());
    ZEPH::paramEveryFrame param;
    param.TrackMoveDis = V3(0, 0, 0.5f);
    b->setEveryFrame(param);
    b->updateMove(0.1f);
    b->updateMove(0.1f);
    EXPECT_THAT(b->getLocalPosition(), NearVector(V3(0, 0, 1)));
}

TEST_F(BulletMotionTest, TurningToAZeroVelocityTakesTheRotationOfNoDirection)
{
    Bullet* b = bullet();
    ZEPH::BulletCfg cfg;
    cfg.rotateSelf = true;
    cfg.initVelocity = V3(0, 0, -1);
    b->initBattleBullet(cfg);
    b->setLocalQuaternion(ZEPH::Quaternion(0.5f, 0.5f, 0.5f, 0.5f));
    b->onLateUpdate(0.0f);
    const ZEPH::Quaternion expected = ZEPH::Quaternion::fromToRotation(V3(0, 0, 1), V3::ZERO);
    const ZEPH::Quaternion q = b->getLocalQuaternion();
    EXPECT_NEAR(q.w, expected.w, 1e-5f);
    EXPECT_NEAR(q.x, expected.x, 1e-5f);
    EXPECT_NEAR(q.y, expected.y, 1e-5f);
    EXPECT_NEAR(q.z, expected.z, 1e-5f);
}

TEST_F(BulletMotionTest, TheScaleCurveSizesTheBulletFromItsBase)
{
    Bullet* b = bullet();
    ZEPH::BulletCfg cfg = withScaleCurve(2.0f, 2.0f);
    cfg.bulletScaleFactor = 0.5f;
    b->initBattleBullet(cfg);
    b->setEveryFrame(frameParam(1.0f));
    b->updateBulletSize();
    EXPECT_THAT(b->getLocalScale(), NearVector(V3(1.5f, 1.5f, 1.5f)));
    b->setScaleBySize(4.0f);
    EXPECT_THAT(b->getLocalScale(), NearVector(V3(2, 2, 2)));
}

TEST_F(BulletMotionTest, AConfigGivingNoPositiveScaleLeavesTheBulletItsSize)
{
    LogCapture::install();
    const float nan = std::nanf("");
    const float inf = std::numeric_limits<float>::infinity();
    // A refused factor stays 1: the linear curve from base 2 with factor 2 gives 3 at t = 1.
    for (const float factor : {0.0f, -1.0f, nan, inf})
    {
        SCOPED_TRACE(factor);
        Bullet* b = bullet();
        ZEPH::BulletCfg cfg = withScaleCurve(2.0f, 2.0f);
        cfg.bulletScaleFactor = factor;
        b->initBattleBullet(cfg);
        b->setEveryFrame(frameParam(1.0f));
        b->updateBulletSize();
        EXPECT_THAT(b->getLocalScale(), NearVector(V3(3, 3, 3)));
        // A script asking every frame is named once for the bullet.
        const std::size_t refusals = LogCapture::countContaining("Bullet::setScaleBySize");
        b->setScaleBySize(0.0f);
        b->setScaleBySize(0.0f);
        b->setScaleBySize(-2.0f);
        EXPECT_THAT(b->getLocalScale(), NearVector(V3(3, 3, 3)));
        EXPECT_EQ(LogCapture::countContaining("Bullet::setScaleBySize"), refusals + 1);
    }

    // A curve from base 1 falling by 4 over the life crosses zero at t = 0.5: past it the bullet
    // keeps the size it had, its child still follows it, and the config is logged once.
    Bullet* b = bullet();
    Bullet* child = bullet(V3::ZERO, false);
    child->setParent(b);
    b->initBattleBullet(withScaleCurve(1.0f, -4.0f));
    b->setEveryFrame(frameParam(0.2f));
    b->updateBulletSize();
    EXPECT_THAT(b->getLocalScale(), NearVector(V3(0.6f, 0.6f, 0.6f)));
    const std::size_t logged = LogCapture::countContaining("the scale curve gives");
    for (const float t : {1.0f, 1.5f, 2.0f})
    {
        b->setEveryFrame(frameParam(t));
        b->updateBulletSize();
    }
    EXPECT_THAT(b->getLocalScale(), NearVector(V3(0.6f, 0.6f, 0.6f)));
    EXPECT_EQ(LogCapture::countContaining("the scale curve gives"), logged + 1);
    b->setLocalRotation(V3(0, 90, 0));
    b->setLocalPosition(V3(1, 2, 3));
    EXPECT_THAT(b->getLocalRotation(), NearVector(V3(0, 90, 0)));
    EXPECT_THAT(b->getLocalScale(), NearVector(V3(0.6f, 0.6f, 0.6f)));
    EXPECT_THAT(child->getPosition(), NearVector(V3(1, 2, 3)));
}

using BulletListTest = BulletFixture;

TEST_F(BulletListTest, RemovingTheFirstOfThreeMovesTheThirdIntoItsPlace)
{
    Bullet* a = bullet();
    Bullet* b = bullet();
    Bullet* c = bullet();
    Bullet* outside = bullet(V3::ZERO, false);
    EXPECT_EQ(Bullet::List::getNodes(), (std::vector<Bullet*>{a, b, c}));
    EXPECT_EQ(outside->getListIndex(), -1);
    a->setParent(nullptr);
    EXPECT_EQ(Bullet::List::getNodes(), (std::vector<Bullet*>{c, b}));
    EXPECT_EQ(c->getListIndex(), 0);
    EXPECT_EQ(a->getListIndex(), -1);
}

// A bullet that runs a script's work when it is first moved by the frame.
class ScriptedBullet : public Bullet
{
public:
    void notification(std::int32_t code, bool reversed) override
    {
        Bullet::notification(code, reversed);
        if (code != TransformSetByNode || !isInitialised() || !onMove)
            return;
        const std::function<void()> work = std::move(onMove);
        onMove = nullptr;
        work();
    }

    std::function<void()> onMove;
};

// Longer than the walk reads ahead: each bullet moves by its own speed, once, and one never
// initialised among them stays.
TEST_F(BulletListTest, EveryBulletOfALongListMovesByItsOwnSpeed)
{
    std::vector<Bullet*> bullets;
    for (int i = 0; i < 12; ++i)
    {
        Bullet* b = bullet(V3(0, static_cast<float>(i), 0));
        if (i % 5 != 3)
        {
            ZEPH::BulletCfg cfg;
            cfg.velocityValue = static_cast<float>(i + 1);
            cfg.initVelocity = V3(1, 0, 0);
            cfg.bulletInitPos = V3(0, static_cast<float>(i), 0);
            b->initBattleBullet(cfg);
        }
        bullets.push_back(b);
    }
    Bullet::RenderTick(0.5f);
    for (int i = 0; i < 12; ++i)
    {
        const float moved = i % 5 != 3 ? 0.5f * static_cast<float>(i + 1) : 0.0f;
        EXPECT_THAT(bullets[static_cast<std::size_t>(i)]->getLocalPosition(),
                    NearVector(V3(moved, static_cast<float>(i), 0)))
            << "bullet " << i;
    }
}

TEST_F(BulletListTest, ABulletDestroyedDuringTheFrameIsSkipped)
{
    ZEPH::BulletCfg cfg;
    cfg.velocity = V3(1, 0, 0);
    cfg.initVelocity = V3(1, 0, 0);
    cfg.velocityValue = 1.0f;
    auto* killer = bullet<ScriptedBullet>();
    Bullet* victim = bullet();
    Bullet* survivor = bullet();
    Bullet* late = bullet(V3::ZERO, false);
    for (Bullet* each : {static_cast<Bullet*>(killer), victim, survivor, late})
        each->initBattleBullet(cfg);
    const std::int64_t victimId = victim->getRuntimeID();
    killer->onMove = [&] {
        victim->destroy();
        sceneManager.processRemoveList();
        late->setParent(scene->getRoot());
    };

    Bullet::RenderTick(1.0f);
    EXPECT_THAT(killer->getLocalPosition(), NearVector(V3(1, 0, 0)));
    EXPECT_THAT(survivor->getLocalPosition(), NearVector(V3(1, 0, 0)));
    // Joined during the walk: moved from the next frame on.
    EXPECT_THAT(late->getLocalPosition(), NearVector(V3(0, 0, 0)));
    EXPECT_EQ(QUADRON::Instance::getByRuntimeId(victimId), nullptr);
    EXPECT_EQ(Bullet::List::getNodes().size(), 3u);
    Bullet::RenderTick(1.0f);
    EXPECT_THAT(late->getLocalPosition(), NearVector(V3(1, 0, 0)));
}
}
}
