#pragma once

#include "engine/memory/AllocatedObject.h"

#include <cstdint>

namespace ZEPH
{
// A plain byte block that may or may not own its bytes, with a write cursor for appending.
// Owned bytes come from the engine allocator. The user flag is never interpreted here.
class Buffer : public AllocatedObject<CategorisedAllocPolicy>
{
public:
    Buffer() = default;
    explicit Buffer(std::uint32_t size);
    // Takes data as the block (and the cursor); frees it on destruction only when ownsData.
    Buffer(std::uint32_t size, void* data, bool ownsData);
    virtual ~Buffer();

    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    // Replaces the block by size fresh owned bytes; null (and size 0) when the allocator fails.
    virtual std::uint8_t* allocate(std::uint32_t size);
    virtual void clear();
    // Uses the caller's bytes without owning them.
    virtual void wrap(std::uint32_t size, void* data);
    virtual void allocateCopy(std::uint32_t size, const void* source);
    virtual void copyFrom(const Buffer& other);

    virtual std::uint8_t* getData() const;
    virtual std::uint32_t getSize() const;
    // Records a size without allocating; the caller vouches that the block holds that much.
    virtual void setSize(std::uint32_t size);
    // Hands the bytes to the caller, who then frees them; the buffer keeps only its cursor.
    virtual std::uint32_t detach(std::uint8_t** out);

    virtual bool canWrite(std::uint32_t length) const;
    // All or nothing: false, and nothing written, when the bytes do not fit.
    virtual bool write(std::uint32_t length, const void* source);
    virtual std::uint8_t* getCursor() const;
    virtual std::uint32_t getWrittenSize() const;
    virtual std::uint8_t* rewind();

    virtual void setUserFlag(std::uint8_t value);
    virtual std::uint8_t getUserFlag() const;

private:
    std::uint8_t* m_pData = nullptr;
    std::uint8_t* m_pCursor = nullptr;
    std::uint32_t m_nSize = 0;
    std::uint8_t m_bOwnsData = 0;
    std::uint8_t m_nUserFlag = 0;
};
}
