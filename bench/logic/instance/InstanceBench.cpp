/*
 * Times property reads and writes, signal emission and an unchanged rename on an Instance
 * subclass, each beside a hand-written equivalent doing the same job. The two sides work on one
 * shared WideInstance and one shared HandTable, each built on first use and kept for the whole
 * run, so a value left by one benchmark is what the next one finds. The global operator new is
 * replaced to bump a counter, and AllocationCount turns the growth of that counter over a loop
 * into a per-iteration figure. Strings, indexes and handlers are prepared before each loop so that
 * only the access itself is timed.
 */
#include "logic/classdb/ClassDB.h"
#include "logic/classdb/InstanceBinder.h"
#include "logic/classdb/InstanceProperty.h"
#include "logic/instance/Instance.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Property access through the class database on an instance of 40 properties (Instance's six
// and 34 integers), against the hand-written reflection table it replaces: a name map to the
// field and a printf/strtol conversion on every access. Signal emission against a plain vector
// of std::function handlers, with 0, 1 and 10 handlers. Writes and emissions also report the
// C++ heap allocations per iteration ("allocs"), which stay 0 when nothing listens and the
// value does not change.
namespace
{
// Atomic because operator new can be entered from any thread; relaxed order is enough as only the
// total matters. It is constant-initialized, so allocations made by other static initializers
// already find it ready.
std::atomic<std::int64_t> g_heapAllocations{0};
}

// Replaces the allocator for the whole program. The library's default array and nothrow forms
// forward here and are counted too, while direct calls to malloc are not.
void* operator new(std::size_t size)
{
    g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like exhaustion here, so an empty request asks
    // for one byte.
    if (void* block = std::malloc(size != 0 ? size : 1))
        return block;
    throw std::bad_alloc();
}

