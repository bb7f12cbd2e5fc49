/*
 * Builds what the GUI needs before it can draw, and takes it down again: two cameras, one material
 * per table row, a vertex and an index buffer and the render input. The constructor starts the
 * render thread and then runs Initialize, which places the cameras first because that fills
 * m_guiViewProjection, whose address the materials take as "matWVP". The render objects come last,
 * since they ask the back-culling material for its shader program. A missing camera manager, scene
 * manager or renderer only skips the step that needs it.
 */
#include "engine/guirender/GUIRenderManager.h"

#include "engine/log/Log.h"
#include "engine/render/GPUBuffer.h"
#include "engine/render/QuadIndices.h"
#include "engine/render/RenderInput.h"
#include "engine/render/Renderer.h"
#include "engine/rendercore/Material.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/stream/Buffer.h"
#include "engine/thread/WorkerThread.h"

namespace ZEPH
{
namespace
{
// Selects the colour factors in applyGUIBlend; the alpha factors are the same for all four
// presets.
enum class GUIBlend
{
    Standard,
    Stacking,
    Fade,
    Lightness,
};

// Point and Line differ only in their minification and magnification filter; Font adds linear mip
// filtering and a cap on the level.
enum class GUISampler
{
    Point,
    Line,
    Font,
};

struct GUIMaterialRow
{
    // Key under which the material is stored in m_materials; of two rows with the same type only
    // the later one would remain.
    std::int32_t type;
    const char* name;
    const char* program;
    GUIBlend blend;
    // False leaves the rasterizer state as the new material has it; culling is not switched on
    // here.
    bool cullNone;
    GUISampler sampler;
    // Decides three things together: a sampler on unit 1, the "texMaskSampler" parameter and a
    // parameter count of 3 instead of 2.
    bool mask;
};

// The type the background material stands under in no map.
constexpr std::int32_t kBackgroundRow = -1;

// CreateMaterials tells the materials apart by these columns alone, so a new one needs a row and
// no code. The mask column counts, not the program's name: the UIBlackMask row has it false and
// gets a single texture unit.
constexpr GUIMaterialRow kGUIMaterialRows[] = {
    {GUIMaterial_CullNone, "MaterialGuiCullNone", "UI", GUIBlend::Standard, true, GUISampler::Point, false},
    {GUIMaterial_CullBack, "MaterialGuiCullBack", "UI", GUIBlend::Standard, false, GUISampler::Point, false},
    {GUIMaterial_Font, "MaterialFont", "Font", GUIBlend::Standard, false, GUISampler::Font, false},
    {GUIMaterial_Mask, "MaterialGuiMask", "UIMask", GUIBlend::Standard, false, GUISampler::Point, true},
    {GUIMaterial_MaskCullNone, "MaterialGuiMaskCullNone", "UIMask", GUIBlend::Standard, true, GUISampler::Point, true},
    {GUIMaterial_MaskCullNoneLineSample, "MaterialGuiMaskCullNoneLineSample", "UIMask", GUIBlend::Standard, true,
     GUISampler::Line, true},
    {GUIMaterial_CullBackLineSample, "MaterialGuiCullBackLineSample", "UI", GUIBlend::Standard, false,
     GUISampler::Line, false},
    {GUIMaterial_CullNoneLineSample, "MaterialGuiCullNoneLineSample", "UI", GUIBlend::Standard, true,
     GUISampler::Line, false},
    {GUIMaterial_CullNoneLineSampleStacking, "MaterialGuiCullNoneLineSampleStacking", "UIStack", GUIBlend::Stacking,
     true, GUISampler::Line, false},
    {GUIMaterial_CullNoneLineSampleFade, "MaterialGuiCullNoneLineSampleFade", "UIFade", GUIBlend::Fade, true,
     GUISampler::Line, false},
    {GUIMaterial_CullNoneLineSampleLightness, "MaterialGuiCullNoneLineSampleLightness", "UIGray",
     GUIBlend::Lightness, true, GUISampler::Line, false},
    {GUIMaterial_CullNoneLineSampleBlackMask, "MaterialGuiCullNoneLineSampleBlackMask", "UIBlackMask",
     GUIBlend::Lightness, true, GUISampler::Line, false},
    {GUIMaterial_CullNoneGray, "MaterialGuiCullNoneGray", "UIDisable", GUIBlend::Standard, true, GUISampler::Point,
     false},
    {GUIMaterial_CullBackGray, "MaterialGuiCullBackGray", "UIDisable", GUIBlend::Standard, false, GUISampler::Point,
     false},
    {GUIMaterial_MaskGray, "MaterialGuiMaskGray", "UIMaskDisable", GUIBlend::Standard, false, GUISampler::Point, true},
    {GUIMaterial_MaskCullNoneGray, "MaterialGuiMaskCullNoneGray", "UIMaskDisable", GUIBlend::Standard, true,
     GUISampler::Point, true},
    {GUIMaterial_CullBackGraySample, "MaterialGuiCullBackGraySample", "UIDisable", GUIBlend::Standard, false,
     GUISampler::Line, false},
    {GUIMaterial_CullNoneGraySample, "MaterialGuiCullNoneGraySample", "UIDisable", GUIBlend::Standard, true,
     GUISampler::Line, false},
    {kBackgroundRow, "MaterialGuiBackground", "UI", GUIBlend::Standard, false, GUISampler::Point, false},
};

// The texture units "texSampler" and "texMaskSampler" read, bound by address.
constexpr std::int32_t kGUITextureUnits[2] = {0, 1};

// The four colour factors of a blend preset; blendOP, alphaBlendOP, the write mask and the rest
// keep the material's defaults.
void applyGUIBlend(Material& material, GUIBlend preset)
{
    BlendState* state = material.getBlendState();
    // A material without a blend state keeps whatever blending it has.
    if (state == nullptr)
        return;
    BlendState::BlendDesc desc = state->getDesc();
    desc.blendEnable = true;
    // With an adding blend op the alpha becomes src x (1 - dst) + dst, so coverage builds up in
    // the target and stays within 0 to 1: 0.5 drawn over 0.5 gives 0.25 + 0.5 = 0.75.
    desc.srcAlphaBlend = BlendState::BF_INV_DST_ALPHA;
    desc.dstAlphaBlend = BlendState::BF_ONE;
    switch (preset)
    {
    // Ordinary transparency: colour 1.0 with alpha 0.25 over 0.4 gives 0.25 + 0.3 = 0.55.
    case GUIBlend::Standard:
        desc.srcBlend = BlendState::BF_SRC_ALPHA;
        desc.dstBlend = BlendState::BF_INV_SRC_ALPHA;
        break;
    // Multiplies what is there by the source colour and ignores its alpha: 0.5 over 0.8 gives 0.4,
    // and white changes nothing.
    case GUIBlend::Stacking:
        desc.srcBlend = BlendState::BF_ZERO;
        desc.dstBlend = BlendState::BF_SRC_COLOR;
        break;
    // Computes dst x src + dst, which can only brighten: 0.5 over 0.4 gives 0.2 + 0.4 = 0.6, and
    // black changes nothing.
    case GUIBlend::Fade:
        desc.srcBlend = BlendState::BF_DST_COLOR;
        desc.dstBlend = BlendState::BF_ONE;
        break;
    // Adds the source, weighted by its alpha, to the target multiplied by the source colour: 0.5
    // with alpha 0.5 over 0.8 gives 0.25 + 0.4 = 0.65.
    case GUIBlend::Lightness:
        desc.srcBlend = BlendState::BF_SRC_ALPHA;
        desc.dstBlend = BlendState::BF_SRC_COLOR;
        break;
    }
    material.setBlendState(desc);
}

void applyGUISampler(Material& material, std::int32_t unit, GUISampler preset)
{
    const std::shared_ptr<SamplerState> state = material.getSamplerState(unit);
    // A unit that has no sampler state yet starts from the default description; otherwise the
    // fields not set below carry over.
    SamplerState::SamplerDesc desc = state ? state->getDesc() : SamplerState::SamplerDesc{};
    const SamplerState::FilterOption filter = preset == GUISampler::Point ? SamplerState::FO_POINT : SamplerState::FO_LINEAR;
    desc.minFilter = filter;
    desc.magFilter = filter;
    // Only Font asks for filtering between levels, which is why it alone needs the level cap
    // below.
    desc.mipFilter = preset == GUISampler::Font ? SamplerState::FO_LINEAR : SamplerState::FO_NONE;
    // Glyph pages have one level: a level range past it would leave them incomplete, sampled as
    // opaque black. Text is drawn near 1:1, so level 0 is what a mip chain would give anyway.
    if (preset == GUISampler::Font)
        desc.maxLOD = 0;
    // Clamping keeps linear filtering at a texture's border from blending in texels of the
    // opposite border.
    desc.addrUMode = SamplerState::AM_CLAMP;
    desc.addrVMode = SamplerState::AM_CLAMP;
    material.setSamplerState(unit, desc);
}

// With neither test nor write, GUI draws cover each other purely in the order they are submitted,
// whatever their z.
void disableDepth(Material& material)
{
    if (DepthStencilState* state = material.getDepthState())
    {
        DepthStencilState::DepthStencilDesc depth = state->getDesc();
        depth.depthEnable = false;
        depth.writeDepth = false;
        material.setDepthState(depth);
    }
}
}

GUIRenderManager::GUIRenderManager(std::int32_t screenWidth, std::int32_t screenHeight)
    : m_nScreenWidth(screenWidth), m_nScreenHeight(screenHeight)
{
    createRenderThread();
    Initialize();
    // The hook is optional. It runs after Initialize, so the cameras and materials are already set
    // up when it is called.
    if (s_createIrregularRenderer)
        s_createIrregularRenderer();
}

GUIRenderManager::~GUIRenderManager()
{
    m_pRenderInput.reset();
    // release() gives up ownership, so from here delayRelease alone is responsible for the buffer
    // and the member is left null.
    GPUBuffer::delayRelease(m_pVertexBuffer.release(), "GUIRenderManager vertices");
    GPUBuffer::delayRelease(m_pIndexBuffer.release(), "GUIRenderManager indices");
    m_materials.clear();
    // Before the lists: the worker may still be batching the back list.
    stopRenderThread();
    m_front.clear();
    m_back.clear();
    m_backgroundMaterial.reset();
}

void GUIRenderManager::Initialize()
{
    if (CameraManager* cameras = CameraManager::Instance())
    {
        m_pGuiCamera = cameras->createCamera("GUICamera", Camera::Perspective, false);
        m_pActorCamera = cameras->createCamera("ActorCamera", Camera::Orthographic, false);
    }
    else
    {
        ZEPH_LOG_ERROR("GUIRenderManager: no camera manager, the GUI is drawn without its cameras");
    }
    // Skips a camera that is null, so it may also be called when there was no camera manager;
    // m_guiViewProjection then keeps its value.
    SetupCameras();
    if (SceneManager* scene = SceneManager::Instance())
        scene->setGuiCamera(m_pActorCamera);
    CreateMaterials();
    CreateRenderObjects();
}

void GUIRenderManager::CreateMaterials()
{
    for (const GUIMaterialRow& row : kGUIMaterialRows)
    {
        Ref<Material> material = Material::create(row.name);
        material->setShaderProgram(row.program);
        material->updateSortKey();
        applyGUIBlend(*material, row.blend);
        if (row.cullNone && material->getRasterizerState() != nullptr)
        {
            RasterizerState::RasterizerDesc rasterizer = material->getRasterizerState()->getDesc();
            rasterizer.cullMode = RasterizerState::CULL_NONE;
            material->setRasterizerState(rasterizer);
        }
        disableDepth(*material);
        applyGUISampler(*material, 0, row.sampler);
        if (row.mask)
            applyGUISampler(*material, 1, row.sampler);
        // The number passed matches the parameters added below: matWVP and texSampler, plus
        // texMaskSampler for a mask row. Keep the two in step.
        material->clearShaderParams(row.mask ? 3 : 2);
        material->addShaderParam("matWVP", SPT_MAT4, &m_guiViewProjection, 1, 0);
        // The address points into a constant with static storage, so it stays valid however long
        // the material lives.
        material->addShaderParam("texSampler", SPT_TEXTURE, &kGUITextureUnits[0], 1, 0);
        if (row.mask)
            material->addShaderParam("texMaskSampler", SPT_TEXTURE, &kGUITextureUnits[1], 1, 0);
        // The background material goes to its own member, because -1 is a marker and not a key of
        // m_materials. Either branch moves the reference away, so material is empty afterwards.
        if (row.type == kBackgroundRow)
            m_backgroundMaterial = std::move(material);
        else
            m_materials[row.type] = std::move(material);
    }
}

// Makes a material like the unmasked table rows, but with the caller's program, and returns it
// without storing it in m_materials. The previous material, which may be null, only lends its
// filters for unit 0, so swapping a window's program keeps its point or linear look.
Ref<Material> GUIRenderManager::CreateWindowMaterial(const String& program, const Material* previous)
{
    Ref<Material> material = Material::create("MaterialGuiWindow");
    material->setShaderProgram(program);
    material->updateSortKey();
    applyGUIBlend(*material, GUIBlend::Standard);
    disableDepth(*material);
    const std::shared_ptr<SamplerState> before = previous != nullptr ? previous->getSamplerState(0) : nullptr;
    SamplerState::SamplerDesc sampler;
    if (before)
        sampler = before->getDesc();
    else
    {
        sampler.minFilter = SamplerState::FO_POINT;
        sampler.magFilter = SamplerState::FO_POINT;
        sampler.mipFilter = SamplerState::FO_NONE;
    }
    // Starting from a fresh description drops everything else the previous sampler had, such as
    // its address modes and level limits; just the three filters are carried over.
    SamplerState::SamplerDesc clamped;
    clamped.minFilter = sampler.minFilter;
    clamped.magFilter = sampler.magFilter;
    clamped.mipFilter = sampler.mipFilter;
    clamped.addrUMode = SamplerState::AM_CLAMP;
    clamped.addrVMode = SamplerState::AM_CLAMP;
    material->setSamplerState(0, clamped);
    material->clearShaderParams(2);
    material->addShaderParam("matWVP", SPT_MAT4, &m_guiViewProjection, 1, 0);
    material->addShaderParam("texSampler", SPT_TEXTURE, &kGUITextureUnits[0], 1, 0);
    return material;
}

void GUIRenderManager::SetupCameras()
{
    // A screen without area (a minimised window) keeps the cameras where they were.
    if (m_nScreenWidth <= 0 || m_nScreenHeight <= 0)
        return;
    const float width = static_cast<float>(m_nScreenWidth);
    const float height = static_cast<float>(m_nScreenHeight);
    const Vector3 centre(width * 0.5f, height * 0.5f, 0.0f);
    // Puts a camera in front of the middle of the screen, on the negative z side and looking along
    // +z at the plane z = 0, where one unit stands for one pixel. The direction can be normalised
    // because distance is positive for any height that passed the check above.
    const auto place = [&](Camera& camera, float distance, float nearClip, float farClip, float fov) {
        const Vector3 position(centre.x, centre.y, -distance);
        camera.setPosition(position);
        Vector3 direction = centre - position;
        direction.normalise();
        camera.setDirection(direction);
        // The up vector points to negative y, so y grows downwards as it does in screen
        // coordinates.
        camera.setUp(Vector3(0.0f, -1.0f, 0.0f));
        camera.setNearClip(nearClip);
        camera.setFarClip(farClip);
        camera.setFov(fov);
        camera.setWidth(static_cast<std::uint32_t>(m_nScreenWidth));
        camera.setHeight(static_cast<std::uint32_t>(m_nScreenHeight));
        camera.setAspectRatio(width / height);
        // Comes after all the setters, and before the view-projection matrix is read below.
        camera.update();
    };
    if (m_pGuiCamera != nullptr)
    {
        // Not H x 0.8660254, where 60 degrees span H exactly: the GUI is drawn about 0.16 % larger.
        const float distance = height * 0.86460316f;
        // The clip planes lie half a screen height before and behind z = 0. For a height of 1080
        // the distance is about 933.8, near 393.8 and far 1473.8, so GUI content is kept from z =
        // -540 to 540.
        place(*m_pGuiCamera, distance, distance - height * 0.5f, distance + height * 0.5f, 1.0471976f);
        m_guiViewProjection = m_pGuiCamera->getViewProjectionMatrix();
    }
    if (m_pActorCamera != nullptr)
    {
        // H x 1.8660254 is the distance at which 30 degrees span H, as H / 2 / tan(15 degrees)
        // shows. The clip planes are a whole height away on either side, twice the depth the GUI
        // camera has.
        const float distance = height * 1.8660254f;
        place(*m_pActorCamera, distance, distance - height, distance + height, 0.5235988f);
    }
}

void GUIRenderManager::CreateRenderObjects()
{
    // Without a renderer the buffers and the render input are not made, while cameras and
    // materials stay usable.
    Renderer* renderer = Renderer::current();
    if (renderer == nullptr)
        return;
    const Buffer none;
    m_pVertexBuffer.reset(renderer->createVertexBuffer(6, none));
    // Quad k: top-left, bottom-right, bottom-left and top-left, top-right, bottom-right.
    static constexpr std::uint16_t kQuadCorners[] = {0, 1, 2, 0, 3, 1};
    // Each quad has four vertices and six indices. As the indices are 16 bits wide, they reach
    // vertex 65535 at most, which limits MaxBatchQuads to 65536 / 4 = 16384.
    std::vector<std::uint16_t> indices = repeatQuadPattern(MaxBatchQuads, kQuadCorners);
    const Buffer indexBytes(static_cast<std::uint32_t>(indices.size() * sizeof(std::uint16_t)), indices.data(), false);
    m_pIndexBuffer.reset(renderer->createIndexBuffer(4, indexBytes));
    // Its program is handed over together with the vertex layout; if the material is missing, a
    // null program is passed instead.
    const Ref<Material>& plain = GetMaterial(GUIMaterial_CullBack);
    m_pRenderInput.reset(
        renderer->createRenderInput(GUIVertexDeclaration::elements(), plain ? plain->getShaderProgram() : nullptr));
}
}
