#pragma once

#include "bench/support/BenchRootPaths.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/resource/FileResourceManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Bench
{
// The temporary folder a bench of this name puts in the resource lookup.
inline std::filesystem::path benchFolder(const std::string& benchName)
{
    return std::filesystem::temp_directory_path() / ("pelorin-" + benchName);
}

// The render queue definition the scene manager reads, written into the folder the shader folder
// of the same bench name puts in the lookup.
inline void writeRenderQueueDefinition(const std::string& benchName, const std::string& definition)
{
    const std::filesystem::path folder = benchFolder(benchName);
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "RenderQueueDefine.json") << definition;
}

// The engine's shader files copied flat into one folder of the resource lookup (the program
// manager opens them by bare name) and their definitions loaded into the current program
// manager, which the renderer made.
class EngineShaderFolder
{
public:
    EngineShaderFolder(const std::string& shaderFolder, const std::string& benchName)
    {
        const std::filesystem::path folder = benchFolder(benchName);
        std::filesystem::create_directories(folder);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(shaderFolder))
        {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), folder / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        m_pRoots = std::make_unique<BenchRootPaths>(ZEPH::String(folder.string().c_str()));
        m_pFiles = std::make_unique<ZEPH::FileResourceManager>(benchName.c_str());
        ZEPH::ShaderProgramManager::current()->loadFromFile((folder / "ShaderDefine.json").string().c_str(), false);
    }

private:
    std::unique_ptr<BenchRootPaths> m_pRoots;
    std::unique_ptr<ZEPH::FileResourceManager> m_pFiles;
};
}
