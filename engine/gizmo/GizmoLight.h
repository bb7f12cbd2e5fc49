#pragma once

#include "engine/gizmo/GizmoTransformBase.h"

#include <array>
#include <cstdint>
#include <vector>

namespace ZEPH
{
class GizmoLight;

// What the light gizmo reads of its light each frame and at each drag step.
struct GizmoLightState
{
    Vector3 position{0.0f, 0.0f, 0.0f};
    Quaternion rotation;
    std::int32_t type = 0;
    float range = 0.0f;
    float angle = 0.0f; // degrees
    float width = 0.0f;
    float length = 0.0f;
};

// What the light gizmo needs of the layer that holds the world's lights and the scene manager's
// list of light gizmos. The engine knows a light only by its instance id.
class GizmoLightLink
{
public:
    virtual ~GizmoLightLink() = default;
    // False, with out unchanged, while no light has that id.
    virtual bool readLight(std::int64_t instanceId, GizmoLightState& out) const = 0;
    // Takes the gizmo out of the scene manager's list; false while there is no world or no scene
    // manager, and the gizmo then stays.
    virtual bool releaseLightGizmo(GizmoLight& gizmo) = 0;
};

// Where the light shapes' vertices (24 bytes: position, normal) and 16-bit indices go: the
// gizmo's drawable, or a plain array.
class GizmoVertexSink
{
public:
    virtual ~GizmoVertexSink() = default;
    // The next n vertices to write; false, with nothing reserved, past the capacity.
    virtual bool lockVertices(std::uint32_t n, float*& out) = 0;
    virtual void setIndices(const std::vector<std::uint16_t>& indices) = 0;
};

// The gizmo that shows the extent of one light (an arrow, rings, a cone or a frustum of thin
// tubes with small handle cubes) and lets the user drag its range, angle, width and length. It
// never changes the light: each drag step goes to the scripts as "light_gizmo_event_move", and
// the next frame reads the light again.
class GizmoLight : public GizmoTransformBase
{
public:
    static constexpr std::int64_t NoLight = -1;

    enum LightKind : std::int32_t
    {
        Spot = 1,
        Directional = 2,
        Point = 3,
        Area = 4,
    };
    enum Handle : std::int32_t
    {
        NoHandle = -1,
        RangeHandle = 1,
        AngleHandle = 2,
        WidthHandle = 3,
        LengthHandle = 4,
    };

    static constexpr Vector3 ShapeColour{1.0f, 0.937f, 0.624f};
    static constexpr std::uint32_t DirectionalVertexCount = 108;
    static constexpr std::uint32_t AreaVertexCount = 1080;
    static constexpr std::uint32_t CubeVertexCount = 36;
    static constexpr std::uint32_t TubeVertexCount = 72;
    static constexpr std::uint32_t RingProfilePoints = 13;

    // The scripts' "create": a gizmo with one drawable of kind 0, reading its light through the
    // link (not owned; null reads none). Null when the drawable cannot be made.
    static GizmoLight* create(GizmoLightLink* link);
    explicit GizmoLight(GizmoLightLink* link = nullptr);
    ~GizmoLight() override;

    // Out of the scene manager's list, then deleted; nothing while there is no scene manager.
    void destroy() override;
    bool touchBegin(const Vector2& screen) override;
    void touchMove(const Vector2& screen) override;
    void touchEnded(const Vector2& screen) override;
    void touchCancel(const Vector2& screen) override;
    void updateRenderable(float frameTime, GizmoTransformRenderable& renderable) override;
    void render(float frameTime) override;
    bool updatePickBoxes() override { return true; }

    // "setSelect": the light followed, by its instance id (NoLight follows none).
    void setLightInstanceId(std::int64_t id) { m_nLightInstanceId = id; }
    std::int64_t getLightInstanceId() const { return m_nLightInstanceId; }
    // Stored for the scripts; nothing of the gizmo reads it.
    void setMoveInterval(float interval) { m_fMoveInterval = interval; }
    float getMoveInterval() const { return m_fMoveInterval; }

    std::int32_t getPickedHandle() const { return m_pickedHandle; }
    const Vector2& getLastTouch() const { return m_lastTouch; }
    std::int32_t getLightType() const { return m_lightType; }
    float getRange() const { return m_fRange; }
    float getAngle() const { return m_fAngle; }
    float getWidth() const { return m_fWidth; }
    float getLength() const { return m_fLength; }
    std::int32_t getRingSegments() const { return m_ringSegments; }
    float getHandleHalfSize() const { return m_fHandleHalfSize; }

    // Takes the light's place, rotation, kind and sizes; false, with nothing changed, while the
    // light is not found.
    bool refreshFromLight();
    // The far rectangle of the area shape at the range: its width and length.
    struct FarRectangle
    {
        float width;
        float length;
    };
    FarRectangle farRectangle() const;
    // The shape of the light's kind from the current values, written into the sink; nothing for
    // a kind without one.
    void buildShape(GizmoVertexSink& sink);

