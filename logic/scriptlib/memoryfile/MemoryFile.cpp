/*
 * Keeps a file's bytes in one growable block from the Lua state's allocator. Writing and growing
 * go through reserve, which may move the block, so no view of the contents may be kept across
 * them.
 */
#include "logic/scriptlib/memoryfile/MemoryFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace QUADRON
{
namespace
{
constexpr std::size_t kMinimumCapacity = 1024;
}

void MemoryFile::open(bool append, bool writeBack)
{
    // The object is raw userdata memory, so every field must be set before release can run on it.
    m_pData = nullptr;
    m_nSize = m_nCapacity = m_nPosition = 0;
    m_bAppend = append;
    m_bWriteBack = writeBack;
}

void MemoryFile::release(lua_State* L)
{
    if (m_pData)
    {
        void* userData = nullptr;
        lua_Alloc allocate = lua_getallocf(L, &userData);
        allocate(userData, m_pData, m_nCapacity, 0);
    }
    m_pData = nullptr;
    m_nSize = m_nCapacity = m_nPosition = 0;
}

void MemoryFile::reserve(lua_State* L, std::size_t size)
{
    if (size < m_nCapacity)
        return;
    if (size >= static_cast<std::size_t>(PTRDIFF_MAX) / 2)
        luaL_error(L, "not enough memory");
    // At least doubles, so many small writes need few moves: from 1024, a request for 3000 gives
    // 3001.
    const std::size_t capacity = std::max({m_nCapacity * 2, size + 1, kMinimumCapacity});
    void* userData = nullptr;
    lua_Alloc allocate = lua_getallocf(L, &userData);
    // If this fails, the old block and all fields are still as they were.
    void* data = allocate(userData, m_pData, m_pData ? m_nCapacity : 0, capacity);
    if (!data)
        luaL_error(L, "not enough memory");
    m_pData = static_cast<char*>(data);
    m_nCapacity = capacity;
}

void MemoryFile::write(lua_State* L, std::string_view bytes)
{
    if (bytes.empty())
        return;
    if (!m_bAppend && m_nPosition < m_nSize)
    {
        const std::size_t end = m_nPosition + bytes.size();
        // With size 10 and position 8, writing 5 bytes ends at 13, which becomes the size.
        reserve(L, std::max(end, m_nSize));
        std::memcpy(m_pData + m_nPosition, bytes.data(), bytes.size());
        m_nSize = std::max(end, m_nSize);
        m_nPosition = end;
        return;
    }
    reserve(L, m_nSize + bytes.size());
    std::memcpy(m_pData + m_nSize, bytes.data(), bytes.size());
    m_nSize += bytes.size();
    if (!m_bAppend)
        m_nPosition = m_nSize;
}

void MemoryFile::resize(lua_State* L, std::size_t size)
{
    if (size == 0)
    {
        release(L);
        return;
    }
    if (size > m_nSize)
    {
        reserve(L, size);
        // Bytes left from before an earlier cut may still lie here.
        std::memset(m_pData + m_nSize, 0, size - m_nSize);
    }
    m_nSize = size;
    m_nPosition = std::min(m_nPosition, size);
}

void MemoryFile::advance(std::size_t count)
{
    m_nPosition = std::min(m_nSize, m_nPosition + count);
}
}
