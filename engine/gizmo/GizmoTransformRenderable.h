#pragma once

#include "engine/gizmo/GizmoTransformVertices.h"

#include <vector>

namespace ZEPH
{
// A scene transform gizmo's drawable part: one handle shape over 16-bit indices, drawn once a
// part (instance matrix) in the part's colour while its visibility bit is set. The gizmos make
// kind 0 (move set, scale, light), 5 (one move axis) and 4 (rotate).
class GizmoTransformRenderable : public GizmoTransformVertices
{
public:
    static constexpr std::size_t PartBits = 6;

    // Null when it cannot be allocated. Scale 0 until the gizmo sets it, six visible parts.
    static GizmoTransformRenderable* create(std::int32_t kind);
    ~GizmoTransformRenderable() override;

    // The index buffer from the array; a previous one is released.
    void setIndices(const std::vector<std::uint16_t>& indices);

    // A bit at or past the bit count is ignored, and reads as hidden.
    void setPartVisible(std::size_t bit, bool on);
    bool isPartVisible(std::size_t bit) const { return bit < partVisibility.size() && partVisibility[bit]; }

    GPUBuffer* indexBuffer = nullptr;
    std::vector<bool> partVisibility = std::vector<bool>(PartBits, true);

private:
    explicit GizmoTransformRenderable(std::int32_t kind);
    void releaseOtherBuffers() override;
};
}
