#pragma once

#include "engine/gizmo/GizmoMeshParts.h"
#include "engine/gizmo/GizmoTransformBase.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
// The scaling gizmo: three or six handles along the gizmo's local axes, each a thin shaft ending
// in a small cube. Dragging a handle slides the centre by half the drag along that axis, so that
// it stays in the middle of an object whose one face follows the finger, and reports that half
// offset snapped to the scale interval, with whether the handle moved outward since the previous
// event.
class GizmoTransformScale : public GizmoTransformBase
{
public:
    static constexpr std::uint32_t HandleVertexCount = 108;
    static constexpr std::int32_t HandleKind = 0;

    struct Parameters
    {
        std::int64_t axisCount = 6;
        float shaftRadius = 0.021f;
        float shaftStart = 0.5f;
        float shaftEnd = 1.5f;
        float cubeHalfSize = 0.05f;
        bool showFacingAxesOnly = false;
    };

    // Null when the set-up fails; the script's "create" values.
    static GizmoTransformScale* create();
    // Null when the set-up fails or the axis count is neither 3 nor 6; the sizes on screen stay
    // the base's.
    static GizmoTransformScale* createWithParameter(const Parameters& parameters);
    ~GizmoTransformScale() override;

    bool touchBegin(const Vector2& screen) override;
    void touchMove(const Vector2& screen) override;
    void touchEnded(const Vector2& screen) override;
    void touchCancel(const Vector2& screen) override;
    void updateRenderable(float frameTime, GizmoTransformRenderable& renderable) override;
    void render(float frameTime) override;
    bool updatePickBoxes() override { return true; }
    void updateScale(GizmoTransformRenderable& renderable) override;

    // A step not above 0 is refused with an error line: every drag divides by it.
    bool setScaleInterval(float interval);
    float getScaleInterval() const { return m_scaleInterval; }
    // The picked point on the held axis, relative to the centre; invalid when no handle is held.
    const Vector3& getStartHit() const { return m_startHit; }

    // The handle along local +Z (position, normal; 24 bytes a vertex), in units of the handle size.
    void writeHandleMesh(float* out) const;

private:
    static GizmoTransformScale* make(const Parameters& parameters, bool screenSizes);
    GizmoTransformScale(const Parameters& parameters, bool screenSizes);
    bool setUp();
    void buildMesh();
    // The held axis and the picked point on it, relative to the centre.
    bool pick(const Vector2& screen, Vector3& picked);
    Vector3 worldAxis(std::size_t i) const { return m_orientation.rotate(m_axes[i].direction); }

    GizmoMeshParts::ShaftPoints m_shaftPositions{};
    GizmoMeshParts::ShaftPoints m_shaftNormals{};
    GizmoMeshParts::HandleCube m_cube;
    GizmoMeshParts::ShaftQuads m_shaftQuads{};
    Vector3 m_startHit = Vector3::INVALID;
    Vector3 m_previousHit{0.0f, 0.0f, 0.0f};
    Vector3 m_startPosition{0.0f, 0.0f, 0.0f};
    float m_shaftRadius;
    float m_shaftStart;
    float m_shaftEnd;
    float m_cubeHalfSize;
    float m_scaleInterval = 1.0f;
    // The handle's vertices, made once from the tables above and copied into each frame's drawable.
    std::array<float, HandleVertexCount * 6> m_handleVertices{};
};
}
