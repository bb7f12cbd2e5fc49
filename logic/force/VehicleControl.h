#pragma once

#include "engine/math/Vector3.h"
#include "logic/instance/Instance.h"
#include "logic/instance/InstanceType.h"

#include <cstdint>
#include <vector>

class btRigidBody;

namespace QUADRON
{
class BasePart;
class PhysicsWorld;

// Turns its parent part into a ray-cast car: once per logic tick, on the program that simulates
// the part, four wheel rays carry the body on springs, a centre ray levels it in the air, and
// the body's velocities are set from the throttle and steering input. Rates are per second,
// applied per 50 ms tick.
class VehicleControl : public Instance
{
public:
    struct Wheel
    {
        ZEPH::Vector3 relPos{0.0f, 0.0f, 0.0f};
        bool onGround = false;
        ZEPH::Vector3 hitNormal{0.0f, 1.0f, 0.0f};
        ZEPH::Vector3 hitPoint{0.0f, 0.0f, 0.0f};
        float hitDistance = 0.0f;
    };

    // Declares the class "VehicleControl" (after Instance), its properties and script class once.
    static void registerLuaClass();
    QUADRON_INSTANCE_TYPE;

    // Instance's handling first (last when reversed), then the vehicle's.
    void notification(std::int32_t code, bool reversed) override;

    // The tick: idle while another peer simulates the part, else wheels, springs and drive.
    virtual void updateVehicle();
    // Throttle in z, steering in x; none here, the client's class reads the seated player's.
    virtual ZEPH::Vector3 getMoveInput();

    void initWheels();
    void updateMovement(const ZEPH::Vector3& input);
    // Only on a body simulated here; a vector that is not finite or the "no vector" marker
    // changes nothing.
    void setBodyPosition(const ZEPH::Vector3& position);
    // Degrees: yaw about y, pitch about x, roll about z, as Bullet's Euler quaternion.
    void setBodyRotation(const ZEPH::Vector3& degrees);
    ZEPH::Vector3 getBodyUp();

    float getCurSpeed() const { return m_curSpeed; }
    float getCurSteerAngle() const { return m_curSteerAngle; }
    bool getOnGround() const { return m_onGround; }
    const ZEPH::Vector3& getCarNormal() const { return m_carNormal; }
    const std::vector<Wheel>& getWheels() const { return m_wheels; }

