#pragma once

#include "engine/renderstage/FullScreenPass.h"

namespace ZEPH
{
class PostProcessRenderStage;

// Fast approximate anti-aliasing of the scene colour ("MaterialFXAA" on "FXAA"), drawn through
// the scratch target; "screenSize" reads the stage's, refreshed at the start of each frame.
class AntiAliasingPass
{
public:
    void setUp(PostProcessRenderStage& stage);
    void draw();
    void release() { m_pass.release(); }

    Material* getMaterial() const { return m_pass.material.get(); }

private:
    FullScreenPass m_pass;
};
}
