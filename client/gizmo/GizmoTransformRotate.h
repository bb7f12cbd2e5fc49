#pragma once

#include "engine/gizmo/GizmoRenderables.h"
#include "engine/gizmo/GizmoTransformBase.h"

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

namespace ZEPH
{
// The rotation gizmo: three rings about the gizmo's local X, Y and Z axes. Dragging a ring
// reports the angle turned about that axis since the drag began, snapped to a step in degrees;
// while a ring is held, tick marks at every step and a marker at the snapped angle are drawn on
// it. It neither turns nor moves itself.
class GizmoTransformRotate : public GizmoTransformBase
{
public:
    static constexpr std::int32_t MarkerKind = GizmoTransformShape::KindHighlightedOnly;
    static constexpr std::int32_t RingKind = GizmoTransformShape::KindRing;
    static constexpr std::int32_t TickKind = GizmoTransformShape::KindHighlightedOnly2;
    static constexpr std::uint32_t SectionPoints = 13;
    static constexpr std::uint32_t MarkerVertexCount = 9;
    // Tick marks are drawn only for steps of at least this many degrees.
    static constexpr float SmallestTickStep = 5.0f;

    // Null when a drawable cannot be made; rings 64 pixels wide and 5 thick.
    static GizmoTransformRotate* create();
    // Null, with an error line, for a thickness or radius that is not a positive number.
    static GizmoTransformRotate* createWithParameter(float ringThicknessPx, float ringRadiusPx);
    ~GizmoTransformRotate() override;

    bool touchBegin(const Vector2& screen) override;
    void touchMove(const Vector2& screen) override;
    void touchEnded(const Vector2& screen) override;
    void touchCancel(const Vector2& screen) override;
    void updateRenderable(float frameTime, GizmoTransformRenderable& renderable) override;
    void render(float frameTime) override;
    bool updatePickBoxes() override { return true; }
    // Only that ring (1 X, 2 Y, 3 Z; 0 all) is drawn and picked.
    void setShowAxis(std::int32_t axis) override;

    // A step not above 0 is refused with an error line: every drag divides by it.
    bool setDegreeInterval(float degrees);
    float getDegreeInterval() const { return m_stepDegrees; }
    std::int32_t getRingSegments() const { return m_nRingSegments; }
    float getStartAngle() const { return m_startAngle; }
    float getCurrentAngle() const { return m_currentAngle; }
    const Vector3& getGrabDirection() const { return m_grabDirection; }
    // The ring mesh of the frame being drawn, emptied once it is queued.
    const std::vector<Vector3>& getRingPositions() const { return m_ringPositions; }
    const std::vector<Vector3>& getRingNormals() const { return m_ringNormals; }
    // The 16-bit index list of the ring mesh of the current segment count.
    const std::vector<std::uint16_t>& getRingIndices() const { return m_ringIndices; }

    // The segment count for a ring of radius R at the distance from the camera: between 32 and
    // 128 by the ring's apparent size.
    static std::int32_t ringSegmentsFor(float radius, float distance);

private:
    GizmoTransformRotate(float ringThicknessPx, float ringRadiusPx, float pickWidthPx);
    bool setUp();
    bool pick(const Vector2& screen);
    // The ring mesh of this frame in world units, with its index list when the count changed.
    void buildRingMesh();
    void prepareSegments(std::int32_t segments);
    void fillRing(GizmoTransformRenderable& renderable);
    void fillMarker(GizmoTransformRenderable& renderable) const;
    void fillTicks(GizmoTransformRenderable& renderable);
    // Local axis i turned by the gizmo's rotation.
    Vector3 worldAxis(std::size_t i) const { return m_orientation.rotate(m_axes[i].direction); }
    void setRenderablesHighlight(std::int32_t axis);

    Vector3 m_grabDirection = Vector3::INVALID;
    std::int32_t m_nRingSegments = 0;
    float m_startAngle = 0.0f;
    float m_currentAngle = 0.0f;
    std::vector<Vector3> m_ringPositions;
    std::vector<Vector3> m_ringNormals;
    std::vector<Vector3> m_tickPoints;
    float m_stepDegrees = 45.0f;
    float m_ringThicknessPx;
    // Each ring's own frame, turning the local XY plane about local axis i: made once.
    std::array<Matrix4, 3> m_ringTurns;
    // What depends on the segment count alone, made again when it changes: the sweep's cosines
    // and sines and the index list.
    std::vector<std::pair<float, float>> m_sweep;
    std::vector<std::uint16_t> m_ringIndices;
    std::int32_t m_nIndexedSegments = 0;
};
}
