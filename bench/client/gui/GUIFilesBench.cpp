// The GUI library's XML and rich text on the engine against what the library itself offers:
// a 1 MB layout into a counting handler through our parser and through the library's own parser
// module of this build, Expat (target ratio at most 1 / 0.9); 100 KB of tagged window text through our rich-text
// parser and through the library's basic parser with its square-bracket tags (target at most 1.5).
#include "client/gui/GUIRenderedStringParser.h"
#include "client/gui/RapidXMLParser.h"

#include "bench/support/SideBySideTiming.h"
#include "tests/client/gui/GuiFakes.h"

#include <CEGUI/BasicRenderedStringParser.h>
#include <CEGUI/DataContainer.h>
#include <CEGUI/XMLAttributes.h>
#include <CEGUI/XMLHandler.h>
#include <CEGUI/XMLParserModules/Expat/XMLParser.h>

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

namespace
{
std::string layoutOfOneMegabyte()
{
    std::string layout = "<?xml version=\"1.0\" ?>\n<GUILayout version=\"4\">\n<Window type=\"DefaultWindow\" name=\"root\">\n";
    for (int i = 0; layout.size() < (1u << 20); ++i)
    {
        const std::string n = std::to_string(i);
        layout += "  <Window type=\"TaharezLook/Button\" name=\"button" + n + "\">\n"
                  "    <Property name=\"Area\" value=\"{{0," + n + "},{0,10},{0,120},{0,40}}\" />\n"
                  "    <Property name=\"Text\" value=\"Press &amp; hold " + n + "\" />\n"
                  "    <Event name=\"Clicked\" function=\"onButton" + n + "\" />\n"
                  "  </Window>\n";
    }
    return layout + "</Window>\n</GUILayout>\n";
}

void ParseOneMegabyteLayout(benchmark::State& state)
{
    const std::string layout = layoutOfOneMegabyte();
    CEGUI::RawDataContainer data;
    GuiFakes::fillContainer(data, layout);
    GUI::RapidXMLParser ours;
    CEGUI::ExpatParser theirs;
    Bench::timeSideBySide(
        state, 1,
        [&](int) {
            GuiFakes::CountingHandler handler;
            ours.parseXML(handler, data, "");
            benchmark::DoNotOptimize(handler.calls);
        },
        [&](int) {
            GuiFakes::CountingHandler handler;
            theirs.parseXML(handler, data, "");
            benchmark::DoNotOptimize(handler.calls);
        },
        [] {});
    state.SetBytesProcessed(std::int64_t(state.iterations()) * std::int64_t(layout.size()));
}

// The same chat-like text in both markups: plain words, colour changes and line breaks.
std::string taggedText(const char* open, const char* close, const char* lineBreak)
{
    std::string text;
    for (int i = 0; text.size() < 100 * 1024; ++i)
    {
        text += "Player" + std::to_string(i) + ": ";
        text += open;
        text += "hello there, how are you";
        text += close;
        text += " fine thanks";
        text += lineBreak;
    }
    return text;
}

void ParseHundredKilobytesOfTaggedText(benchmark::State& state)
{
    const CEGUI::String ourText(
        reinterpret_cast<const CEGUI::utf8*>(taggedText("<c=FFFF0000>", "</c>", "\n").c_str()));
    const CEGUI::String theirText(reinterpret_cast<const CEGUI::utf8*>(
        taggedText("[colour='FFFF0000']", "[colour='FFFFFFFF']", "\n").c_str()));
    CEGUI::GUIRenderedStringParser ours;
    CEGUI::BasicRenderedStringParser theirs;
    Bench::timeSideBySide(
        state, 1,
        [&](int) { benchmark::DoNotOptimize(ours.parse(ourText, nullptr, nullptr).getComponentCount()); },
        [&](int) { benchmark::DoNotOptimize(theirs.parse(theirText, nullptr, nullptr).getComponentCount()); },
        [] {});
}
}

BENCHMARK(ParseOneMegabyteLayout)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseHundredKilobytesOfTaggedText)->Unit(benchmark::kMillisecond);
