#pragma once

#include "engine/math/Color.h"
#include "logic/instance/InstanceType.h"
#include "logic/nodes/BodilessNode.h"

#include <cstdint>
#include <memory>

namespace QUADRON
{
class InstanceRigidBody;

enum LightType : std::int32_t
{
    SpotLight = 1,
    DirectionalLight = 2,
    PointLight = 3,
    AreaLight = 4,
    GlobalLight = 5
};

enum ShadowsType : std::int32_t
{
    ShadowsNull = 0,
    ShadowsSoft = 1,
    ShadowsHard = 2
};

// A light source placed in a scene: its kind, colour, reach and shadow settings. The logic
// class only stores them; the client class overrides the setters to feed the light manager, and
// each override stores through the setter here first. While the world is edited, a box body lets
// the light be picked by ray tests; the client class adds, moves and removes it.
class Light : public BodilessNode
{
public:
    Light();
    ~Light() override;

    // Declares the class "Light" (after MovableNode), its properties and its script class once.
    static void registerClass();
    QUADRON_INSTANCE_TYPE;

    // A global light lights everything: its box is cleared (not valid).
    ZEPH::Box getWorldAABB(bool includeChildren) override;

    // 0 takes the next id of the counter all lights share; another value becomes the id and
    // raises the counter to it.
    void setID(std::int32_t id);
    std::int32_t getID() const { return m_nID; }
    // Reserves the next id.
    static std::int32_t getLightID();

    virtual void setLightType(std::int32_t type) { m_nLightType = type; }
    virtual void setSkyColor(const ZEPH::Color& color) { m_skyColor = color; }
    virtual void setSkyLineColor(const ZEPH::Color& color) { m_skyLineColor = color; }
    virtual void setLightBrightness(float value) { m_fLightBrightness = value; }
    virtual void setLightColor(const ZEPH::Color& color) { m_lightColor = color; }
    virtual void setLightRange(float value) { m_fLightRange = value; }
    virtual void setLightAngle(float value) { m_fLightAngle = value; }
    virtual void setLightLength(float value) { m_fLightLength = value; }
    virtual void setLightWidth(float value) { m_fLightWidth = value; }
    virtual void setLightActived(bool on) { m_bLightActived = on; }
    virtual void setShadowsType(std::int32_t type) { m_nShadowsType = type; }
    virtual void setShadowsIntensity(float value) { m_fShadowsIntensity = value; }
    virtual void setShadowsOffset(float value) { m_fShadowsOffset = value; }
    virtual void setShadowsPresicion(float value) { m_fShadowsPresicion = value; }
    virtual void setShadowsDistance(float value) { m_fShadowsDistance = value; }

    std::int32_t getLightType() const { return m_nLightType; }
    const ZEPH::Color& getSkyColor() const { return m_skyColor; }
    const ZEPH::Color& getSkyLineColor() const { return m_skyLineColor; }
    float getLightBrightness() const { return m_fLightBrightness; }
    const ZEPH::Color& getLightColor() const { return m_lightColor; }
    float getLightRange() const { return m_fLightRange; }
    float getLightAngle() const { return m_fLightAngle; }
    float getLightLength() const { return m_fLightLength; }
    float getLightWidth() const { return m_fLightWidth; }
    bool getLightActived() const { return m_bLightActived; }
    std::int32_t getShadowsType() const { return m_nShadowsType; }
    float getShadowsIntensity() const { return m_fShadowsIntensity; }
    float getShadowsOffset() const { return m_fShadowsOffset; }
    float getShadowsPresicion() const { return m_fShadowsPresicion; }
    float getShadowsDistance() const { return m_fShadowsDistance; }

    // Into the scene's physics world once (editor only), out of it again (also after editing
    // ended), and following the light's world transform (editor only).
    void addCollider();
    void removeCollider();
    void syncCollider();
    const std::shared_ptr<InstanceRigidBody>& getCollider() const { return m_pCollider; }
    bool isColliderInPhysics() const { return m_bInPhysics; }

private:
    void buildCollider();

    std::int32_t m_nID = 0;
    std::int32_t m_nLightType = 0;
    ZEPH::Color m_skyColor{0.0f, 0.0f, 0.0f, 0.0f};
    ZEPH::Color m_skyLineColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fLightBrightness = 0.0f;
    ZEPH::Color m_lightColor{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fLightRange = 0.0f;
    float m_fLightAngle = 0.0f;
    float m_fLightLength = 0.0f;
    float m_fLightWidth = 0.0f;
    bool m_bLightActived = false;
    std::int32_t m_nShadowsType = 0;
    float m_fShadowsIntensity = 0.0f;
    float m_fShadowsOffset = 0.0f;
    float m_fShadowsPresicion = 0.0f;
    float m_fShadowsDistance = 0.0f;
    std::shared_ptr<InstanceRigidBody> m_pCollider;
    bool m_bInPhysics = false;
};
}
