/*
 * Sorts pointers to a packet's properties without copying the values, so the result is valid only
 * while that property list stays alive and unchanged.
 */
#include "client/network/MeshLastPropertyOrder.h"

#include <algorithm>
#include <string_view>

namespace QUADRON
{
namespace
{
// The value decides, not the property's name; the match is case-sensitive and may fall anywhere in
// the text.
bool isMeshValued(const S2CPacketCreateInstances::IndexedProperty& property)
{
    return std::string_view(property.value).find(".mesh") != std::string_view::npos;
}
}

std::vector<const S2CPacketCreateInstances::IndexedProperty*>
meshLastPropertyOrder(const PacketVector<S2CPacketCreateInstances::IndexedProperty>& properties)
{
    using Property = S2CPacketCreateInstances::IndexedProperty;
    std::vector<const Property*> order;
    order.reserve(properties.size());
    for (const Property& property : properties)
        order.push_back(&property);
    // Partition keeps no order within the groups, hence the two sorts. Index 5 "a.mesh", 2 "1", 3
    // "dir/b.mesh", 1 "0" comes out as 1, 2, 5, 3.
    const auto meshLast = std::partition(order.begin(), order.end(),
                                         [](const Property* property) { return !isMeshValued(*property); });
    std::sort(order.begin(), meshLast, [](const Property* a, const Property* b) { return a->index < b->index; });
    std::sort(meshLast, order.end(),
              [](const Property* a, const Property* b) { return a->value.size() < b->value.size(); });
    return order;
}
}
