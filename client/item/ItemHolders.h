#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace QUADRON
{
class ObjectModel;

// Where an object's holder sits among its renderer's holders, kept by the holders on every add
// and remove, so that drawing an object goes straight to its holder instead of searching 2,000
// keys a frame. An object sits in one renderer's holders at a time.
class ItemHolderSlot
{
    template <typename Client>
    friend class ItemHolders;

    static constexpr std::uint32_t NoSlot = ~std::uint32_t(0);
    mutable std::uint32_t m_nHolderSlot = NoSlot;
};

// What a renderer keeps of one registered object: the object and its item's render model.
template <typename Client>
struct ItemHolder
{
    Client* client = nullptr;
    std::shared_ptr<ObjectModel> model;
};

// The registered objects of one renderer, in no particular order. The dropped items' and the
// missiles' maps share this code. Client derives from ItemHolderSlot.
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
    std::size_t size() const { return m_holders.size(); }
    // The holder after one of these, or null after the last.
    const Holder* after(const Holder* holder) const
    {
        return holder + 1 != m_holders.data() + m_holders.size() ? holder + 1 : nullptr;
    }

private:
    // The slot holds another object (or none) when the object is not among these holders.
    std::uint32_t slotOf(const Client* client) const
    {
        const std::uint32_t slot = static_cast<const ItemHolderSlot*>(client)->m_nHolderSlot;
        return slot < m_holders.size() && m_holders[slot].client == client ? slot : ItemHolderSlot::NoSlot;
    }

    std::vector<Holder> m_holders;
};

template <typename Client>
inline void ItemHolders<Client>::add(Client* client, std::shared_ptr<ObjectModel> model)
{
    const std::uint32_t slot = slotOf(client);
    if (slot != ItemHolderSlot::NoSlot)
    {
        m_holders[slot].model = std::move(model);
        return;
    }
    static_cast<const ItemHolderSlot*>(client)->m_nHolderSlot = static_cast<std::uint32_t>(m_holders.size());
    m_holders.push_back(Holder{client, std::move(model)});
}

template <typename Client>
inline void ItemHolders<Client>::remove(const Client* client)
{
    const std::uint32_t slot = slotOf(client);
    if (slot == ItemHolderSlot::NoSlot)
        return;
    // The last holder fills the gap, and its object learns where it went.
    if (slot + 1 != m_holders.size())
    {
        m_holders[slot] = std::move(m_holders.back());
        static_cast<const ItemHolderSlot*>(m_holders[slot].client)->m_nHolderSlot = slot;
    }
    m_holders.pop_back();
    static_cast<const ItemHolderSlot*>(client)->m_nHolderSlot = ItemHolderSlot::NoSlot;
}

template <typename Client>
inline const typename ItemHolders<Client>::Holder* ItemHolders<Client>::find(const Client* client) const
{
    const std::uint32_t slot = slotOf(client);
    return slot != ItemHolderSlot::NoSlot ? &m_holders[slot] : nullptr;
}
}
