#pragma once

#include "engine/memory/String.h"
#include "engine/thread/ThreadEvent.h"

#include <atomic>

namespace ZEPH
{
class EffectLayerChild;

// Waits on the stream thread for a child layer's effect file, then makes the child layer try
// again on the main thread. Its layer detaches it when it is destroyed or no longer waits on it:
// it then answers done and touches nothing. The stream thread reads only the file name.
class EffectLayerChildEvent : public ThreadEvent
{
public:
    EffectLayerChildEvent(EffectLayerChild* layer, const String& fileName) : m_pLayer(layer), m_fileName(fileName) {}
    ~EffectLayerChildEvent() override;

    bool IsAutoDestroy() override { return true; }
    bool IsRetryOnFail() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    EffectLayerChild* getLayer() const { return m_pLayer.load(std::memory_order_acquire); }
    void detach() { m_pLayer.store(nullptr, std::memory_order_release); }

private:
    std::atomic<EffectLayerChild*> m_pLayer;
    const String m_fileName;
};
}
