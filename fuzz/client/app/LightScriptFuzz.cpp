// A lighting script from elsewhere ("Load Light"), run in its own restricted Lua state against a
// scene manager and an engine root: any bytes end in a clean success or a logged failure, and
// nothing outside the lighting setters is reachable.
#include "client/app/LightParamsFile.h"
#include "engine/root/Root.h"
#include "engine/scene/CameraManager.h"
#include "engine/scenerender/SceneManager.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
struct LightingEngine
{
    LightingEngine()
    {
        ZEPH::Singleton<ZEPH::Root>::create();
        ZEPH::Singleton<ZEPH::SceneManager>::create();
        ZEPH::CameraManager::Instance()->createCamera("DepthMapCamera", 1, false);
    }
};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static LightingEngine engine;
    QUADRON::LightParamsFile::runScript(std::string(reinterpret_cast<const char*>(data), size), "fuzz.lua");
    return 0;
}
