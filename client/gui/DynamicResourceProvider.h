#pragma once

#include "client/gui/CeguiExt.h"

#include <CEGUI/DataContainer.h>
#include <CEGUI/DefaultResourceProvider.h>

#include <cstddef>
#include <map>
#include <memory>

namespace CEGUI
{
// The GUI library's resource provider: its group directories first, then the engine's archives,
// then the engine's base folders, and for "_fonts_" the group "fonts" last. A name with a root or
// with ".." parts that climb above its start is refused as a file that does not exist: names come
// from layouts, imagesets and scripts of any game. Main thread only; the cache is not locked.
class DynamicResourceProvider : public DefaultResourceProvider, public GUI::ResourceProviderExt
{
public:
    DynamicResourceProvider() = default;
    ~DynamicResourceProvider() override = default;
    DynamicResourceProvider(const DynamicResourceProvider&) = delete;
    DynamicResourceProvider& operator=(const DynamicResourceProvider&) = delete;

    void doesFileExist(const String& fileName, bool& result, const String& resourceGroup) override;
    void loadRawDataContainer(const String& fileName, RawDataContainer& output, const String& resourceGroup) override;
    String getFinalFilename(const String& fileName, const String& resourceGroup) const override;

    // The loaded file shared by every holder while one of them lives (a font file under several
    // sizes); the loader's exceptions pass to the caller and nothing is kept.
    std::shared_ptr<RawDataContainer> getRawDataContainer(const String& fileName, const String& resourceGroup);
    // Names the cache keeps: those of files still held, and the one loaded last.
    std::size_t cachedFileCount() const { return d_dataCache.size(); }

private:
    // Key: group + "#" + file name. Expired entries leave when another file is loaded.
    std::map<String, std::weak_ptr<RawDataContainer>> d_dataCache;
};
}
