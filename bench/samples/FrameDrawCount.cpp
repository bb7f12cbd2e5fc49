// Preloaded into a counted run of the client by bench_sample_frame only: wraps the OpenGL ES
// draw calls and the buffer swap, and writes one line "draws triangles" a swapped frame to the
// file that PELORIN_FRAME_DRAW_COUNT names, so that the bare reference draws what the
// client's frame draws, counted as the driver receives it.

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <dlfcn.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{
std::uint64_t s_draws = 0;
std::uint64_t s_triangles = 0;

std::uint64_t trianglesOf(GLenum mode, GLsizei count)
{
    if (count <= 0)
        return 0;
    switch (mode)
    {
    case GL_TRIANGLES:
        return static_cast<std::uint64_t>(count) / 3;
    case GL_TRIANGLE_STRIP:
    case GL_TRIANGLE_FAN:
        return count >= 3 ? static_cast<std::uint64_t>(count) - 2 : 0;
    default:
        return 0;
    }
}

void countDraw(GLenum mode, GLsizei count, GLsizei instances)
{
    ++s_draws;
    s_triangles += trianglesOf(mode, count) * static_cast<std::uint64_t>(instances > 0 ? instances : 0);
}

template <typename Function>
Function next(const char* name)
{
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

class CountFile
{
public:
    CountFile()
    {
        const char* path = std::getenv("PELORIN_FRAME_DRAW_COUNT");
        m_file = path != nullptr ? std::fopen(path, "w") : nullptr;
    }
    ~CountFile()
    {
        if (m_file != nullptr)
            std::fclose(m_file);
    }
    void writeFrame()
    {
        if (m_file != nullptr)
            std::fprintf(m_file, "%llu %llu\n", static_cast<unsigned long long>(s_draws),
                         static_cast<unsigned long long>(s_triangles));
        s_draws = 0;
        s_triangles = 0;
    }

private:
    std::FILE* m_file = nullptr;
};

CountFile& countFile()
{
    static CountFile file;
    return file;
}
}

extern "C"
{
GL_APICALL void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    static const auto real = next<void(GL_APIENTRY*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    countDraw(mode, count, 1);
    real(mode, first, count);
}

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto real = next<void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    countDraw(mode, count, 1);
    real(mode, count, type, indices);
}

GL_APICALL void GL_APIENTRY glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
{
    static const auto real = next<void(GL_APIENTRY*)(GLenum, GLint, GLsizei, GLsizei)>("glDrawArraysInstanced");
    countDraw(mode, count, instances);
    real(mode, first, count, instances);
}

GL_APICALL void GL_APIENTRY glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                                    GLsizei instances)
{
    static const auto real =
        next<void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*, GLsizei)>("glDrawElementsInstanced");
    countDraw(mode, count, instances);
    real(mode, count, type, indices, instances);
}

EGLAPI EGLBoolean EGLAPIENTRY eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static const auto real = next<EGLBoolean(EGLAPIENTRY*)(EGLDisplay, EGLSurface)>("eglSwapBuffers");
    countFile().writeFrame();
    return real(display, surface);
}
}