// The compiler cannot tell that the replaced operator new above is malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* block) noexcept
{
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept
{
    std::free(block);
}
#pragma GCC diagnostic pop

namespace
{
// Sets the "allocs" counter of a benchmark to the heap allocations of its timed loop.
class AllocationCount
{
public:
    // Takes its starting value here, so it must be declared after all set-up and directly before
    // the timed loop.
    explicit AllocationCount(benchmark::State& state)
        : m_state(state), m_nStart(g_heapAllocations.load(std::memory_order_relaxed))
    {
    }
    ~AllocationCount()
    {
        // Read before the counters map is touched, because inserting the entry may itself
        // allocate.
        const double count = static_cast<double>(g_heapAllocations.load(std::memory_order_relaxed) - m_nStart);
        // kAvgIterations divides by the iteration count: 3,000 allocations over 1,000 iterations
        // show as 3.
        m_state.counters["allocs"] = benchmark::Counter(count, benchmark::Counter::kAvgIterations);
    }

private:
    benchmark::State& m_state;
    std::int64_t m_nStart;
};

constexpr int kSlots = 34;

class WideInstance : public QUADRON::Instance
{
public:
    static const ZEPH::StringName& className()
    {
        static const ZEPH::StringName s_name("BenchWideInstance");
        return s_name;
    }

    // The order matters: the base class is registered first, then this class naming it as parent,
    // then the properties that refer to this class.
    static void registerClass()
    {
        Instance::registerClass();
        ClassDB::addClass(className().str(), "Instance");
        bindSlots(std::make_integer_sequence<int, kSlots>());
    }

    const ZEPH::StringName& getTypeName() const override { return className(); }

    // The slot number is a template argument so that each slot has its own setter and getter,
    // whose member pointers bindProperty can take.
    template <int N>
    void setSlot(std::int32_t value)
    {
        m_slots[N] = value;
    }
    template <int N>
    std::int32_t getSlot() const
    {
        return m_slots[N];
    }

    static ZEPH::String slotName(int n) { return ZEPH::String("slot") + std::to_string(n).c_str(); }

    std::int32_t m_slots[kSlots] = {};

private:
    // The fold over the comma operator runs left to right, so slots are bound in the order slot0,
    // slot1, up to slot33.
    template <int... N>
    static void bindSlots(std::integer_sequence<int, N...>)
    {
        (INSTANCE_BINDER::bindProperty<WideInstance>(className().str(), slotName(N), &WideInstance::setSlot<N>,
                                                     &WideInstance::getSlot<N>),
         ...);
    }
};

WideInstance& wideInstance()
{
    // The initializer runs once, so the class is registered a single time, before its first
    // instance exists. The instance is never deleted and stays valid for every benchmark.
    static WideInstance* s_instance = [] {
        WideInstance::registerClass();
        auto* instance = new WideInstance();
        // Starts slot20 at 5, so the first write of "42" by a set benchmark changes the value and
        // later ones store what is already there.
        instance->setProperty("slot20", "5");
        return instance;
    }();
    return *s_instance;
}

// The reference: what a class would write by hand without the registry.
struct HandTable
{
    std::int32_t slots[kSlots] = {};
    // Points into this object's own slots, so the table has to stay where it was built;
    // handTable() hands it out by reference.
    std::map<std::string, std::int32_t*> byName;
    HandTable()
    {
        for (int i = 0; i < kSlots; ++i)
            byName["slot" + std::to_string(i)] = &slots[i];
    }
    static std::string text(std::int32_t value)
    {
        // The longest value, "-2147483648", needs 11 characters and a terminator, so 16 bytes are
        // enough.
        char buffer[16];
        std::snprintf(buffer, sizeof(buffer), "%d", value);
        return buffer;
    }
};

HandTable& handTable()
{
    static HandTable s_table;
    return s_table;
}

void getByName(benchmark::State& state)
{
    WideInstance& instance = wideInstance();
    const ZEPH::String name("slot20");
    for (auto _ : state)
        benchmark::DoNotOptimize(instance.getProperty(name));
}

void getByNameReference(benchmark::State& state)
{
    HandTable& table = handTable();
    // map::at takes a std::string, so building the key here keeps a temporary string out of each
    // iteration.
    const std::string name("slot20");
    for (auto _ : state)
        benchmark::DoNotOptimize(HandTable::text(*table.byName.at(name)));
}

void setByName(benchmark::State& state)
{
    WideInstance& instance = wideInstance();
    const ZEPH::String name("slot20");
    const ZEPH::String text("42");
    const AllocationCount allocations(state);
    for (auto _ : state)
        instance.setProperty(name, text);
}

void setByNameReference(benchmark::State& state)
{
    HandTable& table = handTable();
    const std::string name("slot20");
    const std::string text("42");
    for (auto _ : state)
    {
        *table.byName.at(name) = static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
        // Makes the store count as observed; otherwise the compiler could drop the repeated writes
        // of the same number.
        benchmark::ClobberMemory();
    }
}

void getByIndex(benchmark::State& state)
{
    WideInstance& instance = wideInstance();
    // Resolved by name once, outside the loop. The loop still asks the registry for the property
    // by index each time, so that lookup is part of the measured cost.
    const std::uint8_t index = ClassDB::getClassProperty(WideInstance::className().str(), "slot20")->getIndex();
    for (auto _ : state)
        benchmark::DoNotOptimize(ClassDB::getClassProperty(WideInstance::className().str(), index)->get(&instance));
}

void getByIndexReference(benchmark::State& state)
{
    HandTable& table = handTable();
    for (auto _ : state)
        benchmark::DoNotOptimize(HandTable::text(table.slots[20]));
}

void setByIndex(benchmark::State& state)
{
    WideInstance& instance = wideInstance();
    const std::uint8_t index = ClassDB::getClassProperty(WideInstance::className().str(), "slot20")->getIndex();
    const ZEPH::String text("42");
    const AllocationCount allocations(state);
    for (auto _ : state)
        instance.setPropertyByIndex(index, text);
}

void setByIndexReference(benchmark::State& state)
{
    HandTable& table = handTable();
    const std::string text("42");
    for (auto _ : state)
    {
        table.slots[20] = static_cast<std::int32_t>(std::strtol(text.c_str(), nullptr, 10));
        benchmark::ClobberMemory();
    }
}

void emitSignal(benchmark::State& state)
{
    WideInstance& instance = wideInstance();
    static std::int64_t s_sum = 0;
    // The handler count is part of the signal's name, as in "bench_emit_10", so handlers connected
    // for one count are not called for another.
    QUADRON::Signal* signal = QUADRON::Signal::getOrCreate(("bench_emit_" + std::to_string(state.range(0))).c_str());
    // The library may call this function several times while it settles on an iteration count.
    // Without this record a second call would connect ten more handlers to the same signal and
    // time twenty.
    static std::map<std::int64_t, bool> s_connected;
    if (!s_connected[state.range(0)])
    {
        s_connected[state.range(0)] = true;
        for (std::int64_t i = 0; i < state.range(0); ++i)
            instance.connect(*signal, [](const ZEPH::String&, const QUADRON::Variant* const* args, std::int32_t) {
                s_sum += args[0]->getInteger();
            });
    }
    const QUADRON::Variant argument(7);
    const AllocationCount allocations(state);
    for (auto _ : state)
        instance.emitSignal(*signal, argument);
    benchmark::DoNotOptimize(s_sum);
}

void setNameUnchanged(benchmark::State& state)
{
    WideInstance& instance = wideInstance();
    const ZEPH::String name("a name longer than the inline capacity of a string");
    // Set once before counting starts, so each timed call passes the name the instance already
    // has.
    instance.setName(name);
    const AllocationCount allocations(state);
    for (auto _ : state)
        instance.setName(name);
}

// A hand-written setter that records the change by the property's name, as the class's does.
void setNameUnchangedReference(benchmark::State& state)
{
    HandTable& table = handTable();
    std::string field("a name longer than the inline capacity of a string");
    const std::string name(field);
    const std::string key("slot20");
    std::vector<bool> changed(kSlots);
    for (auto _ : state)
    {
        // Both strings have the same length, so the assignment copies characters into storage the
        // field already owns.
        field = name;
        // Subtracting the start of the array turns the stored pointer back into a slot number, 20
        // for "slot20".
        changed[static_cast<std::size_t>(table.byName.at(key) - table.slots)] = true;
        benchmark::ClobberMemory();
    }
}

void emitSignalReference(benchmark::State& state)
{
    static std::int64_t s_sum = 0;
    // Local, so each call starts with an empty list and needs no record of earlier connections,
    // unlike emitSignal.
    std::vector<std::function<void(std::int64_t)>> handlers;
    for (std::int64_t i = 0; i < state.range(0); ++i)
        handlers.emplace_back([](std::int64_t value) { s_sum += value; });
    for (auto _ : state)
    {
        for (const auto& handler : handlers)
            handler(7);
    }
    benchmark::DoNotOptimize(s_sum);
}

// The suffixes after the slash are the two labels main gives the reporter. Arg sets
// state.range(0), the number of handlers.
BENCHMARK(getByNameReference)->Name("GetByName/reference");
BENCHMARK(getByName)->Name("GetByName/ours");
BENCHMARK(setByNameReference)->Name("SetByName/reference");
BENCHMARK(setByName)->Name("SetByName/ours");
BENCHMARK(getByIndexReference)->Name("GetByIndex/reference");
BENCHMARK(getByIndex)->Name("GetByIndex/ours");
BENCHMARK(setByIndexReference)->Name("SetByIndex/reference");
BENCHMARK(setByIndex)->Name("SetByIndex/ours");
BENCHMARK(setNameUnchangedReference)->Name("SetNameUnchanged/reference");
BENCHMARK(setNameUnchanged)->Name("SetNameUnchanged/ours");
BENCHMARK(emitSignalReference)->Name("Emit0/reference")->Arg(0);
BENCHMARK(emitSignal)->Name("Emit0/ours")->Arg(0);
BENCHMARK(emitSignalReference)->Name("Emit1/reference")->Arg(1);
BENCHMARK(emitSignal)->Name("Emit1/ours")->Arg(1);
BENCHMARK(emitSignalReference)->Name("Emit10/reference")->Arg(10);
BENCHMARK(emitSignal)->Name("Emit10/ours")->Arg(10);
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("Instance property and signal time / hand-written reference", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
