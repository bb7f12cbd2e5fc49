#pragma once

#include "client/chunk/ChunkClientMap.h"
#include "client/chunk/ChunkLightRole.h"
#include "client/chunk/LightRow.h"
#include "logic/chunk/RawChunkClient.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <thread>
#include <type_traits>

namespace QUADRON
{
// One shared array of a client chunk: a light channel of one section or the column record.
// The array is shared with the map's registry and with save snapshots, so every write first
// makes it the chunk's own (makeUnique): an array written in place is held only by the slot
// and the registry, and a snapshot keeps what it took.
//
// One thread writes at a time (the main thread outside the render frame, the tessellation
// thread inside it), but the main thread reads light while the frame's stages write it. So
// the array's pointer is copied and replaced under a one-byte lock, every read holds its own
// reference while it reads (a replaced or released array lives on until its last reader lets
// go), and light bytes are read and written with relaxed atomic accesses.
template <class Data>
class ChunkDataSlot
{
    static constexpr bool kLight = std::is_same_v<Data, SectionLightData>;

public:
    // The registry number of the array and, for light, the channel's default value.
    void bind(ChunkClientMap* map, const ChunkPos& pos, int index, std::uint8_t defaultValue = 0)
    {
        m_pMap = map;
        m_pos = pos;
        m_nIndex = static_cast<std::uint16_t>(index);
        m_nDefault = defaultValue;
    }
    void setMap(ChunkClientMap* map) { m_pMap = map; }

    std::shared_ptr<Data> get() const
    {
        lockPointer();
        std::shared_ptr<Data> data = m_pData;
        unlockPointer();
        return data;
    }
    // An array taken from a record: written only after a copy.
    void assign(std::shared_ptr<Data> data)
    {
        publish(std::move(data));
        m_bRegistered = false;
    }
    // An array the registry holds for this slot already.
    void adoptRegistered(std::shared_ptr<Data> data)
    {
        publish(std::move(data));
        m_bRegistered = true;
    }
    bool isRegistered() const { return m_bRegistered; }
    void clearRegistration() { m_bRegistered = false; }

    // The writer's: the slot keeps the array alive until the writer replaces or releases it.
    Data& makeUnique()
    {
        if (m_pOwn != nullptr && m_bRegistered)
            return *m_pOwn;
        return takeOwnership();
    }

    void storeInMap() const { storeInMap(get()); }

    void releaseData()
    {
        publish(nullptr);
        storeInMap(nullptr);
    }

    // Any thread.
    int getValue(int cell) const
        requires kLight
    {
        if (ChunkLightRole::callerMayWrite())
            return getValueAsWriter(cell);
        const std::shared_ptr<Data> data = get();
        return data ? valueIn(*data, cell) : m_nDefault;
    }
    // Only on the thread that may write now: no other thread replaces the array meanwhile, so
    // the read needs no reference of its own. The light spread reads this way.
    int getValueAsWriter(int cell) const
        requires kLight
    {
        return m_pOwn != nullptr ? valueIn(*m_pOwn, cell) : m_nDefault;
    }

    // The 16 cells of a row from first (a multiple of 16), as getValueAsWriter answers them.
    LightRow getRowAsWriter(int first) const
        requires kLight
    {
        if (m_pOwn == nullptr)
            return filledLightRow(m_nDefault);
        // Only this thread stores into the array now, so its plain read races with nothing.
        std::uint64_t nibbles;
        std::memcpy(&nibbles, &m_pOwn->nibbles[first >> 1], sizeof nibbles);
        return unpackLightRow(nibbles);
    }

    // The values of one array, as getValue answers them, for many reads under one reference.
    class Values
    {
    public:
        Values(const SectionLightData* data, int defaultValue)
            : m_pData(data)
            , m_nDefault(defaultValue)
        {
        }
        int at(int cell) const { return m_pData != nullptr ? valueIn(*m_pData, cell) : m_nDefault; }
        // The 16 cells of a row from first (a multiple of 16), as at answers them.
        LightRow rowAt(int first) const
        {
            if (m_pData == nullptr)
                return filledLightRow(std::uint8_t(m_nDefault));
            // A byte at a time, as the writer stores them.
            std::uint64_t nibbles = 0;
            #pragma GCC unroll 8
            for (int i = 0; i < 8; ++i)
                nibbles |= std::uint64_t(lightByte(*m_pData, first + 2 * i).load(std::memory_order_relaxed)) << 8 * i;
            return unpackLightRow(nibbles);
        }

    private:
        const SectionLightData* m_pData;
        int m_nDefault;
    };
    // Any thread: read(values) with the array held until it returns.
    template <class Read>
    void readValues(Read&& read) const
        requires kLight
    {
        if (ChunkLightRole::callerMayWrite())
        {
            read(Values(m_pOwn, m_nDefault));
            return;
        }
        const std::shared_ptr<Data> data = get();
        read(Values(data.get(), m_nDefault));
    }

    // False when the cell had the value already.
    bool setValue(int cell, int value)
        requires kLight
    {
        return replaceValue(cell, getValueAsWriter(cell), value);
    }
    // The same for a writer that has read the cell's value, OLD, already.
    bool replaceValue(int cell, int old, int value)
        requires kLight
    {
        if (value == old)
            return false;
        SectionLightData& data = makeUnique();
        if (old == m_nDefault)
            ++data.count;
        else if (value == m_nDefault)
            --data.count;
        if (releasedWhenOnlyDefault(data, int(value != m_nDefault) - int(old != m_nDefault)))
            return true;
        const std::atomic_ref<std::uint8_t> byte = lightByte(data, cell);
        const std::uint8_t was = byte.load(std::memory_order_relaxed);
        byte.store((cell & 1) == 0 ? static_cast<std::uint8_t>((was & 0x0F) | value << 4)
                                   : static_cast<std::uint8_t>((was & 0xF0) | value),
                   std::memory_order_relaxed);
        return true;
    }

