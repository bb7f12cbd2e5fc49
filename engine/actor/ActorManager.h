#pragma once

#include "engine/util/Singleton.h"

namespace ZEPH
{
class Texture;

// The engine's keeper of what every actor draws with. So far the shared noise texture that sky
// materials sample. Main thread only.
class ActorManager : public Singleton<ActorManager>
{
public:
    // "Noise18.png", asked for and loaded on the first call, then held for the process.
    Texture* getNoiseTexture();

private:
    Texture* m_pNoiseTexture = nullptr;
};
}
