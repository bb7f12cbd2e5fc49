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
    // What the placed corners are made from, compared bit for bit: a quad that has not moved,
    // turned or grown under an unmoved node keeps last frame's corners and skips its rotation
    // and its two matrix products.
    struct PlacementInputs
    {
        float turnDegrees = 0.0f;
        float scale = 0.0f;
        Quaternion orientation;
        Vector3 position;
        Vector3 corners[4];
        Matrix4 world;
    };
    bool isPlacedFrom(float turnDegrees, const Matrix4& world) const;
    void placeCorners(float turnDegrees, const Matrix4& world);

    // Bottom left, top left, bottom right, top right, in the particle's frame.
    Vector3 m_corners[4];
    PlacementInputs m_placedFrom;
    bool m_bPlaced = false;
    // The corners in world space, and their centre.
    Vector3 m_placed[4];
    Vector3 m_placedCentre;
};
}
