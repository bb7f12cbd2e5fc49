// The block boxes of the render global: the selection box and the breaking overlay, both the
// block's own model written again into a small renderable of its own.
#include "client/render/global/RenderGlobal.h"

#include "client/block/BlockConfigClient.h"
#include "client/block/BlockConfigManagerClient.h"
#include "client/block/BlockRenderPass.h"
#include "client/render/block/RenderBlock.h"
#include "client/render/section/SectionRenderer.h"
#include "client/textureatlas/AtlasSprite.h"
#include "client/textureatlas/TextureArrayRegister.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "client/world/MapInstanceClient.h"
#include "client/world/MouseOverInfo.h"
#include "client/world/Quadron.h"
#include "client/world/WorldClient.h"
#include "engine/image/Image.h"
#include "engine/imagecache/ImageManager.h"
#include "engine/log/Log.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "engine/tesspass/TessRenderable.h"

#include <algorithm>
#include <memory>
#include <string>

namespace QUADRON
{
namespace
{
// Room for quads in each of the two renderables; the damaged blocks drawn in one frame share it.
constexpr std::uint32_t DefaultBlockQuads = 8;
constexpr std::uint32_t SelectionQuads = 10;
constexpr float SelectionAlpha = 0.3f;
// The range is kept squared so that the distance test needs no square root: 32 blocks become 1024.
constexpr float DamageRangeSquared = 32.0f * 32.0f;
// Stages run from 0 to 9 and index m_damageLayers, so this has to agree with that array's ten
// entries.
constexpr std::int64_t DamageStages = 10;
const char* const DefaultBlocksAtlas = "DefaultBlocks";
// The cracks multiply what lies under them; the box brightens it.
constexpr std::int32_t OverlayKind = TRANSPARENT_2D;
constexpr std::int32_t SelectionKind = TRANSPARENT_HL;

// Stage 3 gives "destroy_stage_3.png". The same name registers a crack image and finds it again,
// so both layouts depend on this one spelling.
ZEPH::String destroyStageName(std::int64_t stage)
{
    return ZEPH::String(("destroy_stage_" + std::to_string(stage) + ".png").c_str());
}

// The shift rounds down for negative coordinates too, where a division would round towards zero: x
// = 37 gives 32, and x = -1 gives -16 rather than 0.
ZEPH::Vector3 sectionOriginOf(const BlockPos& position)
{
    return {float((position.x >> 4) * 16), float((position.y >> 4) * 16), float((position.z >> 4) * 16)};
}

// Null without a world, and also when the world's manager is of another type; callers test the
// result before drawing.
BlockConfigManagerClient* clientConfigsOf(const WorldClient* world)
{
    return world != nullptr ? dynamic_cast<BlockConfigManagerClient*>(world->getBlockConfigManager()) : nullptr;
}
}

void RenderGlobal::setWorld(WorldClient* world)
{
    m_pWorld = world;
    // The selection is cached by position and id alone, so the same pair in the new world would
    // otherwise pass for a box already built.
    clearSelectionBox();
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    if (tess == nullptr)
        return;
    ZEPH::Texture* texture = nullptr;
    // Layers found for an earlier world are forgotten first; a stage that gets none below keeps -1
    // and is skipped when drawing.
    m_damageLayers.fill(-1);
    if (ZEPH::BlockVertexLayoutChoice::get() == ZEPH::BlockVertexLayout::TextureArray)
        texture = addDamageLayers();
    else if (TextureAtlasRegister* atlases = TextureAtlasRegister::Instance())
    {
        // The crack images are the engine's own; a game's atlas may already hold its own ones.
        ZEPH::StringVector stages;
        for (std::int64_t stage = 0; stage < DamageStages; ++stage)
            stages.push_back(destroyStageName(stage));
        atlases->addMemTextureAtlas(DefaultBlocksAtlas, stages, true);
        texture = atlases->findTextureByName(DefaultBlocksAtlas);
    }
    // Taken by reference so that a new renderable lands in the member array. Later calls find it
    // there and only exchange its texture.
    for (ZEPH::TessRenderable*& renderable : m_defaultBlocks)
    {
        if (renderable == nullptr)
        {
            renderable = tess->createTessRenderable(texture, OverlayKind, 1);
            renderable->setMaxQuads(DefaultBlockQuads);
        }
        else
        {
            renderable->setTexture(texture, OverlayKind);
        }
    }
}

ZEPH::Texture* RenderGlobal::addDamageLayers()
{
    TextureArrayRegister* arrays = TextureArrayRegister::Instance();
    const ZEPH::ImageManager* images = ZEPH::ImageManager::Instance();
    if (arrays == nullptr || images == nullptr)
        return nullptr;
    // The crack images (16 x 16) take layers of the smallest class, whose texture the overlay
    // draws with; each block's own layer would otherwise show under the cracks.
    const TextureArrayRegister::ResolutionClass& size = TextureArrayRegister::Classes.front();
    for (std::int64_t stage = 0; stage < DamageStages; ++stage)
    {
        const ZEPH::String name = destroyStageName(stage);
        // A layer registered by an earlier call is used again, so a further map change does not
        // load and add the image a second time.
        std::int32_t layer = arrays->getLayer(0, name);
        if (layer <= 0)
        {
            std::unique_ptr<ZEPH::Image> image(images->openImage(name));
            if (image == nullptr || !image->resize(size.width, size.height, ZEPH::FILTER_NEAREST))
            {
                // One missing image costs only its own stage: the entry stays -1 and the loop goes
                // on with the next.
                ZEPH_LOG_ERROR("crack stage %s cannot be loaded for the texture arrays", name.c_str());
                continue;
            }
            // The failure value is a 16-bit layer number, so it is turned into -1 here, before the
            // test for a negative layer in renderBlockDamage could take it for a real layer.
            const std::uint16_t added = arrays->addImage(0, name, *image);
            layer = added == TextureArrayRegister::Failed ? -1 : added;
        }
        m_damageLayers[std::size_t(stage)] = layer;
    }
    return arrays->getTextureArray(0);
}

void RenderGlobal::releaseBlockRenderables()
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    // The addresses of the members are walked, not their values, so that each member ends up null
    // and the next setWorld or updateSelectionBox creates its renderable anew.
    for (ZEPH::TessRenderable** renderable : {&m_pSelection, &m_defaultBlocks[0], &m_defaultBlocks[1]})
    {
        if (tess != nullptr && *renderable != nullptr)
            tess->destroyTessRenderable(*renderable);
        *renderable = nullptr;
    }
}

