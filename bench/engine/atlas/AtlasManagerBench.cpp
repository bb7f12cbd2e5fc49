// Loading an imageset of 2,000 images (read, parse, the atlas record with its image map; no
// texture manager, so no texture) against parsing the same file with tinyxml2 alone and visiting
// every attribute's value, as a reader of the images must; target ratio at most 1.3. Both run in
// each iteration, the ratio of their sums reported.
#include "bench/support/ScratchFolder.h"
#include "engine/atlas/AtlasManager.h"

#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace
{
const std::string& imagesetPath()
{
    static const Bench::ScratchFolder folder("atlas-bench");
    static const std::string path = [] {
        const std::string file = (folder / "bench.imageset").string();
        std::ofstream out(file, std::ios::trunc);
        out << "<?xml version=\"1.0\" ?>\n<Imageset name=\"Bench\" imagefile=\"bench.png\" nativeHorzRes=\"1280\" "
               "nativeVertRes=\"720\">\n";
        for (int i = 0; i < 2000; ++i)
            out << "  <Image name=\"icon_" << i << "\" xPos=\"" << (i % 64) * 32 << "\" yPos=\"" << (i / 64) * 32
                << "\" width=\"32\" height=\"32\"/>\n";
        out << "</Imageset>\n";
        return file;
    }();
    return path;
}

// Both in each iteration, alternating, so the ratio holds on a busy machine.
void LoadImagesetVersusTinyXml(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    const ZEPH::String name(imagesetPath().c_str());
    Clock::duration ours{};
    Clock::duration theirs{};
    for (auto _ : state)
    {
        Clock::time_point start = Clock::now();
        {
            ZEPH::AtlasManager atlases;
            const ZEPH::AtlasManager::Atlas& atlas = atlases.loadAtlas(name);
            if (atlas.images.size() != 2000)
            {
                state.SkipWithError("the imageset did not load");
                return;
            }
            benchmark::DoNotOptimize(&atlas);
        }
        ours += Clock::now() - start;

        start = Clock::now();
        {
            tinyxml2::XMLDocument document;
            if (document.LoadFile(imagesetPath().c_str()) != tinyxml2::XML_SUCCESS)
            {
                state.SkipWithError("the imageset did not parse");
                return;
            }
            std::size_t total = 0;
            const tinyxml2::XMLElement* root = document.FirstChildElement();
            for (const tinyxml2::XMLElement* image = root != nullptr ? root->FirstChildElement() : nullptr;
                 image != nullptr; image = image->NextSiblingElement())
            {
                for (const tinyxml2::XMLAttribute* attribute = image->FirstAttribute(); attribute != nullptr;
                     attribute = attribute->Next())
                    total += std::strlen(attribute->Value());
            }
            benchmark::DoNotOptimize(total);
        }
        theirs += Clock::now() - start;
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ours_us"] = std::chrono::duration<double, std::micro>(ours).count() / runs;
    state.counters["reference_us"] = std::chrono::duration<double, std::micro>(theirs).count() / runs;
    state.counters["ratio"] = std::chrono::duration<double>(ours).count() / std::chrono::duration<double>(theirs).count();
}
}

BENCHMARK(LoadImagesetVersusTinyXml)->Unit(benchmark::kMicrosecond);
