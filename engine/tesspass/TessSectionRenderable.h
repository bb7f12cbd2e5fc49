#pragma once

#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "engine/memory/AllocatedObject.h"
#include "engine/memory/StlAllocator.h"
#include "engine/tesspass/TessQuadFill.h"

#include <cstdint>
#include <vector>

namespace ZEPH
{
class GPUBuffer;
class Texture;

// What block-face and water sections share: a CPU quad array filled between a begin and an end
// call, a reduced buffer 0 and a full buffer 1 with their quad counts, and the per-frame choice of
// the buffer to draw. Quads are drawn through the tess manager's shared quad index buffer.
class TessSectionRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    // Room of the shared quad index buffer: no renderable may hold more quads than it indexes.
    static constexpr std::uint32_t MaxQuads = TessQuadFill::MaxSharedQuads;

    // Capacity n, count 0; more than the shared indices cover is refused with a warning.
    bool setMaxQuads(std::uint32_t n);
    // The section renderer's distance level: -1 beyond its far limit. Far sections draw the
    // reduced buffer only while block-LOD culling is on.
    void setLodLevel(std::int32_t lod);
    void setLevel(std::int32_t level);
    // Frees the array and the buffers, drops the frame colours and the texture reference.
    void destroy();

    std::int32_t getKind() const { return m_nKind; }
    void setKind(std::int32_t kind) { m_nKind = kind; }
    std::int32_t getLevel() const { return m_nLevel; }
    std::uint16_t getCapacity() const { return m_nCapacity; }
    std::uint16_t getCount() const { return m_nCount; }
    void setCount(std::uint16_t count) { m_nCount = count; }
    std::uint8_t* getQuads() const { return m_pQuads; }
    GPUBuffer* getIndexBuffer() const { return m_pIndexBuffer; }
    void setIndexBuffer(GPUBuffer* buffer) { m_pIndexBuffer = buffer; }
    GPUBuffer* getBuffer(std::uint32_t index) const { return m_pBuffers[index & 1]; }
    std::uint16_t getBufferQuads(std::uint32_t index) const { return m_nBufferQuads[index & 1]; }
    // 0 or 1; any other value draws nothing.
    std::uint16_t getDrawBuffer() const { return m_nDrawBuffer; }
    void setDrawBuffer(std::uint16_t index) { m_nDrawBuffer = index; }
    const Vector3& getOrigin() const { return m_origin; }
    void setOrigin(const Vector3& origin) { m_origin = origin; }
    std::uint8_t getOwnerFlag() const { return m_nOwnerFlag; }
    void setOwnerFlag(std::uint8_t flag) { m_nOwnerFlag = flag; }
    std::uint32_t getDrawMark() const { return m_nDrawMark; }
    void setDrawMark(std::uint32_t mark) { m_nDrawMark = mark; }
    Texture* getTexture() const { return m_pTexture; }

protected:
    TessSectionRenderable() = default;
    ~TessSectionRenderable() = default;

    // Both buffers and the kept ones.
    void releaseBuffers();
    // A zeroed array of capacity quads of quadBytes; the buffers no longer drawn, kept for the
    // end call to upload into.
    void beginArray(std::uint32_t quadBytes);
    void freeArray();
    // Buffer index of the bytes, uploaded into the buffer kept at the begin call where it can be.
    void makeBuffer(std::uint32_t index, const std::uint8_t* bytes, std::uint32_t size);
    // Releases the kept buffers the end call did not upload into.
    void releaseKeptBuffers();
    // Buffers 0 and 1 from the two runs of the scratch area (run B at runB), each of its quads,
    // into the kept buffers where they can be.
    void makeSplitBuffers(const std::uint8_t* runA, const std::uint8_t* runB, std::uint32_t quadBytes,
                          bool makeReduced);

    std::uint32_t m_nDrawMark = 0;
    std::int32_t m_nKind = 0;
    std::int32_t m_nLevel = 0;
    std::uint16_t m_nCapacity = 0;
    std::uint16_t m_nCount = 0;
    Vector3 m_origin{0.0f, 0.0f, 0.0f};
    std::uint8_t m_nOwnerFlag = 1;
    std::uint8_t* m_pQuads = nullptr;
    GPUBuffer* m_pIndexBuffer = nullptr;
    GPUBuffer* m_pBuffers[2] = {nullptr, nullptr};
    // The buffers of the last upload while the array is filled again: a renderable rebuilt in
    // place (an overlay each frame) re-specifies them rather than making and deleting buffers.
    GPUBuffer* m_pKeptBuffers[2] = {nullptr, nullptr};
    std::uint16_t m_nBufferQuads[2] = {0, 0};
    std::uint16_t m_nDrawBuffer = 0;
    Texture* m_pTexture = nullptr;
    std::vector<Color, SA<Color>> m_frameColors;
};

// The engine root's block-LOD-cull switch.
bool isBlockLodCullOn();
// Releases a counted texture reference through the texture manager.
void releaseTextureReference(Texture*& texture);
}
