#pragma once

#include "engine/math/Matrix4.h"
#include "engine/memory/String.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Camera;
}

namespace QUADRON
{
// The drawable form of what is not an actor (a part, a block held as an item, a picture, a mesh
// file), handed out by the model manager by index. Every model is made together with the
// control block of its exact type, which destroys it: the interface needs no virtual destructor.
class ObjectModel
{
public:
    static constexpr float DefaultScreenSpaceCullRatioSQ = 300.0f;
    static constexpr float DefaultScreenSpaceCullStartDis = 30.0f;
    static constexpr float DefaultViewDistance = 512.0f;

    virtual bool render(std::uint32_t argb, const ZEPH::Matrix4& world, ZEPH::Camera* camera, bool flagA, bool flagB,
                        bool flagC) = 0;
    // Draws with the default grey look; false for kinds that cannot.
    virtual bool renderDefault(const ZEPH::Matrix4& /*world*/) { return false; }
    virtual bool addToRenderQueue(std::uint32_t argb, bool flagC, bool flagA, bool reuse) = 0;
    virtual bool applyBakedLightmap(std::uint64_t /*ownerId*/) { return false; }
    virtual void setBakedLightOverride(bool /*on*/) {}
    virtual void refreshLightBake(std::uint64_t /*ownerId*/) {}
    virtual void setSkipUpdate(bool skip) { m_skipUpdate = skip; }
    virtual void setDirty(bool dirty) { m_dirty = dirty; }
    virtual void setBrightnessScale(float scale) { changeAndMarkDirty(m_brightnessScale, scale); }
    virtual void setScreenSpaceCullRatioSQ(float value) { changeAndMarkDirty(m_screenSpaceCullRatioSQ, value); }
    virtual void setScreenSpaceCullStartDis(float value) { changeAndMarkDirty(m_screenSpaceCullStartDis, value); }
    virtual void setViewDistance(float value) { changeAndMarkDirty(m_viewDistance, value); }
    // Block 0, picture 1, mesh 2, part 4.
    virtual std::int32_t getRenderType() const = 0;
    virtual ZEPH::String getModelName() const { return {}; }
    virtual ZEPH::String getTextureName() const { return m_textureName; }
    // A model of the same content for one owner; empty where every holder shares the model.
    virtual std::shared_ptr<ObjectModel> clone(std::uint64_t /*ownerId*/) { return {}; }

    bool isSkipUpdate() const { return m_skipUpdate; }
    bool isDirty() const { return m_dirty; }
    float getBrightnessScale() const { return m_brightnessScale; }
    float getScreenSpaceCullRatioSQ() const { return m_screenSpaceCullRatioSQ; }
    float getScreenSpaceCullStartDis() const { return m_screenSpaceCullStartDis; }
    float getViewDistance() const { return m_viewDistance; }

protected:
    ObjectModel() = default;
    ~ObjectModel() = default;
    ObjectModel(const ObjectModel&) = default;
    ObjectModel& operator=(const ObjectModel&) = default;

    // Stores the value and marks the model dirty only when it changes.
    template <typename T>
    void changeAndMarkDirty(T& field, const T& value)
    {
        if (field == value)
            return;
        field = value;
        m_dirty = true;
    }

    ZEPH::String m_textureName;
    bool m_skipUpdate = false;
    bool m_dirty = true;
    // 0 leaves the entity's own.
    float m_brightnessScale = 0.0f;
    // Kept for the model's owner; no model reads them.
    float m_screenSpaceCullRatioSQ = DefaultScreenSpaceCullRatioSQ;
    float m_screenSpaceCullStartDis = DefaultScreenSpaceCullStartDis;
    float m_viewDistance = DefaultViewDistance;
};
}
