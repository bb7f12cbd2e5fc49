#pragma once

#include "bench/support/BenchRootPaths.h"
#include "bench/support/ScratchFolder.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/resource/FileResourceManager.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

namespace Bench
{
// The engine's shader files copied flat into one folder of the resource lookup (the program
// manager opens them by bare name) and their definitions loaded into the current program
// manager, which the renderer made. The bench puts its other game files in the same folder.
class EngineShaderFolder
{
public:
    EngineShaderFolder(const std::string& shaderFolder, const std::string& benchName) : m_folder(benchName)
    {
        const std::filesystem::path& folder = m_folder.path();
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

    const std::filesystem::path& folder() const { return m_folder.path(); }

private:
    ScratchFolder m_folder;
    std::unique_ptr<BenchRootPaths> m_pRoots;
    std::unique_ptr<ZEPH::FileResourceManager> m_pFiles;
};
}
