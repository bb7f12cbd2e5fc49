// Draw and uniform paths of the GL renderer against the raw GL a user would write, both in the
// same iteration on a Mesa surfaceless context, so the ratio holds on a busy machine:
// - 10,000 draws of one render input, program and uniforms unchanged, through render, against
//   binding the buffers, setting the attribute pointers and glDrawElements; target at most 1.5.
// - 1,000 activations of a program whose 20 uniforms keep their values (bind, the material's
//   parameters, bindUniforms), against sending the 20 values with glUniform4fv; target at
//   most 0.3.
#include "engine/gles2/GLES2Dispatch.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/image/PixelFormat.h"
#include "engine/math/Matrix4.h"
#include "engine/render/RendererConfig.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/stream/Buffer.h"

#include "bench/support/HeadlessRenderer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
using Clock = std::chrono::steady_clock;
// Each benchmark sets up a program and its data once, then in every iteration runs a batch through
// the engine and a batch of plain GL calls, and adds the two spans to ours and theirs. A glFinish
// closes each batch, so work still queued in the driver counts for the side that issued it. The
// raw loops never call glUseProgram: they rely on the program the engine's loop has just bound, so
// the engine's batch has to come first.
constexpr int DrawsPerBatch = 10000;
constexpr int ActivationsPerBatch = 1000;
constexpr int UniformCount = 20;

const char* const kDrawVertexText = "#version 300 es\nin vec3 inPosition;\nuniform mat4 worldViewProj;\n"
                                    "void main() { gl_Position = worldViewProj * vec4(inPosition, 1.0); }\n";
const char* const kDrawPixelText = "#version 300 es\nprecision mediump float;\nuniform vec4 color;\nout vec4 c;\n"
                                   "void main() { c = color; }\n";

// Declares u0 to u19 and adds them all into the output colour. A GLSL linker may drop a uniform
// that cannot affect the result; its location would then be -1 and glUniform4fv would silently
// ignore it. The sum keeps all 20 in use, so the raw loop really sends 20 values.
std::string manyUniformsPixelText()
{
    std::string text = "#version 300 es\nprecision mediump float;\nout vec4 c;\n";
    for (int i = 0; i < UniformCount; ++i)
        text += "uniform vec4 u" + std::to_string(i) + ";\n";
    text += "void main() { c = vec4(0.0)";
    for (int i = 0; i < UniformCount; ++i)
        text += " + u" + std::to_string(i);
    return text + "; }\n";
}

// The bytes pass through a local Buffer that is gone on return. The caller owns the result; both
// calls here put it straight into a unique_ptr.
GPUBuffer* makeDrawBuffer(GLES2Renderer& renderer, std::uint32_t type, const void* bytes, std::uint32_t size)
{
    Buffer data(size);
    std::memcpy(data.getData(), bytes, size);
    return renderer.createBuffer(type, 4, data);
}

