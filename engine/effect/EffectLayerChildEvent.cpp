#include "engine/effect/EffectLayerChildEvent.h"

#include "engine/effect/EffectLayerChild.h"
#include "engine/resource/FileResourceManager.h"

namespace ZEPH
{
namespace
{
// Present and not empty: a download in progress has not written it yet.
bool fileExists(const String& name)
{
    const FileResourceManager* files = FileResourceManager::Instance();
    return files != nullptr && FileResourceManager::isFileNotEmpty(files->findLocalFile(name));
}
}

EffectLayerChildEvent::~EffectLayerChildEvent()
{
    EffectLayerChild* layer = getLayer();
    if (layer != nullptr && layer->m_pLoadEvent == this)
        layer->m_pLoadEvent = nullptr;
}

bool EffectLayerChildEvent::ProcessEvent()
{
    return getLayer() == nullptr || fileExists(m_fileName);
}

bool EffectLayerChildEvent::RespondEvent()
{
    EffectLayerChild* layer = getLayer();
    if (layer == nullptr || layer->m_pLoadEvent != this)
        return true;
    if (!fileExists(m_fileName))
        return false;
    // The layer waits on this event no longer: a retry may queue a fresh wait of its own.
    layer->m_pLoadEvent = nullptr;
    detach();
    layer->prepareRes();
    // A wait the retry queued ends without effect: one retry a wait.
    if (EffectLayerChildEvent* queued = layer->m_pLoadEvent)
    {
        queued->detach();
        layer->m_pLoadEvent = nullptr;
    }
    return true;
}
}
