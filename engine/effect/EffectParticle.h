#pragma once

#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>

namespace ZEPH
{
// One animated record: every layer is one, and particle layers pool them. Controllers first put
// the record back to its saved values and then write the value for the current time.
class EffectParticle
{
public:
    EffectParticle() = default;
    EffectParticle(const EffectParticle&) = default;
    EffectParticle& operator=(const EffectParticle&) = default;
    virtual ~EffectParticle() = default;

    // Copies the transform block, position through move direction.
    virtual void copyAttributesTo(EffectParticle* target) const;

    // A record holding source's transform block, the rest as a new record has it.
    struct TransformOf
    {
        const EffectParticle& source;
    };
    explicit EffectParticle(TransformOf from)
        : m_vPosition(from.source.m_vPosition), m_qOrientation(from.source.m_qOrientation),
          m_fSelfRotation(from.source.m_fSelfRotation), m_colour(from.source.m_colour), m_fScale(from.source.m_fScale),
          m_vDirection(from.source.m_vDirection), m_vSavedPosition(from.source.m_vSavedPosition),
          m_qSavedOrientation(from.source.m_qSavedOrientation), m_fSavedSelfRotation(from.source.m_fSavedSelfRotation),
          m_savedColour(from.source.m_savedColour), m_fSavedScale(from.source.m_fSavedScale),
          m_fSpeed(from.source.m_fSpeed), m_vSavedDirection(from.source.m_vSavedDirection),
          m_vMoveDirection(from.source.m_vMoveDirection)
    {
    }

    // Current position, orientation, self-rotation, colour and scale into the saved copies.
    void save();
    // Inline: particle layers restore every live particle every frame.
    void restore()
    {
        m_vPosition = m_vSavedPosition;
        m_qOrientation = m_qSavedOrientation;
        m_fSelfRotation = m_fSavedSelfRotation;
        m_colour = m_savedColour;
        m_fScale = m_fSavedScale;
    }
    void saveColourAndScale();
    // Asks for every line of the record: a layer walks its live records through their addresses.
    void prefetchLines() const
    {
        const char* bytes = reinterpret_cast<const char*>(this);
        for (std::size_t line = 0; line < sizeof(EffectParticle); line += 64)
            __builtin_prefetch(bytes + line);
    }

    Vector3 m_vPosition;
    Quaternion m_qOrientation = Quaternion::IDENTITY;
    // Degrees for the drawing kinds, radians in a layer's getTransform.
    float m_fSelfRotation = 0.0f;
    Color m_colour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fScale = 1.0f;
    Vector3 m_vDirection = Vector3::UNIT_Z;
    Vector3 m_vSavedPosition;
    Quaternion m_qSavedOrientation = Quaternion::IDENTITY;
    float m_fSavedSelfRotation = 0.0f;
    Color m_savedColour{1.0f, 1.0f, 1.0f, 1.0f};
    float m_fSavedScale = 1.0f;
    float m_fSpeed = 0.0f;
    // The direction in the key frame's own frame.
    Vector3 m_vSavedDirection = Vector3::UNIT_Z;
    Vector3 m_vMoveDirection;
    std::int32_t m_nAge = 0;
    std::int32_t m_nLife = 0;
    Vector3 m_vEmitOrigin;
    Vector3 m_vPreviousPosition;
    // Drawn only while below 1.
    std::int32_t m_nDrawDelay = 2;
    bool m_bControllersStarted = false;
    // Part of the material rectangle in use: left, top, right, bottom.
    float m_fUVFraction[4] = {0.0f, 0.0f, 1.0f, 1.0f};
};
}
