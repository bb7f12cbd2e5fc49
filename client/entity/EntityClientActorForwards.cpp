/*
 * Passes calls on an entity through to the actor it shows at that moment, and answers with a
 * neutral value when there is none: zero, false, an empty result or a scale of 1. Arguments are
 * converted on the way where the actor wants another form, such as degrees, corner numbers and
 * invalid vectors. Most settings live in the actor alone, so one made without an actor is lost;
 * alpha and the ghost switch are also kept on the entity. The socket readers and scaleHandItem
 * share getSocketNode, and the corner, centre and size come from the same bounding box.
 */
#include "client/entity/EntityClient.h"

#include "engine/actor/ActorObject.h"
#include "engine/math/Box.h"
#include "engine/scene/SceneNode.h"

#include <set>

namespace QUADRON
{
namespace
{
constexpr float DegreesToRadians = 0.01745329f;

// Any component at the invalid value makes the vector none.
bool isInvalid(const ZEPH::Vector3& value)
{
    // The x of INVALID serves as the marker for all three components. It is compared exactly
    // because it is a marker, not a computed value.
    constexpr float Invalid = ZEPH::Vector3::INVALID.x;
    return value.x == Invalid || value.y == Invalid || value.z == Invalid;
}

// The corners as scripts number them: x, y and z each at the box's maximum or minimum.
struct CornerPick
{
    bool maxX;
    bool maxY;
    bool maxZ;
};
// The order follows no binary count, so it has to stay a table. Corner 0 is maximum x, maximum y,
// minimum z, and its opposite is corner 5. Moving a row changes which corner a script gets for the
// same number.
constexpr CornerPick Corners[8] = {{true, true, false},  {true, false, true},  {true, false, false},
                                   {true, true, true},   {false, true, false}, {false, false, true},
                                   {false, false, false}, {false, true, true}};
}

float EntityClient::addEffect(const ZEPH::String& name, const ZEPH::String& file, bool once,
                              const ZEPH::Vector3& position, float yaw, const ZEPH::Vector3& scale,
                              const ZEPH::String& socket)
{
    // The plain form is a plugin effect with both timeScale and second at 1.
    return addPluginEffect(name, file, 1.0f, 1.0f, once, position, yaw, scale, socket);
}

float EntityClient::addPluginEffect(const ZEPH::String& name, const ZEPH::String& file, float timeScale, float second,
                                    bool once, const ZEPH::Vector3& position, float yaw, const ZEPH::Vector3& scale,
                                    const ZEPH::String& socket)
{
    if (m_actor == nullptr)
        return 0.0f;
    ZEPH::ActorObject::PluginEffectArgs args;
    args.name = name;
    args.socket = socket;
    args.effectFile = file;
    args.timeScale = timeScale;
    args.second = second;
    // One pass for a single play, otherwise -1 in place of a count.
    args.loops = once ? 1 : -1;
    // One invalid component discards the whole vector: (3, invalid, 5) becomes (0, 0, 0), not (3,
    // 0, 5).
    args.position = isInvalid(position) ? ZEPH::Vector3(0.0f, 0.0f, 0.0f) : position;
    // The yaw is in degrees and turns the opposite way about the y axis: 90 becomes about -1.571
    // radians.
    args.orientation = ZEPH::Quaternion::fromAxisAngle(ZEPH::Vector3(0.0f, 1.0f, 0.0f), -yaw * DegreesToRadians);
    // The default is 1 on each axis, since a scale of 0 would shrink the effect to nothing.
    args.scale = isInvalid(scale) ? ZEPH::Vector3(1.0f, 1.0f, 1.0f) : scale;
    return m_actor->AddPluginEffect(args, 0);
}

std::size_t EntityClient::effectAddBytes(const ZEPH::String& name, const ZEPH::String& file) const
{
    return m_actor != nullptr ? m_actor->PluginEffectAddBytes(name, file) : 0;
}

void EntityClient::delEffect(const ZEPH::String& name, bool fadeOut)
{
    if (m_actor != nullptr)
        m_actor->DelPluginEffect(name, fadeOut);
}

// The two failures answer differently: the zero vector when there is no actor, INVALID when the
// number names no corner.
ZEPH::Vector3 EntityClient::getActorCorner(float corner) const
{
    if (m_actor == nullptr)
        return ZEPH::Vector3(0.0f, 0.0f, 0.0f);
    // Truncated toward zero, so -0.5 is corner 0 and 7.9 corner 7; NaN is none.
    if (!(corner > -1.0f && corner < 8.0f))
        return ZEPH::Vector3::INVALID;
    const ZEPH::Box& box = m_actor->GetBoundingBox(true, true, false);
    // The range check has to come before this cast, because converting NaN or a float too large
    // for the integer is undefined. For 7.9 the index is 7, whose row gives minimum x, maximum y
    // and maximum z.
    const CornerPick pick = Corners[static_cast<std::size_t>(static_cast<std::int32_t>(corner))];
    return ZEPH::Vector3(pick.maxX ? box.vMax.x : box.vMin.x, pick.maxY ? box.vMax.y : box.vMin.y,
                         pick.maxZ ? box.vMax.z : box.vMin.z);
}

// Without an actor this is the origin, which a caller cannot tell from an actor really centred
// there.
ZEPH::Vector3 EntityClient::getActorCenter() const
{
    return m_actor != nullptr ? m_actor->GetBoundingBox(true, true, false).getCenter() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

ZEPH::Vector3 EntityClient::getActorSize() const
{
    return m_actor != nullptr ? m_actor->GetBoundingBox(true, true, false).getSize() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

// SetActorScale takes all three axes at once, so the other two are read back from m_userScale: (1,
// 2, 3) with x set to 4 becomes (4, 2, 3). An unchanged value makes no call.
void EntityClient::setActorScaleX(float x)
{
    if (m_actor != nullptr && x != m_actor->m_userScale.x)
        m_actor->SetActorScale(ZEPH::Vector3(x, m_actor->m_userScale.y, m_actor->m_userScale.z));
}

void EntityClient::setActorScaleY(float y)
{
    if (m_actor != nullptr && y != m_actor->m_userScale.y)
        m_actor->SetActorScale(ZEPH::Vector3(m_actor->m_userScale.x, y, m_actor->m_userScale.z));
}

void EntityClient::setActorScaleZ(float z)
{
    if (m_actor != nullptr && z != m_actor->m_userScale.z)
        m_actor->SetActorScale(ZEPH::Vector3(m_actor->m_userScale.x, m_actor->m_userScale.y, z));
}

// Answers the scale that the three setters above compare with, while getActorRealScale asks the
// actor's getScale.
ZEPH::Vector3 EntityClient::getActorScale() const
{
    return m_actor != nullptr ? m_actor->m_userScale : ZEPH::Vector3(1.0f, 1.0f, 1.0f);
}

ZEPH::Vector3 EntityClient::getActorRealScale() const
{
    return m_actor != nullptr ? m_actor->getScale() : ZEPH::Vector3(1.0f, 1.0f, 1.0f);
}

ZEPH::SceneNode* EntityClient::getSocketNode(const ZEPH::String& socket) const
{
    // Null for no such socket, not the actor's own node: the hand item would scale the whole actor.
    return m_actor != nullptr ? m_actor->FindSocketSceneNode(socket) : nullptr;
}

// A missing actor and a missing socket both give the origin; call getSocketNode where the
// difference matters.
ZEPH::Vector3 EntityClient::getSocketPosition(const ZEPH::String& socket) const
{
    const ZEPH::SceneNode* node = getSocketNode(socket);
    return node != nullptr ? node->getWorldPosition() : ZEPH::Vector3(0.0f, 0.0f, 0.0f);
}

ZEPH::Quaternion EntityClient::getSocketRotation(const ZEPH::String& socket) const
{
    const ZEPH::SceneNode* node = getSocketNode(socket);
    return node != nullptr ? node->getWorldOrientation() : ZEPH::Quaternion();
}

void EntityClient::setAlphaEx(float alpha, const std::vector<ZEPH::String>& excluded)
{
    // Kept on the entity even without an actor. Unlike setAlpha, this leaves m_alphaMode alone and
    // applies the alpha at once. Names repeated in the list collapse in the set.
    m_alpha = alpha;
    if (m_actor != nullptr)
        m_actor->SetActorAlpha(alpha, std::set<ZEPH::String>(excluded.begin(), excluded.end()));
}

void EntityClient::setEdge(bool on, const ZEPH::Color& colour)
{
    if (m_actor != nullptr)
        m_actor->SetEdge(on, colour);
}

void EntityClient::setXRay(bool on, const ZEPH::Color& colour)
{
    if (m_actor != nullptr)
        m_actor->SetXRay(on, colour);
}

void EntityClient::setEdgeWithDepth(bool on, const ZEPH::Color& colour, float width)
{
    if (m_actor != nullptr)
        m_actor->SetEdgeWithDepth(on, colour, width);
}

void EntityClient::setGhost(bool on, const ZEPH::Color& colour, std::int32_t interval, std::int32_t count)
{
    // The switch is remembered without an actor, but the colour, interval and count are not.
    m_ghost = on;
    if (m_actor != nullptr)
        m_actor->SetGhost(on, colour, interval, count);
}

void EntityClient::changeMeshTexture(const ZEPH::String& key, const ZEPH::String& mesh, const ZEPH::String& texture)
{
    if (m_actor != nullptr)
        m_actor->ChangeMeshTexture(key, mesh, texture);
}

void EntityClient::setTransparentPureColorMode(const ZEPH::String& key, const ZEPH::String& mesh, float alpha)
{
    if (m_actor != nullptr)
        m_actor->SetTransparentPureColorMode(key, mesh, alpha);
}

EntityClient::BodyMeshes EntityClient::getBodyMeshMap() const
{
    return m_actor != nullptr ? BodyMeshes{m_actor->GetBodyMeshMap()} : BodyMeshes{};
}

EntityClient::PartBox EntityClient::getPartsAABB(const ZEPH::String& mesh) const
{
    ZEPH::Box box;
    // The box is used only when the actor reports success; otherwise the answer is a default
    // PartBox.
    if (m_actor == nullptr || !m_actor->GetBodyPartAABB(mesh, box))
        return PartBox{};
    return PartBox{true, box.vMin, box.vMax};
}

void EntityClient::setActorPostionDirty(bool dirty)
{
    if (m_actor != nullptr)
        m_actor->m_bPositionDirty = dirty;
}

// False tells the caller that nothing was scaled, because there is no actor or it has no socket
// named m_handItemBoneName.
bool EntityClient::scaleHandItem(const ZEPH::Vector3& scale)
{
    ZEPH::SceneNode* node = getSocketNode(m_handItemBoneName);
    if (node == nullptr)
        return false;
    node->setScaling(scale);
    return true;
}

// Not const, because the actor updates its distance when asked. Without an actor the answer is 0,
// the same as standing at the camera.
float EntityClient::distanceToMainCamera() { return m_actor != nullptr ? m_actor->updateCameraDistance() : 0.0f; }

bool EntityClient::isInMainCameraFrustum() const { return m_actor != nullptr && m_actor->m_bInView; }

void EntityClient::setUseOverlayColorReplaceMode(const ZEPH::String& mesh, bool on)
{
    if (m_actor != nullptr)
        m_actor->SetUseOverlayColorReplaceMode(mesh, on);
}

void EntityClient::setOverlayColor(const ZEPH::String& mesh, const ZEPH::Color& colour)
{
    if (m_actor != nullptr)
        m_actor->SetOverlayColor(mesh, colour);
}

std::size_t EntityClient::overlayColorAddBytes() const
{
    return m_actor != nullptr ? m_actor->OverlayColorAddBytes() : 0;
}

bool EntityClient::getActorPause() const { return m_actor != nullptr && m_actor->m_bPaused; }

// The flag is stored in the actor only; viewChange hands it to the next actor when both are
// prepared.
void EntityClient::setActorPause(bool pause)
{
    if (m_actor != nullptr)
        m_actor->m_bPaused = pause;
}

void EntityClient::setActorAnimRewind(bool rewind)
{
    if (m_actor != nullptr)
        m_actor->m_bAnimRewind = rewind;
}

bool EntityClient::isActorAnimRewind() const { return m_actor != nullptr && m_actor->m_bAnimRewind; }

void EntityClient::setActorEffectRewind(bool rewind)
{
    if (m_actor != nullptr)
        m_actor->m_bEffectRewind = rewind;
}

bool EntityClient::isActorEffectRewind() const { return m_actor != nullptr && m_actor->m_bEffectRewind; }

// Animations and effects have separate flags, so either can still be rewound alone.
void EntityClient::setActorRewind(bool rewind)
{
    setActorAnimRewind(rewind);
    setActorEffectRewind(rewind);
}

void EntityClient::setABKeyFrameRepeat(const ZEPH::String& action, std::int32_t first, std::int32_t last)
{
    // The actor is tested first because the bound check reads its map. The bound is asked before
    // the write, since operator[] would already insert the entry. A second call for the same
    // action replaces its range, and both frames are stored as given.
    if (m_actor != nullptr &&
        m_abKeyFrameRepeatsBound.admits(m_actor->m_abKeyFrameRepeats, action, getObjID(), "key frame repeat"))
        m_actor->m_abKeyFrameRepeats[action] = {first, last};
}

void EntityClient::removeABKeyFrameRepeat(const ZEPH::String& action)
{
    // Erasing an action that has no entry does nothing.
    if (m_actor != nullptr)
        m_actor->m_abKeyFrameRepeats.erase(action);
}

void EntityClient::clearABKeyFrameRepeat()
{
    if (m_actor != nullptr)
        m_actor->m_abKeyFrameRepeats.clear();
}
}
