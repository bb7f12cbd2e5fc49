// Binding a material with the 77 scene parameters (render quality above 0) and three textures,
// against the GL calls a renderer without caches makes for the same draw: the program, the 77
// uniforms, three texture binds and the three states, every time. Both in one iteration on a
// Mesa surfaceless context, so the ratio holds on a busy machine. Targets: an unchanged material
// at most 0.25 of the reference; with the main light's colour changed before every draw at most
// 0.3.
#include "engine/gles2/GLES2ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/Material.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/ParamPixelShader.h"
#include "bench/support/SideBySideTiming.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{
using namespace ZEPH;
// Times Material::active against a fixed list of GL calls that set the same program, uniforms,
// textures and states. MaterialBench::make first sets up a helper material to learn the parameter
// list, generates a pixel shader from that list, and builds the measured material on it. The raw
// side keeps the uniform locations and value pointers found there and sends them in sendRaw.
// runAgainstRaw pairs the two for the timing helper. No draw call is issued, so the figures are
// about binding alone.
constexpr int DrawsPerBatch = 1000;

// The material, its program and textures, and the calls the cache-less renderer makes.
struct MaterialBench
{
    // values is borrowed from the material's parameter and read again at each send, so the
    // material must stay alive and keep its parameter storage while entries are in use.
    struct RawUniform
    {
        std::uint32_t type;
        GLint location;
        std::int32_t count;
        const void* values;
    };

    Ref<Material> material;
    ShaderProgram* program = nullptr;
    GLuint glProgram = 0;
    std::vector<RawUniform> raw;
    std::vector<Texture*> textures;

