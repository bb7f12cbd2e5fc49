// Block of the paraboloid after the common layer block (EffectLayer.cpp), raw little-endian
// (8 bytes before 0x10007, 12 from it):
//   float32  parameter p of z = r * r / p
//   float32  height: the rim's depth along the axis
//   int32    texture mapping, from 0x10007 on: 0 polar, 1 unwrapped
#include "engine/effect/EffectLayerParaboloidal.h"

#include "engine/effect/EffectBillBoardQuad.h"
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystem.h"
#include "engine/log/Log.h"
#include "engine/math/Box.h"
#include "engine/scene/SceneNode.h"

#include <cmath>

namespace ZEPH
{
namespace
{
const char* const kUVModeName = "layer_pb_uvmode";
// Sixteen of these steps in radians make 6.2831856, a full turn, so point 16 of a ring lies where
// point 0 does. It is still a point of its own, because in the unwrapped mapping the two need
// different u values.
constexpr float kPointStep = 0.3926991f;
}

const EffectField<EffectLayerParaboloidal> EffectLayerParaboloidal::kFields[2] = {
    floatField("layer_pb_param", &EffectLayerParaboloidal::m_fParam),
    floatField("layer_pb_height", &EffectLayerParaboloidal::m_fHeight),
};

EffectLayerParaboloidal::EffectLayerParaboloidal() : EffectFieldLayer(kType) {}

EffectLayerParaboloidal::EffectLayerParaboloidal(CopyOf from) : EffectFieldLayer(from)
{
    copyFieldsOf(from.source);
    // The field table does not hold the mapping mode, so each path that copies, reads or writes
    // the table's fields needs a line of its own for it. The cast requires the source to be a
    // layer of this same kind.
    m_nUVMode = static_cast<const EffectLayerParaboloidal&>(from.source).m_nUVMode;
}

void EffectLayerParaboloidal::getPropertyList(StringVector& names) const
{
    EffectFieldLayer::getPropertyList(names);
    names.emplace_back(kUVModeName);
}

bool EffectLayerParaboloidal::getPropertyType(const String& name, int& type) const
{
    if (EffectFieldLayer::getPropertyType(name, type))
        return true;
    if (name != kUVModeName)
        return false;
    type = EPT_BOOL;
    return true;
}

bool EffectLayerParaboloidal::getPropertyValue(const String& name, String& value) const
{
    if (EffectFieldLayer::getPropertyValue(name, value))
        return true;
    if (name != kUVModeName)
        return false;
    // The stored integer appears as a bool. A mode of 5 from a file reads as false, and setting
    // that text back stores 0, while importData and exportData carry the 5 unchanged.
    value = StringUtil::ToStringBool(m_nUVMode == 1);
    return true;
}

bool EffectLayerParaboloidal::setPropertyValue(const String& name, const String& value)
{
    if (EffectFieldLayer::setPropertyValue(name, value))
        return true;
    if (name != kUVModeName)
        return false;
    m_nUVMode = StringUtil::ParseBool(value) ? 1 : 0;
    return true;
}

void EffectLayerParaboloidal::importData(DataStream& stream, std::uint32_t version)
{
    EffectFieldLayer::importData(stream, version);
    // The mode comes last, after what the base reads. An older block has no such bytes, so the
    // member keeps the value it had, 0 in a fresh layer.
    if (version >= kVersionWithUVMode)
        m_nUVMode = EffectDataReader(stream).readInt32();
}

void EffectLayerParaboloidal::exportData(DataStream& stream, std::uint32_t version) const
{
    EffectFieldLayer::exportData(stream, version);
    // The same version test as in importData keeps writer and reader in step; a block written for
    // an older version loses the mode.
    if (version >= kVersionWithUVMode)
        EffectDataWriter(stream).writeInt32(m_nUVMode);
}

void EffectLayerParaboloidal::copyAttributesTo(EffectParticle* target) const
{
    EffectFieldLayer::copyAttributesTo(target);
    static_cast<EffectLayerParaboloidal*>(target)->m_nUVMode = m_nUVMode;
}

bool EffectLayerParaboloidal::prepare()
{
    // The result is only passed on at the end: the points are built whether or not the base
    // reports success.
    const bool prepared = EffectLayer::prepare();
    if (m_pPoints == nullptr)
        m_pPoints = std::make_unique<PointCache>();
    if (m_pMaterial != nullptr)
    {
        // The polar mapping puts this corner into the points, so it is kept here and
        // _updateRenderQueue adds only the difference from it.
        m_fPreparedU0 = m_pMaterial->getCurrentRect().leftU;
        m_fPreparedV0 = m_pMaterial->getCurrentRect().topV;
    }
    for (std::uint32_t j = 0; j < kRings; ++j)
    {
        // There are eight gaps between nine rings, hence 0.125: ring 8 lies at the full height.
        // With height 1 and parameter 1, ring 2 has depth 0.25 and radius 0.5. Height and
        // parameter need the same sign for a real radius.
        const float depth = m_fHeight * 0.125f * static_cast<float>(j);
        const float radius = std::sqrt(depth * m_fParam);
        for (std::uint32_t k = 0; k < kRingPoints; ++k)
        {
            const float angle = static_cast<float>(k) * kPointStep;
            Point& point = (*m_pPoints)[kRingPoints * j + k];
            // Point 0 lies on +Y and the angle grows towards -X, so point 4 is at (-radius, 0). In
            // ring 0 the radius is 0 and all 17 points meet at the apex.
            point.x = -radius * std::sin(angle);
            point.y = radius * std::cos(angle);
            point.z = depth;
            mapTexture(point, j, k, angle);
        }
    }
    return prepared;
}

void EffectLayerParaboloidal::mapTexture(Point& point, std::uint32_t ring, std::uint32_t step, float angle) const
{
    EffectMaterial::UVRect rect;
    const bool swap = m_pMaterial != nullptr && m_pMaterial->isUVSwap();
    if (m_pMaterial != nullptr)
        rect = m_pMaterial->getCurrentRect();
    const float u0 = rect.leftU;
    const float v0 = rect.topV;
    const float du = rect.rightU - rect.leftU;
    const float dv = rect.bottomV - rect.topV;
    const float j = static_cast<float>(ring);
    if (m_nUVMode == 1)
    {
        // The circle runs along u and the rings along v. With a rectangle one unit wide and high,
        // step 4 of ring 2 gives (0.25, 0.25); swapped it becomes about (-0.25, 0.25).
        const float u = du / 16.0f * static_cast<float>(step);
        const float v = dv / 8.0f * j;
        if (!swap)
        {
            point.u = u;
            point.v = v;
            return;
        }
        // A quarter turn as a rotation matrix: the cosine's float error stays in both results.
        const float quarter = 1.5707964f;
        const float c = std::cos(quarter);
        const float s = std::sin(quarter);
        point.u = u * c - v * s;
        point.v = u * s + v * c;
        return;
    }
    const float sine = std::sin(angle);
    const float cosine = std::cos(angle);
    if (!swap)
    {
        // The apex takes the rectangle's centre and each ring moves out by a sixteenth of its
        // size, so ring 8 touches the edges: point 0 at the top, point 4 at the right. Distance
        // follows the ring number, not the radius.
        point.u = u0 + du / 2.0f + du / 16.0f * j * sine;
        point.v = v0 + dv / 2.0f - dv / 16.0f * j * cosine;
    }
    else
    {
        point.u = u0 + du / 2.0f + du / 16.0f * j * cosine;
        point.v = v0 + dv / 2.0f + dv / 16.0f * j * sine;
    }
}

void EffectLayerParaboloidal::unprepare()
{
    // Drawing and bounds both test this pointer, so from here until the next prepare the layer
    // adds nothing to either.
    m_pPoints.reset();
    EffectLayer::unprepare();
}

Matrix4 EffectLayerParaboloidal::getPlacement() const
{
    Matrix4 rotation;
    rotation.fromQuaternion(quadTurn(Vector3::UNIT_Z, m_fSelfRotation) * m_qOrientation);
    Matrix4 placement;
    placement.makeScale(Vector3(m_fScale));
    // The left factor acts first, as in the product with the world matrix below. The position is
    // added after scale and rotation, so neither changes it.
    placement = placement * rotation;
    placement.setTranslation(placement.getTranslation() + m_vPosition);
    return placement;
}

void EffectLayerParaboloidal::_updateRenderQueue()
{
    if (!isQuadDrawable(*this) || m_pPoints == nullptr || m_pMaterial == nullptr)
        return;
    const LockedQuad locked = lockLayerVertices(*this, false, kPoints, kIndices, "EffectLayerParaboloidal");
    if (locked.vertices == nullptr)
        return;
    // The indices written below count from this value, not from 0, since they are relative to the
    // whole vertex buffer.
    const std::uint16_t first = locked.first;
    EffectVertexFmt* vertices = locked.vertices;
    std::uint16_t* indices = locked.indices;
    const std::uint32_t colour = m_colour.getAsABGR();
    const Matrix4 placement = getPlacement() * m_pEffect->getParentSceneNode()->getWorldMatrix();
    const EffectMaterial::UVRect& rect = m_pMaterial->getCurrentRect();
    // Locals: the vertex stores could otherwise alias what the loop reads.
    const float du = rect.leftU - m_fPreparedU0;
    const float dv = rect.topV - m_fPreparedV0;
    const bool swap = m_pMaterial->isUVSwap();
    // With swapped coordinates the scroll takes the same quarter turn as the mapping, (u, v) to
    // (-v, u). A scroll of 0.1 along u then moves the points by 0.1 along v.
    const float scrollU = swap ? -dv : du;
    const float scrollV = swap ? du : dv;
    const Point* points = m_pPoints->data();
    for (std::uint32_t i = 0; i < kPoints; ++i)
    {
        const Point& point = points[i];
        const Vector3 placed = placement.transformAffine(Vector3(point.x, point.y, point.z));
        vertices[i] = {placed.x, placed.y, placed.z, colour, point.u + scrollU, point.v + scrollV};
    }
    for (std::uint32_t j = 0; j + 1 < kRings; ++j)
    {
        for (std::uint32_t k = 0; k + 1 < kRingPoints; ++k)
        {
            // Two triangles fill each of the 8 by 16 cells. With first at 0, the first cell gives
            // 1, 17, 0 and 17, 1, 18. No cell joins point 16 back to point 0, as they already
            // share a place.
            const auto q = static_cast<std::uint16_t>(first + kRingPoints * j + k);
            const auto next = static_cast<std::uint16_t>(q + kRingPoints);
            indices[0] = static_cast<std::uint16_t>(q + 1);
            indices[1] = next;
            indices[2] = q;
            indices[3] = next;
            indices[4] = static_cast<std::uint16_t>(q + 1);
            indices[5] = static_cast<std::uint16_t>(next + 1);
            indices += 6;
        }
    }
}

void EffectLayerParaboloidal::mergeBoundingBox(Box& box)
{
    if (!m_bActive || m_pPoints == nullptr)
        return;
    // The node's world matrix is left out, unlike in drawing, so the box grows in the space of the
    // effect's node.
    const Matrix4 placement = getPlacement();
    for (const Point& point : *m_pPoints)
        box.mergePoint(placement.transformAffine(Vector3(point.x, point.y, point.z)));
}
}
