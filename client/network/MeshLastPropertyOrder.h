#pragma once

#include "logic/network/PacketCatalogue.h"

#include <vector>

namespace QUADRON
{
// The order in which a created mesh part takes its properties, so that its mesh file is read
// once everything else is set: the properties whose value names no mesh file (".mesh") first,
// by index, then the mesh-valued ones, the shortest value first.
std::vector<const S2CPacketCreateInstances::IndexedProperty*>
meshLastPropertyOrder(const PacketVector<S2CPacketCreateInstances::IndexedProperty>& properties);
}
