#pragma once

#include "engine/effect/EffectFieldLayer.h"

namespace ZEPH
{
// One quad a frame at the layer's particle, facing the camera; in perpendicular mode it stands
// along the particle's direction and turns about it toward the camera. Each quad takes a small
// renderable of its own, ordered by its sort distance.
class EffectLayer2DBillBoard : public EffectFieldLayer<EffectLayer2DBillBoard>
{
public:
    static constexpr std::int32_t kType = 1;

    // Properties, file block and copy, in file order.
    static const EffectField<EffectLayer2DBillBoard> kFields[6];

    EffectLayer2DBillBoard();
    // What copyAttributesTo gives a new layer, built in one pass.
    explicit EffectLayer2DBillBoard(CopyOf from);

    void _updateRenderQueue() override;
    void mergeBoundingBox(Box& box) override;

    // The size and placement fields are what each queueing reads beyond the record: the layer's
    // render data, asked for ahead.
    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    // Fractions of the quad left of and below the particle.
    float m_fCentreWidth = 0.5f;
    float m_fCentreHeight = 0.5f;
    // Pulls the quad toward the camera; only above 0.
    float m_fOffsetViewport = 0.0f;
    bool m_bPerpendicular = false;
};
}
