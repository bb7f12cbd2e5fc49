#include "logic/nodes/Bullet.h"

#include "engine/config/WorldConfig.h"
#include "engine/log/Log.h"
#include "engine/math/Quaternion.h"
#include "logic/instance/Scene.h"
#include "logic/nodes/BulletRayCasts.h"

#include <cmath>
#include <vector>

namespace QUADRON
{
namespace
{
const ZEPH::Vector3 Forward{0.0f, 0.0f, 1.0f};

ZEPH::Vector3 rotated(const ZEPH::Quaternion& q, const ZEPH::Vector3& v)
{
    const ZEPH::Vector3 u{q.x, q.y, q.z};
    const ZEPH::Vector3 uv = u.cross(v);
    return v + uv * (2.0f * q.w) + u.cross(uv) * 2.0f;
}

// A frame's moves walk thousands of bullets scattered over the heap, and each move's ray test
// evicts the lines of the bullets after it: each bullet is asked for whole this many moves ahead.
constexpr std::size_t MovePrefetchDistance = 2;
// Quiet moves run this many at a time before their ray tests: the node work and the ray tests
// each keep their code and data in cache over a batch instead of evicting each other per bullet.
constexpr std::size_t HeldRayTestBatch = 16;
constexpr std::size_t CacheLine = 64;

// From the object's start to the end of the fields its move touches, the last line too when
// the object does not start on one.
void prefetchMove(const char* begin, const char* end)
{
    const auto size = static_cast<std::size_t>(end - begin);
    for (std::size_t offset = 0; offset < size; offset += CacheLine)
        __builtin_prefetch(begin + offset, 1);
    __builtin_prefetch(end - 1, 1);
}
}

Bullet::Bullet() = default;

Bullet::~Bullet()
{
    BulletRayCasts::drop(*this, m_nPendingRecord);
    leaveList();
    for (auto& curve : m_curves)
        curve.reset();
}

QUADRON_DEFINE_INSTANCE_TYPE(Bullet, MovableNode, "Bullet")

void Bullet::notification(std::int32_t code, bool reversed)
{
    if (!reversed)
        MovableNode::notification(code, false);
    handleNotification(code);
    if (reversed)
        MovableNode::notification(code, true);
}

void Bullet::handleNotification(std::int32_t code)
{
    if (code == 1)
        joinList();
    else if (code == 2)
        leaveList();
}

void Bullet::joinList() { List::add(this); }

void Bullet::leaveList()
{
    if (!m_listSlot.listed())
        return;
    List::remove(this);
    ++s_nDepartures;
}

Bullet* Bullet::Create() { return new Bullet(); }

void Bullet::initBattleBullet(const ZEPH::BulletCfg& cfg)
{
    m_bHighSpeed = cfg.isHighSpeedBullet;
    m_velocity = cfg.velocity;
    m_initVelocity = cfg.initVelocity;
    m_fVelocityValue = cfg.velocityValue;
    m_fVelocityAngle = cfg.velocityAngle;
    m_oriVector = cfg.oriVector;
    m_fOriY = cfg.oriY;
    m_fOriR = cfg.oriR;
    m_calcPos = cfg.calcPos;
    m_fLifeTime = cfg.lifeTime;
    m_nCollisionGroup = cfg.collisionGroup;
    m_nCollisionMask = cfg.collisionMask;
    if (isScaleFactor(cfg.bulletScaleFactor))
        m_fBulletScaleFactor = cfg.bulletScaleFactor;
    else
        ZEPH_LOG_ERROR("Bullet::initBattleBullet: bulletScaleFactor %f is no positive number; the factor stays %f",
                       static_cast<double>(cfg.bulletScaleFactor), static_cast<double>(m_fBulletScaleFactor));
    m_bScaleCurveRefusalLogged = false;
    m_bRotateSelf = cfg.rotateSelf;
    m_bDoFollowTarget = cfg.doFollowTarget;
    setLocalPosition(cfg.bulletInitPos);
    initCurveHelper(cfg);
    m_bInitialised = true;
}

void Bullet::initCurveHelper(const ZEPH::BulletCfg& cfg)
{
    for (std::size_t slot = 0; slot < ZEPH::BulletCfg::CurveSlotCount; ++slot)
    {
        const ZEPH::CurveCfg& curve = cfg.curves[slot];
        if (curve.index == -1)
            continue;
        const float base = slot == ZEPH::BulletCfg::scaleCurve ? cfg.initScale : 0.0f;
        m_curves[slot] = std::make_unique<ZEPH::curve_speed_helper>(base, curve, m_fLifeTime);
    }
}

void Bullet::setEveryFrame(const ZEPH::paramEveryFrame& param)
{
    m_attractTargetPos = param.AttractTargetPos;
    m_trackMoveDis = param.TrackMoveDis;
    m_fLifeTimeCounter = param.lifeTimeCounter;
    m_fVelocityFactor = param.VelocityFactor;
}

ZEPH::Vector3 Bullet::getVelocityMoveDis(float dt) const
{
    return {m_velocity.x * dt * m_fVelocityFactor, m_velocity.y * dt * m_fVelocityFactor,
            m_velocity.z * dt * m_fVelocityFactor};
}

void Bullet::updateBulletSpeedPos(float dt)
{
    if (m_fVelocityAngle != 0.0f)
    {
        updateBulletAnglePos(dt);
        return;
    }
    ZEPH::Vector3 v{0.0f, 0.0f, m_fVelocityValue};
    float value = 0.0f;
    if (curveValue(ZEPH::BulletCfg::accXCurve, value))
        v.x = m_accSum.x += value;
    if (curveValue(ZEPH::BulletCfg::accYCurve, value))
        v.y = m_accSum.y += value;
    if (curveValue(ZEPH::BulletCfg::accZCurve, value))
        v.z = m_fVelocityValue + (m_accSum.z += value);
    if (curveValue(ZEPH::BulletCfg::vXCurve, value))
        v.x += value;
    if (curveValue(ZEPH::BulletCfg::vYCurve, value))
        v.y += value;
    if (curveValue(ZEPH::BulletCfg::vZCurve, value))
        v.z += value;
    if (m_initVelocity != m_launchDirection)
    {
        m_launchDirection = m_initVelocity;
        m_launchRotation = ZEPH::Quaternion::fromToRotation(Forward, m_initVelocity);
    }
    m_velocity = rotated(m_launchRotation, v);
}

void Bullet::updateBulletAnglePos(float dt)
{
    // A paused frame (dt 0) would divide by zero: the spiral stays and the bullet rests.
    if (!(dt > 0.0f))
    {
        m_velocity = ZEPH::Vector3::ZERO;
        return;
    }
    if (m_fSpiralStep == -1.0f)
        m_fSpiralStep = m_fOriR == 0.0f ? 0.0f : (m_fVelocityValue * 0.005f + m_fOriR) / m_fOriR - 1.0f;
    m_fSpiralScale = (m_fSpiralScale == -1.0f ? 1.0f : m_fSpiralScale) + m_fSpiralStep;
    m_fSpiralAngle = dt * m_fVelocityAngle + (m_fSpiralAngle == -1.0f ? 0.0f : m_fSpiralAngle);
    const float h = m_fSpiralAngle * 0.017453290f * 0.5f;
    const float s = std::sin(h);
    const float c = std::cos(h);
    const float x = m_oriVector.x;
    const float z = m_oriVector.z;
    const float ox = x + 2.0f * s * c * z - 2.0f * s * s * x;
    const float oz = z - 2.0f * s * c * x - 2.0f * s * s * z;
    const float targetX = m_attractTargetPos.x + m_fSpiralScale * ox;
    const float targetZ = m_attractTargetPos.z + m_fSpiralScale * oz;
    const ZEPH::Vector3 p = getLocalPosition();
    const float perSecond = 1.0f / dt;
    m_velocity = {(targetX - p.x) * perSecond, 0.0f, (targetZ - p.z) * perSecond};
}

void Bullet::updateMove(float dt)
{
    updateBulletSpeedPos(dt);
    const ZEPH::Vector3 p = getLocalPosition();
    ZEPH::Vector3 target{m_velocity.x * dt * m_fVelocityFactor + p.x, m_velocity.y * dt * m_fVelocityFactor + p.y,
                         m_velocity.z * dt * m_fVelocityFactor + p.z};
    if (m_trackMoveDis != ZEPH::Vector3::ZERO)
        target += m_trackMoveDis;
    moveFrom(p, target);
}

void Bullet::moveTo(const ZEPH::Vector3& target) { moveFrom(getLocalPosition(), target); }

void Bullet::moveFrom(const ZEPH::Vector3& from, const ZEPH::Vector3& target)
{
    if (!m_bHighSpeed)
    {
        setLocalPosition(target);
        return;
    }
    const ZEPH::Vector3 d = target - from;
    const float len = d.length();
    if (len == 0.0f)
        return;
    setLocalPosition(target);
    // Setting the position may have run scripts that changed the bullet.
    if (!m_bHighSpeed)
        return;
    if (s_pHeldRayTests != nullptr)
        s_pHeldRayTests->push_back({this, from, d, len + 0.1f, m_nCollisionMask});
    else
        rayTest(from, d, len + 0.1f, m_nCollisionMask);
}

void Bullet::runHeldRayTests(std::vector<HeldRayTest>& held)
{
    for (const HeldRayTest& test : held)
        test.bullet->rayTest(test.from, test.direction, test.length, test.mask);
    held.clear();
}

void Bullet::rayTest(const ZEPH::Vector3& from, const ZEPH::Vector3& direction, float length, std::int32_t mask)
{
    Scene* scene = getScene();
    if (scene == nullptr)
        return;
    PhysicsWorld* world = scene->getPhysicsWorld();
    if (world == nullptr)
        return;
    std::int32_t filterMask = mask;
    if (mask != -1 && !ZEPH::WorldConfig::get().useNewCollisionFiltering)
        filterMask = static_cast<std::int32_t>((static_cast<std::uint32_t>(mask) << 12) | 0x41u);
    m_nPendingRecord = BulletRayCasts::test(*world, *this, m_nPendingRecord, from, direction, length, filterMask);
}

void Bullet::onLateUpdate(float)
{
    updateBulletSize();
    updateBulletRotation();
}

void Bullet::setScaleBySize(float size)
{
    const float scale = size * m_fBulletScaleFactor;
    if (!isScaleFactor(scale))
    {
        // A script may ask every frame: the bullet keeps its size, and the first refusal is named.
        if (!m_bScaleSizeRefusalLogged)
            ZEPH_LOG_ERROR("Bullet::setScaleBySize: size %f gives no positive scale; the bullet keeps its size",
                           static_cast<double>(size));
        m_bScaleSizeRefusalLogged = true;
        return;
    }
    setLocalScale({scale, scale, scale});
}

void Bullet::updateBulletSize()
{
    float value = 0.0f;
    if (!curveValue(ZEPH::BulletCfg::scaleCurve, value) || value == 0.0f)
        return;
    const float scale = value * m_fBulletScaleFactor;
    if (!isScaleFactor(scale))
    {
        // Asked every frame: the bullet keeps its last size, and its config is named once.
        if (!m_bScaleCurveRefusalLogged)
            ZEPH_LOG_ERROR("Bullet::updateBulletSize: the scale curve gives %f, no positive scale; the bullet keeps "
                           "its size",
                           static_cast<double>(value));
        m_bScaleCurveRefusalLogged = true;
        return;
    }
    setLocalScale({scale, scale, scale});
}

void Bullet::updateBulletRotation()
{
    if (!m_bRotateSelf)
        return;
    ZEPH::Vector3 dir = m_velocity;
    if (m_fVelocityAngle != 0.0f && m_bDoFollowTarget)
    {
        const ZEPH::Vector3 p = getLocalPosition();
        dir = {p.z - m_attractTargetPos.z, 0.0f, m_attractTargetPos.x - p.x};
    }
    setLocalQuaternion(ZEPH::Quaternion::fromToRotation(Forward, dir));
}

void Bullet::RenderTick(float dt)
{
    // The list as it stood at the start: a bullet that joins during the walk waits for the next
    // frame; one that leaves (or is destroyed) is skipped. Until a bullet leaves, every entry is
    // still listed and alive; after that each is found again by its runtime id.
    struct Entry
    {
        Bullet* bullet;
        std::int64_t id;
    };
    std::vector<Entry> walk;
    walk.reserve(List::getNodes().size());
    for (Bullet* bullet : List::getNodes())
        walk.push_back({bullet, bullet->getRuntimeID()});
    const std::uint64_t departures = s_nDepartures;
    std::vector<HeldRayTest> held;
    held.reserve(HeldRayTestBatch);
    for (std::size_t i = 0; i < walk.size(); ++i)
    {
        const Entry& entry = walk[i];
        // Only while every entry is known alive: after a departure a later one may be gone.
        if (i + MovePrefetchDistance < walk.size() && s_nDepartures == departures)
        {
            const Bullet* next = walk[i + MovePrefetchDistance].bullet;
            prefetchMove(reinterpret_cast<const char*>(next), reinterpret_cast<const char*>(&next->m_launchRotation + 1));
        }
        Bullet* bullet = entry.bullet;
        if (s_nDepartures != departures)
        {
            bullet = static_cast<Bullet*>(Instance::getByRuntimeId(entry.id));
            if (bullet == nullptr || !bullet->m_listSlot.listed())
                continue;
        }
        if (!bullet->m_bInitialised)
            continue;
        // A move that may run scripts or move bodies sees, and leaves for the ray tests after
        // it, the world in list order: the held ray tests run first, its own at once.
        const bool quiet = bullet->movesQuietly();
        if (!quiet)
            runHeldRayTests(held);
        s_pHeldRayTests = quiet ? &held : nullptr;
        bullet->updateMove(dt);
        bullet->updateBulletSize();
        bullet->updateBulletRotation();
        s_pHeldRayTests = nullptr;
        if (held.size() >= HeldRayTestBatch)
            runHeldRayTests(held);
    }
    runHeldRayTests(held);
}

void Bullet::RayCastNotify() { BulletRayCasts::notify(); }
}