    // Properties, in their declared order.
    float getEngineAcc() const { return m_engineAcc; }
    void setEngineAcc(float value) { storeFloat(m_engineAcc, value, "engineAcc"); }
    float getSpeedMax() const { return m_speedMax; }
    void setSpeedMax(float value) { storeFloat(m_speedMax, value, "speedMax"); }
    float getBrakeDec() const { return m_brakeDec; }
    void setBrakeDec(float value) { storeFloat(m_brakeDec, value, "brakeDec"); }
    float getBrakeSpeedMax() const { return m_brakeSpeedMax; }
    void setBrakeSpeedMax(float value) { storeFloat(m_brakeSpeedMax, value, "brakeSpeedMax"); }
    float getSteerMaxAnglePer() const { return m_steerMaxAnglePer; }
    void setSteerMaxAnglePer(float value) { storeFloat(m_steerMaxAnglePer, value, "steerMaxAnglePer"); }
    float getSteerAnglePerAcc() const { return m_steerAnglePerAcc; }
    void setSteerAnglePerAcc(float value) { storeFloat(m_steerAnglePerAcc, value, "steerAnglePerAcc"); }
    float getSteerVaildStart() const { return m_steerVaildStart; }
    // At least 0.0001, which a NaN also becomes.
    void setSteerVaildStart(float value);
    float getSteerVaildEnd() const { return m_steerVaildEnd; }
    // Stored 0.0001 above the value given.
    void setSteerVaildEnd(float value);
    float getEngineVaildStart() const { return m_engineVaildStart; }
    void setEngineVaildStart(float value);
    const ZEPH::Vector3& getWheelRelPos() const { return m_wheelRelPos; }
    void setWheelRelPos(const ZEPH::Vector3& value);
    float getGroundDis() const { return m_groundDis; }
    void setGroundDis(float value) { storeFloat(m_groundDis, value, "groundDis"); }
    float getSuspensionTravel() const { return m_suspensionTravel; }
    void setSuspensionTravel(float value) { storeFloat(m_suspensionTravel, value, "suspensionTravel"); }
    float getDampingRatio() const { return m_dampingRatio; }
    void setDampingRatio(float value);
    float getAllowMaxYNormal() const { return m_allowMaxYNormal; }
    void setAllowMaxYNormal(float value) { storeFloat(m_allowMaxYNormal, value, "allowMaxYNormal"); }
    bool getNeedMulPartSize() const { return m_needMulPartSize; }
    void setNeedMulPartSize(bool value) { storeFlag(m_needMulPartSize, value, "needMulPartSize"); }
    bool getEnableSuspension() const { return m_enableSuspension; }
    void setEnableSuspension(bool value) { storeFlag(m_enableSuspension, value, "enableSuspension"); }
    bool getEnableMove() const { return m_enableMove; }
    // Always stored, never reported.
    void setEnableMove(bool value) { m_enableMove = value; }
    std::int32_t getCollisionFilterGroup() const { return m_collisionFilterGroup; }
    void setCollisionFilterGroup(std::int32_t value);
    std::int32_t getCollisionFilterMask() const { return m_collisionFilterMask; }
    void setCollisionFilterMask(std::int32_t value);

protected:
    // The centre ray: whether the car stands on ground, and levelling while it does not.
    void checkGround();
    // A spring and damper at each wheel that finds something below it.
    void simpleSuspension();

private:
    struct RayHit
    {
        bool hit = false;
        ZEPH::Vector3 normal{0.0f, 1.0f, 0.0f};
        ZEPH::Vector3 point{0.0f, 0.0f, 0.0f};
        float fraction = 0.0f;
    };

    void handleNotification(std::int32_t code);
    // The parent part when this program simulates it and it has a rigid body that moves, else null.
    BasePart* drivenPart(btRigidBody*& body);
    // Down the ray length from origin, past the own part and every block.
    RayHit castRay(BasePart& part, const btRigidBody& body, const ZEPH::Vector3& origin,
                   const ZEPH::Vector3& direction);
    float rayLength() const { return m_groundDis + m_suspensionTravel; }
    void storeFloat(float& field, float value, const char* name);
    void storeFlag(bool& field, bool value, const char* name);
    void report(const char* name);

    float m_engineAcc = 10.0f;
    float m_speedMax = 25.0f;
    float m_brakeDec = -30.0f;
    float m_brakeSpeedMax = -10.0f;
    float m_steerMaxAnglePer = 30.0f;
    float m_steerAnglePerAcc = 10000.0f;
    float m_steerVaildStart = 0.17f;
    float m_steerVaildEnd = 0.985f;
    float m_engineVaildStart = 0.17f;
    ZEPH::Vector3 m_wheelRelPos{0.4f, -0.45f, 0.3f};
    float m_groundDis = 0.2f;
    float m_suspensionTravel = 0.2f;
    float m_dampingRatio = 1.2f;
    float m_allowMaxYNormal = 0.6f;
    bool m_needMulPartSize = true;
    bool m_enableSuspension = true;
    bool m_enableMove = false;
    std::int32_t m_collisionFilterGroup = 1;
    std::int32_t m_collisionFilterMask = -1;
    float m_curSpeed = 0.0f;
    float m_curSteerAngle = 0.0f;
    std::vector<Wheel> m_wheels;
    bool m_onGround = false;
    ZEPH::Vector3 m_carNormal{0.0f, 1.0f, 0.0f};
    bool m_bInited = false;
};
}
