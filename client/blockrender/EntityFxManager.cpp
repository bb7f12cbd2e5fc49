/*
 * Keeps particles in per-layer queues and turns them into batches of quads once a frame. addEffect
 * files a particle under its own layer number, updateEffects ticks it and removes it when dead,
 * and beginRender, renderParticles and endRender have to run in that order to draw. A renderable
 * sits in one of three lists at a time: getFxRenderable takes it from the pool to the active list
 * and later to the full list, and beginRender returns it to the pool. followTessManager guards
 * those lists against a replaced tess manager.
 */
#include "client/blockrender/EntityFxManager.h"

#include "client/block/BlockConfigClient.h"
#include "client/block/BlockConfigManagerClient.h"
#include "client/textureatlas/AtlasSprite.h"
#include "client/textureatlas/TextureAtlas.h"
#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/log/Log.h"
#include "engine/tess/TessManager.h"
#include "engine/tesspass/BlockVertexLayout.h"
#include "engine/tesspass/TessRenderables.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "logic/world/World.h"

namespace QUADRON
{
namespace
{
constexpr std::uint32_t ParticleTextureUsage = 36;
constexpr std::int32_t FaceCount = 6;
constexpr std::int32_t ParticleKind = 0;

ZEPH::Texture* loadTexture(const char* name)
{
    ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance();
    if (textures == nullptr)
        return nullptr;
    // A failed load is logged, yet the texture is still returned, so the destructor has it to
    // release. Null comes back without a texture manager or when createTexture gives none.
    ZEPH::Texture* texture =
        textures->createTexture(name, ParticleTextureUsage, ZEPH::Texture::LT_RESOURCE, false, false);
    if (texture != nullptr && !texture->load())
        ZEPH_LOG_ERROR("The particle image %s did not load", name);
    return texture;
}

void releaseTexture(ZEPH::Texture*& texture)
{
    if (texture != nullptr)
        if (ZEPH::TextureManager* textures = ZEPH::TextureManager::Instance())
            textures->releaseResource(texture, false);
    texture = nullptr;
}

std::uint32_t freeQuads(const ZEPH::FxRenderable& renderable)
{
    // The comparison comes first because an unsigned difference would wrap to a huge number if the
    // count ever exceeded the capacity.
    return renderable.quadCapacity > renderable.quadCount ? std::uint32_t(renderable.quadCapacity - renderable.quadCount)
                                                          : 0u;
}

// The sprites of the particles drawn one after another: a destroyed block's 64 pieces and a
// breaking effect's share one, so a run of them looks it up once.
struct SpriteMemo
{
    // Separates a lookup that found no sprite from one not made yet, so a null result is
    // remembered too and not searched again for the next particle of the run.
    bool known = false;
    std::int32_t blockId = 0;
    std::int32_t face = 0;
    ZEPH::String name;
    AtlasSprite* sprite = nullptr;
};
}

EntityFxManager::EntityFxManager(World* world)
    : m_pWorld(world), m_pTess(ZEPH::TessManager::Instance())
{
    m_pParticleTexture = loadTexture("particles.png");
    m_pExplosionTexture = loadTexture("explosion.png");
}

EntityFxManager::~EntityFxManager()
{
    // All five layers, though no kind uses the last two: nothing there can outlive the manager.
    clear();
    // Before the textures, since renderables keep pointers to the textures they were set up with.
    releaseRenderables();
    releaseTexture(m_pParticleTexture);
    releaseTexture(m_pExplosionTexture);
}

void EntityFxManager::releaseRenderables()
{
    // When the tess manager has changed, followTessManager has already emptied the lists and
    // nothing is destroyed here. Otherwise each renderable is destroyed once, as no two lists
    // share one.
    if (followTessManager() && m_pTess != nullptr)
        for (Renderables* list : {&m_active, &m_full, &m_pool})
            for (ZEPH::FxRenderable* renderable : *list)
                m_pTess->destroyFxRenderable(renderable);
    m_active.clear();
    m_full.clear();
    m_pool.clear();
}

bool EntityFxManager::followTessManager()
{
    ZEPH::TessManager* current = ZEPH::TessManager::Instance();
    // Two null pointers also compare equal, so true does not promise a tess manager; callers that
    // use m_pTess test it as well.
    if (current == m_pTess)
        return true;
    m_active.clear();
    m_full.clear();
    m_pool.clear();
    m_pTess = current;
    return false;
}

Random EntityFxManager::particleGenerator()
{
    // The cast to 32 unsigned bits stops sign extension: a low draw of -1 must become 0xFFFFFFFF,
    // or its upper ones would overwrite the high half in the OR below. Two statements keep the
    // order of the draws fixed.
    const auto high = std::uint64_t(std::uint32_t(m_random.nextInt()));
    const auto low = std::uint64_t(std::uint32_t(m_random.nextInt()));
    Random generator;
    generator.setSeed(high << 32 | low);
    return generator;
}

void EntityFxManager::addBlockDestroyEffects(const ZEPH::Vector3& position, std::int32_t blockId, std::int32_t face)
{
    if (blockId <= 0)
        return;
    if (face < 0 || face >= FaceCount)
    {
        ZEPH_LOG_ERROR("A destroyed block's particles need a face from 0 to 5, not %d", face);
        return;
    }
    // With a lattice of 4 the step is 0.25 and the offsets along an axis are 0.125, 0.375, 0.625
    // and 0.875, the centres of the small cells.
    constexpr float step = 1.0f / float(DestroyLattice);
    const ZEPH::Vector3 centre(0.5f, 0.5f, 0.5f);
    for (std::int32_t i = 0; i < DestroyLattice; ++i)
        for (std::int32_t j = 0; j < DestroyLattice; ++j)
            for (std::int32_t k = 0; k < DestroyLattice; ++k)
            {
                const ZEPH::Vector3 offset((float(i) + 0.5f) * step, (float(j) + 0.5f) * step,
                                           (float(k) + 0.5f) * step);
                const ZEPH::Vector3 at = position + offset;
                // The velocity is the offset from the block's centre, -0.375 to 0.375 along an
                // axis. The base constructor adds scatter and sets the speed, so outer pieces do
                // not start faster for being further out.
                addEffect(std::make_unique<EntityDiggingFX>(m_pWorld, at, at - position - centre, blockId, face,
                                                            particleGenerator()));
            }
}

void EntityFxManager::addBreakingEffect(const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                                        const ZEPH::String& textureName)
{
    addEffect(std::make_unique<EntityBreakingFX>(m_pWorld, position, velocity, textureName, particleGenerator()));
}

void EntityFxManager::addEffect(std::unique_ptr<EntityFx> particle)
{
    if (particle == nullptr)
        return;
    const std::int32_t index = particle->getFXLayer();
    // The sign is tested before the cast, which would turn a negative layer into a huge index. A
    // refused particle is freed on return, as this method owns it.
    if (index < 0 || std::size_t(index) >= LayerCount)
    {
        ZEPH_LOG_ERROR("A particle of layer %d has no layer to go in", index);
        return;
    }
    Layer& layer = m_layers[std::size_t(index)];
    // Dropping one before adding one holds the layer at 4000 at most.
    if (layer.size() >= MaxParticlesPerLayer)
        layer.pop_front();
    layer.push_back(std::move(particle));
}

void EntityFxManager::updateEffects()
{
    // One pass a layer: the living close up behind the dead in their order.
    for (Layer& layer : m_layers)
    {
        // kept marks the next slot for a living particle, and the slots from kept up to at are
        // empty. For A, dead B, C: B is freed, C moves to the second slot and the third is erased.
        // onUpdate must not add to the layer it runs in, because changing the deque's ends
        // invalidates both iterators.
        auto kept = layer.begin();
        for (auto at = layer.begin(); at != layer.end(); ++at)
        {
            (*at)->onUpdate();
            if ((*at)->isDead())
            {
                at->reset();
                continue;
            }
            // Until the first dead particle both iterators are equal and nothing needs moving.
            if (kept != at)
                *kept = std::move(*at);
            ++kept;
        }
        // Most frames lose no particle: the deque's range erase is not free even when empty.
        if (kept != layer.end())
            layer.erase(kept, layer.end());
    }
}

void EntityFxManager::clear()
{
    for (Layer& layer : m_layers)
        layer.clear();
}

void EntityFxManager::beginRender()
{
    // Ahead of the pooling, so that pointers into a replaced tess manager are forgotten and not
    // carried into the pool.
    followTessManager();
    m_pool.insert(m_pool.end(), m_active.begin(), m_active.end());
    m_pool.insert(m_pool.end(), m_full.begin(), m_full.end());
    m_active.clear();
    m_full.clear();
}

AtlasSprite* EntityFxManager::diggingSprite(std::int32_t blockId, std::int32_t face) const
{
    auto* configs = m_pWorld != nullptr ? dynamic_cast<BlockConfigManagerClient*>(m_pWorld->getBlockConfigManager())
                                        : nullptr;
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    if (configs == nullptr || atlases == nullptr)
        return nullptr;
    BlockConfigClient& config = configs->getClientConfig(blockId, false);
    // A block with its own quads shows the texture of the first one, whatever the face.
    if (!config.quads.empty())
        return atlases->findSprite(config.quads.front().texture);
    // Texture arrays have no sprite to take a quarter of.
    if (ZEPH::BlockVertexLayoutChoice::get() != ZEPH::BlockVertexLayout::Atlas)
        return nullptr;
    // The index relies on the 0 to 5 check in addBlockDestroyEffects; this method does not repeat
    // it.
    const ZEPH::String& name = config.faceTextures[std::size_t(face)];
    if (config.textureAtlas != nullptr)
        if (AtlasSprite* sprite = config.textureAtlas->getSprite(name))
            return sprite;
    if (AtlasSprite* sprite = atlases->findSprite(name))
        return sprite;
    return atlases->findSprite("debug.png");
}

inline void EntityFxManager::drawParticle(const EntityFx& particle, ZEPH::Texture* texture, float partialTick,
                                          const FxCamera& camera, ZEPH::FxRenderable*& last)
{
    if (texture == nullptr)
        return;
    // At most one active renderable of a texture has room, so the last one used is what the
    // search would find while the texture stays the same and it has room.
    if (last == nullptr || last->texture != texture || freeQuads(*last) == 0)
        last = getFxRenderable(texture, ParticleKind, 1);
    if (last == nullptr || last->quads == nullptr || freeQuads(*last) == 0)
        return;
    // quadCount is also the index of the next free quad, so the address has to be taken before the
    // count goes up. renderParticle fills four 28-byte vertices from there.
    auto* quad =
        reinterpret_cast<FxQuadVertex*>(last->quads + std::size_t(last->quadCount) * ZEPH::FxRenderable::QuadBytes);
    ++last->quadCount;
    particle.renderParticle(quad, partialTick, camera);
}

void EntityFxManager::renderParticles(const Object*, float partialTick, const FxCamera& camera)
{
    // Shared by the three loops, so neighbouring layers whose sprites lie on the same texture go
    // on filling one renderable.
    ZEPH::FxRenderable* last = nullptr;
    for (const std::unique_ptr<EntityFx>& particle : m_layers[0])
        drawParticle(*particle, m_pParticleTexture, partialTick, camera, last);

    SpriteMemo digging;
    for (const std::unique_ptr<EntityFx>& particle : m_layers[1])
    {
        // The cast is unchecked and rests on addEffect filing by getFXLayer: a new kind that
        // returns 1 must derive from EntityDiggingFX, just as one that returns 2 must derive from
        // EntityBreakingFX.
        const auto& piece = static_cast<const EntityDiggingFX&>(*particle);
        if (!digging.known || digging.blockId != piece.getBlockId() || digging.face != piece.getFace())
            digging = {true, piece.getBlockId(), piece.getFace(), {}, diggingSprite(piece.getBlockId(), piece.getFace())};
        // A null sprite is stored as well, so that the particle does not keep a pointer from an
        // earlier frame.
        if (particle->getSprite() != digging.sprite)
            particle->setSprite(digging.sprite);
        // Without this test quarterUv would fall back to the particle's grid cell, which belongs
        // to another image.
        if (digging.sprite != nullptr)
            drawParticle(*particle, digging.sprite->texture, partialTick, camera, last);
    }

    SpriteMemo breaking;
    TextureAtlasRegister* atlases = TextureAtlasRegister::Instance();
    for (const std::unique_ptr<EntityFx>& particle : m_layers[2])
    {
        const ZEPH::String& name = static_cast<const EntityBreakingFX&>(*particle).getTextureName();
        if (!breaking.known || breaking.name != name)
            breaking = {true, 0, 0, name, atlases != nullptr && !name.empty() ? atlases->findSprite(name) : nullptr};
        if (particle->getSprite() != breaking.sprite)
            particle->setSprite(breaking.sprite);
        if (breaking.sprite != nullptr)
            drawParticle(*particle, breaking.sprite->texture, partialTick, camera, last);
    }
}

void EntityFxManager::endRender()
{
    // If the tess manager changed after beginRender, the quads went with its renderables and this
    // frame draws no particles.
    if (!followTessManager() || m_pTess == nullptr)
        return;
    // A renderable may have been begun without receiving a quad; it is left out here and pooled by
    // the next beginRender.
    for (ZEPH::FxRenderable* renderable : m_active)
        if (renderable->quadCount != 0)
        {
            renderable->endPolygon();
            m_pTess->addFxRenderable(renderable);
        }
    for (ZEPH::FxRenderable* renderable : m_full)
    {
        renderable->endPolygon();
        m_pTess->addFxRenderable(renderable);
    }
}

ZEPH::FxRenderable* EntityFxManager::getFxRenderable(ZEPH::Texture* texture, std::int32_t kind, std::uint32_t quads)
{
    for (auto at = m_active.begin(); at != m_active.end();)
    {
        ZEPH::FxRenderable* renderable = *at;
        // Renderables short of room leave the active list whatever their texture, which keeps
        // later searches short. erase returns the following element, hence no increment on this
        // path.
        if (freeQuads(*renderable) < quads)
        {
            m_full.push_back(renderable);
            at = m_active.erase(at);
            continue;
        }
        if (renderable->kind == kind && renderable->texture == texture)
            return renderable;
        ++at;
    }
    followTessManager();
    ZEPH::FxRenderable* renderable = nullptr;
    if (!m_pool.empty())
    {
        renderable = m_pool.front();
        m_pool.erase(m_pool.begin());
        // A pooled renderable may have served another texture or kind, so it is set up again
        // before use.
        renderable->setTexture(texture, kind);
    }
    else if (m_pTess != nullptr)
        renderable = m_pTess->createFxRenderable(texture, kind);
    if (renderable == nullptr)
        return nullptr;
    m_active.push_back(renderable);
    renderable->beginPolygon();
    return renderable;
}
}
