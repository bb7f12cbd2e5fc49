#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <vector>

namespace ZEPH
{
// Frame buffer names handed out by the program (GLES 2 accepts any unused name at bind time).
// Element 0 heads the free list; an element of a name in use is 0, an element of a free name
// holds the next free name. Names start at 1.
class FrameBufferNameTable
{
public:
    FrameBufferNameTable() : m_entries{1} {}

    std::uint32_t allocate();
    // Ignores 0, names outside the table and names not in use.
    void release(std::uint32_t name);

private:
    std::vector<std::uint32_t> m_entries;
};

// The one source of frame buffer names of the back end: GL's own with GLES 3, the program's
// table with GLES 2 (the engine setting "glesVersion").
class GLES2FrameBufferNames
{
public:
    static void genFramebuffers(GLsizei count, GLuint* names);
    // Deletes on GL in both cases; with GLES 2 the names also go back to the table.
    static void deleteFramebuffers(GLsizei count, const GLuint* names);
    static FrameBufferNameTable& table();
};
}
