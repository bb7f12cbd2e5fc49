#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
// Solid-colour blocks gathered as 48-byte records in an array the renderable owns.
class PureColorBlockRenderable : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    static constexpr std::uint32_t BlockBytes = 48;

    PureColorBlockRenderable() = default;
    ~PureColorBlockRenderable();
    PureColorBlockRenderable(const PureColorBlockRenderable&) = delete;
    PureColorBlockRenderable& operator=(const PureColorBlockRenderable&) = delete;

    // A fresh array of capacity records (any previous one is freed), none of them used.
    void beginPolygon(std::uint32_t capacity);
    void release();

    std::uint32_t getCapacity() const { return m_nCapacity; }
    std::uint32_t getCount() const { return m_nCount; }
    std::uint8_t* getBlocks() const { return m_pBlocks; }

private:
    std::uint32_t m_nCapacity = 0;
    std::uint32_t m_nCount = 0;
    std::uint8_t* m_pBlocks = nullptr;
};
}
