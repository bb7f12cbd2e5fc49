#pragma once

#include "engine/memory/String.h"

#include <cstdint>

namespace ZEPH
{
// What the client application tells the engine root before and after it starts: its extra
// folders, the device it runs on and the engine switches of the game's "setting.json". Stored
// as given; the engine subsystems read them.
struct ClientRootSettings
{
    // Folders; each ends with '/' where it names a folder.
    String editorPath;
    String mapPackagePath;
    String mapFolder;

    std::int32_t engineVersion = 0;
    // One render stage instead of the chain, for a game that asks for it.
    bool singleStageRender = false;
    // The debug overlay's ten extra lines.
    bool detailedDebug = false;

    std::int32_t glesVersion = 2;
    std::int32_t glesMinorVersion = 0;
    bool screenSpaceCull = false;
    float screenSpaceCullStartDisLow = 12.0f;
    float screenSpaceCullStartDisHigh = 12.0f;
    float screenSpaceCullRatioSQLow = 300.0f;
    float screenSpaceCullRatioSQHigh = 300.0f;
    float partModelViewDistance = 512.0f;
    // Set with the render settings' gmCanDownSample, always true once the settings were copied.
    bool gmDownSampleConfigured = false;
};
}
