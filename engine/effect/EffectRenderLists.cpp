// The manager's pooled renderables: keys, the three free lists, the main, small and frame maps,
// and their return to the free lists.
#include "engine/effect/EffectMaterial.h"
#include "engine/effect/EffectRenderable.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/log/Log.h"

#include <cstring>
#include <iterator>

namespace ZEPH
{
namespace
{
// Set at every handout, so a reused renderable does not keep the distance of its last use.
constexpr float kHandOutSortDistance = 1000.0f;

// Reserved vertices and indices count as taken although they are not written yet. With a pool of
// 192 vertices, 100 used and 80 reserved, a request for 16 is refused, since 196 exceeds 192. Both
// pools must have room.
bool hasRoomFor(const EffectRenderable& renderable, std::uint32_t vertexNum, std::uint32_t indexNum)
{
    // 64-bit sums: a count from a layer can never wrap into apparent room.
    const std::uint64_t vertices =
        std::uint64_t{vertexNum} + renderable.m_VertexNum + renderable.m_nReservedVertices;
    const std::uint64_t indices = std::uint64_t{indexNum} + renderable.m_IndexNum + renderable.m_nReservedIndices;
    return vertices <= renderable.m_VertexPoolSize && indices <= renderable.m_IndexPoolSize;
}

// Back to the list its pools belong to.
void returnToList(const EffectSystemManager::RenderablePtr& renderable, EffectSystemManager::FreeList& normal,
                  EffectSystemManager::FreeList& localScale)
{
    (renderable->isLocalScale() ? localScale : normal).push_back(renderable);
}
}

EffectSystemManager::MaterialKey EffectSystemManager::makeMaterialKey(Texture* texture, std::int32_t renderGroup,
                                                                      std::int32_t blendMode,
                                                                      const EffectMaterial* material, bool localScale)
{
    MaterialKey key;
    // The group's low eight bits are inverted, so group 0 becomes 255 and group 1 becomes 254: the
    // higher group has the smaller byte.
    key.bytes[0] = static_cast<std::uint8_t>(~static_cast<std::uint8_t>(renderGroup & 0xFF));
    key.bytes[1] = static_cast<std::uint8_t>(blendMode & 0xFF);
    std::uint8_t flags = 0;
    if (material != nullptr)
    {
        // Each flag has its own bit, so bloom with local scale gives 1 + 8 = 9. Without a material
        // just the local scale bit can be set.
        flags |= material->isUseBloom() ? 1u : 0u;
        flags |= material->isDistortionEnabled() ? 2u : 0u;
        flags |= material->isSky() ? 4u : 0u;
    }
    flags |= localScale ? 8u : 0u;
    key.bytes[2] = flags;
    static_assert(sizeof(Texture*) == 8, "the key holds the texture pointer in its last eight bytes");
    // The pointer's value tells textures apart, not their content. Null is a value like any other,
    // so requests without a texture can share a renderable.
    std::memcpy(key.bytes + 8, &texture, sizeof(texture));
    return key;
}

EffectRenderable* EffectSystemManager::getRenderable(Texture* texture, std::int32_t renderGroup,
                                                     std::int32_t blendMode, EffectMaterial* material,
                                                     std::uint32_t vertexNum, std::uint32_t indexNum, bool small)
{
    return getRenderableImpl(texture, renderGroup, blendMode, material, vertexNum, indexNum, small, false);
}

EffectRenderable* EffectSystemManager::getRenderableLocalScale(Texture* texture, std::int32_t renderGroup,
                                                               std::int32_t blendMode, EffectMaterial* material,
                                                               std::uint32_t vertexNum, std::uint32_t indexNum,
                                                               bool small)
{
    return getRenderableImpl(texture, renderGroup, blendMode, material, vertexNum, indexNum, small, true);
}

EffectRenderable* EffectSystemManager::getRenderableImpl(Texture* texture, std::int32_t renderGroup,
                                                         std::int32_t blendMode, EffectMaterial* material,
                                                         std::uint32_t vertexNum, std::uint32_t indexNum, bool small,
                                                         bool localScale)
{
    const MaterialKey key = makeMaterialKey(texture, renderGroup, blendMode, material, localScale);
    // The common case, kept small: the renderable of the last request of this key and size
    // still has room. Every layer of a frame asks.
    const RoomCursor& cursor = m_roomCursor;
    // The sizes must match as well, because a smaller request might fit into a renderable that the
    // earlier search passed over as full. The valid flag is tested first: without it the stored
    // position may point to an erased entry.
    const bool resume = !small && cursor.valid && cursor.key == key && cursor.vertexNum == vertexNum &&
                        cursor.indexNum == indexNum && cursor.generation == EffectRenderable::roomGeneration();
    if (resume && hasRoomFor(*cursor.position->second, vertexNum, indexNum))
    {
        cursor.position->second->setSortDistance(kHandOutSortDistance);
        return cursor.position->second.get();
    }
    return findOrHandOutRenderable(key, resume, texture, renderGroup, blendMode, material, vertexNum, indexNum,
                                   small, localScale);
}

// Looks for room among the main renderables of the key and otherwise takes one from a free list.
// Small requests skip the search: each gets a renderable of its own, to be sorted by distance and
// merged at draw time.
EffectRenderable* EffectSystemManager::findOrHandOutRenderable(const MaterialKey& key, bool resume,
                                                               Texture* texture, std::int32_t renderGroup,
                                                               std::int32_t blendMode, EffectMaterial* material,
                                                               std::uint32_t vertexNum, std::uint32_t indexNum,
                                                               bool small, bool localScale)
{
    if (!small)
    {
        // A resumed search starts past the cursor's renderable, which was found full.
        for (auto it = resume ? std::next(m_roomCursor.position) : m_mainMap.lower_bound(key);
             it != m_mainMap.end() && it->first == key; ++it)
        {
            if (hasRoomFor(*it->second, vertexNum, indexNum))
            {
                // A resumed cursor already holds the key, the sizes and the generation.
                if (resume)
                    m_roomCursor.position = it;
                else
                    m_roomCursor = {true, key, vertexNum, indexNum, EffectRenderable::roomGeneration(), it};
                it->second->setSortDistance(kHandOutSortDistance);
                return it->second.get();
            }
        }
    }
    // Small renderables share one list whether or not they are local scale, and they are returned
    // to that same list.
    FreeList& list = small ? m_smallFree : (localScale ? m_localScaleFree : m_normalFree);
    if (list.empty())
    {
        // Once a manager: every later request of a long exhausted frame would log again.
        if (!m_bExhaustedLogged.exchange(true))
            ZEPH_LOG_ERROR("Effect renderable exhausted. Later same error will be omitted");
        // The caller gets null when the pool is used up and has to do without the renderable.
        return nullptr;
    }
    RenderablePtr renderable = std::move(list.front());
    list.pop_front();
    // The plain pointer is kept because the shared one is moved into a map below.
    EffectRenderable* handedOut = renderable.get();
    // A recycled renderable still carries the material, texture and counts of its last use, so all
    // of them are replaced before anyone writes to it.
    handedOut->setRenderParams(material, texture, static_cast<std::uint32_t>(renderGroup),
                               static_cast<std::uint32_t>(blendMode));
    handedOut->resetCounts();
    handedOut->setSortDistance(kHandOutSortDistance);
    // One shared count taken, for the frame map; the other map takes the list's: each count is
    // an atomic operation, for every small quad of a frame.
    m_frameMap.add(key, renderable);
    if (small)
        m_smallMap.add(key, std::move(renderable));
    else
        m_roomCursor = {true, key, vertexNum, indexNum, EffectRenderable::roomGeneration(),
                        m_mainMap.emplace(key, std::move(renderable))};
    return handedOut;
}

// Ends the frame by returning every renderable in the main and small maps to its free list. The
// lists take their share before the maps are cleared, so none is destroyed on the way.
void EffectSystemManager::prepareRenderLists()
{
    for (const auto& entry : m_mainMap)
        returnToList(entry.second, m_normalFree, m_localScaleFree);
    for (const auto& entry : m_smallMap)
        m_smallFree.push_back(entry.second);
    m_mainMap.clear();
    // Clearing the map ended the cursor's position, and the next request must search afresh.
    m_roomCursor.valid = false;
    m_smallMap.clear();
    // Cleared without returning anything: its entries were also in the main or small map, or have
    // been recycled already.
    m_frameMap.clear();
}

// Returns just the special renderables and leaves the rest for the main pass. The frame map keeps
// its entries.
void EffectSystemManager::recycleSpecialRenderables()
{
    for (auto it = m_mainMap.begin(); it != m_mainMap.end();)
    {
        if (!it->second->isSpecial())
        {
            ++it;
            continue;
        }
        returnToList(it->second, m_normalFree, m_localScaleFree);
        it = m_mainMap.erase(it);
        // The erased entry may be the cursor's own. Dropping the cursor at any erase is simpler
        // than comparing and costs at most one full search.
        m_roomCursor.valid = false;
    }
    // The test also does the returning, so it must run exactly once for each entry.
    m_smallMap.eraseIf([this](const RenderableList::Entry& entry) {
        if (!entry.second->isSpecial())
            return false;
        m_smallFree.push_back(entry.second);
        return true;
    });
}
}
