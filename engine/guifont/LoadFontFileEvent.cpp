/*
 * Puts a font file's bytes into the manager's store in ProcessEvent; RespondEvent then takes a
 * missing entry as failure and drops the fonts pending on that file.
 */
#include "engine/guifont/LoadFontFileEvent.h"

#include "engine/guifont/GUIFontManager.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

namespace ZEPH
{
bool LoadFontFileEvent::ReadFontFile(const std::string& file, String& bytes)
{
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(String(file.c_str())) : nullptr;
    if (!stream)
        return false;
    bytes = stream->readAllAsString();
    return true;
}

bool LoadFontFileEvent::ProcessEvent()
{
    GUIFontManager* manager = GUIFontManager::Instance();
    // When an earlier event has already stored the same file, it is not read again.
    if (manager == nullptr || manager->HasFontFileData(m_strFile))
        return true;
    String bytes;
    if (ReadFontFile(m_strFile, bytes))
        manager->SetFontFileData(m_strFile, bytes);
    // A failed read also returns true; RespondEvent learns of it only from the absent entry.
    return true;
}

bool LoadFontFileEvent::RespondEvent()
{
    GUIFontManager* manager = GUIFontManager::Instance();
    if (manager != nullptr && !manager->HasFontFileData(m_strFile))
        manager->DropPendingFonts(m_strFile);
    return true;
}
}
