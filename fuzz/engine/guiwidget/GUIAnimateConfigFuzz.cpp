// A frame-animation configuration as the GUI system reads it at start: any bytes give an answer
// and never a crash, and the same text read again adds no animation.
#include "engine/guiwidget/GUIAnimatMgr.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    ZEPH::GUIAnimatMgr* manager = ZEPH::Singleton<ZEPH::GUIAnimatMgr>::create();
    const ZEPH::String text(reinterpret_cast<const char*>(data), size);
    manager->loadConfigText(text);
    const std::size_t made = manager->GetAnimatCount();
    manager->loadConfigText(text);
    if (manager->GetAnimatCount() != made)
        __builtin_trap();
    ZEPH::Singleton<ZEPH::GUIAnimatMgr>::destroy();
    return 0;
}
