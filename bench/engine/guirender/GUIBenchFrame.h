#pragma once

#include "engine/gles2/GLES2Renderer.h"
#include "engine/guirender/GUIRenderManager.h"
#include "engine/image/PixelFormat.h"
#include "engine/render/GPUBuffer.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/CameraManager.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"

#include "bench/support/EngineShaderFolder.h"
#include "bench/support/HeadlessRenderer.h"

#include <benchmark/benchmark.h>

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace Bench
{
// The headless renderer with the engine's shader programs, a GUI render manager of the size and
// its CullNone material. Null, with the benchmark marked as failed, when there is no EGL display
// or the GUI program does not build.
inline ZEPH::Ref<ZEPH::Material> openGUIBench(benchmark::State& state, std::int32_t size, const char* shaderFolder,
                                              const char* benchName, ZEPH::GLES2Renderer*& renderer)
{
    using namespace ZEPH;
    renderer = headlessRenderer(size, size);
    static std::unique_ptr<EngineShaderFolder> shaders;
    if (renderer != nullptr && !shaders)
        shaders = std::make_unique<EngineShaderFolder>(shaderFolder, benchName);
    if (renderer == nullptr || CameraManager::Instance() == nullptr)
        Singleton<CameraManager>::create();
    GUIRenderManager* gui = renderer != nullptr ? Singleton<GUIRenderManager>::create(size, size) : nullptr;
    Ref<Material> material = gui != nullptr ? gui->GetMaterial(GUIMaterial_CullNone) : Ref<Material>();
    if (!material || material->getShaderProgram() == nullptr || !material->getShaderProgram()->bind())
    {
        state.SkipWithError("no EGL display, or the GUI program did not build");
        return Ref<Material>();
    }
    return material;
}

// A 2 x 2 texture of one RGBA colour with the material's unit-0 sampler; the caller owns it.
inline ZEPH::Texture* plainGUIBenchTexture(ZEPH::GLES2Renderer& renderer, const ZEPH::Material& material,
                                           std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    using namespace ZEPH;
    Buffer texels(16);
    for (std::uint32_t texel = 0; texel < 4; ++texel)
    {
        std::uint8_t* rgba = texels.getData() + texel * 4;
        rgba[0] = r;
        rgba[1] = g;
        rgba[2] = b;
        rgba[3] = a;
    }
    Texture* texture = renderer.createTexture2D(PF_RGBA8_UNORM, 6, 2, 2, 1, texels);
    texture->addRef();
    texture->setSamplerState(material.getSamplerState(0), 0);
    return texture;
}

// Ends drawing and destroys the manager and the benchmark's textures.
inline void closeGUIBench(ZEPH::GLES2Renderer& renderer, const std::vector<ZEPH::Texture*>& textures)
{
    using namespace ZEPH;
    renderer.setInRender(false);
    Singleton<GUIRenderManager>::destroy();
    Material::clearCurrent();
    GPUBuffer::flushDelayRelease();
    for (Texture* texture : textures)
        delete texture;
}

// The drawn frame's RGBA pixels, after the drawing has finished.
inline std::vector<std::uint8_t> readGUIBenchFrame(std::int32_t size)
{
    std::vector<std::uint8_t> pixels(std::size_t(size) * std::size_t(size) * 4);
    glFinish();
    glReadPixels(0, 0, size, size, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

inline void clearGUIBenchFrame()
{
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT);
}
}
