/*
 * Swaps four draw entries of the dispatch table for functions that store their arguments, and puts
 * the saved table back on destruction. GL entry points take no user pointer, so the list and the
 * saved table are statics. Recorders therefore share them, and two must not be alive at once: the
 * second would save a table that already records.
 */
#include "GLES2DrawTestSupport.h"

namespace ZEPH
{
namespace
{
std::vector<GLDrawRecorder::Draw> s_recordedDraws;
GLES2CallTable s_drawRecorderDriver;

// Asks through the saved table, bypassing replacements in the live one.
GLuint boundIndexBuffer()
{
    GLint name = 0;
    s_drawRecorderDriver.GetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &name);
    return static_cast<GLuint>(name);
}

// For array draws, offset holds the first vertex.
void GL_APIENTRY recordDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    s_recordedDraws.push_back({"DrawArrays", mode, count, static_cast<std::uintptr_t>(first), 0, 0});
}

void GL_APIENTRY recordDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
{
    s_recordedDraws.push_back({"DrawArraysInstanced", mode, count, static_cast<std::uintptr_t>(first), instances, 0});
}

void GL_APIENTRY recordDrawElements(GLenum mode, GLsizei count, GLenum, const void* offset)
{
    s_recordedDraws.push_back(
        {"DrawElements", mode, count, reinterpret_cast<std::uintptr_t>(offset), 0, boundIndexBuffer()});
}

void GL_APIENTRY recordDrawElementsInstanced(GLenum mode, GLsizei count, GLenum, const void* offset,
                                             GLsizei instances)
{
    s_recordedDraws.push_back({"DrawElementsInstanced", mode, count, reinterpret_cast<std::uintptr_t>(offset),
                               instances, boundIndexBuffer()});
}
}

GLDrawRecorder::GLDrawRecorder()
{
    // Saved before the entries are replaced, or the destructor would restore the recorders.
    s_drawRecorderDriver = GLES2Dispatch::table();
    s_recordedDraws.clear();
    GLES2CallTable& table = GLES2Dispatch::table();
    table.DrawArrays = &recordDrawArrays;
    table.DrawArraysInstanced = &recordDrawArraysInstanced;
    table.DrawElements = &recordDrawElements;
    table.DrawElementsInstanced = &recordDrawElementsInstanced;
}

// Restores the whole table, dropping other changes made to it meanwhile.
GLDrawRecorder::~GLDrawRecorder() { GLES2Dispatch::table() = s_drawRecorderDriver; }

const std::vector<GLDrawRecorder::Draw>& GLDrawRecorder::draws() const { return s_recordedDraws; }

void GLDrawRecorder::clear() { s_recordedDraws.clear(); }
}
