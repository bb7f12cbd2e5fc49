// Preloaded into a counted run of the client by bench_sample_frame only: wraps the OpenGL ES
// draw calls and the buffer swap, and writes one line "draws triangles" a swapped frame to the
// file that PELORIN_FRAME_DRAW_COUNT names, so that the bare reference draws what the
// client's frame draws, counted as the driver receives it.
//
// With PELORIN_FRAME_DRAW_TIMES naming a file it also times each draw and clear of the frame
// (the driver finished before and after it, so a software GL's pixel work lands on the draw
// that causes it) and writes there at exit one line a draw of the steady frame: its place in
// the frame, the program, the bound framebuffer, the viewport, the vertex count and the mean
// microseconds over the frames that drew as many. Timed runs are slower: they find the costly
// passes, they are not the frame's time.

#include <EGL/egl.h>
#include <GLES3/gl3.h>

#include <dlfcn.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>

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

// The timing of the frame's draws, by their place in the frame and what they are.
class DrawTimes
{
public:
    DrawTimes()
    {
        const char* path = std::getenv("PELORIN_FRAME_DRAW_TIMES");
        if (path != nullptr)
            m_strPath = path;
    }
    ~DrawTimes()
    {
        std::FILE* file = m_strPath.empty() ? nullptr : std::fopen(m_strPath.c_str(), "w");
        if (file == nullptr)
            return;
        std::fprintf(file, "place kind program framebuffer viewport vertices frames mean_us\n");
        for (const auto& [key, time] : m_times)
        {
            const auto& [place, kind, program, framebuffer, width, height, vertices] = key;
            std::fprintf(file, "%d %s %d %d %dx%d %d %d %.1f\n", place, kind.c_str(), program, framebuffer, width,
                         height, vertices, time.frames, time.microseconds / time.frames);
        }
        std::fclose(file);
    }
    bool timing() const { return !m_strPath.empty(); }

    // Runs work, timed, as the frame's next draw or clear.
    template <typename Work>
    void time(const char* kind, GLsizei vertices, Work work)
    {
        static const auto finish = next<void(GL_APIENTRY*)()>("glFinish");
        static const auto getInteger = next<void(GL_APIENTRY*)(GLenum, GLint*)>("glGetIntegerv");
        GLint program = 0;
        GLint framebuffer = 0;
        GLint viewport[4] = {};
        getInteger(GL_CURRENT_PROGRAM, &program);
        getInteger(GL_DRAW_FRAMEBUFFER_BINDING, &framebuffer);
        getInteger(GL_VIEWPORT, viewport);
        finish();
        const auto start = std::chrono::steady_clock::now();
        work();
        finish();
        const double microseconds =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
        Time& time = m_times[{m_nPlace++, kind, program, framebuffer, viewport[2], viewport[3], vertices}];
        time.microseconds += microseconds;
        ++time.frames;
    }
    void endFrame() { m_nPlace = 0; }

private:
    struct Time
    {
        double microseconds = 0.0;
        int frames = 0;
    };
    std::string m_strPath;
    int m_nPlace = 0;
    std::map<std::tuple<int, std::string, GLint, GLint, GLint, GLint, GLsizei>, Time> m_times;
};

DrawTimes& drawTimes()
{
    static DrawTimes times;
    return times;
}

// Counts a draw and runs it, timed when asked.
template <typename Draw>
void draw(GLenum mode, GLsizei count, GLsizei instances, Draw real)
{
    countDraw(mode, count, instances);
    if (drawTimes().timing())
        drawTimes().time("draw", count * (instances > 0 ? instances : 0), real);
    else
        real();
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
        drawTimes().endFrame();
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
    draw(mode, count, 1, [&] { real(mode, first, count); });
}

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices)
{
    static const auto real = next<void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    draw(mode, count, 1, [&] { real(mode, count, type, indices); });
}

GL_APICALL void GL_APIENTRY glDrawArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
{
    static const auto real = next<void(GL_APIENTRY*)(GLenum, GLint, GLsizei, GLsizei)>("glDrawArraysInstanced");
    draw(mode, count, instances, [&] { real(mode, first, count, instances); });
}

GL_APICALL void GL_APIENTRY glDrawElementsInstanced(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                                    GLsizei instances)
{
    static const auto real =
        next<void(GL_APIENTRY*)(GLenum, GLsizei, GLenum, const void*, GLsizei)>("glDrawElementsInstanced");
    draw(mode, count, instances, [&] { real(mode, count, type, indices, instances); });
}

GL_APICALL void GL_APIENTRY glClear(GLbitfield mask)
{
    static const auto real = next<void(GL_APIENTRY*)(GLbitfield)>("glClear");
    if (!drawTimes().timing())
        return real(mask);
    // The kind names what is cleared: c(olour), d(epth), s(tencil).
    std::string kind = "clear-";
    kind += (mask & GL_COLOR_BUFFER_BIT) != 0 ? "c" : "";
    kind += (mask & GL_DEPTH_BUFFER_BIT) != 0 ? "d" : "";
    kind += (mask & GL_STENCIL_BUFFER_BIT) != 0 ? "s" : "";
    drawTimes().time(kind.c_str(), 0, [&] { real(mask); });
}

GL_APICALL void GL_APIENTRY glBlitFramebuffer(GLint sourceX0, GLint sourceY0, GLint sourceX1, GLint sourceY1,
                                              GLint targetX0, GLint targetY0, GLint targetX1, GLint targetY1,
                                              GLbitfield mask, GLenum filter)
{
    static const auto real = next<void(GL_APIENTRY*)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                                     GLbitfield, GLenum)>("glBlitFramebuffer");
    const auto blit = [&] {
        real(sourceX0, sourceY0, sourceX1, sourceY1, targetX0, targetY0, targetX1, targetY1, mask, filter);
    };
    if (drawTimes().timing())
        drawTimes().time("blit", 0, blit);
    else
        blit();
}

EGLAPI EGLBoolean EGLAPIENTRY eglSwapBuffers(EGLDisplay display, EGLSurface surface)
{
    static const auto real = next<EGLBoolean(EGLAPIENTRY*)(EGLDisplay, EGLSurface)>("eglSwapBuffers");
    countFile().writeFrame();
    return real(display, surface);
}

// A window on software GL swaps through GLX (its types are the display pointer and an XID).
void glXSwapBuffers(void* display, unsigned long drawable)
{
    static const auto real = next<void (*)(void*, unsigned long)>("glXSwapBuffers");
    countFile().writeFrame();
    real(display, drawable);
}
}
