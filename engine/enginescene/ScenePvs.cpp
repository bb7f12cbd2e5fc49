// The ".zpv" file, little-endian; offsets are bytes from the start of the file:
//   0   5 bytes   header, not read
//   5   f32 x 3   cell size x, y, z (0, negative, infinite or NaN on any axis: no query succeeds)
//   17  f32 x 3   bounds minimum x, y, z (inclusive)
//   29  f32 x 3   bounds maximum x, y, z (inclusive)
//   41  u32       offset of the region table
//   45  u32       size of the region table in bytes; regions = size / 32 (0: no query succeeds)
// Region record, 32 bytes at table offset + 32 x region number:
//   i32 x 3 minimum cell x, y, z; i32 x 3 maximum cell x, y, z (inclusive);
//   u32 offset of its neighbour list; u32 offset of its visible list.
// Neighbour list: u32 count, then count u32 region numbers. Visible list: u32 count, then
// count i32 object ids.
// Outside data: records, lists and numbers beyond the file end are not read (a list stops at
// the end of the data), region numbers past the table and ids outside 0..2^20-1 are skipped.
#include "engine/enginescene/ScenePvs.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace ZEPH
{
namespace
{
constexpr std::size_t HeaderSize = 49;
constexpr std::size_t RegionSize = 32;

template <typename T>
T readAt(const std::uint8_t* data, std::size_t offset)
{
    T value;
    std::memcpy(&value, data + offset, sizeof(T));
    return value;
}

struct Region
{
    std::int32_t lo[3];
    std::int32_t hi[3];
    std::uint32_t neighbours;
    std::uint32_t visible;
};

class PvsFile
{
public:
    explicit PvsFile(const PvsDatabase& db) : m_data(db.data), m_size(db.size) {}

    bool hasHeader() const { return m_data != nullptr && m_size >= HeaderSize; }
    float f32(std::size_t offset) const { return readAt<float>(m_data, offset); }
    std::uint32_t u32(std::size_t offset) const { return readAt<std::uint32_t>(m_data, offset); }
    // A cell size divides the distance into the bounds: NaN, an infinity or a size below zero
    // would make the cell index no integer or count backwards.
    bool cellSizes(float cell[3]) const
    {
        bool usable = true;
        for (int i = 0; i < 3; ++i)
        {
            cell[i] = f32(5 + 4 * i);
            usable = usable && std::isfinite(cell[i]) && cell[i] > 0.0f;
        }
        return usable;
    }

    // The regions whose records lie wholly inside the file.
    std::size_t regionCount() const
    {
        const std::size_t offset = u32(41);
        const std::size_t bytes = u32(45);
        if (offset > m_size)
            return 0;
        return std::min(bytes, m_size - offset) / RegionSize;
    }
    Region region(std::size_t index) const
    {
        const std::size_t at = std::size_t(u32(41)) + index * RegionSize;
        Region r;
        for (int i = 0; i < 3; ++i)
        {
            r.lo[i] = readAt<std::int32_t>(m_data, at + 4 * i);
            r.hi[i] = readAt<std::int32_t>(m_data, at + 12 + 4 * i);
        }
        r.neighbours = u32(at + 24);
        r.visible = u32(at + 28);
        return r;
    }
    // The entries of a list that lie inside the file: first entry offset and count.
    std::pair<std::size_t, std::size_t> list(std::uint32_t offset) const
    {
        if (std::size_t(offset) + 4 > m_size)
            return {0, 0};
        const std::size_t available = (m_size - offset - 4) / 4;
        return {std::size_t(offset) + 4, std::min<std::size_t>(u32(offset), available)};
    }

private:
    const std::uint8_t* m_data;
    std::size_t m_size;
};

void fillEmpty(std::uint32_t* result, std::size_t from)
{
    std::fill(result + 1 + from, result + PvsResultSize, 0xFFFFFFFFu);
}

std::int32_t answerEmpty(std::uint32_t* result, std::int32_t code)
{
    result[0] = 0;
    fillEmpty(result, 0);
    return code;
}

// Cells beyond the i32 range lie in no region: clamped, they compare like any far cell.
std::int64_t cellOf(float value, float minimum, float cell)
{
    const double index = std::trunc((double(value) - double(minimum)) / double(cell));
    constexpr double lo = double(std::numeric_limits<std::int32_t>::min()) - 1.0;
    constexpr double hi = double(std::numeric_limits<std::int32_t>::max()) + 1.0;
    return std::int64_t(std::clamp(index, lo, hi));
}

bool contains(const Region& r, const std::int64_t cell[3])
{
    for (int i = 0; i < 3; ++i)
        if (cell[i] < r.lo[i] || cell[i] > r.hi[i])
            return false;
    return true;
}

class Collector
{
public:
    Collector(PvsDatabase& db, const PvsFile& file, std::uint32_t* result) : m_db(db), m_file(file), m_result(result)
    {
        m_db.visited.fill(0);
        m_result[0] = 0;
    }

    // False once the result is full.
    bool addVisible(std::uint32_t listOffset)
    {
        const auto [first, count] = m_file.list(listOffset);
        for (std::size_t i = 0; i < count; ++i)
        {
            const std::int32_t id = std::int32_t(m_file.u32(first + 4 * i));
            if (id < 0 || id > PvsDatabase::MaxId)
                continue;
            std::uint8_t& byte = m_db.visited[std::size_t(id) >> 3];
            const std::uint8_t bit = std::uint8_t(1u << (id & 7));
            if ((byte & bit) != 0)
                continue;
            if (m_result[0] == PvsDatabase::ResultCapacity)
                return false;
            byte |= bit;
            m_result[1 + m_result[0]++] = std::uint32_t(id);
        }
        return true;
    }

private:
    PvsDatabase& m_db;
    const PvsFile& m_file;
    std::uint32_t* m_result;
};
}

std::int32_t pvsSetData(PvsDatabase* database, const std::uint8_t* data, std::size_t size)
{
    if (database == nullptr)
        return PvsNoDatabase;
    if (data == nullptr)
        return PvsNoData;
    database->data = data;
    database->size = size;
    // Told once here, not by every frame's query, which answers "no data" for it.
    float cell[3];
    const PvsFile file(*database);
    if (file.hasHeader() && !file.cellSizes(cell))
        ZEPH_LOG_ERROR("Visibility data refused: cell size %g x %g x %g is not positive and finite", double(cell[0]),
                       double(cell[1]), double(cell[2]));
    return PvsOk;
}

std::int32_t pvsQuery(PvsDatabase* database, float x, float y, float z, std::uint32_t* result)
{
    if (database == nullptr)
        return PvsNoDatabase;
    const PvsFile file(*database);
    if (!file.hasHeader() || file.u32(45) == 0)
        return PvsNoData;
    const float point[3] = {x, y, z};
    float cell[3];
    if (!file.cellSizes(cell))
        return PvsNoData;
    std::int64_t index[3];
    for (int i = 0; i < 3; ++i)
    {
        const float lo = file.f32(17 + 4 * i);
        const float hi = file.f32(29 + 4 * i);
        // NaN is outside too.
        if (!(point[i] >= lo && point[i] <= hi))
            return answerEmpty(result, PvsOutsideBounds);
        index[i] = cellOf(point[i], lo, cell[i]);
    }
    const std::size_t regions = file.regionCount();
    std::size_t found = regions;
    for (std::size_t r = 0; r < regions && found == regions; ++r)
        if (contains(file.region(r), index))
            found = r;
    if (found == regions)
        return answerEmpty(result, PvsOk);

    Collector collector(*database, file, result);
    const Region camera = file.region(found);
    if (!collector.addVisible(camera.visible))
        return PvsFull;
    const auto [first, count] = file.list(camera.neighbours);
    for (std::size_t i = 0; i < count; ++i)
    {
        const std::uint32_t neighbour = file.u32(first + 4 * i);
        if (neighbour >= regions)
            continue;
        if (!collector.addVisible(file.region(neighbour).visible))
            return PvsFull;
    }
    fillEmpty(result, result[0]);
    return PvsOk;
}
}
