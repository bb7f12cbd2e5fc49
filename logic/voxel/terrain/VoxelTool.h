#pragma once

#include "engine/memory/RefCounted.h"
#include "engine/math/Vector3i.h"
#include "logic/voxel/terrain/VoxelBox.h"

#include <cstdint>

namespace QUADRON
{
// The editing interface of a voxel volume: single voxels read and written on the chosen
// channel, material types, whether an area can be edited, and the report of an edit that lets
// the volume remesh and save it. This base edits nothing: reads answer 0, writes do nothing.
class VoxelTool : public ZEPH::RefCounted
{
public:
    static constexpr std::uint32_t CHANNEL_COUNT = 8;

    ~VoxelTool() override = default;

    // Channels 0..7 are taken; any other value keeps the channel.
    void select_channel(std::uint32_t channel)
    {
        if (channel < CHANNEL_COUNT)
            m_channel = static_cast<std::int32_t>(channel);
    }
    std::int32_t get_channel() const { return m_channel; }

    virtual bool can_edit_area(const VoxelBox& box);
    virtual std::uint64_t read_voxel(const ZEPH::Vector3i& position);
    virtual float read_voxel_f(const ZEPH::Vector3i& position);
    virtual void write_voxel(const ZEPH::Vector3i& position, std::int32_t value);
    virtual void write_type(const ZEPH::Vector3i& position, std::int32_t type);
    virtual std::uint8_t read_type(const ZEPH::Vector3i& position);
    virtual void write_voxel_f(const ZEPH::Vector3i& position, float value);
    virtual void area_hook(const VoxelBox& box);
    // Reports voxels just written through the tool.
    virtual void after_edit(const VoxelBox& box);

protected:
    std::int32_t m_channel = 0;
};
}
