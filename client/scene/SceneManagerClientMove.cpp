// Moving parts with the mouse onto surfaces, snapped to a grid, and the faces where they rest.
#include "client/scene/EditorAids.h"
#include "client/scene/GridSnap.h"
#include "client/scene/NowRayCallBack.h"
#include "client/scene/SceneClient.h"
#include "client/scene/SceneManagerClient.h"
#include "client/scene/TouchFace.h"
#include "engine/debug/CPUTimer.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Ray.h"
#include "engine/scene/Camera.h"
#include "logic/physics/PhysicsWorld.h"
#include "logic/world/BasePart.h"
#include "logic/world/GameSettings.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace QUADRON
{
using EditorAids::listed;
using EditorAids::setDebugSwitch;

namespace
{
// An upper limit on reach: with no surface hit within this length, offsetOntoSurface returns zero
// and the step moves nothing.
constexpr float MovePhysicsRayLength = 1000.0f;
// Added on each side of the moved box, so that a neighbour resting against it, or a hair away,
// still falls inside the range query.
constexpr float TouchBoxGrowth = 0.02f;
constexpr float TouchContactThreshold = 0.05f;
// Distance from the ray's start to the point where offsetAlongRay begins its sweep, just in front
// of the camera.
constexpr float PickPointOnRay = 0.1f;

bool isValidPoint(const ZEPH::Vector3& v) { return v != ZEPH::Vector3::INVALID; }

// Turns about different axes do not commute, so the order of the three factors is part of the
// meaning of a rotation in degrees and has to stay as it is.
ZEPH::Quaternion quaternionOfDegrees(const ZEPH::Vector3& degrees)
{
    constexpr float toRadians = 0.01745329f;
    const ZEPH::Quaternion qy = ZEPH::Quaternion::fromAxisAngle(ZEPH::Vector3(0, 1, 0), degrees.y * toRadians);
    const ZEPH::Quaternion qx = ZEPH::Quaternion::fromAxisAngle(ZEPH::Vector3(1, 0, 0), degrees.x * toRadians);
    const ZEPH::Quaternion qz = ZEPH::Quaternion::fromAxisAngle(ZEPH::Vector3(0, 0, 1), degrees.z * toRadians);
    return qy * qx * qz;
}
}

ZEPH::Box SceneManagerClient::partsBox(const NodeList& nodes)
{
    // With an empty list, or only null nodes, nothing is merged; startMoveParts and
    // updateTouchFaces therefore test isValid before they use the result.
    ZEPH::Box box;
    for (MovableNode* node : nodes)
        if (node != nullptr)
            box.merge(node->getWorldAABBOfClass(true, "BasePart"));
    return box;
}

bool SceneManagerClient::currentCameraRay(const ZEPH::Vector2& screenPos, ZEPH::Ray& ray) const
{
    ZEPH::Camera* camera = ZEPH::Camera::getActiveCamera();
    if (camera == nullptr)
        return false;
    camera->getCameraRay(ray, screenPos);
    return true;
}

ZEPH::Vector2 SceneManagerClient::smoothedMousePos() const
{
    // Without a link or settings the last known position is returned, so a step then repeats the
    // old point. The result of getMouseMoveDelta is used as a screen position here, not as a
    // difference.
    const GameSettings* settings = m_pEditorLink != nullptr ? m_pEditorLink->getGameSettings() : nullptr;
    if (settings == nullptr)
        return m_lastMousePos;
    // Samples are kept only during a drag; without them the last position is the mouse's.
    return settings->mouseSamples.empty() ? settings->getMousePos() : settings->getMouseMoveDelta();
}

ZEPH::Vector2 SceneManagerClient::currentMousePos() const
{
    // The unaveraged position. endMoveParts and pickScreenPoint both store this one, so the motion
    // test in pickScreenPoint is not disturbed by the averaging.
    const GameSettings* settings = m_pEditorLink != nullptr ? m_pEditorLink->getGameSettings() : nullptr;
    return settings != nullptr ? settings->getMousePos() : m_lastMousePos;
}

void SceneManagerClient::setCurMoveParts(const NodeList& parts)
{
    m_curMovePartIds.clear();
    for (MovableNode* part : parts)
        if (part != nullptr)
            m_curMovePartIds.push_back(part->getRuntimeID());
}

SceneManagerClient::NodeList SceneManagerClient::getCurMoveParts() const
{
    NodeList parts;
    for (std::int64_t id : m_curMovePartIds)
        if (MovableNode* part = MovableNode::fromInstance(Instance::getByRuntimeId(id)))
            parts.push_back(part);
    return parts;
}

bool SceneManagerClient::setMoveInterval(float interval)
{
    // The interval is stored even when it turns snapping off: 0.5 answers true, 0 answers false,
    // and the default of 0.001 still counts as on.
    m_moveInterval = interval;
    m_bSnapEnabled = interval >= 0.001f;
    return m_bSnapEnabled;
}

void SceneManagerClient::startMoveParts(const NodeList& parts)
{
    m_lastMousePos = smoothedMousePos();
    // Cleared before the ray test, so a ray that misses the box leaves no grab point from an
    // earlier move; the steps then work from the box centre.
    m_grabOffset = ZEPH::Vector3::INVALID;
    ZEPH::Ray ray;
    const ZEPH::Box box = partsBox(parts);
    float distance = 0.0f;
    ZEPH::RayHit hit;
    if (box.isValid && currentCameraRay(m_lastMousePos, ray) && ray.intersectBox(box, distance, hit))
    {
        // Where the box was grabbed, relative to its centre: a box centred at (0, 1, 0) and hit at
        // (0.5, 2, 0) gives (0.5, 1, 0). The steps use it to keep that point under the pointer.
        m_grabOffset = ray.getPoint(distance) - box.getCenter();
        setDebugSwitch(DebugDraw::DrawTouchPartFaceEffect, true);
    }
    // The move begins even when the ray missed the parts; only the grab offset and the face
    // drawing depend on the hit.
    m_bMoving = true;
    setCurMoveParts(parts);
}

void SceneManagerClient::endMoveParts()
{
    m_grabOffset = ZEPH::Vector3::INVALID;
    m_touchFaces.clear();
    setDebugSwitch(DebugDraw::DrawTouchPartFaceEffect, false);
    m_bMoving = false;
    // Takes the release position as the last one, so the next pick runs the vertex aids only if
    // the mouse has moved since.
    m_lastMousePos = currentMousePos();
    m_curMovePartIds.clear();
}

void SceneManagerClient::mouseMoveParts(const NodeList& parts, float distance)
{
    if (ZEPH::CPUTimer::IsActive())
        ZEPH::CPUTimer::Begin("(GT-RW)rayMoveParts");
    if (m_curScene != nullptr)
        moveStep(parts, smoothedMousePos(), distance);
    ZEPH::CPUTimer::End();
}

void SceneManagerClient::rayMoveParts(const NodeList& parts, const ZEPH::Vector2& screenPos, float distance)
{
    if (m_curScene != nullptr)
        moveStep(parts, screenPos, distance);
}

// Both callers check m_curScene first, and offsetOntoSurface relies on that: it uses the scene
// without a test of its own.
void SceneManagerClient::moveStep(const NodeList& parts, const ZEPH::Vector2& screenPos, float distance)
{
    if (parts.empty() || m_pEditorLink == nullptr)
        return;
    static const std::vector<ZEPH::String> PickPassesThroughRegions{ZEPH::String("RegionPart")};
    // The moved parts must not be hit by their own pick ray, or they would be placed against
    // themselves. This list holds runtime ids, while the one in offsetOntoSurface holds instance
    // ids.
    m_pickPassIds.clear();
    for (MovableNode* part : parts)
        if (part != nullptr)
            m_pickPassIds.push_back(part->getRuntimeID());
    const EditorWorldLink::ScreenHit pick =
        m_pEditorLink->rayTestOnScreen(screenPos, distance, PickPassesThroughRegions, m_pickPassIds);
    if (!pick.hitAnything)
        return;
    ZEPH::Vector3 offset;
    // Stays null when the ray met something other than a part; snapToGrid then uses the world's
    // grid instead of one centred on a part.
    BasePart* hitPart = pick.hitPart ? BasePart::fromInstance(Instance::getByRuntimeId(pick.partId)) : nullptr;
    m_hitPart = hitPart;
    // The rotation is taken over before any offset is computed, because the boxes measured below
    // must be those of the turned parts.
    if (hitPart != nullptr && m_pEditorLink->getRayTestPartAutoRotate())
        for (MovableNode* part : parts)
            if (part != nullptr)
                part->setRotation(hitPart->getRotation());
    // On a rotated part the selection is swept along the camera ray until it touches. Otherwise it
    // is set on the surface by half its box size, which fits exactly only when the normal runs
    // along a world axis.
    if (hitPart != nullptr && hitPart->getRotation().squaredLength() >= 1e-16f)
        offset = offsetAlongRay(parts, screenPos, pick.hitPos);
    else
        offset = offsetOntoSurface(parts, screenPos);
    // Moves shorter than 0.0001 are dropped, which is also how the zero offset returned on failure
    // ends the step. The touch faces of the previous step stay listed.
    if (offset.squaredLength() < 1e-8f)
        return;
    // The move has to come before the face update, which reads the parts' boxes at their new
    // place.
    Scene::move(parts, offset, true);
    updateTouchFaces(parts);
}

ZEPH::Vector3 SceneManagerClient::offsetAlongRay(const NodeList& parts, const ZEPH::Vector2& screenPos,
                                                 const ZEPH::Vector3& hitPos)
{
    ZEPH::Ray ray;
    if (!currentCameraRay(screenPos, ray))
        return ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    // The offset has two legs: the first carries the grabbed point to just in front of the camera,
    // the second goes from there towards the hit point as far as the parts can travel.
    const ZEPH::Vector3 nearPoint = ray.getPoint(PickPointOnRay);
    const ZEPH::Vector3 centre = partsBox(parts).getCenter();
    const ZEPH::Vector3 grab = isValidPoint(m_grabOffset) ? centre + m_grabOffset : centre;
    const ZEPH::Vector3 toRay = nearPoint - grab;
    const ZEPH::Vector3 alongRay = hitPos - nearPoint;
    float fraction = 1.0f;
    for (MovableNode* part : parts)
    {
        if (part == nullptr)
            continue;
        // Each part is swept over the second leg, starting from where the first leg puts it. The
        // smallest ratio applies to all of them, so the group stops as one and keeps its
        // arrangement. With a leg of (0, 0, 10) and ratios 0.8 and 0.6, all go (0, 0, 6).
        const SweepResult sweep = part->sweep(alongRay, toRay);
        if (sweep.collided)
            fraction = std::min(fraction, sweep.moveRatio);
    }
    return toRay + alongRay * fraction;
}

ZEPH::Vector3 SceneManagerClient::offsetOntoSurface(const NodeList& parts, const ZEPH::Vector2& screenPos)
{
    ZEPH::Vector3 offset(0.0f, 0.0f, 0.0f);
    ZEPH::Ray ray;
    PhysicsWorld* physics = m_curScene->getPhysicsWorld();
    if (physics == nullptr || !currentCameraRay(screenPos, ray))
        return offset;
    m_surfacePassIds.clear();
    for (MovableNode* part : parts)
        if (part != nullptr)
            m_surfacePassIds.push_back(part->getInstanceID());
    // An id of 0 means there is no main player; otherwise the player's own body must not serve as
    // the surface.
    if (const std::int64_t player = m_pEditorLink->getMainPlayerInstanceId(); player != 0)
        m_surfacePassIds.push_back(player);
    std::sort(m_surfacePassIds.begin(), m_surfacePassIds.end());
    NowRayCallBack callback;
    callback.ignoredInstanceIds = m_surfacePassIds;
    physics->rayTest(ray, MovePhysicsRayLength, callback);
    if (!callback.hit)
        return offset;
    const ZEPH::Box box = partsBox(parts);
    const ZEPH::Vector3 centre = box.getCenter();
    const ZEPH::Vector3 size = box.getSize();
    const ZEPH::Vector3 h = callback.result.position;
    const ZEPH::Vector3 n = callback.result.normal;
    ZEPH::Vector3 keep(0.0f, 0.0f, 0.0f);
    if (isValidPoint(m_grabOffset))
    {
        const ZEPH::Vector3& g = m_grabOffset;
        // Cancels the grab offset along the normal and subtracts it on the other axes. With n =
        // (0, 1, 0) and g = (0.5, 1, 0.2), keep is (-0.5, 0, -0.2).
        keep = ZEPH::Vector3(g.x * std::fabs(n.x) - g.x, g.y * std::fabs(n.y) - g.y, g.z * std::fabs(n.z) - g.z);
    }
    // Puts the box on the surface with the grabbed point still under the pointer. For h = (3, 0,
    // 4), a size of (2, 2, 2) and the keep above, the new centre is (2.5, 1, 3.8); subtracting the
    // old centre turns that into a move.
    offset = h + keep + (size * n) * 0.5f - centre;
    if (m_bSnapEnabled && m_bMoving)
        snapToGrid(h, offset, m_moveInterval, n);
    return offset;
}

void SceneManagerClient::snapToGrid(const ZEPH::Vector3& h, ZEPH::Vector3& offset, float g, const ZEPH::Vector3& n)
{
    // Measures the parts registered by setCurMoveParts, not the list given to the step, so the two
    // have to agree for the snap to fit.
    const ZEPH::Box moved = partsBox(getCurMoveParts());
    const ZEPH::Vector3 movedCentre = moved.getCenter();
    const float w = moved.getSize().x;
    const float d = moved.getSize().z;
    float c = truncateToInterval(h.x, g);
    float e = truncateToInterval(h.z, g);
    if (m_hitPart != nullptr)
    {
        // On a part the grid starts at that part's centre, so the world grid values in c and e are
        // replaced below.
        const ZEPH::Vector3 hitCentre = m_hitPart->getWorldAABB(false).getCenter();
        const ZEPH::OrientedBox frame = m_hitPart->getWorldOBB();
        const ZEPH::Vector3 local = h - hitCentre;
        const float sx = truncateToInterval(frame.axes.getRow(0).dot(local), g);
        const float sz = truncateToInterval(frame.axes.getRow(2).dot(local), g);
        // moveStep gets here only with a hit part whose rotation is about zero, so this turn is
        // close to the identity.
        const ZEPH::Vector3 snapped =
            hitCentre + quaternionOfDegrees(m_hitPart->getRotation()).inverse() * ZEPH::Vector3(sx, 0.0f, sz);
        // A result that is not a usable point falls back to the hit part's centre, so no NaN or
        // infinity reaches the offset.
        const bool snappedValid = isValidPoint(snapped) && std::isfinite(snapped.x) && std::isfinite(snapped.z);
        c = snappedValid ? snapped.x : hitCentre.x;
        e = snappedValid ? snapped.z : hitCentre.z;
        // Flush with the hit part's edge within one interval of it, pushed off a side face.
        const float a = frame.halfExtents.x - w * 0.5f;
        const float b = frame.halfExtents.z - d * 0.5f;
        const bool hasNormal = n != ZEPH::Vector3(0.0f, 0.0f, 0.0f);
        const float kx = hasNormal ? w * n.x : 0.0f;
        const float kz = hasNormal ? d * n.z : 0.0f;
        // With a half extent of 5, w = 2 and g = 1, a is 4: any sx above 3 puts the centre at +4,
        // and the moved box ends at 5, flush with the edge. On a side face with n.x = 1, kx adds
        // 2, so the box spans 5 to 7 and stands against the face.
        if (sx > a - g)
            c = hitCentre.x + a + kx;
        // When a is smaller than g both tests can pass, and this later one then decides.
        if (sx < -a + g)
            c = hitCentre.x - a + kx;
        if (sz > b - g)
            e = hitCentre.z + b + kz;
        if (sz < -b + g)
            e = hitCentre.z - b + kz;
    }
    // The point itself: two points of equal length are not the same place.
    if (ZEPH::Vector2(c, e) == m_lastSnapXZ)
    {
        // The previous step snapped to this same point, so x and z stay put and only the height
        // still follows the surface.
        offset.x = 0.0f;
        offset.z = 0.0f;
    }
    else
    {
        // The box centre itself goes to the snapped point, which overrides the grab offset in x
        // and z; y keeps the value from offsetOntoSurface.
        offset.x = c - movedCentre.x;
        offset.z = e - movedCentre.z;
    }
    m_lastSnapXZ = ZEPH::Vector2(c, e);
}

std::vector<ZEPH::Vector3> SceneManagerClient::findTouchFace(MovableNode* a, MovableNode* b)
{
    if (a == nullptr || b == nullptr)
        return {};
    return TouchFace::find(a->getWorldOBB(), b->getWorldOBB());
}

void SceneManagerClient::updateTouchFaces(const NodeList& nodes)
{
    if (nodes.empty() || m_curScene == nullptr)
        return;
    ZEPH::Box grown = partsBox(nodes);
    if (!grown.isValid)
        return;
    const ZEPH::Vector3 growth(TouchBoxGrowth, TouchBoxGrowth, TouchBoxGrowth);
    grown.setExtents(grown.vMin - growth, grown.vMax + growth);
    const Scene::NodeList candidates = m_curScene->getPartByRange(grown);
    // The faces listed last time are written over, so a refresh of as many keeps their storage.
    std::size_t listedFaces = 0;
    PhysicsWorld* physics = m_curScene->getPhysicsWorld();
    for (MovableNode* moved : nodes)
    {
        if (moved == nullptr || moved->isA("Model"))
            continue;
        // Large selections among many nodes run no pairwise contact tests.
        if (candidates.size() > 2 && nodes.size() > 2)
            break;
        BasePart* movedPart = BasePart::fromInstance(moved);
        std::optional<TouchFace::SidedBox> movedBox;
        for (Instance* candidate : candidates)
        {
            MovableNode* other = MovableNode::fromInstance(candidate);
            // Parts that move together are not tested against each other, as their shared contacts
            // would be listed as resting places.
            if (other == nullptr || listed(nodes, other))
                continue;
            BasePart* otherPart = BasePart::fromInstance(other);
            if (physics == nullptr || movedPart == nullptr || otherPart == nullptr)
                continue;
            btCollisionObject* movedBody = movedPart->getCollider();
            btCollisionObject* otherBody = otherPart->getCollider();
            if (movedBody == nullptr || otherBody == nullptr)
                continue;
            // A fresh callback for each pair, since a hit left over from the last pair would count
            // for this one.
            ClosestCollisionTest<ContactTestCallback> contact;
            contact.m_closestDistanceThreshold = TouchContactThreshold;
            physics->contactPairTest(movedBody, otherBody, contact);
            if (!contact.hit)
                continue;
            // Computed at the first contact and reused for the remaining candidates, so a part
            // that touches nothing costs no box.
            if (!movedBox)
                movedBox.emplace(moved->getWorldOBB());
            // Each touching pair takes two slots: the third contact raises the count to 6 and
            // fills indices 4 and 5. The resize must come before the references are taken, because
            // growing the vector would invalidate them.
            listedFaces += 2;
            if (m_touchFaces.size() < listedFaces)
                m_touchFaces.resize(listedFaces);
            TouchFace::findBoth(other->getWorldOBB(), *movedBox, m_touchFaces[listedFaces - 2],
                                m_touchFaces[listedFaces - 1]);
        }
    }
    // Cuts off faces left from a longer earlier list. After the early break above the count is
    // still 0, so the list ends up empty.
    m_touchFaces.resize(listedFaces);
}
}
