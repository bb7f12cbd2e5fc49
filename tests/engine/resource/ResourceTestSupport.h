#pragma once

#include "engine/memory/String.h"
#include "engine/resource/ResourceRootPaths.h"
#include "platform/zip/ZipFile.h"
#include "tests/support/StaleTempFolders.h"
#include "tests/support/TempFolderRegistry.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

// A temporary folder that is removed with everything in it.
class TempFolder
{
public:
    TempFolder()
    {
        m_path = TestSupport::makeTempFolder("pelorin-vfs-");
        TestSupport::registerTempFolder(m_path);
    }
    ~TempFolder()
    {
        TestSupport::removeTempFolder(m_path);
    }
    std::string path() const { return m_path.string(); }
    ZEPH::String str(const std::string& relative = "") const
    {
        const std::string full = relative.empty() ? path() : path() + "/" + relative;
        return ZEPH::String(full.c_str());
    }

    void write(const std::string& relative, const std::string& content) const
    {
        const std::filesystem::path file = m_path / relative;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << content;
    }

private:
    std::filesystem::path m_path;
};

inline std::string fileBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

// Writes a zip file holding the entries (name to content).
inline void writeZip(const std::string& path, const std::map<std::string, std::string>& entries)
{
    std::filesystem::remove(path);
    Platform::ZipFile zip;
    zip.open(path);
    for (const auto& [name, content] : entries)
        zip.write(name, content.data(), content.size());
    zip.close();
}

inline std::string readZipEntry(const std::string& path, const std::string& name)
{
    Platform::ZipFile zip;
    std::string content;
    if (zip.open(path))
    {
        const std::int64_t index = zip.locate(name);
        if (index >= 0)
            zip.read(std::uint64_t(index), content);
    }
    return content;
}

// The engine root's folders, as tests choose them.
class TestRootPaths : public ZEPH::ResourceRootPaths
{
public:
    TestRootPaths(ZEPH::String game, ZEPH::String root, ZEPH::String cache)
        : m_game(std::move(game)), m_root(std::move(root)), m_cache(std::move(cache))
    {
        setCurrent(this);
    }
    ~TestRootPaths() override { setCurrent(nullptr); }

    ZEPH::String getGamePath() const override { return m_game; }
    ZEPH::String getRootPath() const override { return m_root; }
    ZEPH::String getResourceCachePath() const override { return m_cache; }
    ZEPH::String getWriteableFolder() const override { return m_writeable; }

    ZEPH::String m_game, m_root, m_cache;
    // None unless a test gives one.
    ZEPH::String m_writeable;
};

#include "engine/stream/DataStream.h"

inline std::string contentOf(ZEPH::DataStream& stream)
{
    std::string content(stream.size(), '\0');
    content.resize(stream.read(content.data(), content.size()));
    return content;
}