    // The drag-direction rule: the ratio of a touch t to the gizmo's screen centre c, then the
    // step it chooses, a world length from the world moves (dx, dy) or a pixel count from the
    // pixel moves (ex, ey). A ratio that is not a number gives 0.
    static float dragRatio(const Vector2& t, const Vector3& c);
    static float worldStep(float ratio, float threshold, float dx, float dy);
    static float pixelStep(float ratio, float threshold, const Vector2& t, const Vector3& c, float ex, float ey);

private:
    bool readLight(GizmoLightState& out) const;
    bool pick(const Vector2& screen);
    // D(t) and E(t) of the drag-direction rule for the touch.
    float dragWorld(const Vector2& t) const;
    float dragPixels(const Vector2& t) const;
    // Adds the step to the value, clamped to [0, upper]; the clamped value.
    static float stepped(float value, float step, float upper);

    // Builders (into the mesh buffers) and fillers (into the sink).
    float tubeRadius() const;
    std::int32_t ringSegments(float x, std::int32_t least, std::int32_t most) const;
    // The unit circle cos e1 + sin e2 of a tube's sides and their normals cos n1 + sin n2.
    struct TubeCircle;
    // The circle cos e_first + sin e_second of two unit axes (0 X, 1 Y, 2 Z; first < second), its
    // normals 0: made once.
    static const TubeCircle& axisCircle(std::size_t first, std::size_t second);
    // Tube t from a to b: its circle offset r times the unit circle; the filler writes it.
    void buildTube(std::size_t t, const Vector3& a, const Vector3& b, float r, const TubeCircle& circle);
    void buildCube(std::size_t cube, const Vector3& centre);
    // A ring of radius rc and tube radius r: about local Z for the point light, about local Y at
    // y = -drop for the spot light. Its cross-section and turns; the filler writes its vertices.
    void buildRing(float rc, float r, std::int32_t segments, bool aboutY, float drop);
    std::uint32_t ringVertexCount() const { return RingProfilePoints * m_ringCopies; }
    float* writeTubes(float* out, std::size_t tubes) const;
    float* writeCubes(float* out, std::size_t cubes) const;
    float* writeRing(float* out) const;
    // The ring's indices (none without a ring), then `following` more in order after its
    // vertices; kept from frame to frame while the segment count and kind stay.
    void shapeIndices(std::int32_t segments, std::uint32_t following);
    void buildDirectional(GizmoVertexSink& sink);
    void buildPoint(GizmoVertexSink& sink);
    void buildSpot(GizmoVertexSink& sink);
    void buildArea(GizmoVertexSink& sink);

    GizmoLightLink* m_pLink;
    std::int64_t m_nLightInstanceId = NoLight;

    float m_fArrowShaftTop = 0.5f;
    float m_fDragCosThreshold = 0.70710677f;
    float m_fArrowHeadRadius = 0.25f;
    float m_fArrowHeadLength = 0.5f;
    std::array<Vector3, 13> m_arrowHeadVertices{};
    std::array<Vector3, 13> m_arrowHeadNormals{};
    // Each tube of the frame: its ends, radius and circle.
    struct Tube
    {
        Vector3 from;
        Vector3 to;
        float radius;
        const TubeCircle* circle;
    };
    std::array<Tube, 13> m_tubes{};
    // The ring of the frame, written straight into the drawable (one pass over its vertices):
    // the floats of its cross-section's vertices as fixed, cos and sin terms of each copy's turn,
    // and its copies (0: no ring). Emptied after each drawable.
    static constexpr std::size_t RingCopyFloats = 6 * RingProfilePoints;
    std::array<std::array<float, RingCopyFloats>, 3> m_ringTerms{};
    std::uint32_t m_ringCopies = 0;
    float m_fTubeWidthPx = 2.0f;
    std::int32_t m_ringSegments = 0;
    std::array<Vector3, 32> m_cubeCorners{};
    std::array<std::array<std::array<std::int32_t, 4>, 6>, 4> m_cubeFaces{};
    std::array<Vector3, 6> m_faceNormals{};
    std::int32_t m_pickedHandle = NoHandle;
    float m_fHandleHalfSize = 0.05f;
    Vector2 m_lastTouch{0.0f, 0.0f};
    float m_fMoveInterval = 1.0f;
    float m_fWidth = 2.0f;
    float m_fLength = 2.0f;
    float m_fRange = 5.0f;
    float m_fAngle = 45.0f;
    // 0 until the first frame reads the light: no shape and no handle.
    std::int32_t m_lightType = 0;

    // The index list of the shape drawn last, with the ring segments and following count it was
    // made for.
    std::vector<std::uint16_t> m_indices;
    std::int32_t m_indexSegments = -1;
    std::uint32_t m_indexFollowing = 0;
    // cos and sin of the ring copies' turns, kept while the segment count stays.
    std::vector<float> m_ringTurns;
    std::int32_t m_ringTurnSegments = 0;
};
}
