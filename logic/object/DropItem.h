#pragma once

#include "logic/object/Object.h"

namespace QUADRON
{
// An item lying in a map, waiting to be picked up.
class DropItem : public Object
{
public:
    using Object::Object;

    const char* getTypeName() const override { return "DropItem"; }
    std::int32_t getTypeCode() const override { return 7; }
    DropItem* asDropItem() override { return this; }
};
}
