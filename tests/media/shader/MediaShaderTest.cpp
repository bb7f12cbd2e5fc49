/*
 * Puts the renderer test on a resource system that reads the media tree, with temporary game and
 * cache folders beside it, then loads the shader definitions into the program manager. Setup
 * builds the managers over the root paths and registers each configured location, and teardown
 * releases them in the opposite order. The path helpers let a test place its own files in the game
 * folder.
 */
#include "MediaShaderTest.h"

#include "engine/config/ConfigFile.h"

#include <filesystem>

namespace ZEPH
{
std::string MediaShaderTest::definitionsPath()
{
    return std::string(PELORIN_MEDIA_ROOT) + "/Media/ZephCore/shader/ShaderDefine.json";
}

std::string MediaShaderTest::gameFolder() const
{
    std::filesystem::create_directories(m_tree.path() + "/game");
    return m_tree.path() + "/game";
}

std::string MediaShaderTest::writeGameFile(const std::string& name, const std::string& bytes) const
{
    m_tree.write("game/" + name, bytes);
    return gameFolder() + "/" + name;
}

void MediaShaderTest::SetUp()
{
    GLES2RendererTest::SetUp();
    // Without a renderer nothing below is created, and teardown then resets null pointers, which
    // does nothing.
    if (m_pRenderer == nullptr)
        return;
    const String mediaRoot = String(PELORIN_MEDIA_ROOT) + "/";
    m_pRoots = std::make_unique<TestRootPaths>(m_tree.str("game"), mediaRoot, m_tree.str("cache"));
    m_pFileSystem = std::make_unique<FileSystemArchiveFactory>();
    m_pArchives = std::make_unique<ArchiveManager>();
    m_pGroups = std::make_unique<ResourceGroupManager>("mediatest");
    m_pZips = std::make_unique<ZipResourceManager>();
    m_pFiles = std::make_unique<FileResourceManager>("mediatest");
    // The factory is passed as a raw pointer and stays owned here, so teardown resets the archive
    // manager before it.
    m_pArchives->addArchiveFactory(m_pFileSystem.get());

    // The locations as the engine root reads them from the resource configuration.
    ConfigFile config;
    config.load(mediaRoot + "resource.cfg", "\t:=", true);
    for (const ConfigFile::Section& section : config.getSections())
    {
        for (const auto& [type, location] : *section.settings)
            m_pGroups->addResourceLocation(mediaRoot, location, type, section.name, 0);
    }
    ASSERT_TRUE(programs().loadFromFile(definitionsPath().c_str(), true));
}

void MediaShaderTest::TearDown()
{
    m_pFiles.reset();
    m_pZips.reset();
    m_pGroups.reset();
    m_pArchives.reset();
    m_pFileSystem.reset();
    m_pRoots.reset();
    GLES2RendererTest::TearDown();
}
}
