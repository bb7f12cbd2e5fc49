// A material's 77 parameters through the program's uniform cache (bindUniformsFromParams),
// against the loop a renderer without a cache runs: the same 77 uniforms sent with glUniform*
// at every draw, after glUseProgram where ours makes the program current first. Both in one
// iteration on a Mesa surfaceless context, so the ratio holds on a busy machine. Targets:
// unchanged values at most 0.3, one value changed each draw at most 0.35, each draw right after
// the program became current (the whole cache uploaded) at most 1.2.
#include "engine/gles2/GLES2Renderer.h"
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/SideBySideTiming.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
constexpr int DrawsPerBatch = 1000;
constexpr int Vec4Count = 60;
constexpr int Mat4Count = 10;
constexpr int FloatCount = 7;

const char* const kCacheVertexText = "#version 300 es\nin vec3 inPosition;\n"
                                     "void main() { gl_Position = vec4(inPosition, 1.0); }\n";

struct UniformKind
{
    const char* glslType;
    std::uint32_t type;
    int count;
    int floats;
};
constexpr UniformKind kKinds[] = {{"vec4", SPT_VEC4, Vec4Count, 4}, {"mat4", SPT_MAT4, Mat4Count, 16},
                                  {"float", SPT_FLOAT, FloatCount, 1}};

std::string cachePixelText()
{
    std::string text = "#version 300 es\nprecision mediump float;\nout vec4 c;\n";
    std::string sum = "vec4(0.0)";
    for (const UniformKind& kind : kKinds)
    {
        for (int i = 0; i < kind.count; ++i)
        {
            const std::string name = std::string(kind.glslType) + "_" + std::to_string(i);
            text += std::string("uniform ") + kind.glslType + " " + name + ";\n";
            sum += kind.type == SPT_MAT4 ? " + " + name + "[0]" : kind.type == SPT_FLOAT ? " + vec4(" + name + ")"
                                                                                         : " + " + name;
        }
    }
    return text + "void main() { c = " + sum + "; }\n";
}

// The program, its 77 parameters and what the raw loop sends.
struct CacheBench
{
    struct RawUniform
    {
        std::uint32_t type;
        GLint location;
        const float* values;
    };

    ShaderProgram* program = nullptr;
    GLuint glProgram = 0;
    std::vector<float> values;
    ShaderProgram::ShaderParams params;
    std::vector<RawUniform> raw;

    bool make()
    {
        if (Bench::headlessRenderer() == nullptr)
            return false;
        program = ShaderProgramManager::current()->findShaderProgram("UniformCacheBench");
        if (program == nullptr)
            program = ShaderProgramManager::current()->createShaderProgramFromSource("UniformCacheBench",
                                                                                     kCacheVertexText,
                                                                                     cachePixelText().c_str());
        if (!program->bind())
            return false;
        values.assign(Vec4Count * 4 + Mat4Count * 16 + FloatCount, 0.0f);
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = static_cast<float>(i) * 0.001f;
        glProgram = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
        std::size_t at = 0;
        for (const UniformKind& kind : kKinds)
        {
            for (int i = 0; i < kind.count; ++i)
            {
                const std::string name = std::string(kind.glslType) + "_" + std::to_string(i);
                params.push_back({kind.type, program->getUniformLocation(name.c_str()), 1, &values[at]});
                raw.push_back({kind.type, glGetUniformLocation(glProgram, name.c_str()), &values[at]});
                at += static_cast<std::size_t>(kind.floats);
            }
        }
        program->bindUniformsFromParams(params);
        return true;
    }

    void sendRaw() const
    {
        for (const RawUniform& uniform : raw)
        {
            if (uniform.type == SPT_VEC4)
                glUniform4fv(uniform.location, 1, uniform.values);
            else if (uniform.type == SPT_MAT4)
                glUniformMatrix4fv(uniform.location, 1, GL_FALSE, uniform.values);
            else
                glUniform1fv(uniform.location, 1, uniform.values);
        }
    }
};

// perDraw runs before each draw of our side: what changes between draws; with useProgram the
// raw side makes its program current before each draw as well.
template <typename PerDraw>
void runAgainstRaw(benchmark::State& state, CacheBench& bench, PerDraw perDraw, bool useProgram = false)
{
    Bench::timeSideBySide(
        state, DrawsPerBatch,
        [&](int draw) {
            perDraw(draw);
            bench.program->bindUniformsFromParams(bench.params);
        },
        [&](int) {
            if (useProgram)
                glUseProgram(bench.glProgram);
            bench.sendRaw();
        },
        [] { glFinish(); });
}

void UnchangedParamsVersusRawGL(benchmark::State& state)
{
    CacheBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    runAgainstRaw(state, bench, [](int) {});
}

void OneChangedParamVersusRawGL(benchmark::State& state)
{
    CacheBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    float& changing = bench.values.back();
    runAgainstRaw(state, bench, [&changing](int draw) { changing = static_cast<float>(draw & 1); });
}

void ParamsAfterActivationVersusRawGL(benchmark::State& state)
{
    CacheBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    ShaderProgram* program = bench.program;
    runAgainstRaw(state, bench, [program](int) { program->active(); }, true);
}

BENCHMARK(UnchangedParamsVersusRawGL);
BENCHMARK(OneChangedParamVersusRawGL);
BENCHMARK(ParamsAfterActivationVersusRawGL);
}
