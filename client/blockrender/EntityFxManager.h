#pragma once

#include "client/blockrender/EntityFx.h"
#include "client/blockrender/LifecycleJournal.h"
#include "engine/math/Vector3.h"
#include "engine/memory/String.h"
#include "engine/util/Singleton.h"
#include "logic/scriptlib/misc/Random.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace ZEPH
{
class TessManager;
class Texture;
struct FxRenderable;
}

namespace QUADRON
{
class AtlasSprite;
class Object;
class World;

// The block particles of the running game: five layers of particles in insertion order, ticked
// with the game logic and written once a frame as one camera-facing quad each into effect
// renderables, one batch per texture, pooled from frame to frame. The client world object makes
// a new one with every world. Main thread.
class EntityFxManager : public ZEPH::Singleton<EntityFxManager>
{
public:
    using Layer = std::deque<std::unique_ptr<EntityFx>>;
    using Renderables = std::vector<ZEPH::FxRenderable*>;

    static constexpr std::size_t LayerCount = 5;
    static constexpr std::size_t MaxParticlesPerLayer = 4000;
    // Pieces a destroyed block flies apart into, each way.
    static constexpr std::int32_t DestroyLattice = 4;

    // Loads "particles.png" and "explosion.png"; the world is the block configurations' owner.
    explicit EntityFxManager(World* world = nullptr);
    // Every particle goes, the renderables back to the tess manager that made them.
    ~EntityFxManager();
    EntityFxManager(const EntityFxManager&) = delete;
    EntityFxManager& operator=(const EntityFxManager&) = delete;

    // 64 digging particles on a 4 x 4 x 4 lattice inside the block, flying away from its centre;
    // nothing for the id 0 or below. A face outside 0..5 is refused with an error.
    void addBlockDestroyEffects(const ZEPH::Vector3& position, std::int32_t blockId, std::int32_t face);
    void addBreakingEffect(const ZEPH::Vector3& position, const ZEPH::Vector3& velocity,
                           const ZEPH::String& textureName);
    // Into the particle's layer; a full layer first drops its oldest particle.
    void addEffect(std::unique_ptr<EntityFx> particle);
    // One logic tick of every particle, layer by layer; the dead ones go.
    void updateEffects();
    // Every particle goes; the renderables stay for the next frame.
    void clear();

    // The frame's drawing, in this order: the renderables of the last frame back to the pool,
    // one quad for each particle of layers 0 to 2 that has something to show, then every filled
    // renderable to the tess manager. The view entity is not read.
    void beginRender();
    void renderParticles(const Object* viewEntity, float partialTick, const FxCamera& camera);
    void endRender();

    // An active renderable of the texture and kind with room for quads more; one from the pool
    // or the tess manager otherwise, begun. Renderables without that room move to the full list.
    // Null without a tess manager.
    ZEPH::FxRenderable* getFxRenderable(ZEPH::Texture* texture, std::int32_t kind, std::uint32_t quads);

    const Layer& getLayer(std::size_t layer) const { return m_layers[layer]; }
    const Renderables& getActiveRenderables() const { return m_active; }
    const Renderables& getFullRenderables() const { return m_full; }
    const Renderables& getPooledRenderables() const { return m_pool; }
    ZEPH::Texture* getParticleTexture() const { return m_pParticleTexture; }
    // Seeds every particle this manager makes, so that a seeded manager makes the same ones.
    Random& getRandom() { return m_random; }

private:
    // A generator of its own for the next particle, seeded from the manager's.
    Random particleGenerator();
    // The sprite a digging particle shows this frame; null draws nothing.
    AtlasSprite* diggingSprite(std::int32_t blockId, std::int32_t face) const;
    // The particle's quad into the active renderable of its texture; last is the one the
    // particle before it went into.
    void drawParticle(const EntityFx& particle, ZEPH::Texture* texture, float partialTick, const FxCamera& camera,
                      ZEPH::FxRenderable*& last);
    // Forgets renderables of a tess manager that went away: it freed them.
    bool followTessManager();
    void releaseRenderables();

    // First member: the manager is reported made before its parts and freed after them.
    LifecycleNote m_note{"EntityFxManager"};
    ZEPH::Texture* m_pExplosionTexture = nullptr;
    ZEPH::Texture* m_pParticleTexture = nullptr;
    // Not owned: the client world object replaces the manager right after each new world.
    World* m_pWorld;
    std::array<Layer, LayerCount> m_layers;
    Random m_random;
    Renderables m_active;
    Renderables m_full;
    Renderables m_pool;
    // The tess manager that made the renderables; they are its to free.
    ZEPH::TessManager* m_pTess = nullptr;
};
}
