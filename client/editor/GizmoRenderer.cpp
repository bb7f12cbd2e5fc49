/*
 * Moves a position along one world axis at a time by dragging an arrow, and tells the scripts at
 * the begin, at each step and at the end. touchBegin settles what is held and stores the start
 * position and touch point; touchMove works out each step from those starts, so rounding does not
 * add up over a drag.
 */
#include "client/editor/GizmoRenderer.h"

#include "client/editor/EditChunkLibrary.h"
#include "engine/gizmo/ArrowMesh.h"
#include "engine/math/Box.h"

#include <algorithm>
#include <cmath>

namespace QUADRON
{
namespace
{
using ZEPH::Vector3;

constexpr float kPickWidthPixels = 4.0f;
// The pick boxes start just past the origin, so the point where the arrows meet picks none.
constexpr float kPastOrigin = 1e-7f;

const Vector3 kAxes[3] = {Vector3::UNIT_X, Vector3::UNIT_Y, Vector3::UNIT_Z};
}

bool GizmoRenderer::prepare()
{
    // Reads the size fields once, so a change to them shows in the mesh only after another
    // prepare.
    ZEPH::ArrowMesh::build({m_fShaftRadius, 0.0f, m_fShaftLength, m_fHeadRadius, m_fHeadLength}, m_shaftVertices,
                           m_shaftNormals, m_shaftQuads, m_headVertices, m_headNormals, &m_headQuads);
    return true;
}

ZEPH::RayHit GizmoRenderer::pickBox() const
{
    ZEPH::RayHit hit;
    ZEPH::Ray ray;
    if (!m_bVisible || !EditorWidgetRays::mouseRay(m_settings, false, ray))
        return hit;
    float distance = 0.0f;
    ray.intersectBox(ZEPH::Box(m_position + m_boxMin, m_position + m_boxMax), distance, hit);
    return hit;
}

bool GizmoRenderer::pickAxis(std::int32_t axis) const
{
    ZEPH::Ray ray;
    if (!m_bVisible || axis < 0 || axis > 2 || !EditorWidgetRays::mouseRay(m_settings, true, ray))
        return false;
    const float a = std::max(0.0f, EditorWidgetRays::pixelsToWorld(m_position, kPickWidthPixels));
    // The reach grows with the pick width but is at least 1.1: a width of 0.02 gives 0.38, so 1.1
    // is used, while 0.1 gives 1.9.
    const float length = std::max(19.0f * a, 1.1f);
    Vector3 minimum = m_position - Vector3(a, a, a);
    Vector3 maximum = m_position + Vector3(a, a, a);
    minimum[axis] = m_position[axis] + kPastOrigin;
    maximum[axis] = m_position[axis] + length;
    return ray.intersectsBox(ZEPH::Box(minimum, maximum));
}

bool GizmoRenderer::touchBegin(float x, float y)
{
    if (m_pickedAxis != -1)
        return false;
    m_bDragging = true;
    // Stops at the first arrow hit, so where pick boxes overlap X wins over Y and Y over Z.
    for (std::int32_t axis = 0; axis < 3 && m_pickedAxis == -1; ++axis)
        if (pickAxis(axis))
            m_pickedAxis = axis;
    m_boxHit = pickBox();
    EditorWidgetRays::callScriptEvent("gizmo_event_begin");
    m_startPosition = m_position;
    m_touchStart = {x, y};
    return true;
}

bool GizmoRenderer::touchMove(float x, float y)
{
    if (m_pickedAxis < 0 && !m_boxHit.hit)
        return false;
    Vector3 offset = Vector3::ZERO;
    // A box drag moves nothing: it only reports that the selection is held.
    if (m_pickedAxis >= 0)
    {
        const Vector3& direction = kAxes[m_pickedAxis];
        float drag = 0.0f;
        // A ray that misses the plane has no point to measure from: the step is skipped rather
        // than measured from the end of the world.
        if (!EditorWidgetRays::dragAlong({x, y}, m_touchStart, m_position, direction,
                                         m_pickedAxis == 1 ? Vector3::UNIT_Z : Vector3::UNIT_Y,
                                         m_pickedAxis == 1 ? &Vector3::UNIT_X : nullptr, drag))
            return false;
        // Rounds up to whole units: a drag of 0.2 gives 1, -0.2 gives 0 and -1.3 gives -1.
        const float w = std::min(std::ceil(drag), EditorWidgetRays::MaxStep);
        offset = direction * w;
    }
    m_position = m_startPosition + offset;
    // Written as a negated comparison so that a NaN height also lands just above the minimum.
    if (!(m_position.y >= EditorWidgetRays::MinHeight))
        m_position.y = EditorWidgetRays::MinHeight + 0.5f;
    else if (m_position.y > EditorWidgetRays::MaxHeight)
        m_position.y = EditorWidgetRays::MaxHeight - 0.5f;
    EditorWidgetRays::callScriptEvent("gizmo_event_move", m_startPosition, offset);
    return true;
}

bool GizmoRenderer::touchEnd(float, float)
{
    m_bDragging = false;
    // Releases the arrow; until this runs, touchBegin refuses a new drag.
    m_pickedAxis = -1;
    // Reports the distance after the height limit, whereas the move event carries the offset
    // before it.
    EditorWidgetRays::callScriptEvent("gizmo_event_end", m_startPosition, m_position - m_startPosition);
    return true;
}

GizmoRenderer& GizmoRenderer::instance()
{
    static GizmoRenderer s_renderer(&EditChunkLibrary::gameSettings);
    return s_renderer;
}
}
