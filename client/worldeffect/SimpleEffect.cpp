/*
 * Holds one placed effect's settings and carries them to its node, anchor and effect layers.
 * Position and rotation are only stored, for the manager's frame walk to apply, while setScale and
 * setParentNode act on the node at once. The anchor lives in another node's tree and can vanish
 * with it, so its lifetime handle is checked before the pointer is used.
 */
#include "client/worldeffect/SimpleEffect.h"

#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectSystem.h"
#include "engine/scene/SceneNode.h"

#include <cmath>
#include <limits>

namespace QUADRON
{
namespace
{
// Quaternion terms take half the angle in radians: 180 degrees gives about 1.5708.
constexpr float HalfDegree = 0.01745329f * 0.5f;

// Not-a-number differs from everything, so the first test alone would let it through.
bool isUsable(float value) { return value != std::numeric_limits<float>::max() && !std::isnan(value); }

// True when the value differs from the stored one; it then reaches every layer and is stored.
template <typename T>
bool storeChange(ZEPH::EffectSystem* effect, T& stored, T value, void (ZEPH::EffectLayer::*apply)(T))
{
    // Compared with the stored value, so sending the same setting again does not restart the
    // effect.
    if (value == stored)
        return false;
    if (effect != nullptr)
    {
        for (ZEPH::EffectLayer* layer : effect->getLayers())
            (layer->*apply)(value);
    }
    stored = value;
    return true;
}
}

ZEPH::Quaternion SimpleEffect::orientationFromAngles(float a, float b, float c)
{
    const float sA = std::sin(a * HalfDegree), cA = std::cos(a * HalfDegree);
    const float sB = std::sin(b * HalfDegree), cB = std::cos(b * HalfDegree);
    const float sC = std::sin(c * HalfDegree), cC = std::cos(c * HalfDegree);
    // The scalar part comes first: a = 0, b = 90, c = 0 gives about (0.7071, 0, 0.7071, 0).
    return ZEPH::Quaternion(cA * cB * cC + sA * sB * sC, sA * cB * cC + cA * sB * sC, cA * sB * cC - sA * cB * sC,
                            cA * cB * sC - sA * sB * cC);
}

bool SimpleEffect::isUsableVector(const ZEPH::Vector3& v) { return isUsable(v.x) && isUsable(v.y) && isUsable(v.z); }

// Both positions start equal, so the first frame's blend stays in place whatever t is.
SimpleEffect::SimpleEffect(const ZEPH::String& key, const ZEPH::String& fileName, const ZEPH::Vector3& position,
                           const ZEPH::Quaternion& orientation, std::int32_t duration, ZEPH::SceneNode* node,
                           ZEPH::EffectSystem* effect, bool special, std::uint32_t scriptHandle)
    : mLastPosition(position), mPosition(position), mDuration(duration), mSpecial(special), mSceneNode(node),
      mEffect(effect), mOrientation(orientation), mEffectName(key), mTemplateName(fileName), m_pOwnNode(node),
      m_strKey(key), m_strFileName(fileName), m_nScriptHandle(scriptHandle)
{
}

void SimpleEffect::setPosition(const ZEPH::Vector3& position)
{
    if (isUsableVector(position))
        mPosition = position;
}

void SimpleEffect::setScale(const ZEPH::Vector3& scale)
{
    if (mSceneNode != nullptr && isUsableVector(scale))
        mSceneNode->setScaling(scale);
}

void SimpleEffect::setParentNode(ZEPH::SceneNode* node)
{
    // Null changes nothing: an anchor already followed stays.
    if (node == nullptr)
        return;
    dropAnchor();
    ZEPH::SceneNode* anchor = node->createChild();
    anchor->setWorldPosition(mPosition);
    anchor->setWorldScaling(ZEPH::Vector3(1.0f, 1.0f, 1.0f));
    anchor->setWorldOrientation(mOrientation);
    anchor->update(false);
    m_pAnchor = anchor;
    // Must precede placeAtAnchor, which takes an expired handle for a dead anchor and would forget
    // the new one.
    m_anchorLifetime = anchor->getLifetimeHandle();
    placeAtAnchor();
}

bool SimpleEffect::placeAtAnchor()
{
    // Clearing the pointer makes followAnchor answer false from now on, so the manager goes back
    // to mPosition.
    if (m_anchorLifetime.expired())
    {
        m_pAnchor = nullptr;
        return false;
    }
    // Brings the anchor's world values up to date with its parent before they are copied.
    m_pAnchor->update(false);
    mSceneNode->setWorldPosition(m_pAnchor->getWorldPosition());
    mSceneNode->setWorldScaling(m_pAnchor->getWorldScaling());
    mSceneNode->setWorldOrientation(m_pAnchor->getWorldOrientation());
    mSceneNode->update(false);
    return true;
}

void SimpleEffect::dropAnchor()
{
    if (m_pAnchor != nullptr && !m_anchorLifetime.expired())
    {
        // Going through the parent takes the anchor out of its children as well; one without a
        // parent is deleted directly.
        if (ZEPH::SceneNode* parent = m_pAnchor->getParent())
            parent->destroyChild(m_pAnchor);
        else
            delete m_pAnchor;
    }
    m_pAnchor = nullptr;
    m_anchorLifetime.reset();
}

ZEPH::Box SimpleEffect::getBox() const { return mEffect != nullptr ? mEffect->getBoundingBox() : ZEPH::Box(); }

void SimpleEffect::setRepeatCount(std::int32_t count)
{
    if (storeChange(mEffect, mRepeatCount, count, &ZEPH::EffectLayer::setRepeatCount))
        restartEffect();
}

void SimpleEffect::setWaitTime(std::int32_t wait)
{
    if (storeChange(mEffect, mWaitTime, wait, &ZEPH::EffectLayer::setRepeatElapsed))
        restartEffect();
}

void SimpleEffect::setRestate(bool restate)
{
    if (storeChange(mEffect, mRestate, restate, &ZEPH::EffectLayer::setRestate))
        restartEffect();
}

void SimpleEffect::setLayersVisible(bool visible)
{
    storeChange(mEffect, mLayersVisible, visible, &ZEPH::EffectLayer::setVisible);
}

void SimpleEffect::restartEffect()
{
    if (mEffect == nullptr)
        return;
    if (!mEffect->isPreparing())
        mEffect->stop(false);
    mEffect->start();
}
}
