/*
 * Routes the back end's OpenGL ES calls through one replaceable table of function pointers. A
 * single macro list describes the functions, and it is expanded three times: into the table's
 * members, into the assignments that fill them with the driver's functions, and into the
 * forwarding functions of namespace GL. A call such as GL::Clear(mask) first looks at the GL-off
 * switch, then jumps through the table's Clear entry. The table, the switch and the context
 * version are static and shared by the whole program, with no lock around them.
 */
#pragma once

#include "engine/gles2/GLES2ShaderAndDrawCalls.h"

#include <GLES3/gl3.h>

namespace ZEPH
{
// Every OpenGL ES function the back end calls: (result, name, parameters, arguments).
#define ZEPH_GLES2_CALLS(X)                                                                                       \
    ZEPH_GLES2_SHADER_AND_DRAW_CALLS(X)                                                                           \
    X(void, ActiveTexture, (GLenum texture), (texture))                                                           \
    X(void, BindBuffer, (GLenum target, GLuint buffer), (target, buffer))                                         \
    X(void, BindFramebuffer, (GLenum target, GLuint framebuffer), (target, framebuffer))                          \
    X(void, BindRenderbuffer, (GLenum target, GLuint renderbuffer), (target, renderbuffer))                       \
    X(void, BindTexture, (GLenum target, GLuint texture), (target, texture))                                      \
    X(void, BlitFramebuffer,                                                                                      \
      (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1,    \
       GLbitfield mask, GLenum filter),                                                                           \
      (srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter))                                     \
    X(void, BlendColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                               \
    X(void, BlendEquationSeparate, (GLenum colour, GLenum alpha), (colour, alpha))                                \
    X(void, BlendFuncSeparate, (GLenum srcRGB, GLenum dstRGB, GLenum srcA, GLenum dstA),                          \
      (srcRGB, dstRGB, srcA, dstA))                                                                               \
    X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage),                         \
      (target, size, data, usage))                                                                                \
    X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data),                   \
      (target, offset, size, data))                                                                               \
    X(void, Clear, (GLbitfield mask), (mask))                                                                     \
    X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a), (r, g, b, a))                               \
    X(void, ClearDepthf, (GLfloat depth), (depth))                                                                \
    X(void, ClearStencil, (GLint stencil), (stencil))                                                             \
    X(void, ColorMask, (GLboolean r, GLboolean g, GLboolean b, GLboolean a), (r, g, b, a))                        \
    X(GLenum, CheckFramebufferStatus, (GLenum target), (target))                                                  \
    X(void, CompressedTexImage2D,                                                                                 \
      (GLenum target, GLint level, GLenum format, GLsizei width, GLsizei height, GLint border, GLsizei size,      \
       const void* data),                                                                                         \
      (target, level, format, width, height, border, size, data))                                                 \
    X(void, CopyBufferSubData,                                                                                    \
      (GLenum readTarget, GLenum writeTarget, GLintptr readOffset, GLintptr writeOffset, GLsizeiptr size),       \
      (readTarget, writeTarget, readOffset, writeOffset, size))                                                   \
    X(void, CullFace, (GLenum mode), (mode))                                                                      \
    X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers), (n, buffers))                                      \
    X(void, DeleteFramebuffers, (GLsizei n, const GLuint* framebuffers), (n, framebuffers))                       \
    X(void, DeleteRenderbuffers, (GLsizei n, const GLuint* renderbuffers), (n, renderbuffers))                    \
    X(void, DeleteTextures, (GLsizei n, const GLuint* textures), (n, textures))                                   \
    X(void, DepthFunc, (GLenum func), (func))                                                                     \
    X(void, DepthMask, (GLboolean flag), (flag))                                                                  \
    X(void, DepthRangef, (GLfloat nearDepth, GLfloat farDepth), (nearDepth, farDepth))                            \
    X(void, DrawBuffers, (GLsizei n, const GLenum* buffers), (n, buffers))                                        \
    X(void, Disable, (GLenum cap), (cap))                                                                         \
    X(void, DisableVertexAttribArray, (GLuint index), (index))                                                    \
    X(void, DrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instances),                    \
      (mode, first, count, instances))                                                                            \
    X(void, Enable, (GLenum cap), (cap))                                                                          \
    X(void, FramebufferTexture2D, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), \
      (target, attachment, textarget, texture, level))                                                            \
    X(void, FramebufferRenderbuffer, (GLenum target, GLenum attachment, GLenum rbTarget, GLuint renderbuffer),    \
      (target, attachment, rbTarget, renderbuffer))                                                               \
    X(void, FramebufferTextureLayer, (GLenum target, GLenum attachment, GLuint texture, GLint level, GLint layer), \
      (target, attachment, texture, level, layer))                                                                \
    X(void, FrontFace, (GLenum mode), (mode))                                                                     \
    X(void, GenBuffers, (GLsizei n, GLuint* buffers), (n, buffers))                                               \
    X(void, GenFramebuffers, (GLsizei n, GLuint* framebuffers), (n, framebuffers))                                \
    X(void, GenRenderbuffers, (GLsizei n, GLuint* renderbuffers), (n, renderbuffers))                             \
    X(void, GenTextures, (GLsizei n, GLuint* textures), (n, textures))                                            \
    X(void, GenerateMipmap, (GLenum target), (target))                                                            \
    X(GLenum, GetError, (), ())                                                                                   \
    X(void, GetIntegerv, (GLenum name, GLint* data), (name, data))                                                \
    X(const GLubyte*, GetString, (GLenum name), (name))                                                           \
    X(void, LineWidth, (GLfloat width), (width))                                                                  \
    X(void, PixelStorei, (GLenum name, GLint value), (name, value))                                               \
    X(void, PolygonOffset, (GLfloat factor, GLfloat units), (factor, units))                                      \
    X(void, ReadPixels,                                                                                           \
      (GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type, void* pixels),                \
      (x, y, width, height, format, type, pixels))                                                                \
    X(void, RenderbufferStorage, (GLenum target, GLenum format, GLsizei width, GLsizei height),                   \
      (target, format, width, height))                                                                            \
    X(void, Scissor, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))                    \
    X(void, StencilFuncSeparate, (GLenum face, GLenum func, GLint ref, GLuint mask), (face, func, ref, mask))      \
    X(void, StencilMask, (GLuint mask), (mask))                                                                   \
    X(void, StencilMaskSeparate, (GLenum face, GLuint mask), (face, mask))                                        \
    X(void, StencilOpSeparate, (GLenum face, GLenum fail, GLenum depthFail, GLenum pass),                         \
      (face, fail, depthFail, pass))                                                                              \
    X(void, TexParameterf, (GLenum target, GLenum name, GLfloat value), (target, name, value))                    \
    X(void, TexParameteri, (GLenum target, GLenum name, GLint value), (target, name, value))                      \
    X(void, TexImage2D,                                                                                           \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,             \
       GLenum format, GLenum type, const void* pixels),                                                           \
      (target, level, internalFormat, width, height, border, format, type, pixels))                               \
    X(void, TexImage3D,                                                                                           \
      (GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLsizei depth,            \
       GLint border, GLenum format, GLenum type, const void* pixels),                                             \
      (target, level, internalFormat, width, height, depth, border, format, type, pixels))                        \
    X(void, TexSubImage2D,                                                                                        \
      (GLenum target, GLint level, GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,   \
       const void* pixels),                                                                                       \
      (target, level, x, y, width, height, format, type, pixels))                                                 \
    X(void, TexSubImage3D,                                                                                        \
      (GLenum target, GLint level, GLint x, GLint y, GLint z, GLsizei width, GLsizei height, GLsizei depth,       \
       GLenum format, GLenum type, const void* pixels),                                                           \
      (target, level, x, y, z, width, height, depth, format, type, pixels))                                       \
    X(void, Viewport, (GLint x, GLint y, GLsizei width, GLsizei height), (x, y, width, height))

