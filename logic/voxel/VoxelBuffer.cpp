/*
 * Stores and reads voxels channel by channel, giving a channel a pool array only when a write
 * needs one. A null data pointer marks a compressed channel, whose voxels all read as defval;
 * writes go through decompress, which allocates the array and fills it with that default first.
 * release_array is the way back and leaves defval alone, so a channel is readable at every moment.
 * Public methods check the channel index, while the private helpers rely on their callers for
 * that. Values are clamped to the channel's depth before they are stored or compared with a
 * default.
 */
#include "logic/voxel/VoxelBuffer.h"

#include "engine/log/Log.h"
#include "logic/voxel/VoxelEditingMode.h"
#include "logic/voxel/VoxelFatalError.h"
#include "logic/voxel/VoxelMemoryPool.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace QUADRON
{
namespace
{
bool validChannel(std::uint32_t channel)
{
    return channel < VoxelBuffer::MAX_CHANNELS;
}

// (v + 1) × scale truncated toward zero, clamped to 0..largest; NaN gives 0.
std::uint64_t scaledReal(float value, float scale, float largest)
{
    const float scaled = (value + 1.0f) * scale;
    // Written as a negated test because every comparison with NaN is false; scaled <= 0 would let
    // NaN through to the integer cast, which is undefined for it.
    if (!(scaled > 0.0f))
        return 0;
    // Also catches infinity, which must not reach the cast either.
    if (scaled >= largest)
        return static_cast<std::uint64_t>(largest);
    return static_cast<std::uint64_t>(scaled);
}
}

VoxelBuffer::VoxelBuffer()
{
    // At 8 bits, 254 is the stored form of 1.0: (1 + 1) × 127.
    m_channels[DISTANCE_CHANNEL].defval = 254;
    set_channel_depth(2, DEPTH_64);
}

VoxelBuffer::~VoxelBuffer()
{
    for (Channel& channel : m_channels)
        release_array(channel);
}

void VoxelBuffer::create(const ZEPH::Vector3i& size)
{
    for (int i = 0; i < 3; ++i)
    {
        // The unsigned view rejects negatives with the same test: -1 becomes 4294967295.
        if (static_cast<std::uint32_t>(size[i]) > static_cast<std::uint32_t>(MAX_SIZE))
            return;
    }
    if (size == m_size)
        return;
    for (std::uint32_t c = 0; c < MAX_CHANNELS; ++c)
    {
        Channel& channel = m_channels[c];
        // A compressed channel does not depend on the size, so only channels with arrays need
        // work. Their old voxels are not carried over, and one whose new array cannot be allocated
        // stays compressed at its default.
        if (channel.data == nullptr)
            continue;
        release_array(channel);
        allocate_channel(c, size, channel.defval);
    }
    m_size = size;
}

void VoxelBuffer::fill(std::uint64_t value, std::uint32_t channel)
{
    if (!validChannel(channel))
        return;
    Channel& ch = m_channels[channel];
    value = clamp_value_to_depth(value, ch.depth);
    // With an array present only its elements change: the channel stays expanded and defval keeps
    // its old value, which positions outside the box still read.
    if (ch.data == nullptr)
        ch.defval = value;
    else
        fill_run(ch.data, ch.size_in_bytes * 8 / depth_bits(ch.depth), value, ch.depth);
}

void VoxelBuffer::expand_channel(std::uint32_t channel)
{
    if (validChannel(channel))
        decompress(channel);
}

void VoxelBuffer::free_channel(std::uint32_t channel)
{
    if (validChannel(channel))
        release_array(m_channels[channel]);
}

void VoxelBuffer::set_channel_depth(std::uint32_t channel, std::uint8_t depth)
{
    if (!validChannel(channel) || depth > DEPTH_64)
        return;
    Channel& ch = m_channels[channel];
    if (ch.depth == depth)
        return;
    if (ch.data != nullptr)
    {
        ZEPH_LOG_WARNING("Changing VoxelBuffer depth with present data, this will reset the channel");
        // The array goes before the depth changes, since its elements would otherwise be read at
        // the wrong width. The default survives, clamped: 1000 in a 16-bit channel becomes 255 at
        // 8 bits.
        release_array(ch);
    }
    ch.defval = clamp_value_to_depth(ch.defval, depth);
    ch.depth = depth;
}

void VoxelBuffer::restore_default_values(const std::array<std::uint64_t, MAX_CHANNELS>& values)
{
    // Changes what compressed channels read as; the elements of existing arrays stay as they are.
    for (std::uint32_t c = 0; c < MAX_CHANNELS; ++c)
        m_channels[c].defval = clamp_value_to_depth(values[c], m_channels[c].depth);
}

std::uint64_t VoxelBuffer::voxel_at(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t channel) const
{
    if (!validChannel(channel))
        return 0;
    const Channel& ch = m_channels[channel];
    // Positions outside the box read as the default too, even when the channel has an array.
    if (ch.data == nullptr || !contains(x, y, z))
        return ch.defval;
    return read_element(ch.data, ZEPH::Vector3i(x, y, z).linear_index(m_size), ch.depth);
}

float VoxelBuffer::voxel_at_f(std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t channel) const
{
    if (!validChannel(channel))
        return 0.0f;
    return stored_to_real(voxel_at(x, y, z, channel), m_channels[channel].depth);
}

void VoxelBuffer::put_voxel(std::uint64_t value, std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t channel)
{
    if (!validChannel(channel) || !contains(x, y, z))
        return;
    Channel& ch = m_channels[channel];
    value = clamp_value_to_depth(value, ch.depth);
    // Writing the default into a compressed channel changes nothing, so no array is spent on it.
    // The value must be clamped by now, as defval is.
    if (ch.data == nullptr && value == ch.defval)
        return;
    if (!decompress(channel))
        return;
    // linear_index counts elements, so it is scaled by the element width to a byte offset.
    fill_run(ch.data + ZEPH::Vector3i(x, y, z).linear_index(m_size) * (depth_bits(ch.depth) / 8), 1, value, ch.depth);
}

void VoxelBuffer::put_voxel_f(float value, std::int32_t x, std::int32_t y, std::int32_t z, std::uint32_t channel)
{
    if (validChannel(channel))
        put_voxel(real_to_stored(value, m_channels[channel].depth), x, y, z, channel);
}

bool VoxelBuffer::is_single_value(std::uint32_t channel) const
{
    if (!validChannel(channel) || m_channels[channel].data == nullptr)
        return true;
    const Channel& ch = m_channels[channel];
    // Every element equals the next one exactly when the array equals itself one element on.
    const std::size_t elementBytes = depth_bits(ch.depth) / 8;
    const auto bytes = static_cast<std::size_t>(ch.size_in_bytes);
    // A lone element has no neighbour to differ from, and the comparison length would be zero.
    return bytes <= elementBytes || std::memcmp(ch.data, ch.data + elementBytes, bytes - elementBytes) == 0;
}

void VoxelBuffer::compress_if_uniform(std::uint32_t channel)
{
    if (!validChannel(channel) || m_channels[channel].data == nullptr || !is_single_value(channel))
        return;
    Channel& ch = m_channels[channel];
    // Read before the release, which gives the memory back; any element would do, as all are
    // equal.
    const std::uint64_t value = read_element(ch.data, 0, ch.depth);
    release_array(ch);
    ch.defval = value;
}

bool VoxelBuffer::is_channel_compressed(std::uint32_t channel) const
{
    // An invalid channel answers false here, whereas is_single_value answers true for it.
    return validChannel(channel) && m_channels[channel].data == nullptr;
}

bool VoxelBuffer::are_type_and_distance_compressed() const
{
    return m_channels[TYPE_CHANNEL].data == nullptr && m_channels[DISTANCE_CHANNEL].data == nullptr;
}

bool VoxelBuffer::channel_data(std::uint32_t channel, std::span<std::uint8_t>& data) const
{
    if (!validChannel(channel) || m_channels[channel].data == nullptr)
    {
        data = {};
        return false;
    }
    // The span is writable although the method is const, and it is valid only until the array is
    // released, for example by compress_if_uniform, free_channel or a create with another size.
    data = std::span<std::uint8_t>(m_channels[channel].data, m_channels[channel].size_in_bytes);
    return true;
}

void VoxelBuffer::collect_used_types(std::set<std::uint8_t>& types) const
{
    const Channel& ch = m_channels[TYPE_CHANNEL];
    if (ch.data == nullptr || !isVoxelEditingMode())
        return;
    // A type is the element's low byte, its first here: the bytes are marked in a table and
    // each present type goes into the tree once.
    static_assert(std::endian::native == std::endian::little);
    // For 16-bit elements the stride is 2, so bytes 0, 2, 4 and so on are read and the high bytes
    // skipped.
    const std::size_t stride = depth_bits(ch.depth) / 8;
    const std::uint8_t* end = ch.data + ch.size_in_bytes;
    std::array<bool, 256> present{};
    for (const std::uint8_t* element = ch.data; element < end; element += stride)
        present[*element] = true;
    // Starts at 1 to leave out type 0. Types come in ascending order, so the end of the set is a
    // good insertion hint; a wrong hint costs only time.
    for (std::size_t type = 1; type < present.size(); ++type)
        if (present[type])
            types.insert(types.end(), static_cast<std::uint8_t>(type));
}

void VoxelBuffer::raise_bad_depth()
{
    raiseVoxelFatalError("VoxelBuffer: depth index above 3");
}

std::uint64_t VoxelBuffer::real_to_stored(float value, std::uint8_t depth)
{
    switch (depth)
    {
    case DEPTH_8:
        // -1 gives 0, 0 gives 127 and 1 gives 254. 0.5 gives 190.5, cut to 190, which reads back
        // as about 0.496.
        return scaledReal(value, 127.0f, 254.0f);
    case DEPTH_16:
        // 1 gives 65534; only inputs slightly above 1 reach the cap of 65535.
        return scaledReal(value, 32767.0f, 65535.0f);
    case DEPTH_32:
        // The two wide depths keep the bit pattern of the float or double, with no range limit.
        return std::bit_cast<std::uint32_t>(value);
    case DEPTH_64:
        return std::bit_cast<std::uint64_t>(static_cast<double>(value));
    default:
        raiseVoxelFatalError("VoxelBuffer: depth index above 3");
    }
}

float VoxelBuffer::stored_to_real(std::uint64_t raw, std::uint8_t depth)
{
    switch (depth)
    {
    case DEPTH_8:
        // Subtracted as signed numbers, so raw 0 gives -127 and thus about -1 instead of wrapping
        // around. Raw 255, which put_voxel can store, reads as about 1.008.
        return static_cast<float>(static_cast<std::int64_t>(raw) - 127) * 0.007874016f;
    case DEPTH_16:
        return static_cast<float>(static_cast<std::int64_t>(raw) - 32767) * 3.0518509e-5f;
    case DEPTH_32:
        return std::bit_cast<float>(static_cast<std::uint32_t>(raw));
    case DEPTH_64:
        return static_cast<float>(std::bit_cast<double>(raw));
    default:
        raiseVoxelFatalError("VoxelBuffer: depth index above 3");
    }
}

bool VoxelBuffer::allocate_channel(std::uint32_t channel, const ZEPH::Vector3i& size, std::uint64_t value)
{
    Channel& ch = m_channels[channel];
    // Overwriting the pointer would lose the old array, so callers release it or check for null
    // first.
    if (ch.data != nullptr)
        raiseVoxelFatalError("VoxelBuffer: allocating a channel that holds an array");
    const std::uint64_t bytes = bytes_for_volume(size, ch.depth);
    // A box with a zero side needs no array, and the channel stays compressed.
    if (bytes == 0)
        return false;
    ch.data = static_cast<std::uint8_t*>(allocateVoxelArray(bytes));
    if (ch.data == nullptr)
    {
        ZEPH_LOG_ERROR("VoxelBuffer: no memory for a channel of %llu bytes", static_cast<unsigned long long>(bytes));
        return false;
    }
    ch.size_in_bytes = bytes;
    // The count is in elements: 16×16×16 voxels at 16 bits take 8192 bytes, and 8192 × 8 / 16 is
    // 4096.
    fill_run(ch.data, bytes * 8 / depth_bits(ch.depth), clamp_value_to_depth(value, ch.depth), ch.depth);
    return true;
}

bool VoxelBuffer::decompress(std::uint32_t channel)
{
    // Filling with the default keeps every voxel reading as it did before. True means that data
    // may be written; the channel index must be valid.
    return m_channels[channel].data != nullptr || allocate_channel(channel, m_size, m_channels[channel].defval);
}

void VoxelBuffer::release_array(Channel& channel)
{
    if (channel.data == nullptr)
        return;
    // The pool gets back the byte size recorded at allocation, so this does not depend on the
    // current m_size or depth.
    releaseVoxelArray(channel.data, channel.size_in_bytes);
    channel.data = nullptr;
    channel.size_in_bytes = 0;
}

bool VoxelBuffer::contains(std::int32_t x, std::int32_t y, std::int32_t z) const
{
    // The casts fold the test for negatives into the upper bound, as a negative coordinate becomes
    // a huge unsigned number.
    return static_cast<std::uint32_t>(x) < static_cast<std::uint32_t>(m_size.x) &&
           static_cast<std::uint32_t>(y) < static_cast<std::uint32_t>(m_size.y) &&
           static_cast<std::uint32_t>(z) < static_cast<std::uint32_t>(m_size.z);
}

// Takes a count of elements, not bytes. Values must already be clamped, because the casts below
// would silently drop higher bits.
void VoxelBuffer::fill_run(std::uint8_t* start, std::size_t count, std::uint64_t value, std::uint8_t depth)
{
    switch (depth)
    {
    case DEPTH_8:
        std::memset(start, static_cast<int>(value), count);
        break;
    case DEPTH_16:
        std::fill_n(reinterpret_cast<std::uint16_t*>(start), count, static_cast<std::uint16_t>(value));
        break;
    case DEPTH_32:
        std::fill_n(reinterpret_cast<std::uint32_t*>(start), count, static_cast<std::uint32_t>(value));
        break;
    case DEPTH_64:
        std::fill_n(reinterpret_cast<std::uint64_t*>(start), count, value);
        break;
    default:
        raiseVoxelFatalError("VoxelBuffer: depth index above 3");
    }
}

std::uint64_t VoxelBuffer::read_element(const std::uint8_t* data, std::size_t index, std::uint8_t depth)
{
    switch (depth)
    {
    case DEPTH_8:
        return data[index];
    case DEPTH_16:
        return reinterpret_cast<const std::uint16_t*>(data)[index];
    case DEPTH_32:
        return reinterpret_cast<const std::uint32_t*>(data)[index];
    case DEPTH_64:
        return reinterpret_cast<const std::uint64_t*>(data)[index];
    default:
        raiseVoxelFatalError("VoxelBuffer: depth index above 3");
    }
}
}
