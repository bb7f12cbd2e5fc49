#pragma once

#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "engine/gles2/GLES2Dispatch.h"
#include "engine/partbatch/PartBatchRenderer.h"
#include "engine/scene/SceneNode.h"

#include <string>
#include <vector>

namespace ZEPH
{
// The start of an instanced part vertex program: its version and its inputs, the position and
// the record's four world rows and colour at the locations the renderer gives them.
extern const char* const kPartInstanceInputs;

// Forwards every draw to the driver and notes the program and the polygon offset it ran with.
class PartDrawRecorder
{
public:
    struct Draw
    {
        std::string program;
        bool offset;
        float factor;
        float units;
        GLsizei instances;
    };

    PartDrawRecorder();
    ~PartDrawRecorder();
    PartDrawRecorder(const PartDrawRecorder&) = delete;
    PartDrawRecorder& operator=(const PartDrawRecorder&) = delete;

    static std::vector<Draw>& draws();
};

// The scene pass fixture with a part batch renderer, ES3 instancing switched on, and the part
// programs as small shaders of the tests: "PartInstanceLowES3" (instanced, colour from the
// record), "PartTestSingle" (per part: "matWorld" and "color" of its material) and "PartTestDecal".
class PartBatchTest : public ScenePassTest
{
protected:
    static constexpr std::int32_t PictureSize = 32;

    void SetUp() override;
    void TearDown() override;

    // 36 vertices of the unit cube around the origin, unindexed.
    static std::vector<Vector3> cubePositions();
    // Registers the cube as category 0: its unit mesh and its shared shape mesh.
    void registerCube();
    // A part renderable of the category, its node at the world matrix, drawn by its own
    // "PartTestSingle" material in the colour; filed in nothing yet.
    Renderable* part(std::int32_t category, const Matrix4& world, const Color& colour);
    // A material of the program without depth testing, sampling the texture on unit 0 as
    // "texSampler" with the sampler's filters.
    Material* samplingMaterial(const char* program, Texture* texture, const SamplerState::SamplerDesc& sampler);
    // A decal renderable (category 7) over a clip-space quad with a "scale" of (5, 5, 5).
    Renderable* decal();
    // Fills row 0 as the queue would and draws it.
    bool drawRow(const std::vector<Renderable*>& renderables, std::int32_t row = 0);

    PartBatchRenderer* m_pBatch = nullptr;
    std::vector<std::unique_ptr<SceneNode>> m_nodes;
    std::vector<std::unique_ptr<RenderInput>> m_partInputs;
};
}
