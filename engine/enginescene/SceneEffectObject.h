#pragma once

#include "engine/enginescene/GameObject.h"
#include "engine/math/Ray.h"

#include <cstdint>

namespace ZEPH
{
class EffectSystem;

// A particle effect placed by a scene file: the effect of its resource on a node of its own,
// started when the object is prepared. Unpreparing gives the effect and the node back.
class SceneEffectObject : public GameObject
{
public:
    static constexpr float RaySphereRadius = 0.15f;

    explicit SceneEffectObject(Scene* scene);
    ~SceneEffectObject() override;

    bool setProperty(const String& key, const String& value) override;
    bool _prepare_obj() override;
    void _unprepare_obj() override;
    void update(std::int32_t elapsedMilliseconds) override;
    bool render() override;
    void updateWorldBox() override;
    // Against a sphere of radius 0.15 about the object's origin, in its own axes.
    bool rayIntersect(const Ray& ray, float& distance);

    EffectSystem* getEffect() const { return m_pEffect; }
    float getTimeScale() const { return m_fTimeScale; }
    const float* getColor() const { return m_color; }
    const Vector3& getBoundingCentre() const { return m_boundingCentre; }
    float getBoundingRadius() const { return m_fBoundingRadius; }

protected:
    // The effect system manager's new instance; null without a manager.
    virtual EffectSystem* createEffect(const String& name, const String& fileName);
    virtual void destroyEffect(EffectSystem* effect);

private:
    EffectSystem* m_pEffect = nullptr;
    float m_fTimeScale = 1.0f;
    float m_color[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    Vector3 m_boundingCentre{0.0f, 0.0f, 0.0f};
    float m_fBoundingRadius = 0.0f;
};
}
