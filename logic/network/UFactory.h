#pragma once

#include <functional>
#include <map>
#include <utility>

namespace QUADRON
{
// Objects of a family made from a key: one creator per key, the last registered winning.
template <typename Product, typename Key>
class UFactory
{
public:
    // Makes one product, or null when it cannot be allocated.
    using Creator = std::function<Product*()>;

    virtual ~UFactory() = default;

    void registerCreator(Key key, Creator creator) { m_creators[key] = std::move(creator); }

    // Null for a key without a creator.
    Product* create(Key key) const
    {
        const auto found = m_creators.find(key);
        return found == m_creators.end() ? nullptr : found->second();
    }

protected:
    std::map<Key, Creator> m_creators;
};
}
