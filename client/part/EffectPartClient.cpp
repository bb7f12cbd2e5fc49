/*
 * Plays an effect file at the place of a part and lets an editor box follow that part. setEffect
 * asks the world-effect manager for an effect under a new key and takes the part's size from its
 * box; from then on the key is the link, and rendering, settings and release each look the effect
 * up by it. Loop settings wait for the update signal, while placing and advancing happen in
 * render. Transform notifications move the collider, and code 2 removes it.
 */
#include "client/part/EffectPartClient.h"

#include "client/part/CSGShapeClient.h"
#include "client/scene/SceneClient.h"
#include "client/scene/TwinSceneMembership.h"
#include "client/twin/ClientTwin.h"
#include "client/worldeffect/SimpleEffect.h"
#include "client/worldeffect/WorldEffectManager.h"
#include "engine/debug/SwitchableProfiler.h"
#include "engine/effect/EffectSystem.h"
#include "engine/math/Matrix3.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "logic/instance/Signal.h"
#include "logic/movable/MovableNode.h"
#include "logic/instance/Workspace.h"

#include <string>

namespace QUADRON
{
namespace
{
constexpr EditorCollider::SweepRule EffectSweep{EffectPartClient::MoveTestMask, "EffectPart"};

// The rotation of a basis that may carry scale or a mirror: orthonormalised, turned back into a
// proper rotation when mirrored, and none when it is still not one.
ZEPH::Quaternion rotationOf(const ZEPH::Matrix3& basis)
{
    ZEPH::Matrix3 rotation = basis;
    rotation.orthonormalise();
    // Negating all nine elements of a 3x3 matrix flips the sign of its determinant. A mirror with
    // the diagonal (-1, 1, 1) becomes (1, -1, -1), a half turn about x, which a quaternion can
    // express.
    if (rotation.determinant() < 0.0f)
        for (auto& row : rotation.m)
            for (float& element : row)
                element = -element;
    return rotation.toQuaternionChecked();
}

std::uint32_t lastFrameMilliseconds()
{
    const ZEPH::Root* root = ZEPH::Root::Instance();
    return root != nullptr ? root->getFrameStatistics().getLastFrameTime() : 0;
}
}

EffectPartClient::EffectPartClient()
{
    connect(Signals::update_instance,
            [this](const ZEPH::String&, const Variant* const*, std::int32_t) { onUpdateInstance(); });
}

EffectPartClient::~EffectPartClient()
{
    releaseEffect();
    destroyCollider();
}

void EffectPartClient::registerClass()
{
    static bool s_registered = false;
    if (s_registered)
        return;
    s_registered = true;
    ClientTwin::registerTwin<EffectPartClient, EffectPart>(
        &EffectPart::registerClass, "EffectPartClient", "EffectPart", true,
        {ClientTwin::methodEntry<EffectPartClient>("EffectPartClient", "setColliderable",
                                                   &EffectPartClient::setColliderable)});
}

QUADRON_DEFINE_INSTANCE_TYPE(EffectPartClient, EffectPart, "EffectPartClient")

void EffectPartClient::notification(std::int32_t code, bool reversed)
{
    ClientTwin::notifyInOrder<EffectPart>(*this, code, reversed, &EffectPartClient::handleNotification);
}

void EffectPartClient::handleNotification(std::int32_t code)
{
    TwinSceneMembership::follow(*this, *this, m_bInClientScene, code, TwinSceneMembership::PlainCodes);
    switch (code)
    {
    case 2:
        // Out of the physics world while the scene still names it: the world may go before the
        // part does.
        destroyCollider();
        break;
    // The mesh part names these two codes TransformSetCode and PhysicsTransformCode; both mean
    // that the box has to follow the part.
    case 3:
    case 23:
        updateCollider();
        break;
    case 11:
        // The parent changed: the box moves whether or not the scene holds the drawable yet.
        if (auto* scene = isInScene() ? dynamic_cast<SceneClient*>(getScene()) : nullptr)
            scene->updateRenderable(this, getWorldAABB(false));
        updateCollider();
        break;
    default:
        break;
    }
}

ZEPH::String EffectPartClient::effectName(std::int64_t instanceId, std::int32_t number)
{
    return ZEPH::String((std::to_string(instanceId) + std::to_string(number)).c_str());
}

SimpleEffect* EffectPartClient::getPlayingEffect() const
{
    const WorldEffectManager* effects = WorldEffectManager::Instance();
    if (effects == nullptr || m_strPlayingName.empty())
        return nullptr;
    // The zero vector is part of the lookup, matching the effect's creation at the origin. It
    // stays zero although render moves the effect's scene node.
    return effects->getSimpleEffect(m_strPlayingFile, ZEPH::Vector3::ZERO, m_strPlayingName);
}

void EffectPartClient::releaseEffect()
{
    // The lookup needs the key, so the strings are cleared afterwards. The effect was added
    // without an end, and a duration of 0 is what ends it.
    if (SimpleEffect* effect = getPlayingEffect())
        effect->mDuration = 0;
    m_strPlayingFile.clear();
    m_strPlayingName.clear();
}

void EffectPartClient::setEffect(const ZEPH::String& path)
{
    if (path == getEffect())
        return;
    releaseEffect();
    EffectPart::setEffect(path);
    WorldEffectManager* effects = WorldEffectManager::Instance();
    if (path.empty() || effects == nullptr)
        return;
    // Names run together (instance 12 with number 3 and instance 1 with number 23 are both
    // "123"), and the manager refuses a taken key: the number moves on until the key is free.
    ZEPH::String name;
    // The counter is shared by all effect parts. For instance 12 with the counter at 2 the first
    // try is "123"; if that key is taken for this path, the next is "124".
    do
        name = effectName(getInstanceID(), ++s_nEffectNumber);
    while (effects->getSimpleEffect(path, ZEPH::Vector3::ZERO, name) != nullptr);
    // Endless, and placed and advanced by this part, not by the manager.
    SimpleEffect* effect = effects->addSimpleEffectAtOrigin(path, -1, name, false, false);
    // The key is stored after this check, so a failed start leaves it empty and the part counts as
    // playing nothing.
    if (effect == nullptr)
        return;
    m_strPlayingFile = path;
    m_strPlayingName = name;
    const ZEPH::Box box = effect->getBox();
    if (box.isValid)
    {
        m_effectBox = box;
        // Calls the base directly because this class overrides setOriginSize to do nothing. A box
        // from (-1, 0, -1) to (1, 3, 1) gives the size (2, 3, 2).
        MovableNode::setOriginSize(box.vMax - box.vMin);
    }
    markAncestorsBoundsDirty();
    // The update that follows hands the loop settings and visibility to the new effect.
    requestUpdate();
}

void EffectPartClient::onUpdateInstance()
{
    if (SimpleEffect* effect = getPlayingEffect())
    {
        effect->setRepeatCount(getEffectLoopCount() < 0 ? -1 : getEffectLoopCount());
        effect->setWaitTime(getEffectLoopInterval());
        effect->setLayersVisible(getVisible());
        effect->setRestate(getLoopReset());
    }
    // Cleared with or without an effect, so that a part playing nothing does not stay marked as
    // waiting.
    setUpdatePending(false);
}

void EffectPartClient::recalculateAABB() { m_aabb = transformBox(m_effectBox, getWorldTransform()); }

ZEPH::Transform EffectPartClient::getRenderTransform(float /*partialTick*/)
{
    Instance* parent = getParent();
    if (parent != nullptr && parent->isKindOf(Workspace::staticTypeName()))
        return getWorldTransform();
    auto* shape = dynamic_cast<CSGShapeClient*>(parent);
    auto* placed = dynamic_cast<MovableNode*>(parent);
    if (shape != nullptr && placed != nullptr)
    {
        // The shape smooths by the client's own partial tick.
        ZEPH::Transform smoothed = shape->getInterpolatedTransform(placed->getWorldTransform());
        // The parent's scale must not stretch the offset: under an unrotated parent at (10, 0, 0)
        // with scale 2, a local origin of (1, 0, 0) lands at (11, 0, 0), not (12, 0, 0).
        smoothed.setScale(ZEPH::Vector3(1.0f, 1.0f, 1.0f));
        return smoothed.xform(getLocalTransform());
    }
    return ZEPH::Transform();
}

void EffectPartClient::render(ZEPH::Camera*, float partialTick)
{
    SimpleEffect* effect = getPlayingEffect();
    // A hidden part also skips the frame move below, so its effect stands still until it is shown
    // again.
    if (effect == nullptr || !getVisible())
        return;
    ZEPH_PROFILE_NAMED("EffectPartClient::render");
    const ZEPH::Transform transform = getRenderTransform(partialTick);
    ZEPH::SceneNode* node = effect->mSceneNode;
    node->setWorldPosition(transform.origin);
    node->setWorldOrientation(rotationOf(transform.basis));
    node->setWorldScaling(transform.basis.getScale());
    // Updated before the frame move, so that the effect advances and queues from this frame's
    // place.
    node->update(false);
    if (effect->mEffect != nullptr)
    {
        // The product is cut to whole milliseconds: 16 ms at a time scale of 0.3 gives 4.
        effect->mEffect->frameMove(
            static_cast<std::int32_t>(static_cast<float>(lastFrameMilliseconds()) * effect->mTimeScale));
        effect->mEffect->updateRenderQueue();
    }
}

void EffectPartClient::setColliderable(bool on)
{
    if (on)
        createCollider();
    else
        destroyCollider();
}

void EffectPartClient::createCollider()
{
    const ZEPH::Transform& world = getWorldTransform();
    m_collider.create(*this, ColliderGroup, ColliderMask, getSize() * 0.5f, world.origin,
                      world.basis.toQuaternionChecked());
}

void EffectPartClient::updateCollider()
{
    const ZEPH::Transform& world = getWorldTransform();
    m_collider.place(*this, getSize() * 0.5f, world.origin, world.basis.toQuaternionChecked());
}

void EffectPartClient::destroyCollider() { m_collider.destroy(*this); }

SweepResult EffectPartClient::sweep(const ZEPH::Vector3& displacement, const ZEPH::Vector3& offset)
{
    // Without an editor collider this reports an unobstructed move.
    return m_collider.testMove(*this, displacement, offset, EffectSweep);
}
}
