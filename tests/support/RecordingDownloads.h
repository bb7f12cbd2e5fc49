#pragma once

#include "engine/resource/ResourceDownloadManager.h"

#include <string>
#include <vector>

namespace ZEPH
{
// The process's download manager while it lives: it answers every request with `starts` and
// remembers the names asked for, in order.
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

    bool starts = false;
    std::vector<std::string> asked;
};
}
