#pragma once

#include "engine/memory/String.h"
#include "engine/thread/ThreadEvent.h"

#include <cstdint>

namespace QUADRON
{
class TextureAtlasRegister;

// Waits on the stream thread for a downloaded atlas image, then adds it on the main thread.
// The check runs again until the file is there; the answer goes back to the end of its queue
// until the file opens. The register is reached through its singleton cell when the answer
// runs: one destroyed in the meantime (every game restart) drops the event.
class TextureAtlasRegisterEvent : public ZEPH::ThreadEvent
{
public:
    TextureAtlasRegisterEvent(TextureAtlasRegister* atlasRegister, const ZEPH::String& imagePath,
                              bool checkIsExsit, const ZEPH::String& atlasName);

    std::int32_t GetLevel() override { return 1; }
    bool IsRetryOnFail() override { return true; }
    bool IsRequeueToBack() override { return true; }
    bool IsAutoDestroy() override { return true; }
    // Stream thread: touches the file resource manager only.
    bool ProcessEvent() override;
    bool RespondEvent() override;

private:
    // Null once the register that queued the event is gone.
    TextureAtlasRegister* liveRegister() const;

    TextureAtlasRegister* m_pRegister;
    std::uint64_t m_nRegisterSerial;
    ZEPH::String m_strImagePath;
    bool m_bCheckIsExsit;
    ZEPH::String m_strAtlasName;
};
}
