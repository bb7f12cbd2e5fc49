// 10,000 registered images looked up by name, each name once per iteration, through the client's
// image source (the atlas redirection's checks outside a layout load, then the registry) and
// through the library's own CEGUI::ImageManager::get, on the Null renderer. Target at most 1.1;
// the "ratio" counter is ours over the library's time.
#include "client/gui/ImageManagerClient.h"
#include "client/gui/NineGridImage.h"

#include "bench/support/SideBySideTiming.h"
#include "tests/third_party/cegui/NullSystem.h"

#include <CEGUI/ImageManager.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
constexpr int ImageCount = 10000;

void GetTenThousandImagesByName(benchmark::State& state)
{
    NullSystem system;
    CEGUI::ImageManager& images = CEGUI::ImageManager::getSingleton();
    images.addImageType<GUI::NineGridImage>(GUI::NineGridImage::TypeName);
    GUI::ImageManagerClient client(images);
    // Source names as imagesets give them: a group, a file of one of 100 imagesets, an image.
    std::vector<CEGUI::String> names;
    names.reserve(ImageCount);
    for (int i = 0; i < ImageCount; ++i)
    {
        const std::string name = "gameres|ui/set" + std::to_string(i % 100) + ":image" + std::to_string(i);
        names.emplace_back(name.c_str());
        images.create(GUI::NineGridImage::TypeName, names.back());
    }
    Bench::timeSideBySide(
        state, ImageCount, [&](int i) { benchmark::DoNotOptimize(&client.get(names[std::size_t(i)])); },
        [&](int i) { benchmark::DoNotOptimize(&images.get(names[std::size_t(i)])); }, [] {});
    images.destroyAll();
}
}

BENCHMARK(GetTenThousandImagesByName)->Unit(benchmark::kMillisecond);
