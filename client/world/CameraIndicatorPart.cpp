#include "client/world/CameraIndicatorPart.h"

#include "engine/math/Matrix3.h"

namespace QUADRON
{
CameraIndicatorPart::CameraIndicatorPart(const ZEPH::String& meshName, const ZEPH::Vector3& scale,
                                         const ZEPH::Vector3& position)
    : m_strMeshName(meshName), m_scale(scale), m_position(position)
{
}

void CameraIndicatorPart::setTint(const ZEPH::Color& tint)
{
    m_colour = ZEPH::Color(tint.r * TranslucentColour.r, tint.g * TranslucentColour.g, tint.b * TranslucentColour.b,
                           tint.a * TranslucentColour.a);
}

void CameraIndicatorPart::setPressed(const ZEPH::Vector2& position)
{
    m_bPressed = true;
    m_pressedPosition = position;
}

void CameraIndicatorPart::updateIndicatorTransform(const ZEPH::Matrix4& viewProjection)
{
    // Row vectors: a point times the world matrix, whose rows are the turned, scaled axes.
    const ZEPH::Matrix3 turn(m_orientation);
    ZEPH::Matrix4 world = ZEPH::Matrix4::IDENTITY;
    const float scale[3] = {m_scale.x, m_scale.y, m_scale.z};
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            world.m[row * 4 + column] = scale[row] * turn.m[column][row];
    world.setTranslation(m_position);
    m_worldViewProjection = world * viewProjection;
}
}
