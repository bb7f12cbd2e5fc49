#pragma once

#include "engine/effect/EffectFieldLayer.h"

namespace ZEPH
{
// One quad playing a sprite sheet: the material's rectangle cut into useg columns and vseg rows
// of frames, shown left to right, then top to bottom, one every speed milliseconds, looping. The
// quad follows the particle's orientation, or faces the camera.
class EffectLayerSpriteAnimation : public EffectFieldLayer<EffectLayerSpriteAnimation>
{
public:
    static constexpr std::int32_t kType = 17;

    // Properties, file block and copy, in file order.
    static const EffectField<EffectLayerSpriteAnimation> kFields[6];

    EffectLayerSpriteAnimation();
    // What copyAttributesTo gives a new layer, built in one pass.
    explicit EffectLayerSpriteAnimation(CopyOf from);

    void _updateRenderQueue() override;
    // The base step, then the frame clock by the same delta.
    std::int32_t update(std::int32_t delta) override;
    void mergeBoundingBox(Box& box) override;
    // Each play starts the sheet at its first frame, without the base's extra step.
    void onActivate() override
    {
        m_nFrameTime = 0;
        m_nActivationDepth = m_nUpdateDepth;
    }

    // The frame shown now; a speed of 0 or less holds the first frame.
    std::int32_t getFrame() const;
    std::int32_t getFrameTime() const { return m_nFrameTime; }

    std::int32_t m_nUSeg = 4;
    std::int32_t m_nVSeg = 4;
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    // Milliseconds a frame.
    std::int32_t m_nSpeed = 50;
    bool m_bTowardCamera = false;

private:
    std::int32_t m_nFrameTime = 0;
    std::int32_t m_nUpdateDepth = 0;
    // The nesting of the update that last started a play; 0 when none did in this step.
    std::int32_t m_nActivationDepth = 0;
};
}
