/*
 * Builds one handle mesh at set-up, copies it into the drawable at each update and turns touches
 * into drags along one of three axes. A drag is a sequence: touchBegin picks an axis and stores
 * the hit and the centre, touchMove measures from those two stored values, and touchEnded ends the
 * drag. The selected axis is shared by picking, dragging and drawing, so what pick leaves in it is
 * what updateRenderable passes on for the handles. Scripts follow the drag through begin, move and
 * end events.
 */
#include "client/gizmo/GizmoTransformScale.h"

#include "engine/gizmo/GizmoTransformRenderable.h"
#include "engine/log/Log.h"
#include "logic/scriptlib/misc/Random.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace ZEPH
{
GizmoTransformScale* GizmoTransformScale::create()
{
    // The script's plain "create" draws smaller handles than its parameterised form.
    return make(Parameters{}, true);
}

GizmoTransformScale* GizmoTransformScale::createWithParameter(const Parameters& parameters)
{
    return make(parameters, false);
}

GizmoTransformScale* GizmoTransformScale::make(const Parameters& parameters, bool screenSizes)
{
    if (!GizmoMeshParts::isHandleAxisCount("GizmoTransformScale", parameters.axisCount))
        return nullptr;
    GizmoTransformScale* gizmo = new (std::nothrow) GizmoTransformScale(parameters, screenSizes);
    // The allocation gives null on failure, and the && then keeps setUp from being called on it.
    return GizmoMeshParts::keptIfSetUp(gizmo, gizmo != nullptr && gizmo->setUp());
}

GizmoTransformScale::GizmoTransformScale(const Parameters& parameters, bool screenSizes)
    : GizmoTransformBase(static_cast<std::uint64_t>(parameters.axisCount)), m_shaftRadius(parameters.shaftRadius),
      m_shaftStart(parameters.shaftStart), m_shaftEnd(parameters.shaftEnd), m_cubeHalfSize(parameters.cubeHalfSize)
{
    m_type = KindScale;
    m_bShowFacingAxesOnly = parameters.showFacingAxesOnly;
    if (screenSizes)
    {
        m_sizePx = 64.0f;
        m_pickWidthPx = 5.0f;
    }
}

GizmoTransformScale::~GizmoTransformScale() = default;

bool GizmoTransformScale::setUp()
{
    buildMesh();
    GizmoTransformRenderable* handles = GizmoTransformRenderable::create(HandleKind);
    if (handles == nullptr)
        return false;
    m_renderables.push_back(handles);
    m_id = QUADRON::Random().nextInt();
    return true;
}

void GizmoTransformScale::buildMesh()
{
    GizmoMeshParts::buildShaft(m_shaftRadius, m_shaftStart, m_shaftEnd, m_shaftPositions, m_shaftNormals,
                               m_shaftQuads);
    m_cube = GizmoMeshParts::buildCube(m_cubeHalfSize, m_shaftEnd);
    writeHandleMesh(m_handleVertices.data());
}

void GizmoTransformScale::writeHandleMesh(float* out) const
{
    // writeShaft returns the position just past its own vertices, and the cube goes on from there.
    // The caller's buffer must hold 108 vertices of 6 floats, 648 floats in all.
    out = GizmoMeshParts::writeShaft(out, m_shaftPositions, m_shaftNormals, m_shaftQuads);
    GizmoMeshParts::writeCube(out, m_cube);
}

void GizmoTransformScale::updateRenderable(float, GizmoTransformRenderable& renderable)
{
    float* out = nullptr;
    // A failed lock skips only the vertex copy; the instance matrices below are still made again.
    if (renderable.lockVertices(HandleVertexCount, out))
        std::copy(m_handleVertices.begin(), m_handleVertices.end(), out);
    renderable.clearInstanceMatrices();
    const Vector3 toCamera = GizmoMeshParts::cameraPosition() - m_position;
    bool facesAway[3];
    // The negated comparison counts an axis exactly side-on to the camera, or a NaN product, as
    // facing away.
    for (std::size_t i = 0; i < 3; ++i)
        facesAway[i] = !(toCamera.dot(worldAxis(i)) > 0.0f);
    updateAxisParts(renderable, m_selectedAxis, facesAway, gizmoFrame());
}

void GizmoTransformScale::updateScale(GizmoTransformRenderable& renderable)
{
    renderable.scale = pixelsToWorld(m_position, m_sizePx);
}

void GizmoTransformScale::render(float frameTime)
{
    renderRenderables(frameTime);
    updatePickBoxes();
}

bool GizmoTransformScale::setScaleInterval(float interval)
{
    // Written as a negation so that NaN is refused too; infinity passes the first test and is
    // caught by the second. A refused value leaves the old interval in force.
    if (!(interval > 0.0f) || !std::isfinite(interval))
    {
        ZEPH_LOG_ERROR("GizmoTransformScale: scale interval %f is not above 0", static_cast<double>(interval));
        return false;
    }
    m_scaleInterval = interval;
    return true;
}

bool GizmoTransformScale::pick(const Vector2& screen, Vector3& picked)
{
    if (m_position == Vector3::INVALID)
        return false;
    m_selectedAxis = 0;
    const float e = pixelsToWorld(m_position, m_pickLengthFactor * m_sizePx);
    const float w = pixelsToWorld(m_position, m_pickWidthFactor * m_pickWidthPx);
    // With the default sizes the reach is 1.5 + 0.05 = 1.55 handle units: the shaft's end plus
    // half the cube.
    const float length = (m_shaftEnd + m_cubeHalfSize) * e;
    const Ray ray = cameraRay(screen);
    // One sphere around all the handles rejects most distant touches before the three capsule
    // tests.
    if (!rayHitsSphere(ray, Sphere(m_position, length)))
        return false;
    for (std::size_t i = 0; i < 3; ++i)
    {
        const Vector3 dir = worldAxis(i);
        // The capsule runs to both sides of the centre, so opposite handles share one axis number
        // and lineT is negative on the far side. Axes are tried in index order and the first hit
        // wins, even when another handle is nearer to the camera.
        if (!rayHitsCapsule(ray, {m_position - dir * length, m_position + dir * length, w}))
            continue;
        float rayT = 0.0f, lineT = 0.0f;
        rayLineParams(ray, {m_position, dir}, rayT, lineT);
        picked = dir * lineT;
        m_selectedAxis = static_cast<std::int32_t>(i) + 1;
        return true;
    }
    return false;
}

bool GizmoTransformScale::touchBegin(const Vector2& screen)
{
    if (!m_bVisible)
        return false;
    // Set even when the pick misses: touchEnded then still resets the state, but sends no end
    // event because m_bHit is false.
    m_bTouching = true;
    m_selectedAxis = 0;
    m_startHit = Vector3::INVALID;
    Vector3 picked;
    m_bHit = pick(screen, picked);
    if (!m_bHit)
        return false;
    m_startHit = m_previousHit = picked;
    m_startPosition = m_position;
    setDragFlag(true);
    callScriptEvent("gizmo_event_begin");
    return true;
}

void GizmoTransformScale::touchMove(const Vector2& screen)
{
    if (!m_bHit)
    {
        // Highlights the handle under the finger.
        Vector3 picked;
        pick(screen, picked);
        return;
    }
    if (!m_bTouching || m_selectedAxis == 0 || m_startHit == Vector3::INVALID)
        return;
    const std::int32_t axis = m_selectedAxis;
    const Vector3 dir = worldAxis(static_cast<std::size_t>(axis - 1));
    float rayT = 0.0f, lineT = 0.0f;
    // The line starts at the centre stored by touchBegin. Measured from m_position, which this
    // method moves, each event would shift its own reference.
    rayLineParams(cameraRay(screen), {m_startPosition, dir}, rayT, lineT);
    const Vector3 current = dir * lineT;
    // The centre keeps to the middle of an object whose one face follows the finger.
    const Vector3 half = (current - m_startHit) * 0.5f;
    // A grab at 2 on the axis with the finger now at 5 is a drag of 3, so the centre stands 1.5
    // from where it began.
    m_position = m_startPosition + half;
    // The dot product with the grab point makes outward mean away from the centre on either side:
    // from -2 to -3 after a grab at -2 gives -1 * -2 = 2, so 1. No movement gives 0.
    const std::int32_t growing = (current - m_previousHit).dot(m_startHit) > 0.0f ? 1 : 0;
    m_previousHit = current;
    const Vector3 snapped(GizmoMeshParts::snapToStep(half.x, m_scaleInterval),
                          GizmoMeshParts::snapToStep(half.y, m_scaleInterval),
                          GizmoMeshParts::snapToStep(half.z, m_scaleInterval));
    callScriptEvent("gizmo_event_move", static_cast<double>(axis), snapped, growing);
}

void GizmoTransformScale::touchEnded(const Vector2&)
{
    if (!m_bTouching)
        return;
    // Kept before the reset clears it. The event goes out last, so a script handling it finds the
    // drag already over.
    const bool held = m_bHit;
    m_selectedAxis = 0;
    m_startHit = Vector3::INVALID;
    m_bTouching = m_bHit = false;
    setDragFlag(false);
    if (held)
        callScriptEvent("gizmo_event_end");
}

void GizmoTransformScale::touchCancel(const Vector2&) { ZEPH_LOG_DEBUG("GizmoTransformScale::touchCancel"); }
}
