#pragma once

#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/math/Box.h"

#include <array>
#include <cstdint>
#include <vector>

namespace QUADRON
{
class MovableNode;
}

namespace ZEPH
{
// Where the align gizmo draws: the client's debug-draw service unless a test gives its own.
class GizmoAlignCanvas
{
public:
    virtual ~GizmoAlignCanvas() = default;
    virtual void drawBox(const Box& box, std::uint32_t colour) = 0;
    virtual void drawBoxCorners(const std::array<Vector3, 8>& corners, std::uint32_t colour) = 0;
    // A solid of eight corners: the ring 0..3 over the ring 4..7 as the side batch orders them.
    virtual void drawSolid(const std::array<Vector3, 8>& corners, std::uint32_t colour, bool depthTest) = 0;
    virtual void drawSphere(const Vector3& centre, float radius, std::uint32_t colour, bool depthTest) = 0;
};

// Alignment guides for a selection of two or more objects: the box around the selection and a
// guide (a thin slab for one axis, a thin bar for two, a small sphere for three) through a
// reference point of the selection or of its active object. It takes no touches and has no
// drawables: it draws through the debug-draw service.
class GizmoTransformAlign : public GizmoTransformBase
{
public:
    static constexpr std::uint32_t BoxColour = 0xdbd9b3ff;
    static constexpr std::uint32_t SphereColour = 0xffef9fb2;
    static constexpr std::uint32_t ShapeColour = 0xffef9f59;
    static constexpr float SphereRadius = 0.1f;
    static constexpr float HalfThickness = 0.015f;
    static constexpr float PlaneTolerance = 1e-5f;

    // The reference point: the box's minimum (corner 0), centre or maximum (corner 7).
    enum Style : std::int8_t
    {
        StyleMinimum = 1,
        StyleCentre = 2,
        StyleMaximum = 3,
    };
    enum Coordinates : std::int8_t
    {
        CoordinatesWorld = 1,
        CoordinatesActive = 2,
    };
    enum Object : std::int8_t
    {
        ObjectSelection = 1,
        ObjectActive = 2,
    };

    // Up to two segments: (W0, W2) and (W1, W3), or one (W0, W1) with W2 and W3 invalid, or none.
    struct Guide
    {
        std::int32_t lineCount = 0;
        std::array<Vector3, 4> points{{Vector3::INVALID, Vector3::INVALID, Vector3::INVALID, Vector3::INVALID}};
    };

    // Null when it cannot be allocated.
    static GizmoTransformAlign* create();
    ~GizmoTransformAlign() override;

    bool touchBegin(const Vector2&) override { return false; }
    void touchCancel(const Vector2& screen) override;
    void render(float frameTime) override;
    void updateScale(GizmoTransformRenderable& renderable) override;

    void setShow(bool show) { m_bShow = show; }
    bool isShow() const { return m_bShow; }
    // Each kept as its low 8 bits; a value that names no style, space or kind draws no reference
    // point.
    void setAlignStyle(std::int64_t style) { m_nAlignStyle = toByte(style); }
    void setAlignCoord(std::int64_t coordinates) { m_nAlignCoordinates = toByte(coordinates); }
    std::uint8_t getAlignStyle() const { return m_nAlignStyle; }
    std::uint8_t getAlignCoord() const { return m_nAlignCoordinates; }
    std::uint8_t getAlignObject() const { return m_nAlignObject; }
    // Bit 0 for a non-zero x, bit 1 for y, bit 2 for z.
    void setAlignAxis(const Vector3& axes);
    std::uint8_t getAlignAxes() const { return m_nAlignAxes; }
    void setAlignObject(std::int64_t object) { m_nAlignObject = toByte(object); }
    // The nodes are held by their runtime ids: one that goes is left out from then on. A null
    // entry of the selection stays in it as the id 0, which names no node.
    void setAlignActive(QUADRON::MovableNode* node);
    void setSelect(const std::vector<QUADRON::MovableNode*>& nodes);
    const std::vector<std::int64_t>& getSelectionIds() const { return m_selectionIds; }
    std::int64_t getActiveObjectId() const { return m_nActiveObjectId; }
    // Null for none: then the canvas is the debug-draw service, when there is one.
    void setCanvas(GizmoAlignCanvas* canvas) { m_pCanvas = canvas; }

    // The lengthened guide segments of the align axes over eight box corners numbered as the
    // oriented box numbers them (bit 2 the first axis' maximum, bit 1 the second's, bit 0 the
    // third's).
    static Guide guideSegments(const std::array<Vector3, 8>& corners, std::uint8_t axes);
    // The eight corners of the guide moved through the reference point, half 0.015 thick; with no
    // segments the first corner is the reference point.
    static std::array<Vector3, 8> guideShape(const Guide& guide, const Vector3& reference);
    // An axis-aligned box's corners in that numbering.
    static std::array<Vector3, 8> boxCorners(const Box& box);

private:
    GizmoTransformAlign();
    static std::uint8_t toByte(std::int64_t value) { return static_cast<std::uint8_t>(value & 0xff); }
    std::vector<QUADRON::MovableNode*> liveSelection() const;
    QUADRON::MovableNode* liveActive() const;

    bool m_bShow = false;
    std::uint8_t m_nAlignStyle = 0;
    std::uint8_t m_nAlignCoordinates = 0;
    std::uint8_t m_nAlignAxes = 0;
    std::uint8_t m_nAlignObject = 0;
    std::int64_t m_nActiveObjectId = 0;
    std::vector<std::int64_t> m_selectionIds;
    GizmoAlignCanvas* m_pCanvas = nullptr;
};
}
