#pragma once

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace rapidxml
{
template <class Ch>
class xml_node;
}

namespace ZEPH
{
// The keys every placed object shares, stored as read: what a scene file says of an object
// before anything of it is built. A merged model entity keeps one object's data in this form.
class GameObjectData : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    GameObjectData() = default;
    virtual ~GameObjectData() = default;
    GameObjectData(const GameObjectData&) = default;
    GameObjectData& operator=(const GameObjectData&) = default;

    // True when the key is one of the common keys and was applied.
    virtual bool setProperty(const String& key, const String& value);
    // Stores the position raised by the height offset.
    virtual void setPosition(const Vector3& position);
    virtual void setOrientation(const Quaternion& orientation) { m_orientation = orientation; }
    virtual void setScale(const Vector3& scale) { m_scale = scale; }
    virtual void setDiscardAlpha(float value) { m_fDiscardAlpha = value; }
    virtual void setPvsType(std::int32_t type) { m_nPvsType = type; }
    virtual void setPvsId(std::int32_t id) { m_nPvsId = id; }
    virtual void setBlendAlpha(float value) { m_fBlendAlpha = value; }
    virtual void setViewDistance(float value) { m_fViewDistance = value; }
    virtual bool isPrepared() const { return false; }
    virtual void prepare() {}
    // Each child element's first attribute is a key, its second the value, whatever they are
    // called; a child with fewer attributes is skipped.
    virtual bool importFromXml(rapidxml::xml_node<char>* node);
    virtual void setResource(const String& name) { m_strResource = name; }

    const String& getResource() const { return m_strResource; }
    const Vector3& getPosition() const { return m_position; }
    const Quaternion& getOrientation() const { return m_orientation; }
    const Vector3& getScale() const { return m_scale; }
    void setHeightOffset(float offset) { m_fHeightOffset = offset; }
    float getHeightOffset() const { return m_fHeightOffset; }
    float getPitch() const { return m_fPitch; }
    float getYaw() const { return m_fYaw; }
    float getRoll() const { return m_fRoll; }
    std::int32_t getLoadType() const { return m_nLoadType; }
    float getDiscardAlpha() const { return m_fDiscardAlpha; }
    std::int32_t getPvsType() const { return m_nPvsType; }
    std::int32_t getPvsId() const { return m_nPvsId; }
    float getBlendAlpha() const { return m_fBlendAlpha; }
    float getViewDistance() const { return m_fViewDistance; }

protected:
    // The keys of the child elements (only those of this name when one is given).
    bool importChildren(rapidxml::xml_node<char>* node, const char* onlyName);
    // The orientation that pitch, yaw and roll give, applied only to a prepared object.
    void applyEulerAngles();

    String m_strResource;
    Vector3 m_position{0.0f, 0.0f, 0.0f};
    Quaternion m_orientation{1.0f, 0.0f, 0.0f, 0.0f};
    Vector3 m_scale{1.0f, 1.0f, 1.0f};
    float m_fHeightOffset = 0.0f;
    float m_fPitch = 0.0f;
    float m_fYaw = 0.0f;
    float m_fRoll = 0.0f;
    std::int32_t m_nLoadType = 0;
    float m_fDiscardAlpha = 0.0f;
    std::int32_t m_nPvsType = -1;
    std::int32_t m_nPvsId = -1;
    float m_fBlendAlpha = 0.0f;
    float m_fViewDistance = 0.0f;
};
}
