#include "engine/gui/EventArgs.h"
#include "engine/gui/EventSet.h"
#include "engine/gui/GUIEvent.h"
#include "engine/gui/GUIString.h"

#include "bench/support/RatioReporter.h"

#include <benchmark/benchmark.h>

#include <iconv.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <unordered_map>
#include <vector>

// The GUI's two hot paths against what they replace: the UTF-8 conversion of GUI text in and out
// against glibc's iconv into caller buffers, and firing an event by name against a hash map of
// plain lists of the same std::function subscribers followed by one function pointer.
namespace
{
// 10,000 texts of 8 to 200 bytes, a third each ASCII, Latin (with accented letters) and CJK
// (with ASCII punctuation), the same on every run.
std::vector<std::string> makeMixedTexts()
{
    std::mt19937 random(7);
    std::vector<std::string> texts;
    texts.reserve(10000);
    for (int i = 0; i < 10000; ++i)
    {
        const std::size_t target = 8 + random() % 193;
        const int kind = i % 3;
        std::string text;
        while (true)
        {
            std::string character;
            const std::uint32_t pick = random();
            if (kind == 0 || pick % 4 == 0)
                character = static_cast<char>(' ' + pick / 4 % 95);
            else if (kind == 1)
            {
                const std::uint32_t code = 0xC0 + pick / 4 % 0x40;
                character = {static_cast<char>(0xC0 | code >> 6), static_cast<char>(0x80 | (code & 0x3F))};
            }
            else
            {
                const std::uint32_t code = 0x4E00 + pick / 4 % 0x5200;
                character = {static_cast<char>(0xE0 | code >> 12), static_cast<char>(0x80 | (code >> 6 & 0x3F)),
                             static_cast<char>(0x80 | (code & 0x3F))};
            }
            if (text.size() + character.size() > target)
                break;
            text += character;
        }
        texts.push_back(text);
    }
    return texts;
}

const std::vector<std::string>& mixedTexts()
{
    static const std::vector<std::string> texts = makeMixedTexts();
    return texts;
}

void utf8RoundTripGuiString(benchmark::State& state)
{
    const auto& texts = mixedTexts();
    ZEPH::GUIString text;
    for (auto _ : state)
    {
        for (const std::string& source : texts)
        {
            text.assign(source.data(), source.size());
            benchmark::DoNotOptimize(text.c_str());
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

void utf8RoundTripIconv(benchmark::State& state)
{
    const auto& texts = mixedTexts();
    iconv_t toUnits = iconv_open("UTF-16LE", "UTF-8");
    iconv_t toUtf8 = iconv_open("UTF-8", "UTF-16LE");
    std::vector<char> units(512);
    std::vector<char> utf8(1024);
    for (auto _ : state)
    {
        for (const std::string& source : texts)
        {
            char* in = const_cast<char*>(source.data());
            std::size_t inLeft = source.size();
            char* out = units.data();
            std::size_t outLeft = units.size();
            iconv(toUnits, &in, &inLeft, &out, &outLeft);
            char* unitsIn = units.data();
            std::size_t unitsLeft = units.size() - outLeft;
            char* back = utf8.data();
            std::size_t backLeft = utf8.size() - 1;
            iconv(toUtf8, &unitsIn, &unitsLeft, &back, &backLeft);
            *back = '\0';
            benchmark::DoNotOptimize(utf8.data());
        }
    }
    iconv_close(toUnits);
    iconv_close(toUtf8);
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(texts.size()));
}

std::uint64_t g_hookCalls = 0;

void countingHook(ZEPH::EventSet*, const ZEPH::GUIString&, ZEPH::EventArgs& args)
{
    g_hookCalls += args.handled;
}

// The three subscribers of "WindowClick" both sides call: separate callables, as a window's
// subscribers are, so that neither side gets one call target predicted for all three.
std::array<ZEPH::BoundSlot::Subscriber, 3> makeClickSubscribers(std::uint64_t& calls)
{
    return {[&calls](ZEPH::EventArgs&) { return ++calls > 0; }, [&calls](ZEPH::EventArgs&) { return ++calls > 1; },
            [&calls](ZEPH::EventArgs&) { return ++calls > 2; }};
}

// A window's event set with a few events; three subscribers of "WindowClick" in groups 0 and
// the default, then the global hook.
void fireEventSet(benchmark::State& state)
{
    ZEPH::EventSet set;
    std::uint64_t calls = 0;
    auto subscribers = makeClickSubscribers(calls);
    set.subscribeEvent("WindowTouchDown", [&](ZEPH::EventArgs&) { return false; });
    set.subscribeEvent("WindowTouchUp", [&](ZEPH::EventArgs&) { return false; });
    set.subscribeEvent("WindowClick", 0, subscribers[0]);
    set.subscribeEvent("WindowClick", subscribers[1]);
    set.subscribeEvent("WindowClick", 0, subscribers[2]);
    ZEPH::EventSet::GlobalEventCallback = &countingHook;
    const ZEPH::GUIString name("WindowClick");
    ZEPH::WindowEventArgs args(nullptr);
    for (auto _ : state)
    {
        args.handled = 0;
        set.fireEvent(name, args);
    }
    ZEPH::EventSet::GlobalEventCallback = nullptr;
    benchmark::DoNotOptimize(calls);
    benchmark::DoNotOptimize(g_hookCalls);
}

// What a window would do by hand: its events by name in a hash map of plain subscriber lists
// (with none of the set's care for subscribers that change the lists while they run), the named
// one looked up and its subscribers called in the set's order, then the hook.
void fireFunctionLoop(benchmark::State& state)
{
    std::uint64_t calls = 0;
    auto subscribers = makeClickSubscribers(calls);
    std::unordered_map<std::u16string, std::vector<ZEPH::BoundSlot::Subscriber>> events;
    events[u"WindowTouchDown"].push_back([&](ZEPH::EventArgs&) { return false; });
    events[u"WindowTouchUp"].push_back([&](ZEPH::EventArgs&) { return false; });
    events[u"WindowClick"] = {subscribers[0], subscribers[2], subscribers[1]};
    void (*hook)(ZEPH::EventSet*, const ZEPH::GUIString&, ZEPH::EventArgs&) = &countingHook;
    benchmark::DoNotOptimize(hook);
    const std::u16string key(u"WindowClick");
    const ZEPH::GUIString name("WindowClick");
    ZEPH::WindowEventArgs args(nullptr);
    for (auto _ : state)
    {
        args.handled = 0;
        const auto found = events.find(key);
        if (found != events.end())
        {
            for (auto& subscriber : found->second)
            {
                if (subscriber(args))
                    ++args.handled;
            }
        }
        hook(nullptr, name, args);
    }
    benchmark::DoNotOptimize(calls);
    benchmark::DoNotOptimize(g_hookCalls);
}

BENCHMARK(utf8RoundTripIconv)->Name("Utf8RoundTrip/reference");
BENCHMARK(utf8RoundTripGuiString)->Name("Utf8RoundTrip/ours");
BENCHMARK(fireFunctionLoop)->Name("FireEvent/reference");
BENCHMARK(fireEventSet)->Name("FireEvent/ours");
}

int main(int argc, char** argv)
{
    Bench::RatioReporter reporter("GUI / reference time", "ours", "reference");
    return Bench::runBenchmarks(argc, argv, reporter);
}
