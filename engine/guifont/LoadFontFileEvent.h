#pragma once

#include "engine/memory/String.h"
#include "engine/thread/ThreadEvent.h"

#include <string>

namespace ZEPH
{
// Reads one font file on the stream thread into the font manager's file store. A file that
// cannot be read gets no entry, and the answer on the main thread drops the fonts waiting for it.
class LoadFontFileEvent : public ThreadEvent
{
public:
    explicit LoadFontFileEvent(std::string file) : m_strFile(std::move(file)) {}

    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 2; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    // The whole file through the file resource manager; false when it cannot be opened.
    static bool ReadFontFile(const std::string& file, String& bytes);

private:
    std::string m_strFile;
};
}
