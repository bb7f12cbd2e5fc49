/*
 * Sorts the contacts by distance, then walks the leading ones of nearly equal depth and gathers a
 * block candidate and an instance candidate side by side. The kind is settled only after the walk,
 * so a block met last still wins over an instance met first. The result is a copy of the first
 * sorted contact with only its target replaced.
 */
#include "logic/world/UnderfootChoice.h"

#include "logic/instance/Instance.h"

#include <utility>
#include <cstdint>
#include <limits>

namespace QUADRON
{
namespace
{
constexpr float EqualDepth = 1e-4f;
}

ContactTestResult chooseUnderfoot(std::span<ContactTestResult> contacts)
{
    if (contacts.empty())
        return ContactTestResult();
    // Insertion sort: stable, and the lists are a handful of contacts.
    for (std::size_t i = 1; i < contacts.size(); ++i)
        for (std::size_t j = i; j > 0 && contacts[j].distance < contacts[j - 1].distance; --j)
            std::swap(contacts[j], contacts[j - 1]);

    const float deepest = contacts.front().distance;
    constexpr std::int32_t far = std::numeric_limits<std::int32_t>::max();
    BlockPos block{far, 256, far};
    bool haveBlock = false;
    std::int64_t instanceId = 0;
    bool haveInstance = false;
    for (const ContactTestResult& entry : contacts)
    {
        const ContactTestResult* contact = &entry;
        // Distances ascend after the sort, so the first one past the tolerance ends the walk: with
        // a deepest of -0.05, -0.04995 is still examined and -0.0498 is not.
        if (contact->distance - deepest > EqualDepth)
            break;
        const TestTarget& target = contact->target;
        if (target.getKind() == TestTarget::Block)
        {
            const BlockPos& pos = target.getBlockPos();
            // With (5, 10, 5) chosen, (9, 9, 9) replaces it for its smaller y alone.
            if (pos.x < block.x || pos.z < block.z || pos.y < block.y)
            {
                block = pos;
                haveBlock = true;
            }
        }
        else if (target.getKind() == TestTarget::InstanceTarget && Instance::getByInstanceId(target.getInstanceId()) != nullptr)
        {
            if (!haveInstance || target.getInstanceId() < instanceId)
            {
                instanceId = target.getInstanceId();
                haveInstance = true;
            }
        }
    }

    ContactTestResult chosen = contacts.front();
    if (haveBlock)
        chosen.target = TestTarget::ofBlock(block);
    else if (haveInstance)
        chosen.target = TestTarget::ofInstanceId(instanceId);
    else
        chosen.target = TestTarget::ofObject(nullptr);
    return chosen;
}
}
