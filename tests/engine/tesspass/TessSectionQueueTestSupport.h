#pragma once

#include "TessPassTestSupport.h"

#include "engine/tesspass/TessRenderable.h"
#include "engine/tesspass/TessSectionFrame.h"
#include "engine/tesspass/WaterRenderable.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZEPH
{
// The owner a block or water queue reads while drawing, with the draws it was told to count.
class SectionQueueOwner : public TessSectionQueueOwner
{
public:
    const TessSectionFrame& getSectionFrame() const override { return frame; }
    Texture* getWaterNormalTexture() override { return waterNormals; }
    void addBatchInfo(std::int32_t kind, std::int32_t quads) override { batches.emplace_back(kind, quads); }

    TessSectionFrame frame;
    Texture* waterNormals = nullptr;
    std::vector<std::pair<std::int32_t, std::int32_t>> batches;
};

// Notes, at every indexed draw, the values GL holds for one uniform of the current program.
class UniformAtDraw
{
public:
    explicit UniformAtDraw(const char* name);
    ~UniformAtDraw();
    UniformAtDraw(const UniformAtDraw&) = delete;
    UniformAtDraw& operator=(const UniformAtDraw&) = delete;

    // Four floats a draw; a uniform the program lacks reads as -1.
    const std::vector<std::vector<float>>& values() const;
};

// Sections of block faces and water whose buffers, index buffers and textures live as long as
// the test.
class TessSectionQueueTest : public TessPassTest
{
protected:
    void TearDown() override;

    // n block quads (zeroed: drawn degenerate) in buffer 0, at the origin, level and kind.
    TessRenderable& section(std::uint32_t quads, Texture* texture, std::int32_t kind, const Vector3& origin = {},
                            std::int32_t level = 0);
    // The same of water quads in buffer 1, which the renderable draws.
    WaterRenderable& water(std::uint32_t quads, std::int32_t kind, const Vector3& origin = {});

    std::vector<std::unique_ptr<TessRenderable>> m_sections;
    std::vector<std::unique_ptr<WaterRenderable>> m_waters;
};
}
