// The simple geometry renderer against the raw GL a hand-written debug line list makes, both in
// the same iteration on a Mesa surfaceless context, so the ratio holds on a busy machine:
// 100,000 segments through drawLine, upload and the queue's draw, against filling a vertex
// array by hand, uploading it with glBufferData and drawing it. The segments lie inside one
// pixel, so that the CPU side is measured, not llvmpipe's fill. Target: at most 1.3.
#include "bench/support/LineBenchScene.h"
#include "bench/support/SideBySideTiming.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/helpergeometry/SimpleGeometryRenderer.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/rendercore/RenderQueue.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace
{
using namespace ZEPH;

struct HandVertex
{
    float position[3];
    std::uint8_t colour[4];
};

void DrawLinesVersusHandWrittenArray(benchmark::State& state)
{
    RenderQueue* queue = Bench::lineBenchQueue("DebugDraw", PELORIN_ENGINE_SHADERS, "helpergeometry-bench");
    ShaderProgram* program = queue != nullptr ? ShaderProgramManager::current()->getShaderProgram("Tess_Line") : nullptr;
    if (program == nullptr || !program->bind())
    {
        state.SkipWithError("no EGL display, or the line program did not build");
        return;
    }
    Renderer& renderer = *Renderer::current();
    SimpleGeometryRenderer lines("DebugDraw", 0, RenderInput::LineList);
    const Vector3 step(0.0001f, 0.0f, 0.0f);
    const auto ours = [&](int) {
        for (int i = 0; i < Bench::kLineSegments; ++i)
            lines.drawLine(Bench::lineSegmentStart(i), Bench::lineSegmentStart(i) + step, 0xFF8000FF);
        lines.upload();
        lines.render();
        queue->renderQueue(false);
        queue->clearRenderables();
        GPUBuffer::flushDelayRelease();
    };

    const GLuint handle = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
    const GLint position = glGetAttribLocation(handle, "inPosition");
    const GLint colour = glGetAttribLocation(handle, "inColor");
    const GLint matWVP = glGetUniformLocation(handle, "matWVP");
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    std::vector<HandVertex> vertices;
    const auto reference = [&](int) {
        vertices.clear();
        for (int i = 0; i < Bench::kLineSegments; ++i)
        {
            const Vector3 from = Bench::lineSegmentStart(i);
            const Vector3 to = from + step;
            vertices.push_back({{from.x, from.y, from.z}, {0xFF, 0x80, 0x00, 0xFF}});
            vertices.push_back({{to.x, to.y, to.z}, {0xFF, 0x80, 0x00, 0xFF}});
        }
        glUseProgram(handle);
        glUniformMatrix4fv(matWVP, 1, GL_FALSE, Camera::getActiveCamera()->getViewProjectionMatrix().m);
        glBindBuffer(GL_ARRAY_BUFFER, buffer);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices.size() * sizeof(HandVertex)), vertices.data(),
                     GL_STREAM_DRAW);
        glEnableVertexAttribArray(GLuint(position));
        glVertexAttribPointer(GLuint(position), 3, GL_FLOAT, GL_FALSE, sizeof(HandVertex), nullptr);
        glEnableVertexAttribArray(GLuint(colour));
        glVertexAttribPointer(GLuint(colour), 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(HandVertex),
                              reinterpret_cast<const void*>(12));
        glDrawArrays(GL_LINES, 0, GLsizei(vertices.size()));
    };

    renderer.setInRender(true);
    // The first frame makes the material and links the program.
    ours(0);
    reference(0);
    glFinish();
    Bench::timeSideBySide(state, 1, ours, reference, [] { glFinish(); });
    renderer.setInRender(false);
    glDeleteBuffers(1, &buffer);
    Material::clearCurrent();
}

BENCHMARK(DrawLinesVersusHandWrittenArray)->Unit(benchmark::kMillisecond);
}
