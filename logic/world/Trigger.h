#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace QUADRON
{
class ConfigTableReader;
class Object;
class World;
struct BlockPos;
class Trigger;

// A configuration's triggers by type code: slot 0 is never filled, slots 1 to 14 hold their
// triggers in the order the configuration gave them. A configuration shares its table with the
// dispatches running on it.
struct TriggerTable
{
    static constexpr std::int32_t SlotCount = 15;

    std::array<std::vector<std::unique_ptr<Trigger>>, SlotCount> slots;
};

// A configured reaction of a block, entity, drop-item or missile kind to an event: the scripts'
// "handle_trigger" is called with the trigger's id and what took part.
class Trigger
{
public:
    // The type codes that the entity's block checks fire; codes 5 to 14 are read and listed only.
    enum Type : std::int32_t
    {
        BLOCK_IN = 1,
        BLOCK_OUT = 2,
        BLOCK_ON = 3,
        BLOCK_LEAVE = 4,
        ENTITY_LIFE_DEC = 13,
        LastType = 14,
    };

    Trigger() = default;
    virtual ~Trigger() = default;
    Trigger(const Trigger&) = delete;
    Trigger& operator=(const Trigger&) = delete;

    // The element's "params" table; the plain trigger has none to read.
    virtual void parseParams(const ConfigTableReader& params);
    // Calls "handle_trigger" (id, a, b, value[, position]) in the world's script state; an error
    // is reported as a script exception and the stack left as it was.
    virtual void handle(World* world, Object* a, Object* b, const BlockPos* position, float value);

    // Builds the kinds registry; later calls do nothing. Everything below builds it when needed.
    static void registerTypes();
    // The 14 type names in code order: the name of code c is element c - 1.
    static const std::vector<std::string>& getTypes();
    // A new trigger of the code's kind (a plain one for a code without a kind of its own);
    // null outside 1 to 14.
    static std::unique_ptr<Trigger> create(std::int32_t type);

    // The "triggers" array of a configuration table; null when it is not a table.
    static std::shared_ptr<const TriggerTable> parseTriggers(const ConfigTableReader& config);
    // Runs every trigger of the code's slot in order; nothing for no table or a code outside
    // the table. The table is held for the dispatch, so a script that reloads the
    // configuration meanwhile does not pull the list from under it.
    static void fire(std::shared_ptr<const TriggerTable> table, std::int32_t type, World* world, Object* a,
                     Object* b, const BlockPos* position, float value);

    std::int32_t id = 0;

protected:
    void callScript(World* world, Object* a, Object* b, const BlockPos* position, float value) const;
};
}
