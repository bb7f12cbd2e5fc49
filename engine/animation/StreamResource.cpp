/*
 * Obtains a resource's stream, by opening its file or taking one handed in, and parses it with
 * parseGuarded() under the prepare lock.
 */
#include "engine/animation/StreamResource.h"

#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

namespace ZEPH
{
bool StreamResource::prepareImpl()
{
    std::unique_lock<std::mutex> guard(m_prepareLock);
    const FileResourceManager* files = FileResourceManager::Instance();
    m_pStream = files != nullptr ? files->openResource(getName()) : nullptr;
    if (m_pStream == nullptr)
    {
        // The mutex is not recursive, so it is released before download() in case that leads to
        // another prepare.
        guard.unlock();
        download(getName());
        return false;
    }
    return parseGuarded();
}

bool StreamResource::prepareFromStream(std::unique_ptr<DataStream> stream)
{
    std::lock_guard<std::mutex> guard(m_prepareLock);
    m_pStream = std::move(stream);
    if (!parseGuarded())
        return false;
    setState(Prepared);
    return true;
}
}