std::int32_t RenderGlobal::blockIdAt(const BlockPos& position) const
{
    MapInstanceClient* map = m_pOwner != nullptr ? m_pOwner->curMap : nullptr;
    if (map == nullptr)
        return 0;
    // A mask other than 0 wins over the block id, so the box and the cracks take the model of the
    // mask. Callers treat a result of 0 or less as nothing to draw.
    if (const std::int32_t mask = map->getBlockMask(position); mask != 0)
        return mask;
    return static_cast<std::int32_t>(map->getBlockId(position));
}

// Appends to the quads the renderable already holds, which lets several damaged blocks share one
// overlay. The caller opens the polygon beforehand, closes it afterwards and sets the origin that
// the quads are relative to.
bool RenderGlobal::tessellateBlock(ZEPH::TessRenderable& renderable, const BlockPos& position,
                                   const BlockConfigClient& config, const AtlasSprite* sprite, std::int32_t layer)
{
    MapInstanceClient* map = m_pOwner != nullptr ? m_pOwner->curMap : nullptr;
    BlockConfigManagerClient* configs = clientConfigsOf(m_pWorld);
    if (map == nullptr || configs == nullptr || renderable.getQuads() == nullptr)
        return false;
    RenderBlock context(config);
    RenderBlock::prepareSectionBlock(context, position, *map, *configs, false);
    context.spriteOverride = sprite;
    context.layerOverride = layer;
    BlockQuadBuffer buffer{reinterpret_cast<BlockQuad*>(renderable.getQuads()), renderable.getCapacity(),
                           renderable.getCount()};
    RenderBlock::renderBlock(buffer, config, context);
    // Compared before setCount overwrites the old value. With 6 quads before and 12 after, the
    // block counts as written; an unchanged 6 means it added nothing.
    const bool written = buffer.count != renderable.getCount();
    renderable.setCount(buffer.count);
    return written;
}

