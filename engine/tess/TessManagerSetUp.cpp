// The tess manager's set-up: one render queue a material kind and quality level, each with its
// program, vertex declaration, blend, depth-stencil, rasterizer and sampler states, all made
// once when the renderer starts.
#include "engine/gizmo/GizmoRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue.h"
#include "engine/gizmo/GizmoTransformRenderQueue2.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/root/Root.h"
#include "engine/tess/TessManager.h"
#include "engine/tess/TessPictureFactory.h"
#include "engine/tesspass/EnchantItemRenderQueue.h"
#include "engine/tesspass/EnchantSkinedRenderQueue.h"
#include "engine/tesspass/FontRenderQueue.h"
#include "engine/tesspass/FxRenderQueue.h"
#include "engine/tesspass/ItemRenderQueue.h"
#include "engine/tesspass/LineRenderQueue.h"
#include "engine/tesspass/PureColorBlockRenderer.h"
#include "engine/tesspass/SkinedRenderQueue.h"
#include "engine/tesspass/StandardRenderQueue.h"
#include "engine/tesspass/TessRenderQueue.h"
#include "engine/tesspass/TessStateDescs.h"
#include "engine/tesspass/TessVertexLayouts.h"
#include "engine/tesspass/WaterRenderQueue.h"
#include "engine/tesspass/WidgetRenderQueue.h"

#include <optional>
#include <string>
#include <vector>

