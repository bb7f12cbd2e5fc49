#pragma once

#include "engine/math/Vector3i.h"
#include "engine/memory/Ref.h"
#include "engine/memory/RefCounted.h"
#include "engine/thread/SharedMutex.h"

#include <array>
#include <cstdint>
#include <set>
#include <span>

namespace QUADRON
{
// A box of voxels in eight channels. Each channel is either one value for the whole box
// (compressed) or a dense array of 8-, 16-, 32- or 64-bit values from the voxel memory pool;
// a channel gets an array only when a voxel differs from its default value. Every value
// stored is first clamped to the largest value of the channel's depth. Voxel (x, y, z) is
// element Vector3i::linear_index (size) of an array. Not synchronised: the voxel tasks take
// get_lock (exclusive to mesh, shared to copy for saving).
class VoxelBuffer : public ZEPH::RefCounted
{
public:
    static constexpr std::uint32_t MAX_CHANNELS = 8;
    static constexpr std::uint32_t TYPE_CHANNEL = 0;
    static constexpr std::uint32_t DISTANCE_CHANNEL = 1;
    static constexpr std::int32_t MAX_SIZE = 65535;

    enum Depth : std::uint8_t
    {
        DEPTH_8 = 0,
        DEPTH_16 = 1,
        DEPTH_32 = 2,
        DEPTH_64 = 3,
    };

    VoxelBuffer();
    ~VoxelBuffer() override;
    VoxelBuffer(const VoxelBuffer&) = delete;
    VoxelBuffer& operator=(const VoxelBuffer&) = delete;

    // A component above 65535 (read as unsigned) or the current size changes nothing; another
    // size refills every array with its channel's default value.
    void create(const ZEPH::Vector3i& size);
    void create(std::int32_t sx, std::int32_t sy, std::int32_t sz) { create(ZEPH::Vector3i(sx, sy, sz)); }
    const ZEPH::Vector3i& get_size() const { return m_size; }

    void fill(std::uint64_t value, std::uint32_t channel);
    // Inline with the accessors below: a block load resets all eight channels from another library.
    void reset_channel(std::uint32_t channel, std::uint64_t value)
    {
        if (channel >= MAX_CHANNELS)
            return;
        Channel& ch = m_channels[channel];
        if (ch.data != nullptr)
            release_array(ch);
        ch.defval = clamp_value_to_depth(value, ch.depth);
    }
    void expand_channel(std::uint32_t channel);
    void free_channel(std::uint32_t channel);
    // A channel holding an array loses it, with a warning.
    void set_channel_depth(std::uint32_t channel, std::uint8_t depth);
    std::uint8_t channel_depth(std::uint32_t channel) const
    {
        return channel < MAX_CHANNELS ? m_channels[channel].depth : 0;
    }
    std::uint64_t channel_default(std::uint32_t channel) const
    {
        return channel < MAX_CHANNELS ? m_channels[channel].defval : 0;
    }
    void restore_default_values(const std::array<std::uint64_t, MAX_CHANNELS>& values);

    std::uint64_t voxel_at(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t channel) const;
    std::uint64_t voxel_at(const ZEPH::Vector3i& p, std::uint32_t channel) const { return voxel_at(p.x, p.y, p.z, channel); }
    float voxel_at_f(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t channel) const;
    float voxel_at_f(const ZEPH::Vector3i& p, std::uint32_t channel) const { return voxel_at_f(p.x, p.y, p.z, channel); }
    void put_voxel(std::uint64_t value, std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t channel);
    void put_voxel(std::uint64_t value, const ZEPH::Vector3i& p, std::uint32_t channel) { put_voxel(value, p.x, p.y, p.z, channel); }
    void put_voxel_f(float value, std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t channel);
    void put_voxel_f(float value, const ZEPH::Vector3i& p, std::uint32_t channel) { put_voxel_f(value, p.x, p.y, p.z, channel); }

