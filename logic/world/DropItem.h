#pragma once

#include "logic/world/Object.h"
#include "logic/world/ObjectConfigs.h"

namespace QUADRON
{
// An item lying in a map, waiting to be picked up.
class DropItem : public Object
{
public:
    DropItem(World* world, std::int32_t objID, std::shared_ptr<DropItemConfig> config = nullptr)
        : Object(std::move(config), world, objID)
    {
    }

    std::int32_t getTypeCode() const override { return 7; }
    std::string getClassName() const override { return "DropItem"; }
    DropItem* asDropItem() override { return this; }
    const DropItem* asDropItem() const override { return this; }
};
}
