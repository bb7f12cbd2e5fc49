// A downloaded template: unpacked beside its local file as the template download does. The
// destination sits alone in a guard folder, so an entry that lands outside it (a name that
// climbed out with "/" or "\") is caught.
#include "client/filetransfer/TemplateManager.h"

#include "fuzz/support/FuzzInputFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const FuzzInputFolder& input = FuzzInputFolder::get();
    const std::string archive = input.write("template.zip", data, size);
    const std::filesystem::path guard = input.path() / "guard";
    const std::filesystem::path destination = guard / "inner" / "dest";
    std::error_code ignored;
    std::filesystem::remove_all(guard, ignored);
    std::filesystem::create_directories(destination, ignored);

    GameClient::TemplateManager::unzipGameFile(archive.c_str(), destination.c_str());
    for (const auto& entry : std::filesystem::recursive_directory_iterator(guard, ignored))
    {
        const std::filesystem::path relative = entry.path().lexically_relative(guard);
        if (relative != "inner" && relative.string().rfind("inner/dest", 0) != 0)
            std::abort();
    }
    return 0;
}
