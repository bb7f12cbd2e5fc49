#pragma once

#include "engine/resource/Archive.h"
#include "engine/resource/CLizArchive.h"

namespace ZEPH
{
// A pack-file archive (type "Pak"), read through its pack reader; the pack lies under the
// engine's root folder. Not case-sensitive for reads; `exists` compares exactly.
class ZipArchive : public Archive
{
public:
    ZipArchive(const String& name, const String& type);
    ~ZipArchive() override;

    bool isCaseSensitive() const override { return false; }
    void load() override;
    void unload() override;
    // Throws the engine exception for a missing or unreadable entry.
    std::unique_ptr<DataStream> open(const String& name, const String& expectedMD5) override;
    String getFullPath(const String& name) const override;
    StringVector list(bool recursive, bool directories) override;
    std::unique_ptr<FileInfoList> listFileInfo(bool recursive, bool directories) override;
    bool exists(const String& name) const override;

private:
    template <typename Visit>
    void walkEntries(const char* operation, Visit visit) const;

    CLizArchive m_reader;
    bool m_bOpened = false;
};
}