    bool is_single_value(std::uint32_t channel) const;
    // A channel whose array holds one value gives the array up and keeps the value.
    void compress_if_uniform(std::uint32_t channel);
    bool is_channel_compressed(std::uint32_t channel) const;
    bool are_type_and_distance_compressed() const;
    // The array of a channel and its byte size; false with an empty span while compressed.
    bool channel_data(std::uint32_t channel, std::span<std::uint8_t>& data) const;

    ZEPH::Ref<VoxelBuffer> copy_whole() const;
    // Copies the box [src_min, src_max) of a channel of other to dst_min here, clipped to both.
    void copy_region(const VoxelBuffer& other, ZEPH::Vector3i src_min, ZEPH::Vector3i src_max,
                     ZEPH::Vector3i dst_min, std::uint32_t channel);
    // Writes the value into the box [min, max) of a channel, clipped to the buffer.
    void fill_box(std::uint64_t value, ZEPH::Vector3i min, ZEPH::Vector3i max, std::uint32_t channel);
    // In editing mode only: adds the non-zero type ids of channel 0.
    void collect_used_types(std::set<std::uint8_t>& types) const;

    ZEPH::SharedMutex& get_lock() const { return m_lock; }

    // A depth above DEPTH_64 is a fatal error.
    static std::uint32_t depth_bits(std::uint8_t depth)
    {
        if (depth > DEPTH_64) [[unlikely]]
            raise_bad_depth();
        return 8u << depth;
    }
    static std::uint64_t bytes_for_volume(const ZEPH::Vector3i& size, std::uint8_t depth)
    {
        const std::uint64_t volume = static_cast<std::uint64_t>(static_cast<std::uint32_t>(size.x)) *
                                     static_cast<std::uint32_t>(size.y) * static_cast<std::uint32_t>(size.z);
        return volume * (depth_bits(depth) / 8);
    }
    static std::uint64_t real_to_stored(float value, std::uint8_t depth);
    static float stored_to_real(std::uint64_t raw, std::uint8_t depth);
    static std::uint64_t clamp_value_to_depth(std::uint64_t value, std::uint8_t depth)
    {
        const std::uint32_t bits = depth_bits(depth);
        const std::uint64_t largest = bits == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << bits) - 1;
        return value < largest ? value : largest;
    }

    // Copies the box [src_min, src_max) of one array into another of elements of the width,
    // clipped to both boxes; the whole array at once when the box covers both.
    static void copy_3d(std::uint8_t* dst, const ZEPH::Vector3i& dst_size, ZEPH::Vector3i dst_min,
                        const std::uint8_t* src, const ZEPH::Vector3i& src_size, ZEPH::Vector3i src_min,
                        ZEPH::Vector3i src_max, std::uint32_t element_bytes);

private:
    struct Channel
    {
        std::uint8_t* data = nullptr;
        std::uint64_t defval = 0;
        std::uint8_t depth = DEPTH_8;
        std::uint64_t size_in_bytes = 0;
    };

    // Gives a compressed channel an array for a box of the size, filled with the value;
    // false (the channel stays compressed) when no memory is left.
    bool allocate_channel(std::uint32_t channel, const ZEPH::Vector3i& size, std::uint64_t value);
    // An array for the channel, filled with its default value when it had none.
    bool decompress(std::uint32_t channel);
    void release_array(Channel& channel);
    [[noreturn]] static void raise_bad_depth();
    bool contains(std::int32_t x, std::int32_t y, std::int32_t z) const;
    static void fill_run(std::uint8_t* start, std::size_t count, std::uint64_t value, std::uint8_t depth);
    static std::uint64_t read_element(const std::uint8_t* data, std::size_t index, std::uint8_t depth);

    std::array<Channel, MAX_CHANNELS> m_channels;
    ZEPH::Vector3i m_size;
    mutable ZEPH::SharedMutex m_lock;
};

// The clipping of a copy region, per axis in this order, with source box size S and
// destination box size D: a negative src_min moves dst_min on; src_max stops at S; a negative
// dst_min moves src_min on; the extent stops at D.
void clip_copy_region(ZEPH::Vector3i& src_min, ZEPH::Vector3i& src_max, ZEPH::Vector3i& dst_min,
                      const ZEPH::Vector3i& src_size, const ZEPH::Vector3i& dst_size);
}
