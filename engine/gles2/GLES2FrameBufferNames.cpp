/*
 * Hands out and takes back frame buffer names, asking GL for them on GLES 3 and drawing them from
 * a shared free list on GLES 2.
 */
#include "engine/gles2/GLES2FrameBufferNames.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2TextureFormat.h"

namespace ZEPH
{
std::uint32_t FrameBufferNameTable::allocate()
{
    const std::uint32_t name = m_entries[0];
    if (name < m_entries.size())
    {
        m_entries[0] = m_entries[name];
        m_entries[name] = 0;
        return name;
    }
    // The head equals the table size, so no released name is waiting: from {1}, the first call
    // returns 1 and leaves {2, 0}.
    m_entries[0] = name + 1;
    m_entries.push_back(0);
    return name;
}

void FrameBufferNameTable::release(std::uint32_t name)
{
    // A free entry is never 0, because the list ends in the next unused name, so a second release
    // of the same name stops here.
    if (name == 0 || name >= m_entries.size() || m_entries[name] != 0)
        return;
    m_entries[name] = m_entries[0];
    m_entries[0] = name;
}

FrameBufferNameTable& GLES2FrameBufferNames::table()
{
    static FrameBufferNameTable s_table;
    return s_table;
}

void GLES2FrameBufferNames::genFramebuffers(GLsizei count, GLuint* names)
{
    if (GLES2TextureFormat::glesVersion() != 2)
    {
        GL::GenFramebuffers(count, names);
        return;
    }
    for (GLsizei i = 0; i < count; ++i)
        names[i] = table().allocate();
}

void GLES2FrameBufferNames::deleteFramebuffers(GLsizei count, const GLuint* names)
{
    GL::DeleteFramebuffers(count, names);
    if (GLES2TextureFormat::glesVersion() != 2)
        return;
    for (GLsizei i = 0; i < count; ++i)
        table().release(names[i]);
}
}
