#pragma once

#include "engine/root/Root.h"

#include <cstdint>

namespace ZEPH
{
// The root's switches the part batch renderer follows, read at each use; without a root, the
// defaults of a game's "setting.json".
struct PartBatchSettings
{
    bool openPartInstance = true;
    std::int32_t glesVersion = 2;
    bool enableNewLighting = false;
    std::int32_t qualityLevel = 0;

    static PartBatchSettings ofRoot()
    {
        PartBatchSettings settings;
        if (const Root* root = Root::Instance())
        {
            const WorldRenderSettings& world = root->getRenderSettings().world();
            settings.openPartInstance = world.openPartInstance;
            settings.glesVersion = root->getClientSettings().glesVersion;
            // The render settings' switch, which the scripts change too.
            settings.enableNewLighting = world.enableNewLighting;
            settings.qualityLevel = root->getRenderSettings().getCurQualityLevel();
        }
        return settings;
    }

    bool instancing() const { return openPartInstance && glesVersion >= 3; }
    // The full lighting programs: new lighting on ES3 above the lowest quality.
    bool fullLighting() const { return qualityLevel != 0 && enableNewLighting && glesVersion >= 3; }
};
}