// A false result leaves the previous selection and its quads as they were; dropping them takes
// clearSelectionBox.
bool RenderGlobal::updateSelectionBox(const MouseOverInfo& mouseOver, float /*partialTick*/)
{
    if (!mouseOver.hit || mouseOver.kind != MouseOverInfo::Block)
        return false;
    const BlockPos position{mouseOver.blockPos[0], mouseOver.blockPos[1], mouseOver.blockPos[2]};
    const std::int32_t id = blockIdAt(position);
    if (id <= 0)
        return false;
    // Both parts are compared because the block at an unchanged position can be replaced by
    // another, which needs a new model.
    if (id == m_nSelectedId && position == m_selectedPos)
        return true;
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    BlockConfigManagerClient* configs = clientConfigsOf(m_pWorld);
    if (tess == nullptr || configs == nullptr)
        return false;
    const BlockConfigClient& config = configs->getClientConfig(id, false);
    ZEPH::Texture* texture = SectionTextureAccess::textureOf(config);
    if (texture == nullptr)
        return false;
    if (m_pSelection == nullptr)
    {
        m_pSelection = tess->createTessRenderable(texture, SelectionKind, 1);
        m_pSelection->setMaxQuads(SelectionQuads);
    }
    else
    {
        // The renderable is reused from block to block, but the new block's texture may be a
        // different one.
        m_pSelection->setTexture(texture, SelectionKind);
    }
    m_pSelection->beginPolygon();
    m_pSelection->setOrigin(sectionOriginOf(position));
    // View entities carry no selection-hiding switch yet: the box is always written.
    tessellateBlock(*m_pSelection, position, config, nullptr);
    m_pSelection->setAlpha(SelectionAlpha);
    m_pSelection->endPolygon();
    // Remembered only once the box is built, so a call that returned early above, for instance for
    // want of a texture, tries again next time.
    m_nSelectedId = id;
    m_selectedPos = position;
    return true;
}

// Only the record is reset; the renderable and its quads stay for reuse. The reset values stop
// queueSelectionBox from drawing them and make the next update rebuild.
void RenderGlobal::clearSelectionBox()
{
    m_selectedPos = NoSelection;
    m_nSelectedId = -1;
}

void RenderGlobal::queueSelectionBox()
{
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    // The quad count is tested as well because updateSelectionBox records a block even when its
    // model wrote no quads.
    if (tess != nullptr && m_nSelectedId > 0 && m_selectedPos != NoSelection && m_pSelection != nullptr &&
        m_pSelection->getCount() > 0)
        tess->addTessRenderable(m_pSelection);
}

void RenderGlobal::renderBlockDamage(const ZEPH::Vector3& eye)
{
    ZEPH::TessRenderable* overlay = m_defaultBlocks[1];
    ZEPH::TessManager* tess = ZEPH::TessManager::Instance();
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    BlockConfigManagerClient* configs = clientConfigsOf(m_pWorld);
    if (m_damagedBlocks.empty() || overlay == nullptr || tess == nullptr || atlases == nullptr || configs == nullptr)
        return;
    overlay->beginPolygon();
    const std::int64_t tick = m_pWorld->getTickCount();
    // The map is ordered by entity id, so among the blocks in range the lowest id that writes
    // quads decides which section is drawn.
    for (const auto& [entityId, info] : m_damagedBlocks)
    {
        // The duration divides the stage below. With a duration of 40, 13 elapsed ticks give 130 /
        // 40 = stage 3, and 40 or more ticks are held at stage 9.
        if (info.duration <= 0)
            continue;
        // Measured from the block's lowest corner, not its centre.
        const float dx = float(info.x) - eye.x;
        const float dy = float(info.y) - eye.y;
        const float dz = float(info.z) - eye.z;
        if (dx * dx + dy * dy + dz * dz > DamageRangeSquared)
            continue;
        // A record from before a tick-count reset would count back below the first stage.
        const std::int64_t stage = std::clamp((tick - info.startTick) * DamageStages / info.duration, std::int64_t(0),
                                              DamageStages - 1);
        // Without its crack image the block's own texture coordinates would show the whole atlas.
        const bool arrayLayout = ZEPH::BlockVertexLayoutChoice::get() == ZEPH::BlockVertexLayout::TextureArray;
        // Exactly one of sprite and layer is looked up, depending on the vertex layout; the other
        // keeps the value that means no override.
        const AtlasSprite* sprite = arrayLayout ? nullptr : atlases->findSprite(destroyStageName(stage));
        const std::int32_t layer = arrayLayout ? m_damageLayers[std::size_t(stage)] : -1;
        if (arrayLayout ? layer < 0 : sprite == nullptr)
            continue;
        const BlockPos position{info.x, info.y, info.z};
        // Every quad is written relative to one origin: blocks of another section wait until
        // the first is gone.
        const ZEPH::Vector3 origin = sectionOriginOf(position);
        if (overlay->getCount() != 0 && overlay->getOrigin() != origin)
            continue;
        const std::int32_t id = blockIdAt(position);
        if (id <= 0)
            continue;
        // The origin is set only after quads were written, so a block with an empty model does not
        // claim the overlay for its section.
        if (tessellateBlock(*overlay, position, configs->getClientConfig(id, false), sprite, layer))
            overlay->setOrigin(origin);
    }
    overlay->endPolygon();
    if (overlay->getCount() != 0)
        tess->addTessRenderable(overlay);
}
}
