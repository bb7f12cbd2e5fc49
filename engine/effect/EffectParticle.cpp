/*
 * Copies the transform block between records and takes the saved copies that restore() puts back.
 */
#include "engine/effect/EffectParticle.h"

namespace ZEPH
{
void EffectParticle::copyAttributesTo(EffectParticle* target) const
{
    target->m_vPosition = m_vPosition;
    target->m_qOrientation = m_qOrientation;
    target->m_fSelfRotation = m_fSelfRotation;
    target->m_colour = m_colour;
    target->m_fScale = m_fScale;
    target->m_vDirection = m_vDirection;
    target->m_vSavedPosition = m_vSavedPosition;
    target->m_qSavedOrientation = m_qSavedOrientation;
    target->m_fSavedSelfRotation = m_fSavedSelfRotation;
    target->m_savedColour = m_savedColour;
    target->m_fSavedScale = m_fSavedScale;
    target->m_fSpeed = m_fSpeed;
    target->m_vSavedDirection = m_vSavedDirection;
    target->m_vMoveDirection = m_vMoveDirection;
}

// Movement directions and speed have no part in this, so restore() leaves them as they are.
void EffectParticle::save()
{
    m_vSavedPosition = m_vPosition;
    m_qSavedOrientation = m_qOrientation;
    m_fSavedSelfRotation = m_fSelfRotation;
    saveColourAndScale();
}

// Separate from save() so that colour and scale can be saved without touching the saved position
// or orientation.
void EffectParticle::saveColourAndScale()
{
    m_savedColour = m_colour;
    m_fSavedScale = m_fScale;
}
}
