#pragma once

#include "engine/effect/EffectFieldLayer.h"
#include "engine/memory/StlAllocator.h"

#include <list>
#include <vector>

namespace ZEPH
{
struct Matrix4;

// A ribbon left behind by the layer's particle: whenever the particle has moved
// far enough, two points fixed to it are sampled and kept for a set life; the
// ribbon runs through the kept samples, fading and sliding along the texture
// with each sample's remaining life, optionally smoothed into one Bezier curve
// through all of them.
class EffectLayerTrail : public EffectFieldLayer<EffectLayerTrail>
{
public:
    static constexpr std::int32_t kType = 3;
    // Squared move of the particle that makes a new sample (about 0.0707 units).
    static constexpr float kSampleDistanceSquared = 0.005f;
    static constexpr float kMinBezierStep = 0.1f;
    static constexpr float kMaxBezierStep = 100.0f;

    // Properties, file block and copy, in file order; the smoothing pair from
    // 0x10003 on.
    static const EffectField<EffectLayerTrail> kFields[6];

    // One kept sample: the points of both offsets and the life left in ms.
    struct TrailElement
    {
        Vector3 first;
        Vector3 second;
        std::int32_t life = 0;
    };
    using TrailList = std::list<TrailElement, SA<TrailElement>>;

    EffectLayerTrail();
    // What copyAttributesTo gives a new layer, built in one pass.
    explicit EffectLayerTrail(CopyOf from);

    bool setPropertyValue(const String& name, const String& value) override;
    void importData(DataStream& stream, std::uint32_t version) override;
    void unprepare() override;
    void _updateRenderQueue() override;
    std::int32_t update(std::int32_t delta) override;
    void mergeBoundingBox(Box& box) override;

    // Newest first.
    const TrailList& getSamples() const { return m_samples; }
    std::uint32_t getSampleCount() const { return static_cast<std::uint32_t>(m_samples.size()); }
    // What the last frame drew (the smoothed samples when smoothing is on).
    const std::vector<TrailElement>& getDrawnSamples() const { return m_drawn; }
    float getBezierStep() const { return m_fBezierStep; }

    Vector3 m_vPosition1{0.0f, 0.2f, 0.0f};
    Vector3 m_vPosition2{0.0f, -0.2f, 0.0f};
    std::int32_t m_nDurationTime = 500;
    bool m_bFallowParent = false;
    bool m_bUseBezier = false;

private:
    // Kept in [kMinBezierStep, kMaxBezierStep] wherever it is set, so it never
    // sizes the smoothing with a negative or absurd count.
    float m_fBezierStep = 2.0f;

    // The node's world matrix, or the identity outside a placed effect.
    const Matrix4& nodeWorldMatrix() const;
    void addSample(const Matrix4& world);
    // The samples into m_drawn, smoothed or as they are.
    void collectDrawnSamples();
    void smoothSamples();

    TrailList m_samples;
    Vector3 m_vLastSampled{0.0f, 0.0f, 0.0f};
    std::vector<TrailElement> m_drawn;
    // Control points of the smoothing: first points, and second points with the
    // life.
    std::vector<float> m_firstControls;
    std::vector<float> m_restControls;
    std::vector<float> m_scratch;
};
}
