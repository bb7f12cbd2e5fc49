#pragma once

#include "engine/config/ConfigFile.h"
#include "engine/resource/ArchiveManager.h"
#include "engine/resource/FileSystemArchiveFactory.h"
#include "engine/resource/ResourceGroupManager.h"

#include <string>

namespace Bench
{
// The locations that the media tree's "resource.cfg" names, in the resource groups over the
// file-system archives: where a game's file lookup finds the engine's media by bare name (the
// shader sources of its programs among them).
class MediaResourceGroups
{
public:
    explicit MediaResourceGroups(const std::string& mediaRoot)
    {
        m_archives.addArchiveFactory(&m_fileSystem);
        ZEPH::ConfigFile config;
        config.load((mediaRoot + "/resource.cfg").c_str(), "\t:=", true);
        for (const ZEPH::ConfigFile::Section& section : config.getSections())
        {
            for (const auto& [type, location] : *section.settings)
                m_groups.addResourceLocation((mediaRoot + "/").c_str(), location, type, section.name, 0);
        }
    }
    MediaResourceGroups(const MediaResourceGroups&) = delete;
    MediaResourceGroups& operator=(const MediaResourceGroups&) = delete;

private:
    ZEPH::FileSystemArchiveFactory m_fileSystem;
    ZEPH::ArchiveManager m_archives;
    ZEPH::ResourceGroupManager m_groups{"bench"};
};
}
