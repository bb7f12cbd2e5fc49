#pragma once

#include <GLES3/gl3.h>

// The GL entry points of shaders, programs, uniforms, vertex attributes and draws, in the form
// of ZEPH_GLES2_CALLS (which expands this list first): (result, name, parameters, arguments).
#define ZEPH_GLES2_SHADER_AND_DRAW_CALLS(X)                                                                       \
    X(void, AttachShader, (GLuint program, GLuint shader), (program, shader))                                     \
    X(void, BindBufferRange, (GLenum target, GLuint index, GLuint buffer, GLintptr offset, GLsizeiptr size),      \
      (target, index, buffer, offset, size))                                                                      \
    X(void, CompileShader, (GLuint shader), (shader))                                                             \
    X(GLuint, CreateProgram, (), ())                                                                              \
    X(GLuint, CreateShader, (GLenum type), (type))                                                                \
    X(void, DeleteProgram, (GLuint program), (program))                                                           \
    X(void, DeleteShader, (GLuint shader), (shader))                                                              \
    X(void, DetachShader, (GLuint program, GLuint shader), (program, shader))                                     \
    X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count), (mode, first, count))                          \
    X(void, DrawElements, (GLenum mode, GLsizei count, GLenum type, const void* indices),                         \
      (mode, count, type, indices))                                                                               \
    X(void, DrawElementsInstanced,                                                                                \
      (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances),                         \
      (mode, count, type, indices, instances))                                                                    \
    X(void, EnableVertexAttribArray, (GLuint index), (index))                                                     \
    X(void, GetActiveAttrib,                                                                                      \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name),  \
      (program, index, bufSize, length, size, type, name))                                                        \
    X(void, GetActiveUniform,                                                                                     \
      (GLuint program, GLuint index, GLsizei bufSize, GLsizei* length, GLint* size, GLenum* type, GLchar* name),  \
      (program, index, bufSize, length, size, type, name))                                                        \
    X(GLint, GetAttribLocation, (GLuint program, const GLchar* name), (program, name))                            \
    X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei* length, GLchar* log),                   \
      (program, bufSize, length, log))                                                                            \
    X(void, GetProgramiv, (GLuint program, GLenum name, GLint* value), (program, name, value))                    \
    X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei* length, GLchar* log),                     \
      (shader, bufSize, length, log))                                                                             \
    X(void, GetShaderiv, (GLuint shader, GLenum name, GLint* value), (shader, name, value))                       \
    X(GLuint, GetUniformBlockIndex, (GLuint program, const GLchar* name), (program, name))                        \
    X(GLint, GetUniformLocation, (GLuint program, const GLchar* name), (program, name))                           \
    X(void, LinkProgram, (GLuint program), (program))                                                             \
    X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* text, const GLint* length),         \
      (shader, count, text, length))                                                                              \
    X(void, Uniform1fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))          \
    X(void, Uniform1i, (GLint location, GLint value), (location, value))                                          \
    X(void, Uniform1iv, (GLint location, GLsizei count, const GLint* value), (location, count, value))            \
    X(void, Uniform2fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))          \
    X(void, Uniform3fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))          \
    X(void, Uniform4fv, (GLint location, GLsizei count, const GLfloat* value), (location, count, value))          \
    X(void, UniformBlockBinding, (GLuint program, GLuint index, GLuint binding), (program, index, binding))       \
    X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value),         \
      (location, count, transpose, value))                                                                        \
    X(void, UseProgram, (GLuint program), (program))                                                              \
    X(void, VertexAttribDivisor, (GLuint index, GLuint divisor), (index, divisor))                                \
    X(void, VertexAttribPointer,                                                                                  \
      (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer),         \
      (index, size, type, normalized, stride, pointer))                                                           \
    X(void, VertexAttribIPointer, (GLuint index, GLint size, GLenum type, GLsizei stride, const void* pointer),    \
      (index, size, type, stride, pointer))
