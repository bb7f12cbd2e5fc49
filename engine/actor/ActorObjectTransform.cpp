/*
 * Keeps an actor's position, orientation and scale, and carries them to its scene nodes when they
 * change. The setters store a value and raise a dirty flag, mostly after checking that it differs;
 * UpdateTransform applies what is flagged, brings the shadow and follow-effect nodes along, and
 * updates the main node. Scale is the product of a user part and a template part, and the mirror
 * is applied only on the way to the node.
 */
#include "engine/actor/ActorObject.h"

#include "engine/scene/SceneNode.h"

#include <cmath>

namespace ZEPH
{
void ActorObject::UpdateTransform()
{
    // The flags stay raised, so changes made before the node exists are applied later.
    if (m_pSceneNode == nullptr)
        return;
    if (m_bPositionDirty)
    {
        // A child's place is its parent's socket, set by the parent's update.
        if (m_pParentActor == nullptr)
        {
            m_pSceneNode->setLocalPosition(m_position + m_positionOffset);
            if (m_pShadowNode != nullptr)
            {
                // The world position read next would still be the old one without this update.
                m_pSceneNode->update(false);
                const Vector3& at = m_pSceneNode->getWorldPosition();
                m_pShadowNode->setWorldPosition(Vector3(at.x, m_fShadowHeight, at.z));
                m_pShadowNode->update(false);
            }
            if (m_pFollowEffectNode != nullptr)
            {
                m_pSceneNode->update(false);
                m_pFollowEffectNode->setWorldPosition(m_pSceneNode->getWorldPosition());
                m_pFollowEffectNode->update(false);
            }
        }
        m_bPositionDirty = false;
    }
    if (m_bOrientationDirty)
    {
        if (m_pParentActor == nullptr)
            m_pSceneNode->setLocalOrientation(m_orientation);
        m_bOrientationDirty = false;
    }
    if (m_bScaleDirty)
    {
        // Worked on as a copy, so m_effectiveScale stays unmirrored and the setters can compare
        // against it. An effective scale of 2 with a template scale of 0.5 and the mirror on gives
        // (-1, 1, 1).
        Vector3 scale = m_effectiveScale;
        if (m_bMirrorX)
            scale.x = -std::fabs(scale.x);
        if (m_pTemplateData != nullptr)
            scale = scale * m_pTemplateData->Originalscale;
        m_pSceneNode->setLocalScaling(scale);
        // The shadow lies on the ground the same way round whatever the mirror.
        if (m_pShadowNode != nullptr)
            m_pShadowNode->setLocalScaling(scale.absolute());
        if (m_pFollowEffectNode != nullptr)
            m_pFollowEffectNode->setLocalScaling(scale);
        m_bScaleDirty = false;
    }
    // Runs with no flag raised too: the hit fly, for one, moves the node directly.
    m_pSceneNode->update(true);
}

void ActorObject::SetPosition(const Vector3& position)
{
    if (position == m_position)
        return;
    m_position = position;
    m_bPositionDirty = true;
}

void ActorObject::SetPositionOffset(const Vector3& offset)
{
    if (offset == m_positionOffset)
        return;
    m_positionOffset = offset;
    m_bPositionDirty = true;
}

// Read where the child is placed at its parent's socket, which the parent does every frame.
void ActorObject::SetAttachOffset(const Vector3& offset)
{
    m_attachOffset = offset;
}

void ActorObject::SetOrientation(const Quaternion& orientation)
{
    if (orientation == m_orientation)
        return;
    m_orientation = orientation;
    m_bOrientationDirty = true;
}

// Sets the product itself and leaves both parts alone, so the next SetActorScale or
// SetTemplateScale replaces it.
void ActorObject::SetScale(const Vector3& scale)
{
    if (scale == m_effectiveScale)
        return;
    m_effectiveScale = scale;
    m_bScaleDirty = true;
}

// The user part is stored even when the product stays the same; a user scale of 2 on a template
// part of 1.5 gives 3.
void ActorObject::SetActorScale(const Vector3& scale)
{
    m_userScale = scale;
    applyEffectiveScale(m_userScale * m_scale);
}

void ActorObject::SetTemplateScale(const Vector3& scale)
{
    m_scale = scale;
    applyEffectiveScale(scale * m_userScale);
}

void ActorObject::applyEffectiveScale(const Vector3& scale)
{
    if (scale == m_effectiveScale)
        return;
    m_effectiveScale = scale;
    m_bScaleDirty = true;
}

void ActorObject::SetMirror(bool mirror)
{
    m_bMirrorX = mirror;
    m_bScaleDirty = true;
}

void ActorObject::SetShadowHeight(float height)
{
    if (height == m_fShadowHeight)
        return;
    m_fShadowHeight = height;
    // The shadow's height is applied in the position branch of UpdateTransform, hence this flag.
    m_bPositionDirty = true;
}

void ActorObject::SetTimeScale(float scale, bool recurse)
{
    m_fTimeScale = scale;
    // Set here as well because updateSlowDown leaves it untouched while no slow-down runs. During
    // one, the next update multiplies the factor back in.
    m_fSkillTimeScale = scale;
    if (recurse)
        for (ActorObject* child : m_childActors)
            child->SetTimeScale(scale, true);
}
}
