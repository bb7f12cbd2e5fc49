// The frame's effect draw: the renderables of the main map, the small ones merged in runs of one
// key far to near, their bloom copies in "Bloom", the special pass and the two distortion passes.
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectManualRender.h"
#include "engine/effect/EffectRenderResources.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"
#include "engine/math/Matrix4.h"
#include "engine/math/PeriodicPhase.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/rendercore/DataOwnerRenderable.h"
#include "engine/rendercore/RenderQueue.h"
#include "engine/rendercore/RenderTarget.h"
#include "engine/rendercore/RenderTargetIds.h"
#include "engine/rendercore/RenderTargetManager.h"
#include "engine/root/Root.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraMain.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/texture/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ZEPH
{
namespace
{
// The longest run merged into its first renderable's own pools: 48 quads, which is 192 vertices
// and 288 indices, counting the quad already there.
constexpr std::uint32_t kMergeInPlaceQuads = 48;
// The run-boundary list keeps one entry more than there are runs.
constexpr std::size_t kMaxBoundaries = 512;
// In microseconds, so 200 seconds. Scaled by 1e-8 the clock runs from 0 up to 2 and then falls
// back by a whole number, which leaves a repeating texture where it was.
constexpr std::uint64_t kSkyClockPeriod = 200000000;
constexpr float kPi = 3.14159265358979f;

void setMatrix(ShaderProgram& program, std::int32_t location, const Matrix4& matrix)
{
    program.setUniform(location, matrix.m, SPT_MAT4, 1);
}

void setUnit(ShaderProgram& program, std::int32_t location, std::int32_t unit)
{
    program.setUniform(location, &unit, SPT_TEXTURE, 1);
}

void setVector4(ShaderProgram& program, std::int32_t location, const float* values)
{
    program.setUniform(location, values, SPT_VEC4, 1);
}

void bindTexture(Renderer& renderer, std::int32_t unit, Texture* texture)
{
    // A missing texture binds name 0, so the unit does not keep the texture of the previous draw.
    if (texture != nullptr)
        renderer.bindTexture(unit, texture->getType(), texture->getDeviceName());
    else
        renderer.bindTexture(unit, Texture::TT_2D, 0);
}

Camera* mainCamera()
{
    SceneManager* scene = SceneManager::Instance();
    return scene != nullptr ? scene->getMainCamera() : nullptr;
}

// Inside GUI windows the effects are seen through the GUI camera.
Camera* drawCamera(bool ui)
{
    SceneManager* scene = SceneManager::Instance();
    if (scene == nullptr)
        return nullptr;
    // Without a GUI camera the main camera serves for the windows too.
    if (ui && scene->getGuiCamera() != nullptr)
        return scene->getGuiCamera();
    return scene->getMainCamera();
}

Matrix4 mainViewProjection()
{
    // With no scene or camera the identity is used, so callers need no check of their own.
    const Camera* camera = mainCamera();
    return camera != nullptr ? camera->getViewProjectionMatrix() : Matrix4::IDENTITY;
}

RenderTarget* findTarget(std::uint32_t id)
{
    RenderTargetManager* targets = RenderTargetManager::current();
    return targets != nullptr ? targets->findRenderTarget(id) : nullptr;
}

// Fills the vector that the sky programs take as densityAndOffset: twice the inverse target height
// in the first two places, then a horizontal and a vertical offset that follow the camera's
// direction and drift with the clock.
void computeSkyParams(float params[4])
{
    const RenderTarget* target = findTarget(RTI_LDRSceneColorMap);
    // A missing target or a height of zero counts as one, which keeps the division below defined.
    // A height of 1000 gives 0.002.
    const float height = target != nullptr && target->getHeight() != 0 ? static_cast<float>(target->getHeight()) : 1.0f;
    params[0] = params[1] = 2.0f / height;
    const Root* root = Root::Instance();
    const std::uint64_t micros = root != nullptr ? root->nowMicroseconds() : 0;
    // The remainder is taken on the integer before it becomes a float, so the value stays small
    // and its steps do not grow with the running time.
    const float t = static_cast<float>(micros % kSkyClockPeriod) * 1e-8f;
    const Camera* camera = mainCamera();
    const Vector3 d = camera != nullptr ? camera->getDirection() : Vector3(0.0f, 0.0f, -1.0f);
    // A full horizontal turn covers four units. For the fallback direction (0, 0, -1) the angle is
    // minus a quarter turn, so this is (-0.25 + 0.5) * 4 + t = 1 + t.
    params[2] = (std::atan2(d.z, d.x) / (2.0f * kPi) + 0.5f) * 4.0f + t;
    // The clamp is needed because rounding can push a unit vector's y slightly past 1, where acos
    // gives no number. A level view has acos(0) / pi = 0.5, so the result is t - 2.
    params[3] = t - (std::acos(std::clamp(d.y, -1.0f, 1.0f)) / kPi) * 4.0f;
}
}

// The manager owns the copies through plain pointers. They live from one renderEffects call to the
// next, which lets the Bloom queue be drawn after the effect pass that filled it.
void EffectSystemManager::deleteBloomCopies()
{
    for (DataOwnerRenderable* copy : m_bloomCopies)
        delete copy;
    m_bloomCopies.clear();
}

// Appends the one quad of source to target. The target takes over the alpha and colour of each
// quad in turn, so a merged run is drawn with those of its last, nearest quad.
void EffectSystemManager::mergeRenderable(const RenderablePtr& target, const RenderablePtr& source)
{
    target->setAlpha(source->getAlpha());
    target->setColor(source->getColor());
    std::uint16_t first = 0;
    EffectVertexFmt* vertices = nullptr;
    std::uint16_t* indices = nullptr;
    // On success first is the number of the quad's first vertex within the target; the indices
    // have to be built from it because the target may already hold other quads. On failure this
    // quad is left out and the run goes on.
    if (!target->getLockPtr(4, 6, first, vertices, indices))
    {
        ZEPH_LOG_ERROR("EffectLayer2DBillBoard: Failed to getLockPtr");
        return;
    }
    // Exactly four vertices are taken, so a source must hold a single quad.
    std::memcpy(vertices, source->getVertexPool(), 4 * sizeof(EffectVertexFmt));
    writeQuadIndices(indices, first);
}

// Sorts places instead of the entries, cuts the order into runs of neighbours with equal keys and
// appends one renderable for each run. Equal keys are not joined across another key: A A B A gives
// three runs, because pulling the last A forward would draw it before the farther B and break the
// blending order.
void EffectSystemManager::appendMergedSmallRenderables(std::vector<RenderablePtr, SA<RenderablePtr>>& drawList)
{
    // Far to near, equal distances in list order; a distance that is not a number sorts as the
    // nearest, which keeps the order strict. The storage keeps its room from frame to frame.
    const auto& small = m_smallMap.entries();
    const auto distanceOf = [&small](std::uint32_t place) {
        const float distance = small[place].second->getSortDistance();
        return std::isnan(distance) ? -std::numeric_limits<float>::infinity() : distance;
    };
    m_smallOrder.resize(small.size());
    for (std::size_t i = 0; i < m_smallOrder.size(); ++i)
        m_smallOrder[i] = static_cast<std::uint32_t>(i);
    std::sort(m_smallOrder.begin(), m_smallOrder.end(), [&distanceOf](std::uint32_t a, std::uint32_t b) {
        const float left = distanceOf(a);
        const float right = distanceOf(b);
        if (left != right)
            return left > right;
        // std::sort does not keep the order of equal elements, so the place decides. Without it
        // quads at one distance could swap from frame to frame and flicker.
        return a < b;
    });
    const auto keyAt = [&](std::size_t i) -> const MaterialKey& { return small[m_smallOrder[i]].first; };
    const auto renderableAt = [&](std::size_t i) -> const RenderablePtr& { return small[m_smallOrder[i]].second; };
    m_smallRunStarts.clear();
    for (std::size_t i = 0; i < m_smallOrder.size(); ++i)
    {
        if (i == 0 || !(keyAt(i) == keyAt(i - 1)))
            m_smallRunStarts.push_back(i);
    }
    // The closing boundary gives the last run its end. Keys A A B B B yield the boundaries 0, 2,
    // 5, and run b covers the places from entry b up to entry b + 1.
    m_smallRunStarts.push_back(m_smallOrder.size());
    // With too many runs the farthest are dropped. 600 runs have 601 boundaries, so the loop
    // starts at 601 - 512 = 89 and draws the 511 nearest runs.
    const std::size_t firstBoundary =
        m_smallRunStarts.size() > kMaxBoundaries ? m_smallRunStarts.size() - kMaxBoundaries : 0;
    for (std::size_t b = firstBoundary; b + 1 < m_smallRunStarts.size(); ++b)
    {
        const std::size_t begin = m_smallRunStarts[b];
        const std::size_t count = m_smallRunStarts[b + 1] - begin;
        // A short run grows inside its first renderable, whose own quad is already in place;
        // merging therefore starts with the second.
        RenderablePtr target = renderableAt(begin);
        std::size_t firstMerged = begin + 1;
        // A run of 49 quads gets a copy with new pools for 196 vertices and 294 indices. The new
        // pools start without quads, so the first renderable is merged as well.
        if (count > kMergeInPlaceQuads)
        {
            target = EffectRenderable::createCopy(*renderableAt(begin));
            target->createVertexPool(static_cast<std::uint32_t>(count * 4));
            target->createIndexPool(static_cast<std::uint32_t>(count * 6));
            firstMerged = begin;
        }
        for (std::size_t i = firstMerged; i < begin + count; ++i)
            mergeRenderable(target, renderableAt(i));
        drawList.push_back(std::move(target));
    }
}

// Handles the two modes named here; for any other value the blend state bound before stays in
// force.
void EffectSystemManager::bindEffectBlendState(const EffectRenderable& renderable, bool ui)
{
    Renderer* renderer = Renderer::current();
    if (renderable.getBlendMode() == EffectMaterial::BM_ALPHA_LIGHTING)
        renderer->setBlendState(ui ? m_pResources->uiAlphaBlend.get() : m_pResources->alphaBlend.get());
    else if (renderable.getBlendMode() == EffectMaterial::BM_HIGH_LIGHTING)
        renderer->setBlendState(ui ? m_pResources->uiAdditiveBlend.get() : m_pResources->additiveBlend.get());
}

void EffectSystemManager::drawBuffers(EffectRenderable& renderable)
{
    RenderInput* input =
        renderable.isLocalScale() ? m_pResources->localScaleInput.get() : m_pResources->effectInput.get();
    // Both inputs are emptied before the check below, so neither keeps the buffers of an earlier
    // renderable, even when this one has nothing to draw.
    m_pResources->effectInput->clearBuffers();
    m_pResources->localScaleInput->clearBuffers();
    if (renderable.m_VertexNum == 0 || renderable.getVertexBuffer() == nullptr || renderable.getIndexBuffer() == nullptr)
        return;
    // The last argument is the size of one index in bytes: the pools hold 16-bit indices.
    input->setBuffers(renderable.getVertexBuffer(), renderable.getVertexSize(), renderable.getIndexBuffer(), 2);
    input->vertexCount = renderable.m_VertexNum;
    input->indexCount = renderable.m_IndexNum;
    Renderer::current()->render(input, true, false);
}

// Draws one renderable of the main pass: flush its vertices, choose and set up one of four
// programs, upload the buffers, draw, and queue a bloom copy if wanted. It leaves early if there
// are no vertices or no usable program, and in both cases nothing is uploaded.
void EffectSystemManager::drawRenderable(EffectRenderable& renderable, bool ui, const Matrix4& viewProjection)
{
    Renderer* renderer = Renderer::current();
    const EffectRenderResources& resources = *m_pResources;
    renderable.flushVertexInfos();
    if (renderable.m_VertexNum == 0)
        return;
    const bool sky = renderable.isSky();
    const bool localScale = renderable.isLocalScale();
    const char* name = sky ? (localScale ? "EffectSkyLocalScale" : "EffectSky")
                           : (localScale ? "EffectLocalScale" : "Effect");
    // Chosen by the same two flags as the name above. The two choices must change together, since
    // locations belong to one program and would set the wrong uniforms in another.
    const EffectRenderResources::ProgramLocations& locations =
        sky ? (localScale ? resources.effectSkyLocalScale : resources.effectSky)
            : (localScale ? resources.effectLocalScale : resources.effect);
    ShaderProgram* program = EffectRenderResources::findProgram(name);
    // A program that cannot be made ready was reported by the program; its draw is skipped.
    if (program == nullptr || !program->bind())
        return;
    setMatrix(*program, locations.matWVP, viewProjection);
    setUnit(*program, locations.texSampler, 0);
    // The sky programs take the parameters computed once for the frame, the plain one takes the
    // alpha, and the local scale program without sky gets neither.
    if (sky)
        setVector4(*program, locations.densityAndOffset, m_skyParams);
    else if (!localScale)
    {
        // The sign is dropped, so -0.5 draws like 0.5. Here just the first component carries the
        // alpha, whereas the special pass puts it into all four.
        const float alpha[4] = {std::fabs(renderable.getAlpha()), 1.0f, 1.0f, 1.0f};
        setVector4(*program, program->getUniformLocation("alpha"), alpha);
    }
    program->bindUniforms();
    renderable.updateBuffers();
    if (Texture* texture = renderable.getTexture())
        texture->setSamplerState(sky ? resources.skySampler : resources.effectSampler, -1);
    // A distorting renderable has its buffers uploaded here but is not drawn. The two distortion
    // passes draw from these buffers without uploading again, so they depend on this step having
    // run first.
    if (renderable.isDistortion())
        return;
    bindTexture(*renderer, 0, renderable.getTexture());
    bindEffectBlendState(renderable, ui);
    drawBuffers(renderable);
    // Effects inside GUI windows get no bloom copy.
    if (!ui && renderable.isUseBloom())
        addBloomCopy(renderable, viewProjection);
}

// Queues a second draw of the renderable in "Bloom", with a material and render states of its own,
// because the queue is drawn later, when the states bound now are gone. Without that queue nothing
// is created.
void EffectSystemManager::addBloomCopy(const EffectRenderable& renderable, const Matrix4& viewProjection)
{
    SceneManager* scene = SceneManager::Instance();
    RenderQueue* bloom = scene != nullptr ? scene->getRenderQueue("Bloom") : nullptr;
    Renderer* renderer = Renderer::current();
    if (bloom == nullptr || renderer == nullptr)
        return;
    const EffectRenderResources& resources = *m_pResources;
    auto* copy = new DataOwnerRenderable(bloom);
    Ref<Material> material = Material::create("MaterialEffectBloom");
    copy->setMaterial(material.get());
    const bool localScale = renderable.isLocalScale();
    // A sky renderable takes the plain program here too, so its copy needs no sky parameters.
    material->setShaderProgram(localScale ? "EffectLocalScale" : "Effect");
    material->updateSortKey();
    // The matrix moves into memory held by the copy: the caller's is a local variable of
    // renderEffects and ends with that call.
    void* matrix = copy->addMemory(sizeof(Matrix4));
    std::memcpy(matrix, &viewProjection, sizeof(Matrix4));
    material->clearShaderParams(1);
    material->addShaderParam("matWVP", SPT_MAT4, matrix, 1, 0);
    if (renderable.getBlendMode() == EffectMaterial::BM_ALPHA_LIGHTING)
        material->setBlendState(resources.alphaBlend->getDesc());
    else if (renderable.getBlendMode() == EffectMaterial::BM_HIGH_LIGHTING)
        material->setBlendState(resources.additiveBlend->getDesc());
    material->setSamplerState(0, resources.effectSampler->getDesc());
    DepthStencilState::DepthStencilDesc depth = resources.firstDepth->getDesc();
    // Less-or-equal lets the copy pass where the stored depth is exactly its own.
    depth.depthFunc = RenderState::CF_LESS_EQUAL;
    material->setDepthState(depth);
    material->setRasterizerState(resources.rasterizer->getDesc());
    material->setTexture(0, renderable.getTexture());
    RenderInput* input = copy->addObject(renderer->createRenderInput(
        localScale ? resources.localScaleLayout : resources.effectLayout, material->getShaderProgram()));
    if (input != nullptr)
    {
        // The copy refers to the renderable's own buffers and not to a second set of vertices, so
        // these must keep their contents until the bloom draw.
        input->setBuffers(renderable.getVertexBuffer(), renderable.getVertexSize(), renderable.getIndexBuffer(), 2);
        input->vertexCount = renderable.m_VertexNum;
        input->indexCount = renderable.m_IndexNum;
    }
    copy->renderInput = input;
    copy->addToRenderQueue();
    // From here the list owns the copy, and deleteBloomCopies frees it.
    m_bloomCopies.push_back(copy);
}

// Binds the plain or local scale program and sets what both share. The caller adds its own
// uniforms and then calls bindUniforms; on null it skips the renderable.
ShaderProgram* EffectSystemManager::bindPlainProgram(const EffectRenderable& renderable, const Matrix4& viewProjection)
{
    const bool localScale = renderable.isLocalScale();
    ShaderProgram* program = EffectRenderResources::findProgram(localScale ? "EffectLocalScale" : "Effect");
    if (program == nullptr || !program->bind())
        return nullptr;
    const EffectRenderResources::ProgramLocations& locations =
        localScale ? m_pResources->effectLocalScale : m_pResources->effect;
    setMatrix(*program, locations.matWVP, viewProjection);
    setUnit(*program, locations.texSampler, 0);
    return program;
}

// The main pass: gathers the main map in key order, then the merged small runs, and draws them in
// that order. A matrix passed in wins over the camera's; with neither, the identity is used.
void EffectSystemManager::renderEffects(bool ui, const Matrix4* viewProjection, bool secondDepth)
{
    // Done before the early return, so a frame without effects also drops the copies of the
    // previous one.
    deleteBloomCopies();
    Renderer* renderer = Renderer::current();
    if (m_frameMap.empty() || !m_bRendererReady || renderer == nullptr)
        return;
    const EffectRenderResources& resources = *m_pResources;
    // Puts the plain program's alpha back to one, so no value of an earlier pass is left in it.
    // Each plain draw below then sets its own.
    if (ShaderProgram* effect = EffectRenderResources::findProgram("Effect"); effect != nullptr && effect->bind())
    {
        const float opaque[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        setVector4(*effect, effect->getUniformLocation("alpha"), opaque);
    }
    const Camera* camera = drawCamera(ui);
    const Matrix4 matrix = viewProjection != nullptr ? *viewProjection
                           : camera != nullptr       ? camera->getViewProjectionMatrix()
                                                     : Matrix4::IDENTITY;
    renderer->setDepthStencilState(secondDepth ? resources.secondDepth.get() : resources.firstDepth.get());
    renderer->setRasterizerState(resources.rasterizer.get());
    computeSkyParams(m_skyParams);

    // Kept between frames for its room; emptied after the draw so it holds no renderable.
    std::vector<RenderablePtr, SA<RenderablePtr>>& drawList = m_drawList;
    drawList.clear();
    for (const auto& entry : m_mainMap)
        drawList.push_back(entry.second);
    if (!m_smallMap.empty())
        appendMergedSmallRenderables(drawList);
    for (const RenderablePtr& renderable : drawList)
        drawRenderable(*renderable, ui, matrix);
    // Also releases the enlarged copies made for long runs, which are in none of the manager's
    // maps.
    drawList.clear();
    // With distortion still to come the maps stay filled, because the distortion passes walk the
    // frame map. Otherwise nothing more needs the renderables and they go back to the free lists.
    if (ui || !getEnableDistortion())
        prepareRenderLists();
}

// Draws the special renderables apart from the rest. It walks the frame map, so small quads are
// drawn one by one, without merging. Run before renderEffects, it also keeps them out of that
// pass, which draws whatever is in the main and small maps.
void EffectSystemManager::renderSpecialEffects(bool ui)
{
    Renderer* renderer = Renderer::current();
    if (m_frameMap.empty() || !m_bRendererReady || renderer == nullptr)
        return;
    const EffectRenderResources& resources = *m_pResources;
    const Camera* camera = drawCamera(ui);
    const Matrix4 matrix = camera != nullptr ? camera->getViewProjectionMatrix() : Matrix4::IDENTITY;
    renderer->setDepthStencilState(resources.firstDepth.get());
    renderer->setRasterizerState(resources.rasterizer.get());
    for (const auto& entry : m_frameMap)
    {
        EffectRenderable& renderable = *entry.second;
        if (!renderable.isSpecial())
            continue;
        ShaderProgram* program = bindPlainProgram(renderable, matrix);
        if (program == nullptr)
            continue;
        if (!renderable.isLocalScale())
        {
            const float a = std::fabs(renderable.getAlpha());
            const float alpha[4] = {a, a, a, a};
            setVector4(*program, program->getUniformLocation("alpha"), alpha);
        }
        program->bindUniforms();
        renderable.flushVertexInfos();
        renderable.updateBuffers();
        // As in the main pass, a distorting renderable is uploaded here and left for the
        // distortion passes to draw.
        if (renderable.isDistortion())
            continue;
        bindTexture(*renderer, 0, renderable.getTexture());
        bindEffectBlendState(renderable, ui);
        drawBuffers(renderable);
    }
    // Takes the special ones out of the main and small maps once they are drawn, so
    // prepareRenderLists cannot return them a second time.
    recycleSpecialRenderables();
}

bool EffectSystemManager::hasDistortionEffects() const
{
    return std::any_of(m_frameMap.begin(), m_frameMap.end(),
                       [](const auto& entry) { return entry.second->isDistortion(); });
}

// Draws the distorting renderables with one program, bound once: matrix, texture units and scene
// copy are shared, while textures, offsets and threshold are set for each draw. The vertices must
// have been uploaded by an earlier pass of the frame.
void EffectSystemManager::renderDistortionEffects()
{
    Renderer* renderer = Renderer::current();
    if (m_frameMap.empty() || !m_bRendererReady || renderer == nullptr || !m_pResources->distortionMaterial)
        return;
    const EffectRenderResources& resources = *m_pResources;
    ShaderProgram* program = resources.distortionMaterial->getShaderProgram();
    if (program == nullptr || !program->bind())
        return;
    renderer->setDepthStencilState(resources.firstDepth.get());
    setMatrix(*program, program->getUniformLocation("matWVP"), mainViewProjection());
    setUnit(*program, program->getUniformLocation("texSampler"), 0);
    setUnit(*program, program->getUniformLocation("scSampler"), 1);
    setUnit(*program, program->getUniformLocation("noiseSampler"), 2);
    const RenderTarget* sceneCopy = findTarget(RTI_SceneColorMap);
    bindTexture(*renderer, 1, sceneCopy != nullptr ? sceneCopy->getColourTexture(0) : nullptr);
    renderer->setRasterizerState(resources.rasterizer.get());
    const std::int32_t uvScaleOffset = program->getUniformLocation("distortionUVScaleOffset");
    const std::int32_t thresholdTime = program->getUniformLocation("a_threshold_time");
    const Root* root = Root::Instance();
    const double seconds = root != nullptr ? static_cast<double>(root->elapsedMicroseconds()) * 1e-6 : 0.0;
    // The noise's offset, by whole repeats of its texture, so that it keeps its steps for days.
    constexpr double kNoiseScrollPeriod = 64.0;
    for (const auto& entry : m_frameMap)
    {
        EffectRenderable& renderable = *entry.second;
        if (!renderable.isDistortion())
            continue;
        bindTexture(*renderer, 0, renderable.getTexture());
        Texture* noise = renderable.getDistortionTexture();
        bindTexture(*renderer, 2, noise != nullptr ? noise : resources.noiseTexture);
        const Vector4 scaleOffset = renderable.updateDistortionUVScaleOffset();
        // Four floats are read starting at x, so the vector's members must lie in a row.
        setVector4(*program, uvScaleOffset, &scaleOffset.x);
        const float threshold = renderable.updateDistortionAlphaThreshold();
        // Multiplied in double, and narrowed after the reduction to one period: near 100000 a
        // float moves in steps of 1/128, which would make the noise jerk.
        const double offset = seconds * static_cast<double>(renderable.updateDistortionTimeFactor());
        const float time[4] = {threshold, phaseInPeriod(offset, kNoiseScrollPeriod), 0.0f, 0.0f};
        setVector4(*program, thresholdTime, time);
        program->bindUniforms();
        drawBuffers(renderable);
    }
}

// Draws the distorting renderables a second time with their ordinary program and blending, on top
// of the distorted scene. Those that are distortion only have no such visible part and are passed
// over.
void EffectSystemManager::renderAfterDistortion()
{
    Renderer* renderer = Renderer::current();
    if (m_frameMap.empty() || !m_bRendererReady || renderer == nullptr)
        return;
    const EffectRenderResources& resources = *m_pResources;
    const Matrix4 matrix = mainViewProjection();
    renderer->setDepthStencilState(resources.firstDepth.get());
    renderer->setRasterizerState(resources.rasterizer.get());
    for (const auto& entry : m_frameMap)
    {
        EffectRenderable& renderable = *entry.second;
        if (!renderable.isDistortion() || renderable.isDistortionOnly())
            continue;
        ShaderProgram* program = bindPlainProgram(renderable, matrix);
        if (program == nullptr)
            continue;
        program->bindUniforms();
        bindTexture(*renderer, 0, renderable.getTexture());
        bindEffectBlendState(renderable, false);
        drawBuffers(renderable);
    }
}

// Created at the first request and owned by the manager, so callers must not delete what they get.
EffectBaseRenderer* EffectSystemManager::getEffectBaseRenderer()
{
    if (!m_pBaseRenderer)
        m_pBaseRenderer = std::make_unique<EffectBaseRenderer>(this);
    return m_pBaseRenderer.get();
}
}
