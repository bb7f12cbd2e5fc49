/*
 * Draws three rings, a needle and twelve ticks, and turns a drag on a ring into a rotation.
 * pickAxis finds the ring and stores the start direction and angle, startDrag records the node's
 * world frame, dragStep applies the signed angle since the start to that frame, and touchEnded
 * clears the drag's marks. The start and drag angles also place the needle, so picking and drawing
 * depend on each other. Geometry is rebuilt for each frame, and each renderable gets the same
 * three ring matrices.
 */
#include "engine/gizmo/GizmoTransformRotate2.h"

#include "engine/gizmo/GizmoMeshParts.h"
#include "engine/gizmo/GizmoTransformBase.h"
#include "engine/gizmo/GizmoTransformRenderable2.h"
#include "engine/math/Math.h"
#include "engine/render/RenderInput.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ZEPH
{
namespace
{
// The normal of every needle and tick vertex.
const Vector3 kRotateFacing{0.0f, 0.0f, 1.0f};

Matrix3 rotate2AxisTurn(const Vector3& axis, float degrees)
{
    Matrix3 turn = Matrix3::IDENTITY;
    turn.fromAxisAngle(axis, degrees);
    return turn;
}
}

GizmoTransformRotate2* GizmoTransformRotate2::create()
{
    GizmoTransformRotate2* gizmo = new (std::nothrow) GizmoTransformRotate2();
    return GizmoMeshParts::keptIfSetUp(gizmo, gizmo != nullptr && gizmo->setUp());
}

GizmoTransformRotate2::GizmoTransformRotate2() : GizmoTransformBase2(0)
{
    setKind(KindRotate);
    for (std::size_t i = 0; i < 3; ++i)
        m_ringFrames[i] = GizmoTransformBase::lookAtMatrix(Vector3::ZERO, m_axes[i].direction, Vector3::UNIT_Y);
}

bool GizmoTransformRotate2::setUp()
{
    // The order matters: startDrag and touchEnded reach the ring's renderable as m_renderables[0].
    for (const std::int32_t kind : {RingKind, NeedleKind, TickKind})
    {
        GizmoTransformRenderable2* renderable = GizmoTransformRenderable2::create(kind);
        if (renderable == nullptr)
            return false;
        addRenderable(renderable);
    }
    return true;
}

std::int32_t GizmoTransformRotate2::ringPointCountFor(float radius, float distance)
{
    // The count grows with the ring's apparent size, from 32 to 128 points: radius 1 at distance
    // 10 gives an f of about 0.09, and 8.6 + 32 is cut to 40.
    float f = 2.0f * std::atan(0.45f * radius / distance);
    // A camera in the centre (0 / 0) sees no ring: the fewest points.
    f = std::isnan(f) ? 0.0f : std::clamp(f, 0.0f, 1.0f);
    return static_cast<std::int32_t>(f * 96.0f + 32.0f);
}

void GizmoTransformRotate2::buildRenderable(float /*deltaSeconds*/, GizmoTransformRenderable2* renderable)
{
    if (renderable == nullptr)
        return;
    Matrix4 world = Matrix4::IDENTITY;
    world.fromQuaternion(m_orientation);
    world.setTranslation(m_position);
    renderable->clearInstanceMatrices();
    for (std::size_t i = 0; i < 3; ++i)
    {
        renderable->addInstanceMatrix(m_ringFrames[i] * world);
        const auto axis = static_cast<std::int32_t>(i);
        renderable->setPartColor(i, axisColour(axis, m_nSelectedAxis == axis + 1));
    }
    setProjectionMatrix(renderable);
    setRenderScale(renderable);
    setViewMatrix(renderable);
    switch (renderable->kind)
    {
    case RingKind:
        buildRing(*renderable);
        break;
    case NeedleKind:
        if (isDragging())
            buildNeedle(*renderable);
        break;
    case TickKind:
        if (m_nSelectedAxis != AxisNone)
            buildTicks(*renderable);
        break;
    default:
        break;
    }
}

void GizmoTransformRotate2::buildRing(GizmoTransformRenderable2& renderable)
{
    // The base's render scale of 1 applies to this gizmo, so the vertices themselves carry the
    // world size.
    const float a = pixelsToWorld(m_position, m_fSizePixels);
    m_nRingPointCount = ringPointCountFor(a, (GizmoMeshParts::cameraPosition() - m_position).length());
    m_ringPoints.clear();
    m_ringVectors.clear();
    for (std::int32_t k = 0; k < m_nRingPointCount; ++k)
    {
        // Theta stops one step short of a full turn, as the line loop joins the last point to the
        // first.
        const float theta = static_cast<float>(k) / static_cast<float>(m_nRingPointCount) * Math::TWO_PI;
        m_ringPoints.emplace_back(a * std::cos(theta), a * std::sin(theta), 0.0f);
        m_ringVectors.emplace_back(std::sin(theta), std::cos(theta), 0.0f);
    }
    float* out = nullptr;
    if (m_ringPoints.empty() || !renderable.lockVertices(static_cast<std::uint32_t>(m_ringPoints.size()), out))
        return;
    renderable.topology = RenderInput::LineLoop;
    for (std::size_t k = 0; k < m_ringPoints.size(); ++k)
        out = GizmoMeshParts::writeVertex(out, m_ringPoints[k], m_ringVectors[k]);
}

void GizmoTransformRotate2::buildNeedle(GizmoTransformRenderable2& renderable) const
{
    const float phi = m_fStartAngle + m_fDragAngle;
    const Vector3 u(std::cos(phi), std::sin(phi), 0.0f);
    const Vector3 p(std::sin(phi), -std::cos(phi), 0.0f);
    const float r = pixelsToWorld(m_position, m_fSizePixels - 15.0f);
    const float w = pixelsToWorld(m_position, 2.0f) * 0.5f;
    const float h = pixelsToWorld(m_position, 12.0f) * 0.5f;
    const float tip = pixelsToWorld(m_position, 15.0f);
    const Vector3 A = p * w, B = u * r, C = p * h;
    float* out = nullptr;
    if (!renderable.lockVertices(9, out))
        return;
    // Two triangles make the shaft and the third the head. With 64 size pixels the shaft ends at
    // 49 and the tip at 64, on the ring.
    for (const Vector3& corner : {A, B - A, B + A, A, -A, B - A, u * (r + tip), B + C, B - C})
        out = GizmoMeshParts::writeVertex(out, corner, kRotateFacing);
}

void GizmoTransformRotate2::buildTicks(GizmoTransformRenderable2& renderable)
{
    const float r1 = pixelsToWorld(m_position, m_fSizePixels);
    // With the default size a tick runs inwards from 64 to 44 pixels; its two ends must stay
    // adjacent in the list, as the line list draws pairs.
    const float r2 = pixelsToWorld(m_position, m_fSizePixels - 20.0f);
    m_tickPoints.clear();
    for (int j = 0; j < 12; ++j)
    {
        const float angle = static_cast<float>(j) * (Math::PI / 6.0f);
        const Vector3 around(std::cos(angle), std::sin(angle), 0.0f);
        m_tickPoints.push_back(around * r1);
        m_tickPoints.push_back(around * r2);
    }
    float* out = nullptr;
    if (!renderable.lockVertices(static_cast<std::uint32_t>(m_tickPoints.size()), out))
        return;
    renderable.topology = RenderInput::LineList;
    for (const Vector3& point : m_tickPoints)
        out = GizmoMeshParts::writeVertex(out, point, kRotateFacing);
}

void GizmoTransformRotate2::render(float deltaSeconds)
{
    renderEach(deltaSeconds);
    m_ringPoints.clear();
    m_ringVectors.clear();
    m_tickPoints.clear();
}

bool GizmoTransformRotate2::updateAttachments()
{
    for (Attachment* attachment : m_attachments)
        attachment->position = m_position;
    return true;
}

void GizmoTransformRotate2::setRenderablesAxis(std::int32_t axis)
{
    for (GizmoTransformRenderable2* renderable : m_renderables)
        renderable->highlightedPart = axis;
}

std::int32_t GizmoTransformRotate2::pickAxis(const Ray& ray)
{
    const float radius = pixelsToWorld(m_position, m_fSizePixels);
    const float tolerance = pixelsToWorld(m_position, m_fPickPixels);
    if (!GizmoTransformBase::rayHitsSphere(ray, Sphere(m_position, radius)))
    {
        setRenderablesAxis(AxisNone);
        return AxisNone;
    }
    const Vector3 toCamera = GizmoMeshParts::unitOrSelf(GizmoMeshParts::cameraPosition() - m_position);
    for (std::size_t i = 0; i < 3; ++i)
    {
        const Vector3 n = turnedAxis(i);
        // c is 1 for a ring seen face on and 0 for one seen from its edge.
        const float c = std::fabs(n.dot(toCamera));
        float t = 0.0f;
        bool hit = false;
        if (c >= EdgeOn)
        {
            // At c = 0.9 the factor below is 1.2, so 5 pick pixels become a band of 6 on either
            // side of the ring.
            const bool ahead = GizmoTransformBase::rayPlaneDistance(ray, {n, n.dot(m_position)}, t);
            // The band widens as the ring is seen more obliquely.
            hit = ahead && std::fabs((ray.getPoint(t) - m_position).length() - radius) <
                               tolerance * (1.0f + 2.0f * (1.0f - c));
        }
        else
        {
            // Near edge on, the ring looks like a line, so a capsule along that line is tested
            // instead of the plane. w lies across both the view direction and the ring's normal.
            const Vector3 w = toCamera.cross(n) * radius;
            hit = GizmoTransformBase::rayHitsCapsule(ray, {m_position + w, m_position - w, tolerance * 0.5f}, t);
        }
        if (!hit)
            continue;
        // The first ring hit in the order X, Y, Z wins, even if a later one is nearer to the
        // camera.
        const std::int32_t axis = m_axes[i].index + 1;
        m_startDirection = GizmoMeshParts::unitOrSelf(ray.getPoint(t) - m_position);
        const Vector3 u1 = turnedAxis((i + 1) % 3), u2 = turnedAxis((i + 2) % 3);
        float angle = std::acos(std::clamp(u1.dot(m_startDirection), -1.0f, 1.0f));
        // acos covers only half a turn. On the Z ring of an unturned gizmo a pick at -Y gives 90
        // degrees, and the negative dot with u2 makes it 270.
        if (u2.dot(m_startDirection) < 0.0f)
            angle = Math::TWO_PI - angle;
        // The X ring is measured from Y and then shifted a quarter turn: a pick at +Z gives 90 +
        // 90 = 180 degrees.
        if (i == 0)
            angle += Math::PI * 0.5f;
        m_fStartAngle = angle;
        m_fDragAngle = 0.0f;
        setRenderablesAxis(axis);
        return axis;
    }
    setRenderablesAxis(AxisNone);
    return AxisNone;
}

bool GizmoTransformRotate2::startDrag(const Ray& /*ray*/)
{
    m_renderables[0]->highlightOnly = 1;
    if (m_pNode != nullptr)
    {
        // Taken once a drag: dragStep turns this frame and not the node's current one, so the
        // steps do not add up.
        m_dragStartTransform.rotation = Matrix3(m_pNode->getWorldOrientation());
        m_dragStartTransform.translation = m_pNode->getWorldPosition();
    }
    else
        m_dragStartTransform = Frame{};
    // The direction comes from pickAxis, and touchEnded invalidates it after an active touch.
    return m_startDirection != Vector3::INVALID;
}

bool GizmoTransformRotate2::dragStep(const Ray& ray, std::string& property, Vector3& value)
{
    const Vector3& a = m_axes[static_cast<std::size_t>(m_nSelectedAxis - 1)].direction;
    const Vector3 n = m_orientation.rotate(a);
    float t = 0.0f;
    GizmoTransformBase::rayPlaneDistance(ray, {n, n.dot(m_position)}, t);
    const Vector3 d = GizmoMeshParts::unitOrSelf(ray.getPoint(t) - m_position);
    float angle = std::acos(std::clamp(d.dot(m_startDirection), -1.0f, 1.0f));
    // The cross product gives the angle its sign: from +X to -Y about Z is -90 degrees. Past half
    // a turn it wraps, so 190 reads as -170.
    if (m_startDirection.cross(d).dot(n) < 0.0f)
        angle = -angle;
    m_fDragAngle = angle;
    const float degrees = angle / Math::PI * 180.0f;
    // With the turn on the left the node goes round the world axis; on the right, as below, round
    // its own axis.
    if (!m_bUseNodeOrientation)
        value = (rotate2AxisTurn(a, degrees) * m_dragStartTransform.rotation).toEulerAngles();
    else
    {
        Matrix3 start = m_dragStartTransform.rotation;
        start.orthonormalise();
        const Matrix3 turned = start * rotate2AxisTurn(a, degrees);
        value = turned.toEulerAngles();
        // The node is turned here so that its local orientation can be read back and reported.
        // Without a callback or a node the value stays in world angles.
        if (hasOnChanged() && m_pNode != nullptr)
        {
            m_pNode->setWorldOrientation(turned.toQuaternionChecked());
            m_pNode->update(true);
            value = m_pNode->getLocalOrientation().toEulerAngles();
        }
    }
    property = "rotation";
    return true;
}

void GizmoTransformRotate2::touchEnded(const Vector2& point)
{
    // Read before the base handles the end of the touch, so the cleanup depends on the state
    // during the touch and not on what the base leaves.
    const bool wasActive = isActive();
    GizmoTransformBase2::touchEnded(point);
    if (!wasActive)
        return;
    m_startDirection = Vector3::INVALID;
    m_renderables[0]->highlightOnly = 0;
    setRenderablesAxis(AxisNone);
    // The drag has turned the node, so the rings take up its new world orientation.
    if (m_bUseNodeOrientation && m_pNode != nullptr)
        m_orientation = m_pNode->getWorldOrientation();
}
}
