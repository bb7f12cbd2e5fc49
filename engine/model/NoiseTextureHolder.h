#pragma once

namespace ZEPH
{
class Texture;

// Keeper of the shared noise texture "Noise18.png" that sky materials sample. The actor manager
// is the one holder; the mesh materials below it find it through current(). Main thread only.
class NoiseTextureHolder
{
public:
    // The live holder, null when none exists.
    static NoiseTextureHolder* current() { return s_pCurrent; }

    // Asked for and loaded on the first call, then held for the holder's life.
    Texture* getNoiseTexture();

protected:
    NoiseTextureHolder();
    ~NoiseTextureHolder();
    NoiseTextureHolder(const NoiseTextureHolder&) = delete;
    NoiseTextureHolder& operator=(const NoiseTextureHolder&) = delete;

private:
    Texture* m_pNoiseTexture = nullptr;
    static inline NoiseTextureHolder* s_pCurrent = nullptr;
};
}
