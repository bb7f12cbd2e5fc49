#pragma once

#include "engine/math/BulletCfg.h"
#include "engine/math/curve_speed_helper.h"
#include "engine/math/Quaternion.h"
#include "engine/math/paramEveryFrame.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/BodilessNode.h"
#include "logic/nodes/RenderList.h"

#include <array>
#include <memory>
#include <vector>

namespace QUADRON
{
// A projectile whose flight is scripted and drawn: initialised once from a BulletCfg, handed a
// paramEveryFrame by its script, and moved by the frame's render tick by its speed or spiral,
// its easing curves, its tracking and its extra displacement. A high-speed bullet ray-tests
// each move against its scene's physics world; the hits of a frame reach the scripts together
// in the scene event "bullet_raycast" of the root collide object.
class Bullet : public BodilessNode
{
public:
    using List = RenderList<Bullet>;

    Bullet();
    ~Bullet() override;

    static void registerClass();
    QUADRON_INSTANCE_TYPE;
    void notification(std::int32_t code, bool reversed) override;

    static Bullet* Create();
    void initBattleBullet(const ZEPH::BulletCfg& cfg);
    void initCurveHelper(const ZEPH::BulletCfg& cfg);
    void setEveryFrame(const ZEPH::paramEveryFrame& param);
    void updateMove(float dt);
    void moveTo(const ZEPH::Vector3& target);
    ZEPH::Vector3 getVelocityMoveDis(float dt) const;
    void updateBulletSpeedPos(float dt);
    void updateBulletAnglePos(float dt);
    ZEPH::Vector3 getAttractTargetPos() const { return m_attractTargetPos; }
    ZEPH::Vector3 getTrackMoveDis() const { return m_trackMoveDis; }
    ZEPH::Vector3 getVelocity() const { return m_velocity; }
    void setVelocity(const ZEPH::Vector3& velocity) { m_velocity = velocity; }
    ZEPH::Vector3 getInitVelocity() const { return m_initVelocity; }
    void setInitVelocity(const ZEPH::Vector3& velocity) { m_initVelocity = velocity; }
    float getVelocityAngle() const { return m_fVelocityAngle; }
    void setVelocityAngle(float angle) { m_fVelocityAngle = angle; }
    void onLateUpdate(float);
    void setScaleBySize(float size);
    void updateBulletSize();
    void updateBulletRotation();

    // Moves, sizes and turns every initialised bullet of the list, in list order. Each ray test
    // sees the world as the moves before it left it and none after it.
    static void RenderTick(float dt);
    // Raises "bullet_raycast" with the frame's pending ray-test records while the root collide
    // object exists, then discards them.
    static void RayCastNotify();

    bool isInitialised() const { return m_bInitialised; }
    std::int32_t getListIndex() const { return m_listSlot.index; }
    List::Slot& renderSlot() { return m_listSlot; }

private:
    void handleNotification(std::int32_t code);
    // Out of line and cold: every move's notifications pass through handleNotification, and the
    // list's code inlined there made each of them save and restore six registers.
    [[gnu::noinline, gnu::cold]] void joinList();
    [[gnu::noinline, gnu::cold]] void leaveList();
    // The curve of the slot at the bullet's curve clock; 0 when the slot has none.
    bool curveValue(ZEPH::BulletCfg::CurveSlot slot, float& value) const
    {
        const auto& curve = m_curves[slot];
        if (curve == nullptr)
            return false;
        value = curve->getValue(m_fLifeTimeCounter);
        return true;
    }
    // moveTo from the bullet's local position as the caller read it.
    void moveFrom(const ZEPH::Vector3& from, const ZEPH::Vector3& target);
    void rayTest(const ZEPH::Vector3& from, const ZEPH::Vector3& direction, float length, std::int32_t mask);
    // A move that can neither move a child nor hand its changes to the scene reaches no physics
    // world and no script: the ray tests of earlier moves see the world it leaves alone.
    bool movesQuietly() const { return getChildrenCount() == 0 && !forwardsPropertyChanges(); }

    // A ray test the frame's walk holds back until a batch of quiet moves is done.
    struct HeldRayTest
    {
        Bullet* bullet;
        ZEPH::Vector3 from;
        ZEPH::Vector3 direction;
        float length;
        std::int32_t mask;
    };
    static void runHeldRayTests(std::vector<HeldRayTest>& held);

    // What each frame's move reads and writes comes first and together, right after the node's
    // own fields: a frame walks thousands of bullets whose lines its ray tests evict, and every
    // line a move touches is one more fetch.
    std::array<std::unique_ptr<ZEPH::curve_speed_helper>, ZEPH::BulletCfg::CurveSlotCount> m_curves;
    bool m_bInitialised = false;
    bool m_bHighSpeed = false;
    bool m_bRotateSelf = false;
    bool m_bDoFollowTarget = false;
    ZEPH::Vector3 m_velocity;
    ZEPH::Vector3 m_initVelocity;
    float m_fVelocityValue = 0.0f;
    float m_fVelocityAngle = 0.0f;
    ZEPH::Vector3 m_trackMoveDis;
    float m_fVelocityFactor = 1.0f;
    std::int32_t m_nCollisionMask = -1;
    // Where the bullet's last ray-test record was; it counts only while that record names the bullet.
    std::int32_t m_nPendingRecord = -1;
    // The turn from +Z onto the launch direction, made again when that direction changes.
    ZEPH::Vector3 m_launchDirection;
    // Last of the move's fields: the frame's walk prefetches each bullet up to its end.
    ZEPH::Quaternion m_launchRotation = ZEPH::Quaternion::fromToRotation({0.0f, 0.0f, 1.0f}, ZEPH::Vector3::ZERO);

    List::Slot m_listSlot;
    ZEPH::Vector3 m_oriVector;
    float m_fOriY = 0.0f;
    float m_fOriR = 0.0f;
    ZEPH::Vector3 m_calcPos;
    float m_fLifeTime = -1.0f;
    std::int32_t m_nCollisionGroup = -1;
    float m_fBulletScaleFactor = 1.0f;
    ZEPH::Vector3 m_attractTargetPos;
    float m_fLifeTimeCounter = 0.0f;
    ZEPH::Vector3 m_accSum;
    float m_fSpiralScale = -1.0f;
    float m_fSpiralStep = -1.0f;
    float m_fSpiralAngle = -1.0f;
    // Whether this config's scale curve has been logged for a scale it could not give.
    bool m_bScaleCurveRefusalLogged = false;
    // Whether a size from setScaleBySize has been logged for giving no scale.
    bool m_bScaleSizeRefusalLogged = false;

    // Bullets that left the list, counted so that the frame's walk knows when to look again.
    static inline std::uint64_t s_nDepartures = 0;
    // Where a quiet move of the frame's walk leaves its ray test; null outside the walk.
    static inline std::vector<HeldRayTest>* s_pHeldRayTests = nullptr;
};
}