namespace ZEPH
{
namespace
{
using Blend = BlendState::BlendDesc;
using Depth = DepthStencilState::DepthStencilDesc;
using Raster = RasterizerState::RasterizerDesc;
using Sampler = SamplerState::SamplerDesc;
using namespace TessStateDescs;

// Indexed by quality level and joined to a program's base name: "Tess_Solid" at level 1 becomes
// "Tess_Solid_middle".
constexpr const char* kLevelSuffixes[TessManager::QualityLevels] = {"_low", "_middle", "_high"};

// One block material kind, the same at every level but for the program's suffix.
struct TessKindSetUp
{
    // The queue's place within its level's block of m_queues.tess, and the number by which the
    // passes ask for it. It need not follow the order of the table.
    std::int32_t kind;
    const char* program;
    // Goes to sampler slot 0, which every kind has.
    Sampler texture;
    // Whether sampler slot 1 is set, with a clamped linear sampler.
    bool second;
    // Whether sampler slot 2 is set, with the same clamped linear sampler.
    bool shadow;
    Blend blend;
    // The second state of kinds that are drawn twice; when empty, no alternative is handed to the
    // queue.
    std::optional<Blend> alternativeBlend;
    Depth depth;
    std::optional<Depth> alternativeDepth;
    RasterizerState::CullMode cull;
    // Passed to the queue's init; set for kind 12 alone.
    bool depthMap = false;
};

// In the order the queues are made.
std::vector<TessKindSetUp> tessKinds()
{
    const Sampler mipWrap = sampler(SamplerState::FO_POINT, SamplerState::FO_LINEAR, SamplerState::AM_WRAP);
    const Sampler pointWrap = sampler(SamplerState::FO_POINT, SamplerState::FO_NONE, SamplerState::AM_WRAP);
    const Sampler pointBorder = sampler(SamplerState::FO_POINT, SamplerState::FO_NONE, SamplerState::AM_BORDER);
    const Sampler pointClamp = sampler(SamplerState::FO_POINT, SamplerState::FO_NONE, SamplerState::AM_CLAMP);
    const Sampler mipClamp = sampler(SamplerState::FO_POINT, SamplerState::FO_LINEAR, SamplerState::AM_CLAMP);
    const Depth lessWrite = depth(RenderState::CF_LESS, true);
    const Depth lessRead = depth(RenderState::CF_LESS, false);
    const Depth lessEqualWrite = depth(RenderState::CF_LESS_EQUAL, true);
    const Depth lessEqualRead = depth(RenderState::CF_LESS_EQUAL, false);
    const auto none = RasterizerState::CULL_NONE;
    const auto back = RasterizerState::CULL_BACK;
    // A short name, so that the rows below show at a glance which have no alternative state.
    const std::nullopt_t plain = std::nullopt;
    // Kinds 0 to 4 are opaque and write depth; 5 and 11 are opaque but only test it. Kinds 6, 7
    // and 13 first write depth without colour, then blend with the alternative pair. Kinds 8, 9
    // and 10 blend at once and leave depth alone. Kind 8 multiplies: source times target plus
    // target times source is twice their product, so a source of 0.5 leaves the target as it is
    // and 0.25 halves it. Kind 10 adds the source, scaled by its alpha, to an undimmed target.
    return {
        {0, "Tess_Solid", mipWrap, true, true, blend(), plain, lessWrite, plain, back},
        {4, "Tess_Pure_Color", mipWrap, true, true, blend(), plain, lessWrite, plain, back},
        {3, "Tess_Solid", mipWrap, true, true, blend(), plain, lessWrite, plain, none},
        {11, "Tess_Solid", mipWrap, true, false, blend(), plain, lessRead, plain, none},
        {5, "Tess_Solid", mipWrap, true, false, blend(), plain, lessRead, plain, none},
        {1, "Tess_Solid", pointWrap, true, true, blend(), plain, lessWrite, plain, back},
        {2, "Tess_UV_Anim", mipWrap, true, true, blend(), plain, lessWrite, plain, back},
        {6, "Tess_Solid", pointBorder, true, true, noColourWrite(), alphaBlend(), lessWrite, lessEqualRead, none},
        {13, "Tess_Frame_Color", pointBorder, true, true, noColourWrite(), alphaBlend(), lessEqualWrite, lessEqualRead,
         none},
        // The alternative blend is never selected: there is no alternative depth state.
        {12, "Tess_Solid_DepthMap", pointBorder, false, false, noColourWrite(), alphaBlend(), lessEqualWrite, plain,
         none, true},
        {7, "Tess_Transparent_UV_Anim", pointClamp, true, true, noColourWrite(), alphaBlend(), lessEqualWrite,
         lessEqualRead, none},
        {8, "Tess_Transparent", pointClamp, true, true,
         blendOn(BlendState::BF_DST_COLOR, BlendState::BF_SRC_COLOR, BlendState::BF_DST_ALPHA,
                 BlendState::BF_SRC_ALPHA),
         plain, lessEqualRead, plain, none},
        {9, "Tess_Transparent_UV_Anim", pointClamp, true, true, alphaBlend(), plain, lessRead, plain, none},
        {10, "Tess_Solid", mipClamp, true, true,
         blendOn(BlendState::BF_SRC_ALPHA, BlendState::BF_ONE, BlendState::BF_SRC_ALPHA, BlendState::BF_INV_SRC_ALPHA),
         plain, lessEqualRead, plain, none},
    };
}

// Returns null when there is no program manager, and the callers pass that on to the queue
// unchecked, so the program manager must exist before the queues are made.
ShaderProgram* programNamed(const std::string& name)
{
    ShaderProgramManager* programs = ShaderProgramManager::current();
    return programs != nullptr ? programs->getShaderProgram(String(name.c_str())) : nullptr;
}

// Falls back to 3 without a root. The result only picks the vertex layout of the tess queues.
std::int32_t glesMajorVersion()
{
    const Root* root = Root::Instance();
    return root != nullptr ? root->getRenderSettings().world().glesVersion : 3;
}

// The colour part is the usual blend by source alpha; only what happens to the target's alpha
// varies. ZERO, ONE keeps the target's alpha. INV_DST_ALPHA, ONE builds up coverage: 0.5 drawn
// over 0.5 gives 0.5 * 0.5 + 0.5 = 0.75.
Blend alphaBlendWithAlpha(BlendState::BlendFactor srcAlpha, BlendState::BlendFactor dstAlpha)
{
    return blendOn(BlendState::BF_SRC_ALPHA, BlendState::BF_INV_SRC_ALPHA, srcAlpha, dstAlpha);
}

// Starts from the plain cull description and replaces the depth bias and line width; other fields,
// such as depthBiasFactor, keep what cull() gave them.
Raster rasterizer(RasterizerState::CullMode mode, float depthBias, float lineWidth = 1.0f)
{
    Raster desc = cull(mode);
    desc.depthBias = depthBias;
    desc.lineWidth = lineWidth;
    return desc;
}

// Program, states, sampler (when given) and declaration of a pass of the render core.
template <typename Pass>
void setUpPass(Pass& pass, const char* program, const RenderInput::VertexElements& elements, const Blend& blendDesc,
               const Depth& depthDesc, const Raster& rasterDesc, const std::optional<Sampler>& samplerDesc)
{
    pass.setShaderProgram(programNamed(program));
    pass.initBlendState(blendDesc);
    pass.initDepthStencilState(depthDesc);
    pass.initRasterizerState(rasterDesc);
    // Lines, items, widgets and gizmos give no sampler, and then the pass's sampler state is not
    // touched.
    if (samplerDesc)
        pass.initSamplerState(*samplerDesc);
    pass.initRenderInput(elements);
}

// Any further arguments go to the queue's constructor, so callers that pass the slot twice give it
// once as the place in the array and once as the queue's own number. The old pointer in the slot
// is overwritten, so a slot is to be filled only once.
template <typename Q, std::size_t N, typename... Args>
Q& makeSlot(Q* (&slots)[N], std::int32_t slot, Args... args)
{
    slots[slot] = new Q(args...);
    return *slots[slot];
}
}

// Makes a tess queue for each kind at each level, then the water queues. Both are stored under
// level * stride + kind, the same sum with which the passes find them again.
void TessManager::createSectionQueues()
{
    // The vertex layout depends on the GLES version alone, so all tess queues share this one.
    const RenderInput::VertexElements tess = TessVertexLayouts::tess(glesMajorVersion());
    const std::vector<TessKindSetUp> kinds = tessKinds();
    for (std::int32_t level = 0; level < QualityLevels; ++level)
    {
        for (const TessKindSetUp& setUp : kinds)
        {
            // The id is both the index in the array and the number the queue is built with, so the
            // two must stay equal.
            const std::int32_t id = level * TessKindStride + setUp.kind;
            auto* queue = new TessRenderQueue(id);
            m_queues.tess[id] = queue;
            queue->setOwner(this);
            queue->init(programNamed(std::string(setUp.program) + kLevelSuffixes[level]), level, setUp.depthMap);
            queue->setBlendState(setUp.blend);
            // The alternatives are set only where the table has them. Kinds 6, 7 and 13 have both,
            // and endRender2 switches between the pairs.
            if (setUp.alternativeBlend)
                queue->setAlternativeBlendState(*setUp.alternativeBlend);
            queue->setDepthStencilState(setUp.depth);
            if (setUp.alternativeDepth)
                queue->setAlternativeDepthStencilState(*setUp.alternativeDepth);
            queue->setRasterizerState(cull(setUp.cull));
            queue->setSamplerState(0, setUp.texture);
            if (setUp.second)
                queue->setSamplerState(1, clampedLinear());
            if (setUp.shadow)
                queue->setSamplerState(2, clampedLinear());
            queue->setVertexDeclaration(tess);
        }
    }

    // The water layout takes no version, unlike the tess one.
    const RenderInput::VertexElements water = TessVertexLayouts::water();
    for (std::int32_t kind = 0; kind < WaterKinds; ++kind)
    {
        for (std::int32_t level = 0; level < QualityLevels; ++level)
        {
            const std::int32_t id = level * WaterKindStride + kind;
            auto* queue = new WaterRenderQueue(id);
            m_queues.water[id] = queue;
            queue->setOwner(this);
            // Kind 0 uses the water program and any other kind the surface program, each with the
            // level's suffix; the last argument of init marks kind 1.
            const char* base = kind == 0 ? "Tess_Water" : "Tess_Water_Surface";
            queue->init(programNamed(std::string(base) + kLevelSuffixes[level]), level, kind == 1);
        }
        // A second walk over the levels sets the states, once the queues of this kind have all
        // been made by the first.
        for (std::int32_t level = 0; level < QualityLevels; ++level)
        {
            WaterRenderQueue* queue = m_queues.water[level * WaterKindStride + kind];
            // Colour blends by source alpha as usual. The stored alpha comes from the source only,
            // as a * (1 - a): a source alpha of 0.8 leaves 0.16.
            queue->setBlendState(blendOn(BlendState::BF_SRC_ALPHA, BlendState::BF_INV_SRC_ALPHA,
                                         BlendState::BF_INV_SRC_ALPHA, BlendState::BF_ZERO));
            queue->setDepthStencilState(depth(RenderState::CF_LESS_EQUAL, true));
            // Kind 0 hides its back faces; the surface kind is drawn from both sides, so it can
            // also be seen from below.
            queue->setRasterizerState(cull(kind == 0 ? RasterizerState::CULL_BACK : RasterizerState::CULL_NONE));
            queue->setSamplerState(0, sampler(SamplerState::FO_LINEAR, SamplerState::FO_LINEAR, SamplerState::AM_WRAP));
            // Slot 0 has the wrapping sampler set above; the remaining slots up to SamplerCount
            // are clamped.
            for (std::int32_t index = 1; index < std::int32_t(WaterRenderQueue::SamplerCount); ++index)
                queue->setSamplerState(index, clampedLinear());
            queue->setVertexDeclaration(water);
        }
    }
}

// Makes the skinned, item, standard, effect and enchant queues. The passes address them by slot
// number, so moving a set-up to another slot also changes when in the frame it is drawn.
void TessManager::createMeshQueues()
{
    const Sampler mipWrap = sampler(SamplerState::FO_POINT, SamplerState::FO_LINEAR, SamplerState::AM_WRAP);
    const Sampler mipClampLinear = sampler(SamplerState::FO_LINEAR, SamplerState::FO_LINEAR, SamplerState::AM_CLAMP);
    const Raster back = cull(RasterizerState::CULL_BACK);
    const Raster none = cull(RasterizerState::CULL_NONE);
    const RenderInput::VertexElements skinned = TessVertexLayouts::skinned();
    // The slot number is part of each entry because the lists below are neither complete nor
    // sorted.
    struct Slot
    {
        std::int32_t slot;
        const char* program;
        Blend blend;
        Depth depth;
    };
    // Source and target are simply summed, in colour and alpha, so drawing with it can only
    // brighten.
    const Blend additive = blendOn(BlendState::BF_ONE, BlendState::BF_ONE, BlendState::BF_ONE, BlendState::BF_ONE);
    // Slots 0 and 1 go out with the opaque pass, the others in renderOther. Slots 3 and 7 share
    // program and blend but not the depth test: 3 is hidden by nearer things, while 7, with
    // ALWAYS, shows through them.
    for (const Slot& s : {Slot{0, "mcSkined_Solid", blend(), depth(RenderState::CF_LESS, true)},
                          Slot{1, "mcSkined_Solid", additive, depth(RenderState::CF_LESS_EQUAL, false)},
                          Slot{4, "mcSkined_Solid", alphaBlend(), depthTestOff(true)},
                          Slot{3, "mcSkined_Transparent", alphaBlend(), depth(RenderState::CF_LESS, false)},
                          Slot{7, "mcSkined_Transparent", alphaBlend(), depth(RenderState::CF_ALWAYS, false)}})
        setUpPass(makeSlot(m_queues.skined, s.slot, s.slot), s.program, skinned, s.blend, s.depth, back, mipWrap);

    const RenderInput::VertexElements item = TessVertexLayouts::item();
    // Slot 5 differs from slot 1 only in its ALWAYS test, so it covers whatever is there;
    // renderOther draws it late for that reason to take effect.
    for (const Slot& s : {Slot{0, "mcItem", blend(), depth(RenderState::CF_LESS, true)},
                          Slot{1, "mcItem", alphaBlend(), depth(RenderState::CF_LESS, true)},
                          Slot{5, "mcItem", alphaBlend(), depth(RenderState::CF_ALWAYS, true)},
                          Slot{2, "mcItem", blend(), depthTestOff(true)}})
        setUpPass(makeSlot(m_queues.item, s.slot, s.slot), s.program, item, s.blend, s.depth, back, std::nullopt);

    const RenderInput::VertexElements textured = TessVertexLayouts::textured();
    const Sampler linearWrap = sampler(SamplerState::FO_LINEAR, SamplerState::FO_NONE, SamplerState::AM_WRAP);
    struct StandardSlot
    {
        const char* program;
        Blend blend;
        Depth depth;
        RasterizerState::CullMode cull;
        Sampler sampler;
    };
    const Depth lessWrite = depth(RenderState::CF_LESS, true);
    // The position in this table is the slot. Slot 0 is opaque and drawn in endRender1; slots 1 to
    // 6 blend and are drawn in endRender2. Slots 3 to 6 are the four pairings of depth test on or
    // off with culling off or on, so a new row belongs at the end.
    const StandardSlot standards[] = {
        {"mcStandard", blend(), lessWrite, RasterizerState::CULL_NONE, linearWrap},
        {"mcStandard", alphaBlend(), lessWrite, RasterizerState::CULL_BACK, linearWrap},
        {"mcStandard", alphaBlend(), lessWrite, RasterizerState::CULL_NONE, linearWrap},
        {"mcStandardUI", alphaBlend(), lessWrite, RasterizerState::CULL_NONE, clampedLinear()},
        {"mcStandardUI", alphaBlend(), depthTestOff(true), RasterizerState::CULL_NONE, clampedLinear()},
        {"mcStandardUI", alphaBlend(), lessWrite, RasterizerState::CULL_BACK, clampedLinear()},
        {"mcStandardUI", alphaBlend(), depthTestOff(true), RasterizerState::CULL_BACK, clampedLinear()},
    };
    // The count must match both the rows of the table and the slots the passes draw.
    for (std::int32_t k = 0; k < 7; ++k)
    {
        const StandardSlot& s = standards[k];
        // The bias of -1 lowers the depth a little, so with the LESS test a surface lying in the
        // plane of another can still win over it.
        setUpPass(makeSlot(m_queues.standard, k, k), s.program, textured, s.blend, s.depth, rasterizer(s.cull, -1.0f),
                  s.sampler);
    }

    const RenderInput::VertexElements fx = TessVertexLayouts::effect();
    const Blend fxBlend = alphaBlendWithAlpha(BlendState::BF_ZERO, BlendState::BF_ONE);
    const Depth lessRead = depth(RenderState::CF_LESS, false);
    // Slot 0 replaces the colour and writes an alpha of 0, with depth writes. The other two blend,
    // keep the target's alpha and leave depth alone, so they do not hide one another.
    setUpPass(makeSlot(m_queues.fx, 0, 0), "Tess_Fx", fx,
              blendOn(BlendState::BF_ONE, BlendState::BF_ZERO, BlendState::BF_ZERO, BlendState::BF_ZERO), lessWrite,
              none, mipWrap);
    setUpPass(makeSlot(m_queues.fx, 1, 1), "Tess_Fx", fx, fxBlend, lessRead, none, mipWrap);
    setUpPass(makeSlot(m_queues.fx, 2, 2), "Tess_Snow", fx, fxBlend, lessRead, none, mipWrap);

    // ONE and ZERO let the source overwrite the target, the same as no blending but stated in
    // full.
    const Blend replace = blendOn(BlendState::BF_ONE, BlendState::BF_ZERO, BlendState::BF_ONE, BlendState::BF_ZERO);
    m_queues.enchantItem = new EnchantItemRenderQueue();
    // Its vertices are the 32-byte position, normal and texture coordinate of enchanted meshes.
    setUpPass(*m_queues.enchantItem, "mcItemEnchant", TessVertexLayouts::enchantedItem(), replace, lessRead, back,
              mipClampLinear);
    // The enchant queues carry a second depth state with the test off beside the normal one, so
    // each needs this extra call after setUpPass.
    m_queues.enchantItem->initSecondDepthStencilState(depthTestOff(false));
    m_queues.enchantSkined = new EnchantSkinedRenderQueue();
    setUpPass(*m_queues.enchantSkined, "mcSkined_Enchant", skinned, replace, lessRead, back, mipClampLinear);
    m_queues.enchantSkined->initSecondDepthStencilState(depthTestOff(false));
}

// Makes the line, font, widget, gizmo and pure colour block queues. Most of them use flat coloured
// or position layouts and no sampler; the fonts are the textured ones.
void TessManager::createOverlayQueues()
{
    const RenderInput::VertexElements coloured = TessVertexLayouts::coloured();
    const Blend lineBlend = alphaBlendWithAlpha(BlendState::BF_INV_DST_ALPHA, BlendState::BF_ONE);
    const Depth lessRead = depth(RenderState::CF_LESS, false);
    Raster biased = rasterizer(RasterizerState::CULL_NONE, -100.0f, 4.0f);
    // The factor is set by hand because rasterizer() takes only the constant bias and the width.
    biased.depthBiasFactor = 8.0f;
    struct LineSlot
    {
        Blend blend;
        Depth depth;
        Raster raster;
    };
    // The position is the slot in m_queues.line. renderOther draws slot 0 right after the widgets
    // and slots 1 to 3 after the enchant queues. Slots 0 and 3 are tested against depth, and 3 has
    // the strong bias so that its wide lines win over the surfaces they run along.
    const LineSlot lines[] = {
        {blend(), lessRead, rasterizer(RasterizerState::CULL_BACK, 0.0f, 2.0f)},
        {blend(), depthTestOff(true), rasterizer(RasterizerState::CULL_BACK, 0.0f, 1.0f)},
        {lineBlend, depthTestOff(true), rasterizer(RasterizerState::CULL_BACK, 0.0f, 4.0f)},
        {lineBlend, lessRead, biased},
    };
    for (std::int32_t k = 0; k < 4; ++k)
        setUpPass(makeSlot(m_queues.line, k), "Tess_Line", coloured, lines[k].blend, lines[k].depth, lines[k].raster,
                  std::nullopt);

    const RenderInput::VertexElements textured = TessVertexLayouts::textured();
    const Raster back = cull(RasterizerState::CULL_BACK);
    const Raster none = cull(RasterizerState::CULL_NONE);
    for (std::int32_t k = 0; k < 3; ++k)
    {
        // Slot 0 is the old font: its own program, the coverage-building line blend, linear mip
        // filtering and no depth writes. Slots 1 and 2 use the newer program, keep the target's
        // alpha, have no mip filter and write depth.
        const bool old = k == 0;
        const Depth fontDepth = depth(RenderState::CF_LESS, !old);
        FontRenderQueue& font = makeSlot(m_queues.font, k, k);
        setUpPass(font, old ? "mcFontOld" : "mcFont", textured,
                  old ? lineBlend : alphaBlendWithAlpha(BlendState::BF_ZERO, BlendState::BF_ONE), fontDepth, back,
                  sampler(SamplerState::FO_LINEAR, old ? SamplerState::FO_LINEAR : SamplerState::FO_NONE,
                          SamplerState::AM_CLAMP));
        // The pair takes the same description that setUpPass was given, so a change to a queue's
        // depth state must reach both calls. The widget and gizmo queues below follow the same
        // rule.
        font.initDepthStencilStatePair(fontDepth);
    }

    m_queues.widget = new WidgetRenderQueue();
    setUpPass(*m_queues.widget, "Tess_Widget", coloured, blend(), lessRead, none, std::nullopt);
    m_queues.widget->initDepthStencilStatePair(lessRead);

    const RenderInput::VertexElements gizmo = TessVertexLayouts::positionNormal();
    const Blend gizmoBlend = alphaBlendWithAlpha(BlendState::BF_ONE, BlendState::BF_ZERO);
    const Depth seeThrough = depth(RenderState::CF_LESS_EQUAL, false);
    m_queues.gizmo = new GizmoRenderQueue();
    setUpPass(*m_queues.gizmo, "Tess_Gizmo", gizmo, blend(), depth(RenderState::CF_LESS, true), none, std::nullopt);
    m_queues.gizmo->initDepthStencilStatePair(depth(RenderState::CF_LESS, true));
    // Made only when there is none yet, so a queue that is already in place is kept, with its
    // states.
    if (m_queues.transparentGizmo == nullptr)
    {
        m_queues.transparentGizmo = new GizmoTransformRenderQueue2();
        // It shares the program and layout of the opaque gizmo queue, but blends and leaves depth
        // unwritten, so that what lies behind it stays visible and can still be drawn.
        setUpPass(*m_queues.transparentGizmo, "Tess_Gizmo", gizmo, gizmoBlend, seeThrough, none, std::nullopt);
        m_queues.transparentGizmo->initDepthStencilStatePair(seeThrough);
    }

    m_queues.pureColorBlock = new PureColorBlockRenderer();
    const Depth lessWrite = depth(RenderState::CF_LESS, true);
    setUpPass(*m_queues.pureColorBlock, "Tess_PureColorBlock", TessVertexLayouts::position(), blend(), lessWrite, back,
              std::nullopt);
    m_queues.pureColorBlock->setDepthStencilStates(lessWrite);
}

// Makes everything the passes draw with, in one go. It has no guard of its own and must be reached
// through initRenderQueues, which keeps it from running twice.
void TessManager::createQueues()
{
    createSectionQueues();
    createMeshQueues();
    createOverlayQueues();
    makeSharedIndexBuffers();
    // Uses the same program and vertex layout as the first standard queue, but with point
    // filtering and linear mips.
    m_queues.pictureFactory = new TessPictureFactory();
    setUpPass(*m_queues.pictureFactory, "mcStandard", TessVertexLayouts::textured(), blend(),
              depth(RenderState::CF_LESS, true), cull(RasterizerState::CULL_NONE),
              sampler(SamplerState::FO_POINT, SamplerState::FO_LINEAR, SamplerState::AM_WRAP));
    // As with the transparent gizmo queue, an existing one is kept.
    if (m_queues.gizmoTransform == nullptr)
    {
        m_queues.gizmoTransform = new GizmoTransformRenderQueue();
        const Depth seeThrough = depth(RenderState::CF_LESS_EQUAL, false);
        setUpPass(*m_queues.gizmoTransform, "Tess_Gizmo", TessVertexLayouts::positionNormal(),
                  alphaBlendWithAlpha(BlendState::BF_ONE, BlendState::BF_ZERO), seeThrough,
                  cull(RasterizerState::CULL_NONE), std::nullopt);
        m_queues.gizmoTransform->initDepthStencilStatePair(seeThrough);
    }
    // Comes last, when all the passes that are to share the frame values have been made.
    shareFrameValuesWithPasses();
}

// Safe to call again: later calls return at once, where a second createQueues would overwrite the
// queue pointers.
void TessManager::initRenderQueues()
{
    if (m_bInitialised)
        return;
    createQueues();
    // Set only after createQueues has returned, so the manager does not count as initialised while
    // some queues are still to be made.
    m_bInitialised = true;
}
}
