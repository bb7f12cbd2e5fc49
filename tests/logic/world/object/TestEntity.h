#pragma once

#include "logic/world/Entity.h"
#include "logic/world/ObjectConfigs.h"

#include <cstdint>
#include <memory>

namespace ObjectTestKinds
{
// The least entity kind: input controls it only while control is set.
class TestEntity : public QUADRON::Entity
{
public:
    TestEntity(QUADRON::World* world, std::int32_t id, std::shared_ptr<QUADRON::EntityConfig> config = nullptr)
        : Entity(std::move(config), world, id)
    {
    }
    bool isControl() const override { return control; }

    bool control = false;
};
}