void DrawsVersusRawGL(benchmark::State& state)
{
    GLES2Renderer* renderer = Bench::headlessRenderer();
    if (renderer == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    ShaderProgram* program = ShaderProgramManager::current()->createShaderProgramFromSource(
        "DrawBench", kDrawVertexText, kDrawPixelText);
    program->bind();
    const Matrix4 identity = Matrix4::IDENTITY;
    const float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    // With the identity matrix the vertices are clip coordinates as they stand. The raw loop sets
    // no uniforms, because GL keeps uniform values in the program object and both loops draw with
    // the same one.
    program->setUniform(program->getUniformLocation("worldViewProj"), identity.m, SPT_MAT4, 1);
    program->setUniform(program->getUniformLocation("color"), colour, SPT_VEC4, 1);
    program->bindUniforms();

    // One tiny triangle, so that the driver's own work stays small next to the call overhead.
    const float vertices[9] = {-1.0f, -1.0f, 0.0f, -0.99f, -1.0f, 0.0f, -1.0f, -0.99f, 0.0f};
    const std::uint16_t indices[3] = {0, 1, 2};
    std::unique_ptr<GPUBuffer> vertexBuffer(makeDrawBuffer(*renderer, GPUBuffer::Vertex, vertices, sizeof(vertices)));
    std::unique_ptr<GPUBuffer> indexBuffer(makeDrawBuffer(*renderer, GPUBuffer::Index, indices, sizeof(indices)));
    // Declared after the two buffers, so it is destroyed before them and never outlives what
    // setBuffers gave it. The strides there match the arrays: 12 bytes for three floats, 2 for a
    // 16-bit index.
    std::unique_ptr<RenderInput> input(renderer->createRenderInput({{0, PF_RGB32_FLOAT}}, program));
    input->setBuffers(vertexBuffer.get(), 12, indexBuffer.get(), 2);
    const GLuint glProgram = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
    // The shader gives inPosition no layout location, so the linker picks one and the raw loop has
    // to ask for it.
    const GLint position = glGetAttribLocation(glProgram, "inPosition");
    const GLuint vertexName = static_cast<GLES2GPUBuffer*>(vertexBuffer.get())->getGLHandle();
    const GLuint indexName = static_cast<GLES2GPUBuffer*>(indexBuffer.get())->getGLHandle();

    renderer->setInRender(true);
    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int i = 0; i < DrawsPerBatch; ++i)
        {
            // bind and bindUniforms are called for every draw although nothing has changed, so the
            // cost of finding that out is part of ours_ns. The raw loop has no counterpart to
            // them.
            program->bind();
            program->bindUniforms();
            renderer->render(input.get(), true, false);
        }
        glFinish();
        const auto middle = Clock::now();
        for (int i = 0; i < DrawsPerBatch; ++i)
        {
            glBindBuffer(GL_ARRAY_BUFFER, vertexName);
            glEnableVertexAttribArray(static_cast<GLuint>(position));
            // The null pointer means offset 0 in the buffer bound to GL_ARRAY_BUFFER at this
            // moment, so that bind has to come first. In the same way glDrawElements reads its
            // indices from the bound element buffer.
            glVertexAttribPointer(static_cast<GLuint>(position), 3, GL_FLOAT, GL_FALSE, 12, nullptr);
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexName);
            glDrawElements(GL_TRIANGLES, 3, GL_UNSIGNED_SHORT, nullptr);
        }
        glFinish();
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    renderer->setInRender(false);
    renderer->setRendering(false);
    // For example, 3 iterations make 30,000 draws, and a sum of 6 ms then reads as 200 ns a draw.
    // The ratio needs no such division, as both sides issue the same number of draws.
    const double draws = static_cast<double>(state.iterations()) * DrawsPerBatch;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / draws;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirs).count() / draws;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}

void UnchangedUniformsVersusRawGL(benchmark::State& state)
{
    GLES2Renderer* renderer = Bench::headlessRenderer();
    if (renderer == nullptr)
    {
        state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
        return;
    }
    ShaderProgram* program = ShaderProgramManager::current()->createShaderProgramFromSource(
        "UniformBench", kDrawVertexText, manyUniformsPixelText().c_str());
    program->bind();
    std::vector<float> values(UniformCount * 4);
    for (std::size_t i = 0; i < values.size(); ++i)
        values[i] = static_cast<float>(i) * 0.01f;
    ShaderProgram::ShaderParams params;
    std::vector<GLint> locations;
    const GLuint glProgram = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
    for (int i = 0; i < UniformCount; ++i)
    {
        const std::string name = "u" + std::to_string(i);
        // Uniform i takes the four floats from values[i * 4], so u3 gets 0.12 to 0.15. The entry
        // is given an address inside values, which is therefore filled first and never resized
        // afterwards.
        params.push_back({SPT_VEC4, program->getUniformLocation(name.c_str()), 1, &values[static_cast<std::size_t>(i) * 4]});
        locations.push_back(glGetUniformLocation(glProgram, name.c_str()));
    }
    // Hands the values over once before the clock starts, so that the timed calls repeat what the
    // program has already been given.
    program->bindUniformsFromParams(params);

    Clock::duration ours{}, theirs{};
    for (auto _ : state)
    {
        const auto start = Clock::now();
        for (int i = 0; i < ActivationsPerBatch; ++i)
        {
            program->bind();
            program->bindUniformsFromParams(params);
            program->bindUniforms();
        }
        glFinish();
        const auto middle = Clock::now();
        for (int i = 0; i < ActivationsPerBatch; ++i)
        {
            // glUniform4fv writes to the program in use, here the one bound by the loop above. A
            // batch makes 1000 * 20 = 20,000 of these calls, whether or not a value differs from
            // the stored one.
            for (int u = 0; u < UniformCount; ++u)
                glUniform4fv(locations[static_cast<std::size_t>(u)], 1, &values[static_cast<std::size_t>(u) * 4]);
        }
        glFinish();
        theirs += Clock::now() - middle;
        ours += middle - start;
    }
    const double activations = static_cast<double>(state.iterations()) * ActivationsPerBatch;
    state.counters["ours_ns"] = std::chrono::duration<double, std::nano>(ours).count() / activations;
    state.counters["reference_ns"] = std::chrono::duration<double, std::nano>(theirs).count() / activations;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}

BENCHMARK(DrawsVersusRawGL);
BENCHMARK(UnchangedUniformsVersusRawGL);
}
