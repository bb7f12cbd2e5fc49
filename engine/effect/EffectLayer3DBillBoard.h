#pragma once

#include "engine/effect/EffectFieldLayer.h"

namespace ZEPH
{
// One quad a frame in the particle's own XY plane, following its orientation: it can lie on the
// ground or stand anywhere, never turned toward the camera. Quads of one material share a
// renderable and are drawn far to near.
class EffectLayer3DBillBoard : public EffectFieldLayer<EffectLayer3DBillBoard>
{
public:
    static constexpr std::int32_t kType = 2;

    // Properties, file block and copy, in file order.
    static const EffectField<EffectLayer3DBillBoard> kFields[4];

    EffectLayer3DBillBoard();
    // What copyAttributesTo gives a new layer, built in one pass.
    explicit EffectLayer3DBillBoard(CopyOf from);

    // The base, then the corners from the current size; only here do size changes take effect.
    bool prepare() override;
    void _updateRenderQueue() override;
    void mergeBoundingBox(Box& box) override;

    float getCameraDistance() const { return m_fSortDistance; }
    const Vector3 (&getCorners() const)[4] { return m_corners; }

    float m_fWidth = 1.0f;
    float m_fHeight = 1.0f;
    float m_fCentreWidth = 0.5f;
    float m_fCentreHeight = 0.5f;

private:
    // What the placed corners were made from, but the corners of the layer itself, which only
    // prepare changes and which drops the placement then. Compact with the placed corners, as
    // every frame reads them for thousands of layers: two cache lines, not four.
    struct PlacementInputs
    {
        float turnDegrees = 0.0f;
        float scale = 0.0f;
        Quaternion orientation;
        Vector3 position;
        std::uint64_t worldVersion = 0;
    };
    bool isPlacedFrom(float turnDegrees, std::uint64_t worldVersion) const;
    void placeCorners(float turnDegrees, const Matrix4& world, std::uint64_t worldVersion);

    PlacementInputs m_placedFrom;
    bool m_bPlaced = false;
    Vector3 m_placed[4];
    Vector3 m_placedCentre;
    Vector3 m_corners[4];
};
}
