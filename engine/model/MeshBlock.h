#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

namespace ZEPH
{
// A byte block of the engine allocator for vertex and index data, left uninitialised unless
// asked: the loader overwrites every byte, and large meshes should not be written twice.
class MeshBlock
{
public:
    MeshBlock() = default;
    ~MeshBlock() { release(); }
    MeshBlock(const MeshBlock&) = delete;
    MeshBlock& operator=(const MeshBlock&) = delete;
    MeshBlock(MeshBlock&& other) noexcept { swap(other); }
    MeshBlock& operator=(MeshBlock&& other) noexcept
    {
        MeshBlock(std::move(other)).swap(*this);
        return *this;
    }

    // False, with no block, when the allocator can't give the bytes.
    bool allocate(std::size_t size, bool zeroed);
    bool copyFrom(const MeshBlock& other);
    void release();
    void swap(MeshBlock& other) noexcept
    {
        std::swap(m_pData, other.m_pData);
        std::swap(m_nSize, other.m_nSize);
    }

    std::uint8_t* data() { return m_pData; }
    const std::uint8_t* data() const { return m_pData; }
    std::size_t size() const { return m_nSize; }
    bool empty() const { return m_nSize == 0; }

private:
    std::uint8_t* m_pData = nullptr;
    std::size_t m_nSize = 0;
};
}
