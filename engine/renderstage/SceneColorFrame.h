#pragma once

#include <cstdint>

namespace ZEPH
{
// The frame plan the forward and deferred scene colour stages share: the default viewport at
// the screen's size, volumetric clouds into their own target before the scene, and the effects'
// distortion and the query objects after it.
class SceneColorFrame
{
public:
    // The renderer's default viewport takes the screen's width and height, keeping its corner.
    static void fitViewport();
    // Draws the clouds while the root's switch is on at a quality above 0, making their target
    // on first use; destroys the target once they stop.
    void renderVolumetricCloud();
    // With the distortion switch on, a scene copy target and a distortion effect present: the
    // scene colour is copied for the effects to sample and they draw over it. The effect lists
    // are prepared in every case; then the query objects of mask 4.
    static void renderDistortionAndQueries();

    bool isCloudTargetMade() const { return m_bCloudTargetMade; }

private:
    bool m_bCloudTargetMade = false;
};
}
