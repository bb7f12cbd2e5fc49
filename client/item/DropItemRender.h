#pragma once

#include "engine/math/Matrix4.h"
#include "engine/math/Vector3.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace ZEPH
{
class Camera;
}

namespace QUADRON
{
class DropItemClient;
class MissileClient;
class ObjectModel;
class Random;

// What a renderer keeps of one registered object: the object and its item's render model.
template <typename Client>
struct ItemHolder
{
    Client* client = nullptr;
    std::shared_ptr<ObjectModel> model;
};

// The registered objects of one renderer, ordered by object. The dropped items' and the
// missiles' maps share this code. The object pass looks every object up each frame: the keys
// sit in one sorted array of their own, which a search walks in the cache where a tree's nodes
// would each miss it.
template <typename Client>
class ItemHolders
{
public:
    using Holder = ItemHolder<Client>;

    // Replaces a holder the object had.
    void add(Client* client, std::shared_ptr<ObjectModel> model);
    void remove(const Client* client);
    // Valid until the next add or remove.
    const Holder* find(const Client* client) const;
    std::size_t size() const { return m_keys.size(); }

private:
    // Where the client is or would go.
    std::size_t lowerBound(const Client* client) const;

    std::vector<const Client*> m_keys;
    std::vector<Holder> m_holders;
};

template <typename Client>
inline std::size_t ItemHolders<Client>::lowerBound(const Client* client) const
{
    // Without branches on the keys, which the processor cannot guess.
    const std::less<const Client*> before;
    std::size_t first = 0;
    std::size_t count = m_keys.size();
    while (count > 1)
    {
        const std::size_t half = count / 2;
        first = before(m_keys[first + half - 1], client) ? first + half : first;
        count -= half;
    }
    return count == 1 && before(m_keys[first], client) ? first + 1 : first;
}

template <typename Client>
inline void ItemHolders<Client>::add(Client* client, std::shared_ptr<ObjectModel> model)
{
    const std::size_t at = lowerBound(client);
    if (at < m_keys.size() && m_keys[at] == client)
    {
        m_holders[at].model = std::move(model);
        return;
    }
    m_keys.insert(m_keys.begin() + std::ptrdiff_t(at), client);
    m_holders.insert(m_holders.begin() + std::ptrdiff_t(at), Holder{client, std::move(model)});
}

template <typename Client>
inline void ItemHolders<Client>::remove(const Client* client)
{
    const std::size_t at = lowerBound(client);
    if (at == m_keys.size() || m_keys[at] != client)
        return;
    m_keys.erase(m_keys.begin() + std::ptrdiff_t(at));
    m_holders.erase(m_holders.begin() + std::ptrdiff_t(at));
}

template <typename Client>
inline const typename ItemHolders<Client>::Holder* ItemHolders<Client>::find(const Client* client) const
{
    const std::size_t at = lowerBound(client);
    return at < m_keys.size() && m_keys[at] == client ? &m_holders[at] : nullptr;
}

// The item model of an id from the model manager; empty out of range or without a manager.
std::shared_ptr<ObjectModel> itemModelAt(std::int32_t itemId);

// Draws the dropped items: bobbing and spinning (or the fixed rotation a script set, shaken),
// scaled and offset by model kind, in the scene's light colour; moves each item's node and
// keeps its head text and effects going. Owned by the object render manager. Main thread.
class DropItemRender
{
public:
    // The render type of a block model, a picture, a mesh, a part.
    static constexpr std::int32_t BlockModel = 0;
    static constexpr std::int32_t PictureModel = 1;
    static constexpr std::int32_t MeshModel = 2;
    static constexpr std::int32_t PartModel = 4;
    // Every dropped item's drawing starts from this seed, so its offsets are the same each frame.
    static constexpr std::uint64_t Seed = 187;

    DropItemRender();
    virtual ~DropItemRender();
    DropItemRender(const DropItemRender&) = delete;
    DropItemRender& operator=(const DropItemRender&) = delete;

    // The object render manager's, or null.
    static DropItemRender* current();
    // Tells the object render manager to make one of these, and the object pass to draw with it.
    static void installCreator();

    void addDropItem(DropItemClient* client, std::int32_t itemId);
    void removeDropItem(const DropItemClient* client) { m_holders.remove(client); }
    // The missile renderer's map, through the same code.
    static void removeDropItem(ItemHolders<MissileClient>& holders, const MissileClient* client)
    {
        holders.remove(client);
    }
    void render(DropItemClient* client, ZEPH::Camera* camera, float partialTicks);
    const ItemHolders<DropItemClient>& getHolders() const { return m_holders; }

    // The scene light colour times the object's, each channel clamped to 0..255, packed ARGB.
    static std::uint32_t litColour(float r, float g, float b, float a);

private:
    void renderDropItem(const ItemHolder<DropItemClient>& holder, ZEPH::Camera* camera, float partialTicks);

    std::unique_ptr<Random> m_pRandom;
    ItemHolders<DropItemClient> m_holders;
};

// Draws the missiles at their smoothed place and angles, and keeps their node and effects going.
// Owned by the object render manager. Main thread.
class MissileRender
{
public:
    MissileRender() = default;
    virtual ~MissileRender() = default;
    MissileRender(const MissileRender&) = delete;
    MissileRender& operator=(const MissileRender&) = delete;

    static MissileRender* current();

    // Item id 0 draws no model.
    void addMissile(MissileClient* client, std::int32_t itemId);
    void removeMissile(const MissileClient* client) { DropItemRender::removeDropItem(m_holders, client); }
    void render(MissileClient* client, ZEPH::Camera* camera, float partialTicks);
    const ItemHolders<MissileClient>& getHolders() const { return m_holders; }

private:
    void renderMissile(const ItemHolder<MissileClient>& holder, ZEPH::Camera* camera, float partialTicks);
    static void updateEffects(MissileClient& client);

    ItemHolders<MissileClient> m_holders;
};
}
