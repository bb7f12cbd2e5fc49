#pragma once

#include "tests/engine/gles2/GLES2TestSupport.h"
#include "tests/engine/resource/ResourceTestSupport.h"

#include "engine/render/ShaderProgramManager.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/ResourceGroupManager.h"
#include "engine/resource/ZipResourceManager.h"

#include <memory>
#include <string>

namespace ZEPH
{
// A renderer whose resource system has the locations of the engine's media resource
// configuration ("resource.cfg" of the media tree, the sample run's), over the media tree
// itself, and whose program manager holds the programs of its "ShaderDefine.json".
class MediaShaderTest : public GLES2RendererTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    ShaderProgramManager& programs() { return *ShaderProgramManager::current(); }
    static std::string definitionsPath();
    // The game folder the file resource manager reads first, made on first use.
    std::string gameFolder() const;
    // A file written into the game folder, by its path there: the lookup reads no file outside
    // the resource folders.
    std::string writeGameFile(const std::string& name, const std::string& bytes) const;

private:
    TempFolder m_tree;
    std::unique_ptr<TestRootPaths> m_pRoots;
    std::unique_ptr<FileSystemArchiveFactory> m_pFileSystem;
    std::unique_ptr<ArchiveManager> m_pArchives;
    std::unique_ptr<ResourceGroupManager> m_pGroups;
    std::unique_ptr<ZipResourceManager> m_pZips;
    std::unique_ptr<FileResourceManager> m_pFiles;
};
}
