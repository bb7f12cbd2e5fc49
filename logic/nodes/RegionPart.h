#pragma once

#include "logic/nodes/BodilessNode.h"

namespace QUADRON
{
// A movable node that marks a box-shaped region of a map: a transform and nothing else. Path
// finding and the client's region sweeps know it by its script class name "RegionPart", which
// a rename leaves alone. Displacement moves are ignored; nothing stops it.
class RegionPart : public BodilessNode
{
public:
    // Named "RegionPart".
    RegionPart();

    // Declares the class "RegionPart" (after MovableNode), its script class and creator once.
    static void registerClass();
    static const ZEPH::StringName& staticTypeName();
    static const TypeKeys& getTypeKeys();

    const ZEPH::StringName& getTypeName() const override;
    bool isKindOf(const ZEPH::StringName& key) const override;
    bool isA(const ZEPH::String& className) const override;
};
}