// The entry points the back end calls, one pointer a function; the table starts with the
// driver's. Replacing an entry wraps that call everywhere (the tests count calls so).
struct GLES2CallTable
{
// Makes a pointer type and a member from one row. The Clear row becomes ClearEntry, a pointer to a
// void function taking a GLbitfield, and a member Clear of that type; the args column is not used
// here. The row's result and parameters must match the GL header's declaration, because driver()
// assigns the address of the gl function to this member and a different signature does not
// compile. GL_APIENTRY keeps the platform's calling convention in the type, so a replacement
// function has to be declared with it as well.
#define ZEPH_GLES2_TABLE_ENTRY(result, name, params, args)                                                        \
    using name##Entry = result(GL_APIENTRY*) params;                                                              \
    name##Entry name;
    // The members have no initialisers, so a table declared as a plain local holds indeterminate
    // pointers until it is filled; take one from driver() instead. Since the members and
    // driver()'s assignments come from the same list, a new row gains both together and no entry
    // can be left out.
    ZEPH_GLES2_CALLS(ZEPH_GLES2_TABLE_ENTRY)
#undef ZEPH_GLES2_TABLE_ENTRY

    static GLES2CallTable driver();
};

// The one path of every GL call of the back end. While the GL-off switch is set nothing reaches
// the driver: queries answer 0 (or null), and the callers treat probes as passed.
class GLES2Dispatch
{
public:
    // The reference is to the live table, and the forwarders read it at each call, so an
    // assignment such as table().Clear = wrapper takes effect from the next GL::Clear. A wrapper
    // that still wants the driver's work must keep the old pointer and call that: calling
    // GL::Clear from inside would come straight back to the wrapper. The replacement stays until
    // the old pointer is put back.
    static GLES2CallTable& table() { return s_table; }
    // The forwarders ask this before they touch the table, so while it is set a replaced entry is
    // not called either, and a wrapper that counts calls counts none.
    static bool isGLOff() { return s_bGLOff; }
    // Scripts set it after start-up; nothing clears it in the program (tests do).
    static void setGLOff(bool off) { s_bGLOff = off; }
    // The major version of the current context (2 or 3); GLES 3 calls are used only on 3.
    static int getContextMajorVersion() { return s_nContextMajorVersion; }
    // Only records the number; it is neither checked against the context nor looked at by the
    // forwarders. Code that has a GLES 2 path must therefore ask getContextMajorVersion() itself
    // before it makes a GLES 3 call such as GL::BlitFramebuffer or GL::DrawBuffers.
    static void setContextMajorVersion(int major) { s_nContextMajorVersion = major; }

private:
    // Being an inline variable, this is one object however many files include the header, so a
    // replaced entry is seen by all of them. It is filled during static initialisation, which
    // needs no GL context because only addresses are taken. An ordinary global object defined
    // after the include in some file is initialised later than this table, so its constructor
    // finds the entries filled.
    static inline GLES2CallTable s_table = GLES2CallTable::driver();
    // Starts clear, so calls go to the driver until a caller asks otherwise.
    static inline bool s_bGLOff = false;
    // Anyone who asks before setContextMajorVersion has run is told 3. On a GLES 2 context the 2
    // has to be recorded before code chooses its path by this number.
    static inline int s_nContextMajorVersion = 3;
};

namespace GL
{
// Makes the checked forwarder for one row. The alias gives the result type a single name, because
// a type such as const GLubyte* cannot be written directly in front of empty parentheses; for
// void, returning Result() is valid and yields nothing. With GL off, GetError thus answers 0,
// which is GL_NO_ERROR, and GetString answers null. Output parameters are not written in that
// case: GenBuffers leaves the caller's array and GetIntegerv the caller's integer as they were, so
// callers must initialise such variables before the call.
#define ZEPH_GLES2_FORWARD(result, name, params, args)                                                            \
    inline result name params                                                                                     \
    {                                                                                                             \
        using Result = result;                                                                                    \
        if (GLES2Dispatch::isGLOff())                                                                             \
            return Result();                                                                                      \
        return GLES2Dispatch::table().name args;                                                                  \
    }
// The GetError row, for one, becomes GL::GetError(), which returns table().GetError(). The
// functions are inline so that several files can include their definitions, and they stand after
// GLES2Dispatch because their bodies use it. Parameter and argument columns are wrapped in
// parentheses in the list so that their commas do not split them into further macro arguments.
ZEPH_GLES2_CALLS(ZEPH_GLES2_FORWARD)
#undef ZEPH_GLES2_FORWARD
}
}
