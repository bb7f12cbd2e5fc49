#pragma once

// The resource folder of the material fuzz targets: each input is written into it under a name
// of its own and read back through the file resource manager, as scripts and material
// factories name the files. No renderer: states, textures and programs are not made.
#include "engine/resource/FileResourceManager.h"
#include "engine/resource/ResourceRootPaths.h"
#include "fuzz/support/FuzzInputFile.h"

#include <memory>

class FuzzMaterialFolder : public ZEPH::ResourceRootPaths
{
public:
    FuzzMaterialFolder() : m_folder(FuzzInputFolder::get().path().string().c_str())
    {
        setCurrent(this);
        m_files = std::make_unique<ZEPH::FileResourceManager>("fuzz");
    }
    ZEPH::String getGamePath() const override { return m_folder; }
    ZEPH::String getRootPath() const override { return m_folder + "/"; }
    ZEPH::String getResourceCachePath() const override { return m_folder + "/cache"; }

    static FuzzMaterialFolder& get()
    {
        static FuzzMaterialFolder folder;
        return folder;
    }

private:
    ZEPH::String m_folder;
    std::unique_ptr<ZEPH::FileResourceManager> m_files;
};
