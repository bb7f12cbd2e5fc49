#pragma once

#include "engine/resource/ResourceRootPaths.h"

#include <utility>

namespace Bench
{
// Every root of the resource lookup in one folder, current from construction on.
class BenchRootPaths : public ZEPH::ResourceRootPaths
{
public:
    explicit BenchRootPaths(ZEPH::String folder) : m_folder(std::move(folder)) { setCurrent(this); }
    ZEPH::String getGamePath() const override { return m_folder; }
    void appendGamePath(ZEPH::String& text) const override { text += m_folder; }
    ZEPH::String getRootPath() const override { return m_folder + "/"; }
    ZEPH::String getResourceCachePath() const override { return m_folder + "/cache"; }

private:
    ZEPH::String m_folder;
};
}
