#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector4.h"

#include <cstdint>
#include <memory>

namespace ZEPH
{
class Texture;
struct SkinedRenderable;
}

namespace QUADRON
{
// Up to 60 small item meshes of one texture in one draw: each item is a run of quads with its
// own 3 x 4 transform, picked in the vertex shader by an index stored in every vertex.
//
// Item vertex, 40 bytes (the skinned renderable's); an item's vertices come prepared by its
// model and this batch writes two fields of each:
//   byte 24  uint32  colour: red in bits 0-7, green 8-15, blue 16-23, alpha 24-31
//   byte 36  float   the item's matrix index (the item count before it was added)
// Item matrix entry: the first three columns of the item's row-major matrix M, as three
// Vector4: (M00, M10, M20, M30), (M01, M11, M21, M31), (M02, M12, M22, M32).
class PackMassRenderable
{
public:
    static constexpr std::int32_t MaxItems = 60;
    static constexpr std::uint32_t VertexStride = 40;
    static constexpr std::uint32_t QuadBytes = 4 * VertexStride;
    static constexpr std::uint32_t ColourOffset = 24;
    static constexpr std::uint32_t IndexOffset = 36;

    // The skinned renderable comes from the tess manager, which keeps it; null without one.
    PackMassRenderable(ZEPH::Texture* texture, std::int32_t kind);
    // The skinned renderable stays with the tess manager, pointed away from this batch's
    // matrices.
    ~PackMassRenderable();
    PackMassRenderable(const PackMassRenderable&) = delete;
    PackMassRenderable& operator=(const PackMassRenderable&) = delete;

    // Taken from the pool for another texture and kind.
    void reset(ZEPH::Texture* texture, std::int32_t kind);
    void begin();
    // The n quads of vertices with their colour (ARGB) and transform; false, and nothing
    // changed, without room. Only the batch's copy is stamped: the caller's vertices stay as
    // they are, so a model may share one vertex list among all its holders.
    bool addItem(const std::uint8_t* vertices, std::uint32_t quads, std::uint32_t argb, const ZEPH::Matrix4& matrix);
    void end();
    // Kinds 5 and 6 share one queue.
    void submit();

    std::int32_t getFreeItems() const { return MaxItems - m_nItems; }
    // The object render manager asks these of its open batches for every item it places: they
    // read copies of the skinned renderable's fields, kept by the setters below and addItem.
    std::uint16_t getFreeQuads() const { return std::uint16_t(m_nQuadCapacity - m_nQuadCount); }
    std::int32_t getKind() const { return m_nKind; }
    ZEPH::Texture* getTexture() const { return m_pTexture; }
    std::uint8_t getFlag() const { return m_nFlag; }
    void setFlag(std::uint8_t flag);
    bool hasRoomFor(std::uint32_t quads) const { return getFreeQuads() >= quads && getFreeItems() > 0; }
    bool isFor(const ZEPH::Texture* texture, std::int32_t kind, std::uint8_t flag) const
    {
        return m_nKind == kind && m_pTexture == texture && m_nFlag == flag;
    }

    ZEPH::SkinedRenderable* getSkinedRenderable() const { return m_pRenderable; }
    const ZEPH::Vector4* getItemMatrices() const { return m_itemMatrices.get(); }
    std::int32_t getItemCount() const { return m_nItems; }

private:
    std::int32_t m_nItems = 0;
    ZEPH::SkinedRenderable* m_pRenderable = nullptr;
    // The skinned renderable's texture, kind, first-person flag, quad capacity and count, all
    // zero without one.
    ZEPH::Texture* m_pTexture = nullptr;
    std::int32_t m_nKind = 0;
    std::uint8_t m_nFlag = 0;
    std::uint16_t m_nQuadCapacity = 0;
    std::uint16_t m_nQuadCount = 0;
    std::unique_ptr<ZEPH::Vector4[]> m_itemMatrices;
    ZEPH::Matrix4 m_baseTransform = ZEPH::Matrix4::IDENTITY;
};
}
