#pragma once

#include <lua.hpp>

#include <cstddef>
#include <string_view>

namespace QUADRON
{
// The contents of an open memory file: a buffer from the script state's own allocator, a
// position and the open mode's flags. It lives inside a full userdata, so it holds nothing that
// needs a destructor; the owner calls release() from "__gc" and "close".
class MemoryFile
{
public:
    void open(bool append, bool writeBack);
    // Frees the buffer and empties the file.
    void release(lua_State* L);

    // Writes at the position (overwriting, growing past the end), or at the end in append mode.
    void write(lua_State* L, std::string_view bytes);
    // Grows with zero bytes or cuts; a position past the new end moves back to it.
    void resize(lua_State* L, std::size_t size);

    std::string_view contents() const { return {m_pData, m_nSize}; }
    std::string_view rest() const { return contents().substr(m_nPosition); }
    // Moves the position forward by count, at most to the end.
    void advance(std::size_t count);

    std::size_t size() const { return m_nSize; }
    std::size_t position() const { return m_nPosition; }
    void setPosition(std::size_t position) { m_nPosition = position; }
    bool atEnd() const { return m_nPosition >= m_nSize; }
    bool writeBack() const { return m_bWriteBack; }
    void setWriteBack(bool writeBack) { m_bWriteBack = writeBack; }

private:
    // Makes room for size bytes and one more.
    void reserve(lua_State* L, std::size_t size);

    char* m_pData;
    std::size_t m_nSize;
    std::size_t m_nCapacity;
    std::size_t m_nPosition;
    bool m_bAppend;
    bool m_bWriteBack;
};
}