    bool make()
    {
        GLES2Renderer* renderer = Bench::headlessRenderer();
        if (renderer == nullptr)
            return false;
        // Both benchmarks run make in one process, so the singletons and the programs are created
        // only when absent. The destructor leaves them in place for the next run.
        if (Root::Instance() == nullptr)
            Singleton<Root>::create();
        Root::Instance()->getRenderSettings().setCurQualityLevel(1);
        if (SceneManager::Instance() == nullptr)
            Singleton<SceneManager>::create();

        // The parameter list first, against a program that only names them.
        ShaderProgramManager* programs = ShaderProgramManager::current();
        const char* vertex =
            "#version 300 es\nin vec3 inPosition;\nvoid main() { gl_Position = vec4(inPosition, 1.0); }\n";
        if (programs->findShaderProgram("MaterialBenchNames") == nullptr)
            programs->createShaderProgramFromSource("MaterialBenchNames", vertex,
                                                    "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                                                    "void main() { c = vec4(1.0); }\n");
        // Needed just for its parameter names: the real shader cannot be written before the list
        // is known, and the list comes from setupShaderParams on a material that already has a
        // program.
        Ref<Material> names = Material::create("MaterialBenchNames");
        names->setShaderProgram("MaterialBenchNames", true);
        names->setupShaderParams();
        if (programs->findShaderProgram("MaterialBench") == nullptr)
            programs->createShaderProgramFromSource("MaterialBench", vertex,
                                                    Bench::pixelShaderFor(names->getShaderParams()).c_str());

        material = Material::create("MaterialBench");
        // The order matters, as the parameters are set up on the chosen program and the count is
        // read after that. A list of any length but 77 ends the run, since the targets are stated
        // for that number.
        if (!material->setShaderProgram("MaterialBench", true) || !material->setupShaderParams() ||
            material->getShaderParamCount() != 77 || !material->active())
            return false;
        program = material->getShaderProgram();
        glProgram = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
        // Locations are found here once, so sendRaw is not charged for them. A name the linked
        // program does not use gives -1, which the glUniform calls silently ignore.
        for (const ShaderProgram::ShaderParam& param : material->getShaderParams())
            raw.push_back({param.type, glGetUniformLocation(glProgram, param.name.c_str()), param.count, param.values});

        const std::uint8_t white[4] = {255, 255, 255, 255};
        for (const char* name : {"MaterialBench0", "MaterialBench1", "MaterialBench2"})
        {
            Buffer pixels(sizeof(white));
            std::memcpy(pixels.getData(), white, sizeof(white));
            textures.push_back(TextureManager::Instance()->createManual(name, Texture::TT_2D, PF_RGBA8_UNORM, 6, 1, 1,
                                                                        1, 1, pixels, true));
        }
        for (std::int32_t unit = 0; unit < 3; ++unit)
            material->setTexture(unit, textures[static_cast<std::size_t>(unit)]);
        // Binds once more with the textures in place, so the timed loop starts from a material
        // that has been bound in its final form.
        return material->active();
    }

    ~MaterialBench()
    {
        // make can fail before the material exists, and the destructor still runs then.
        if (material)
        {
            for (std::int32_t unit = 0; unit < 3; ++unit)
                material->clearTexture(unit);
        }
        Material::clearCurrent();
    }

    // What a renderer without caches sends for one draw of this material.
    void sendRaw() const
    {
        // Must come first, because the glUniform calls write to the program in use.
        glUseProgram(glProgram);
        for (const RawUniform& uniform : raw)
        {
            const auto* floats = static_cast<const GLfloat*>(uniform.values);
            const auto* ints = static_cast<const GLint*>(uniform.values);
            switch (uniform.type)
            {
            case SPT_INT:
            // A sampler is set with the integer number of its texture unit, so it shares the
            // integer call.
            case SPT_TEXTURE:
                glUniform1iv(uniform.location, uniform.count, ints);
                break;
            case SPT_FLOAT:
                glUniform1fv(uniform.location, uniform.count, floats);
                break;
            case SPT_VEC2:
                glUniform2fv(uniform.location, uniform.count, floats);
                break;
            case SPT_VEC3:
                glUniform3fv(uniform.location, uniform.count, floats);
                break;
            case SPT_VEC4:
                glUniform4fv(uniform.location, uniform.count, floats);
                break;
            // Types not listed above are sent as 4 by 4 matrices, which reads 16 floats for each
            // counted element. A new smaller type needs a case of its own.
            default:
                glUniformMatrix4fv(uniform.location, uniform.count, GL_FALSE, floats);
                break;
            }
        }
        for (GLuint unit = 0; unit < 3; ++unit)
        {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D, textures[unit]->getDeviceName());
        }
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LESS);
        glDepthMask(GL_TRUE);
        glDisable(GL_STENCIL_TEST);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glFrontFace(GL_CW);
        glDisable(GL_POLYGON_OFFSET_FILL);
        glDisable(GL_SCISSOR_TEST);
        glDisable(GL_BLEND);
        // Sent although blending has just been turned off: without a cache the renderer cannot
        // tell that the factors are already right.
        glBlendFuncSeparate(GL_ONE, GL_ZERO, GL_ONE, GL_ZERO);
        glBlendEquationSeparate(GL_FUNC_ADD, GL_FUNC_ADD);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    }
};

// perDraw runs before each bind of our side: what changes between draws.
template <typename PerDraw>
void runAgainstRaw(benchmark::State& state, MaterialBench& bench, PerDraw perDraw)
{
    // perDraw sits inside the timed callable, so the cost of making the change counts on our side.
    Bench::timeSideBySide(
        state, DrawsPerBatch,
        [&](int draw) {
            perDraw(draw);
            bench.material->active();
        },
        [&](int) { bench.sendRaw(); }, [] { glFinish(); });
}

void UnchangedMaterialVersusRawGL(benchmark::State& state)
{
    MaterialBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    runAgainstRaw(state, bench, [](int) {});
}

void MainLightChangedEachDrawVersusRawGL(benchmark::State& state)
{
    MaterialBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    SceneManager* scene = SceneManager::Instance();
    runAgainstRaw(state, bench, [scene](int draw) {
        // Red alternates 0, 1, 0, 1 with the draw number, so neighbouring draws differ and the
        // colour is new each time. A constant would make this the same as the unchanged case after
        // the first draw.
        const float colour[4] = {static_cast<float>(draw & 1), 0.5f, 0.5f, 1.0f};
        scene->setMainLightColor(colour);
    });
}

BENCHMARK(UnchangedMaterialVersusRawGL);
BENCHMARK(MainLightChangedEachDrawVersusRawGL);
}
