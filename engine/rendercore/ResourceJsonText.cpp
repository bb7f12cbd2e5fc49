/*
 * Loads a whole resource into memory and leaves text pointing into bytes, so text holds only while
 * bytes is neither changed nor freed.
 */
#include "engine/rendercore/ResourceJsonText.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include <cstring>

namespace ZEPH
{
bool ResourceJsonText::read(const String& resourceName)
{
    FileResourceManager* files = FileResourceManager::Instance();
    std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(resourceName) : nullptr;
    if (!stream)
        return false;
    const auto size = static_cast<std::size_t>(stream->size());
    bytes.assign(size + 1, '\0');
    const std::size_t got = size > 0 ? stream->read(bytes.data(), size) : 0;
    // Terminates at the count actually read: 7 bytes out of 10 end at bytes[7]. An empty resource
    // succeeds with empty text.
    bytes[got] = '\0';
    text = bytes.data();
    if (got > 2 && std::memcmp(text, "\xEF\xBB\xBF", 3) == 0)
        text += 3;
    return true;
}
}
