#pragma once

#include "engine/gizmo/GizmoMeshParts.h"
#include "engine/gizmo/GizmoTransformBase.h"

#include <array>
#include <cstdint>

namespace ZEPH
{
// The translation gizmo: three or six arrows along the gizmo's local axes and, when asked, three
// squares for dragging in the planes between two axes. A drag moves the gizmo in steps of the
// move interval and reports each step to scripts as the offset from where the drag started.
class GizmoTransformMove : public GizmoTransformBase
{
public:
    static constexpr std::uint32_t ArrowVertexCount = 108;
    static constexpr std::uint32_t SquareVertexCount = 6;
    static constexpr std::int32_t ArrowKind = 0;
    static constexpr std::int32_t PlaneKind = 5;

    struct Parameters
    {
        std::int64_t axisCount = 6;
        float shaftRadius = 0.021f;
        float shaftStart = 0.5f;
        float shaftEnd = 1.5f;
        float coneRadius = 0.08f;
        float coneLength = 0.15f;
        bool planeHandles = false;
        bool showFacingAxesOnly = false;
    };

    // Null when the set-up fails; the script's "create" values.
    static GizmoTransformMove* create();
    // Null when the set-up fails or the axis count is neither 3 nor 6; the sizes on screen stay
    // the base's.
    static GizmoTransformMove* createWithParameter(const Parameters& parameters);
    ~GizmoTransformMove() override;

    bool touchBegin(const Vector2& screen) override;
    void touchMove(const Vector2& screen) override;
    void touchEnded(const Vector2& screen) override;
    void touchCancel(const Vector2& screen) override;
    void updateRenderable(float frameTime, GizmoTransformRenderable& renderable) override;
    void render(float frameTime) override;
    bool updatePickBoxes() override { return true; }
    void updateScale(GizmoTransformRenderable& renderable) override;

    // A step not above 0 is refused with an error line: every drag divides by it.
    bool setMoveInterval(float interval);
    float getMoveInterval() const { return m_moveInterval; }
    std::int32_t getSelectedPlane() const { return m_selectedPlane; }
    const Vector3& getWorldAxisDirection(std::size_t axis) const { return m_worldAxes[axis]; }
    bool axisFacesAway(std::size_t axis) const { return m_axisFacesAway[axis]; }

    // The arrow along local +Z (position, normal; 24 bytes a vertex), in units of the handle size.
    void writeArrowMesh(float* out) const;

private:
    struct PlaneHit
    {
        bool hit = false;
        Vector3 point{0.0f, 0.0f, 0.0f};
        Vector3 normal{0.0f, 0.0f, 0.0f};
    };

    static GizmoTransformMove* make(const Parameters& parameters, bool screenSizes);
    GizmoTransformMove(const Parameters& parameters, bool screenSizes);
    bool setUp();
    void buildMesh();
    bool pick(const Vector2& screen);
    void dragAxis(const Vector2& screen);
    bool dragPlane(const Vector2& screen, Vector3& offset);
    // Where the ray meets the plane through point with that normal; the record keeps its
    // previous point on a miss.
    static void intersect(const Ray& ray, const Vector3& normal, const Vector3& point, PlaneHit& hit);
    // Axis i, negated when it faces away from the camera.
    Vector3 facingAxis(std::size_t i) const { return m_axisFacesAway[i] ? -m_worldAxes[i] : m_worldAxes[i]; }
    // The multiple of the interval nearest to value, halves away from zero.
    float snapped(float value) const;
    void writeSquare(const GizmoTransformRenderable& renderable, float* out) const;
    // What every drawable of a frame shares: the world axes (unless a handle is held), the frame
    // matrix and the scale.
    void prepareFrame();

    std::array<Vector3, 13> m_conePositions{};
    std::array<Vector3, 13> m_coneNormals{};
    GizmoMeshParts::ShaftPoints m_shaftPositions{};
    GizmoMeshParts::ShaftPoints m_shaftNormals{};
    GizmoMeshParts::ShaftQuads m_shaftQuads{};
    PickPlane m_dragPlane;
    Ray m_dragRay;
    PlaneHit m_startHit;
    PlaneHit m_currentHit;
    Vector3 m_startPoint = Vector3::INVALID;
    Vector3 m_startPosition{0.0f, 0.0f, 0.0f};
    Vector3 m_screenAxisDirection{0.0f, 0.0f, 0.0f};
    std::array<Vector3, 3> m_worldAxes{{{1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 1.0f}}};
    std::array<bool, 3> m_axisFacesAway{};
    bool m_bPlaneHandles;
    std::int32_t m_selectedPlane = 0;
    float m_moveInterval = 0.2f;
    float m_shaftRadius;
    float m_shaftStart;
    float m_shaftEnd;
    float m_planeInner = 0.1f;
    float m_planeOuter = 0.5f;
    float m_coneRadius;
    float m_coneLength;
    // The arrow's vertices, made once from the mesh above and copied into each frame's drawable.
    std::array<float, ArrowVertexCount * 6> m_arrowVertices{};
    Matrix4 m_frame;
    float m_frameScale = 0.0f;
    bool m_bFramePrepared = false;
};
}