    // The same for the 16 cells of a row from first (a multiple of 16), whose values a writer
    // read (old) and now gives (value), one at least changed: the array made the writer's own
    // once.
    void replaceRow(int first, LightRow old, LightRow value)
        requires kLight
    {
        SectionLightData& data = makeUnique();
        const int change = cellsDifferingFrom(value, m_nDefault) - cellsDifferingFrom(old, m_nDefault);
        data.count += change;
        if (releasedWhenOnlyDefault(data, change))
            return;
        // A byte at a time: readers on other threads load the bytes one by one.
        const std::uint64_t nibbles = packLightRow(value);
        std::uint8_t* bytes = &data.nibbles[first >> 1];
        #pragma GCC unroll 8
        for (int i = 0; i < 8; ++i)
            std::atomic_ref<std::uint8_t>(bytes[i]).store(static_cast<std::uint8_t>(nibbles >> 8 * i),
                                                          std::memory_order_relaxed);
    }

    // False when nothing changed: the default on a slot without an array.
    bool fill(int value)
        requires kLight
    {
        if (value == m_nDefault)
        {
            if (m_pOwn == nullptr)
                return false;
            releaseData();
            return true;
        }
        SectionLightData& data = makeUnique();
        for (int i = 0; i < SectionData::kBlocks; i += 2)
            lightByte(data, i).store(static_cast<std::uint8_t>(value * 17), std::memory_order_relaxed);
        data.count = SectionData::kBlocks;
        return true;
    }

private:
    // Before a change of CHANGE cells differing from the default is stored: true when the
    // array went, no cell differing once the change is made. A count taken from a stored file
    // may fall short of the cells that differ: they are counted before the array goes, so that
    // the light the file holds is not lost with it.
    bool releasedWhenOnlyDefault(SectionLightData& data, int change)
        requires kLight
    {
        if (data.count > 0)
            return false;
        // Only this thread stores into the array now, so its plain reads race with nothing.
        int differing = 0;
        for (const std::uint8_t byte : data.nibbles)
            differing += int(byte >> 4 != m_nDefault) + int((byte & 15) != m_nDefault);
        data.count = differing + change;
        if (data.count != 0)
            return false;
        releaseData();
        return true;
    }

    // The array copied when others hold it, made when there is none, and registered: out of
    // line, so that every light write inlines the check above.
    [[gnu::noinline]] Data& takeOwnership()
    {
        std::shared_ptr<Data> data = get();
        if (!data)
            data = makeFresh();
        else if (data.use_count() > 2) // others besides the slot and this copy
            data = makeChunkPart<Data>(*data);
        publish(data);
        storeInMap(data);
        m_bRegistered = true;
        return *data;
    }

    void publish(std::shared_ptr<Data> data)
    {
        m_pOwn = data.get();
        lockPointer();
        m_pData.swap(data);
        unlockPointer();
        // data now holds the replaced array, let go here, outside the lock.
    }

    // Held only to copy or swap the pointer, so waiting is rare and short.
    void lockPointer() const
    {
        while (m_pointerLock.test_and_set(std::memory_order_acquire))
            std::this_thread::yield();
    }
    void unlockPointer() const { m_pointerLock.clear(std::memory_order_release); }

    static int valueIn(const SectionLightData& data, int cell)
    {
        const std::uint8_t byte = lightByte(data, cell).load(std::memory_order_relaxed);
        return (cell & 1) == 0 ? byte >> 4 : byte & 15;
    }

    // The byte of two cells; readers on other threads may load it while the writer stores.
    static std::atomic_ref<std::uint8_t> lightByte(const SectionLightData& data, int cell)
    {
        return std::atomic_ref<std::uint8_t>(const_cast<std::uint8_t&>(data.nibbles[cell >> 1]));
    }

    void storeInMap(const std::shared_ptr<Data>& data) const
    {
        if (m_pMap != nullptr)
            m_pMap->registerArray(m_pos, m_nIndex, data);
    }

    // Not yet published: plain writes.
    std::shared_ptr<Data> makeFresh() const
    {
        if constexpr (kLight)
        {
            auto data = makeChunkPart<SectionLightData>();
            std::memset(data->nibbles, m_nDefault * 17, sizeof data->nibbles);
            return data;
        }
        else
            return makeChunkPart<Data>();
    }

    // Not std::atomic<std::shared_ptr>: the standard library's load lets go of its lock with
    // relaxed order, so a reader's copy of the pointer is not ordered before a writer's
    // replacement, which may free the array the reader is taking.
    std::shared_ptr<Data> m_pData;
    mutable std::atomic_flag m_pointerLock;
    // The same array, for the writer's own reads; the slot's reference keeps it alive.
    Data* m_pOwn = nullptr;
    ChunkClientMap* m_pMap = nullptr;
    ChunkPos m_pos;
    std::uint16_t m_nIndex = 0;
    std::uint8_t m_nDefault = 0;
    bool m_bRegistered = false;
};
}
