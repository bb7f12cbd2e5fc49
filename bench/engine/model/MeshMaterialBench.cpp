// Drawing a PartMaterial of the classic entity set (render type 8): prepareActive copying the
// entity's values and then the bind, against binding a plain material that holds the same
// entries over the same values, already in place. Both in one iteration on a Mesa surfaceless
// context with the same program. Target: at most 1.2 times the plain material.
#include "engine/model/ModelEntity.h"
#include "engine/model/PartMaterial.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/root/Root.h"
#include "engine/scene/SceneNode.h"
#include "engine/scenerender/SceneManager.h"

#include "bench/support/HeadlessRenderer.h"
#include "bench/support/ParamPixelShader.h"
#include "bench/support/SideBySideTiming.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

namespace
{
using namespace ZEPH;
constexpr int DrawsPerBatch = 1000;
const char* const kPartBenchVertex =
    "#version 300 es\nin vec3 inPosition;\nvoid main() { gl_Position = vec4(inPosition, 1.0); }\n";

struct PartMaterialBench
{
    SceneNode node;
    ModelEntity entity{&node};
    Ref<Material> part;
    Ref<Material> plain;

    bool make()
    {
        if (Bench::headlessRenderer() == nullptr)
            return false;
        if (Root::Instance() == nullptr)
            Singleton<Root>::create();
        Root::Instance()->getRenderSettings().world().enableNewLighting = false;
        if (SceneManager::Instance() == nullptr)
            Singleton<SceneManager>::create();

        part = Ref<Material>(new PartMaterial("PartBench"));
        entity.setRenderType(PartMaterial::EntityRenderType);
        entity.setMaterial(part);
        part->setRenderLevel(0);
        if (!part->setupShaderParams())
            return false;
        ShaderProgramManager* programs = ShaderProgramManager::current();
        ShaderProgram* program = programs->findShaderProgram("PartBench");
        if (program == nullptr)
            program = programs->createShaderProgramFromSource("PartBench", kPartBenchVertex,
                                                              Bench::pixelShaderFor(part->getShaderParams()).c_str());
        part->setSharedProgram(program);
        part->setupShaderParams();

        plain = Material::create("PlainBench");
        plain->setSharedProgram(program);
        for (const ShaderProgram::ShaderParam& param : part->getShaderParams())
            plain->addShaderParam(param.name, param.type, param.values, param.count, 0);
        return part->active() && plain->active();
    }

    ~PartMaterialBench() { Material::clearCurrent(); }
};

void PartMaterialVersusPlainMaterial(benchmark::State& state)
{
    PartMaterialBench bench;
    if (!bench.make())
        return state.SkipWithError("no EGL display (Mesa's surfaceless platform)");
    Bench::timeSideBySide(
        state, DrawsPerBatch, [&](int) { bench.part->active(); }, [&](int) { bench.plain->active(); },
        [] { glFinish(); });
}

BENCHMARK(PartMaterialVersusPlainMaterial);
}
