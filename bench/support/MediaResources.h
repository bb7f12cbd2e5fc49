#pragma once

#include "bench/support/EngineMediaLink.h"
#include "bench/support/MediaResourceGroups.h"
#include "bench/support/ScratchFolder.h"
#include "engine/image/ImageCodec.h"
#include "engine/render/ShaderProgramManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

namespace Bench
{
// What a game's engine root sets up over the media tree before its renderer: the tree as the
// engine's folder, the locations of its "resource.cfg" in the resource groups, the file lookup
// over them and the image codecs; the game folder and cache in a scratch folder of the process.
// The game folder is the working folder, as a game's run folder is, with the engine's own media
// beside it where the engine's program manager looks for its definitions. Current from
// construction on.
class MediaResources : public ZEPH::ResourceRootPaths
{
public:
    MediaResources(const std::string& mediaRoot, const std::string& benchName)
        : m_root(mediaRoot + "/"),
          m_scratch("media-" + benchName),
          m_game((m_scratch / "game").string()),
          m_previousFolder(std::filesystem::current_path())
    {
        std::filesystem::create_directories(m_game + "/cache");
        linkEngineMedia(mediaRoot, m_scratch.path());
        std::filesystem::current_path(m_game);
        ZEPH::ImageCodec::registerCodecs();
        setCurrent(this);
        m_pFiles = std::make_unique<ZEPH::FileResourceManager>(benchName.c_str());
        m_groups.emplace(mediaRoot);
    }
    ~MediaResources() override
    {
        m_pFiles.reset();
        if (current() == this)
            setCurrent(nullptr);
        std::error_code ignored;
        // The scratch folder goes after this, and with it the link, not the media it points at.
        std::filesystem::current_path(m_previousFolder, ignored);
    }
    MediaResources(const MediaResources&) = delete;
    MediaResources& operator=(const MediaResources&) = delete;

    // Read before the media tree, as a game's own files are.
    const std::string& gameFolder() const { return m_game; }

    // The engine's programs of the tree's "ShaderDefine.json" in the renderer's program manager,
    // loaded once: materials hold the programs of a first load, which a second one would replace.
    // A renderer made after this found them itself, as a game's does.
    bool loadEnginePrograms()
    {
        ZEPH::ShaderProgramManager* programs = ZEPH::ShaderProgramManager::current();
        if (!m_bProgramsLoaded && programs != nullptr)
            m_bProgramsLoaded =
                programs->getProgramCount() != 0 ||
                programs->loadFromFile((m_root + "Media/ZephCore/shader/ShaderDefine.json").c_str(), false);
        return m_bProgramsLoaded;
    }

    ZEPH::String getGamePath() const override { return m_game.c_str(); }
    ZEPH::String getRootPath() const override { return m_root.c_str(); }
    ZEPH::String getResourceCachePath() const override { return (m_game + "/cache").c_str(); }

private:
    std::string m_root;
    ScratchFolder m_scratch;
    std::string m_game;
    std::filesystem::path m_previousFolder;
    std::unique_ptr<ZEPH::FileResourceManager> m_pFiles;
    std::optional<MediaResourceGroups> m_groups;
    bool m_bProgramsLoaded = false;
};

// The game's files that the engine GUI reads at its start: the frame-animation configuration,
// here the sample game's, which lists none.
inline void writeGameGUIFiles(const MediaResources& media)
{
    const std::filesystem::path folder = std::filesystem::path(media.gameFolder()) / "Media/GUI";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "GUIAnimateConfig.json") << "{\n    \"AnimateConfig\": []\n}\n";
}

// One for the process, made at the first call, before the renderer the process's benchmarks
// share and outliving each of them.
inline MediaResources& processMediaResources(const std::string& mediaRoot, const std::string& benchName)
{
    static MediaResources made(mediaRoot, benchName);
    return made;
}
}
