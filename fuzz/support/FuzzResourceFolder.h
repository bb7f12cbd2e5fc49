#pragma once

// The game folder of the targets whose input is a resource: each input is written into it under
// a name of its own and read back through the file resource manager, as scripts and the
// engine's loaders name their files.
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "fuzz/support/FuzzInputFile.h"

#include <memory>

class FuzzResourceFolder : public ZEPH::ResourceRootPaths
{
public:
    FuzzResourceFolder() : m_folder(FuzzInputFolder::get().path().string().c_str())
    {
        setCurrent(this);
        m_files = std::make_unique<ZEPH::FileResourceManager>("fuzz");
    }
    ZEPH::String getGamePath() const override { return m_folder; }
    ZEPH::String getRootPath() const override { return m_folder + "/"; }
    ZEPH::String getResourceCachePath() const override { return m_folder + "/cache"; }

    static FuzzResourceFolder& get()
    {
        static FuzzResourceFolder folder;
        return folder;
    }

private:
    ZEPH::String m_folder;
    std::unique_ptr<ZEPH::FileResourceManager> m_files;
};
