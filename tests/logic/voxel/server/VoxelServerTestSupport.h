#pragma once

#include "logic/voxel/VoxelBuffer.h"
#include "logic/voxel/meshers/VoxelMesher.h"
#include "logic/voxel/server/IVoxelTask.h"
#include "logic/voxel/server/VoxelClock.h"
#include "logic/voxel/streams/VoxelStream.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace QUADRON
{
// A clock that moves only when told, or by a set amount at each of the waits' sleeps; those
// are counted and sleep for real, so that workers get on meanwhile. Installed for its
// lifetime: declare it before the pools and servers that read it.
class TestVoxelClock : public VoxelClock
{
public:
    explicit TestVoxelClock(std::uint32_t startMilliseconds = 0) : m_nMicroseconds(std::uint64_t(startMilliseconds) * 1000)
    {
        install(this);
    }
    ~TestVoxelClock() override { install(nullptr); }

    std::uint32_t milliseconds() override
    {
        m_nReads.fetch_add(1);
        return static_cast<std::uint32_t>(m_nMicroseconds.load() / 1000);
    }
    std::uint32_t microseconds() override { return static_cast<std::uint32_t>(m_nMicroseconds.load()); }
    void sleepMilliseconds(std::uint32_t milliseconds) override
    {
        m_nSleeps.fetch_add(1);
        advanceMicroseconds(m_nSleepAdvanceMicroseconds.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    void advanceMicroseconds(std::uint64_t microseconds) { m_nMicroseconds.fetch_add(microseconds); }
    void advanceAtEachSleep(std::uint32_t milliseconds) { m_nSleepAdvanceMicroseconds = std::uint64_t(milliseconds) * 1000; }
    std::uint32_t sleeps() const { return m_nSleeps.load(); }
    std::uint64_t reads() const { return m_nReads.load(); }

private:
    std::atomic<std::uint64_t> m_nMicroseconds;
    std::atomic<std::uint32_t> m_nSleeps{0};
    std::atomic<std::uint64_t> m_nSleepAdvanceMicroseconds{0};
    std::atomic<std::uint64_t> m_nReads{0};
};

// What the tasks, streams and meshers of a case did, in order, from any thread.
class CallLog
{
public:
    void add(const std::string& event)
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_events.push_back(event);
    }
    std::vector<std::string> events() const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return m_events;
    }
    std::size_t count(const std::string& event) const
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        return static_cast<std::size_t>(std::count(m_events.begin(), m_events.end(), event));
    }

private:
    mutable std::mutex m_mutex;
    std::vector<std::string> m_events;
};

// Holds whoever passes it until it opens; tells when someone waits at it.
class Gate
{
public:
    void pass()
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        ++m_nArrived;
        m_changed.notify_all();
        m_changed.wait(guard, [this] { return m_bOpen; });
    }
    void open()
    {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_bOpen = true;
        m_changed.notify_all();
    }
    void waitForArrivals(int count)
    {
        std::unique_lock<std::mutex> guard(m_mutex);
        m_changed.wait(guard, [&] { return m_nArrived >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_nArrived = 0;
    bool m_bOpen = false;
};

// A task that writes its calls to the log; its priority and cancellation are set from outside.
class RecordingTask : public IVoxelTask
{
public:
    RecordingTask(CallLog& log, std::string name, std::int32_t priority, Gate* gate = nullptr)
        : priority(priority), m_log(log), m_name(std::move(name)), m_pGate(gate)
    {
    }
    ~RecordingTask() override { m_log.add(m_name + " deleted"); }

    void run(std::uint8_t threadIndex) override
    {
        m_log.add(m_name + " run on " + std::to_string(threadIndex));
        if (m_pGate != nullptr)
            m_pGate->pass();
    }
    void apply_result() override
    {
        m_log.add(m_name + (std::this_thread::get_id() == mainThread() ? " applied" : " applied off the main thread"));
    }
    std::int32_t current_priority() override
    {
        m_log.add(m_name + " asked");
        return priority.load();
    }
    bool was_cancelled() override { return cancelled.load(); }

    static std::thread::id mainThread()
    {
        static const std::thread::id s_main = std::this_thread::get_id();
        return s_main;
    }

    std::atomic<std::int32_t> priority;
    std::atomic<bool> cancelled{false};

private:
    CallLog& m_log;
    std::string m_name;
    Gate* m_pGate;
};

// A stream that notes each block it is asked for ("load x,y,z" with the voxel origin, "store
// x,y,z" with the block position) and may hold the worker at a gate first; a load ends with
// "loaded" and fills the block's types with 7.
class RecordingStream : public VoxelStream
{
public:
    RecordingStream(CallLog& log, std::string name, Gate* gate = nullptr) : m_log(log), m_name(std::move(name)), m_pGate(gate) {}

    void emerge_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& origin, std::int32_t lod) override
    {
        m_log.add(m_name + " load " + text(origin) + " size " + std::to_string(buffer->get_size().x) + " lod " + std::to_string(lod));
        if (m_pGate != nullptr)
            m_pGate->pass();
        buffer->fill(7, VoxelBuffer::TYPE_CHANNEL);
        m_log.add(m_name + " loaded");
    }
    void store_block(ZEPH::Ref<VoxelBuffer> buffer, const ZEPH::Vector3i& position, std::int32_t) override
    {
        m_log.add(m_name + " store " + text(position) + " type " + std::to_string(buffer->voxel_at(0, 0, 0, VoxelBuffer::TYPE_CHANNEL)));
        if (m_pGate != nullptr)
            m_pGate->pass();
    }

    static std::string text(const ZEPH::Vector3i& p)
    {
        return std::to_string(p.x) + "," + std::to_string(p.y) + "," + std::to_string(p.z);
    }

private:
    CallLog& m_log;
    std::string m_name;
    Gate* m_pGate;
};

// A mesher that notes its builds ("<name> mesh begins", "<name> mesh ends"), may hold the
// worker at a gate between the two, and gives one surface or none. Its clones share all that.
class RecordingMesher : public VoxelMesher
{
public:
    RecordingMesher(CallLog& log, std::string name, bool givesSurface, Gate* gate = nullptr)
        : m_log(log), m_name(std::move(name)), m_bGivesSurface(givesSurface), m_pGate(gate)
    {
    }

    void build(std::vector<VoxelMeshSurface>& output, const MeshBuildInput&) override
    {
        m_log.add(m_name + " mesh begins");
        if (m_pGate != nullptr)
            m_pGate->pass();
        if (m_bGivesSurface)
            output.emplace_back().positions.assign(3, ZEPH::Vector3(1.0f, 2.0f, 3.0f));
        m_log.add(m_name + " mesh ends");
    }
    ZEPH::Ref<VoxelMesher> clone_mesher() const override
    {
        m_log.add(m_name + " cloned");
        return ZEPH::Ref<VoxelMesher>(new RecordingMesher(m_log, m_name, m_bGivesSurface, m_pGate));
    }

private:
    CallLog& m_log;
    std::string m_name;
    bool m_bGivesSurface;
    Gate* m_pGate;
};
}
