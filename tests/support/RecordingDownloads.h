#pragma once

#include "engine/resource/ResourceDownloadManager.h"

#include <set>
#include <string>
#include <vector>

namespace ZEPH
{
// The process's download manager while it lives: it answers every request with `starts`,
// remembers the names asked for, in order, and says the names in `downloadingNames` are on
// their way.
class RecordingDownloads : public ResourceDownloadManager
{
public:
    RecordingDownloads() { s_pInstance = this; }
    ~RecordingDownloads() override { s_pInstance = nullptr; }
    bool tryDownloadResource(const String& name, ResourceDownload*) override
    {
        asked.push_back(name.c_str());
        return starts;
    }
    void removeListener(ResourceDownload*) override {}
    bool isDownloading(const String& name) override { return downloadingNames.count(name.c_str()) != 0; }

    bool starts = false;
    std::vector<std::string> asked;
    std::set<std::string> downloadingNames;
};
}
