// The kind's controller record is the base's (EffectController.cpp) with no fields of its own; its
// settings are the named attributes, from 0x1000A on: "Height", "RadiusBottom" and "RadiusTop"
// (float32, type code 4) and "Segment" (uint32, type code 3).
#include "engine/effect/EffectParticleRenderer_Column.h"

#include "engine/effect/EffectRenderable.h"

#include <cmath>

namespace ZEPH
{
namespace
{
// Serves the property list and the type lookup only. The values go through the name chains in
// getPropertyValue and setPropertyValue, so a new property needs an entry in all three.
const EffectPropertyInfo kColumnProperties[] = {
    {"controller_rc_segment", EPT_UINT},
    {"controller_rc_radiusbottom", EPT_FLOAT_FINE},
    {"controller_rc_radiustop", EPT_FLOAT_FINE},
    {"controller_rc_height", EPT_FLOAT_FINE},
};
}

EffectParticleRenderer_Column::EffectParticleRenderer_Column() : EffectRendererController(kType, kOrder)
{
    // These attribute names reach the same members as the controller_rc_ properties, so a setting
    // can be changed by either route.
    registerAttribute("Segment", AT_INT, &m_segment);
    registerAttribute("RadiusBottom", AT_FLOAT, &m_radiusBottom);
    registerAttribute("RadiusTop", AT_FLOAT, &m_radiusTop);
    registerAttribute("Height", AT_FLOAT, &m_height);
}

void EffectParticleRenderer_Column::getPropertyList(StringVector& names) const
{
    EffectController::getPropertyList(names);
    appendPropertyNames(kColumnProperties, names);
}

bool EffectParticleRenderer_Column::getPropertyType(const String& name, int& type) const
{
    return EffectController::getPropertyType(name, type) || findPropertyType(kColumnProperties, name, type);
}

bool EffectParticleRenderer_Column::getPropertyValue(const String& name, String& value) const
{
    if (EffectController::getPropertyValue(name, value))
        return true;
    if (name == "controller_rc_segment")
        value = StringUtil::ToStringUInt(m_segment);
    else if (name == "controller_rc_radiusbottom")
        value = StringUtil::ToStringFloat(m_radiusBottom);
    else if (name == "controller_rc_radiustop")
        value = StringUtil::ToStringFloat(m_radiusTop);
    else if (name == "controller_rc_height")
        value = StringUtil::ToStringFloat(m_height);
    else
        return false;
    return true;
}

bool EffectParticleRenderer_Column::setPropertyValue(const String& name, const String& value)
{
    // The base gets the name first, so a name it accepts never reaches the column's own. False
    // means that neither knows it.
    if (EffectController::setPropertyValue(name, value))
        return true;
    if (name == "controller_rc_segment")
        m_segment = StringUtil::ParseUInt(value);
    else if (name == "controller_rc_radiusbottom")
        m_radiusBottom = StringUtil::ParseFloat(value);
    else if (name == "controller_rc_radiustop")
        m_radiusTop = StringUtil::ParseFloat(value);
    else if (name == "controller_rc_height")
        m_height = StringUtil::ParseFloat(value);
    else
        return false;
    return true;
}

// Writes two rings of n + 1 vertices around the Y axis, the bottom ring first, centred on the
// origin. The caller's buffer must hold 2 * n + 2 vertices: 10 for 4 segments.
std::uint16_t EffectParticleRenderer_Column::fillVertices(const float (&uv)[4], bool swapUV,
                                                          EffectVertexFmt* vertices) const
{
    const std::uint32_t n = segments();
    const float step = 1.0f / static_cast<float>(n);
    const float angleStep = 3.1415927f * 2.0f * step;
    const float halfHeight = 0.5f * m_height;
    // The top ring starts right after the bottom one, an offset fillIndices repeats as n + 1.
    EffectVertexFmt* top = vertices + n + 1;
    // The loop includes n, so the last vertex of a ring lies where the first does but carries the
    // other end of the texture. Sharing one vertex would squeeze the whole texture backwards into
    // the last segment.
    for (std::uint32_t i = 0; i <= n; ++i)
    {
        const float angle = static_cast<float>(i) * angleStep;
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        EffectVertexFmt& bottomVertex = vertices[i];
        EffectVertexFmt& topVertex = top[i];
        bottomVertex.x = c * m_radiusBottom;
        bottomVertex.y = -halfHeight;
        bottomVertex.z = s * m_radiusBottom;
        topVertex.x = c * m_radiusTop;
        topVertex.y = halfHeight;
        topVertex.z = s * m_radiusTop;
        if (swapUV)
        {
            // Swapped, v runs around the column and u along its height. With 4 segments and uv {0,
            // 0, 1, 1}, vertex 1 gets v = 1 + 1 * (0 - 1) * 0.25 = 0.75.
            const float v = uv[3] + static_cast<float>(i) * (uv[1] - uv[3]) * step;
            bottomVertex.u = uv[0];
            topVertex.u = uv[2];
            bottomVertex.v = topVertex.v = v;
        }
        else
        {
            // Unswapped, u runs around the column: the same vertex 1 gets u = 0.25, and v
            // separates the bottom ring from the top.
            const float u = uv[0] + static_cast<float>(i) * (uv[2] - uv[0]) * step;
            bottomVertex.u = topVertex.u = u;
            bottomVertex.v = uv[3];
            topVertex.v = uv[1];
        }
    }
    return static_cast<std::uint16_t>(2 * n + 2);
}

// Two triangles for each segment, six indices in all. firstVertex is where this column's vertices
// begin in the shared numbering, so it must match the place fillVertices wrote to.
std::uint16_t EffectParticleRenderer_Column::fillIndices(std::uint16_t firstVertex, std::uint16_t* indices) const
{
    const std::uint32_t n = segments();
    for (std::uint32_t i = 0; i < n; ++i)
    {
        const auto bottom = static_cast<std::uint16_t>(firstVertex + i);
        const auto top = static_cast<std::uint16_t>(firstVertex + n + 1 + i);
        std::uint16_t* triangles = indices + 6 * i;
        // For 4 segments and firstVertex 0, the first side is 0, 5, 1 and 5, 6, 1. Both triangles
        // wind the same way, which keeps them facing the same side.
        triangles[0] = bottom;
        triangles[1] = top;
        triangles[2] = static_cast<std::uint16_t>(bottom + 1);
        triangles[3] = top;
        triangles[4] = static_cast<std::uint16_t>(top + 1);
        triangles[5] = static_cast<std::uint16_t>(bottom + 1);
    }
    // The count of indices written, 24 for 4 segments. No wrap to the first vertex is needed,
    // because the last segment ends on the ring's extra vertex.
    return static_cast<std::uint16_t>(6 * n);
}
}
