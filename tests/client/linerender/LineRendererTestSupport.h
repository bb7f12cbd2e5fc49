#pragma once

#include "tests/engine/scenerender/ScenePassTestSupport.h"

#include "client/linerender/ICurveGenerator.h"
#include "client/linerender/LineRenderer.h"
#include "engine/gles2/GLES2GPUBuffer.h"
#include "tests/support/ClientFlagWorld.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace QUADRON
{
// A curve of the test: fixed points and version, counting the times its points are asked for,
// which is once per rebuild.
class CountingCurve : public ICurveGenerator
{
public:
    std::vector<ZEPH::Vector3> getPoints(int) override
    {
        ++pointCalls;
        return points;
    }
    std::int64_t getVersion() override { return version; }

    std::vector<ZEPH::Vector3> points;
    std::int64_t version = 7;
    int pointCalls = 0;
};

// A GLES2 renderer and scene manager with the queues "Scene" and "PartModel_Transparent", a
// client-flagged world, and line nodes that the tests put into the world's render list.
class LineRendererTest : public ZEPH::ScenePassTest
{
protected:
    void SetUp() override
    {
        ScenePassTest::SetUp();
        if (m_pRenderer == nullptr)
            return;
        useQueues({"Scene", "PartModel_Transparent"});
        m_pWorld = std::make_unique<ClientFlagWorld>();
    }

    void TearDown() override
    {
        for (auto& node : m_nodes)
        {
            if (node->getListIndex() != -1)
                node->notification(2, false);
            node->markRemoved();
        }
        m_nodes.clear();
        m_pWorld.reset();
        ScenePassTest::TearDown();
    }

    // A listed node over the curve's points, drawn with a material of one colour.
    LineRenderer* line(std::shared_ptr<CountingCurve> curve, ZEPH::Material* material = nullptr)
    {
        m_nodes.push_back(std::make_unique<LineRenderer>());
        LineRenderer* node = m_nodes.back().get();
        node->setMaterial(material != nullptr ? material : colourMaterial(ZEPH::Color(1, 1, 1, 1), false));
        node->setCurve(std::move(curve));
        node->notification(1, false);
        return node;
    }

    static std::vector<std::uint8_t> readBack(ZEPH::GPUBuffer* buffer, GLenum target)
    {
        if (buffer == nullptr)
            return {};
        glBindBuffer(target, static_cast<ZEPH::GLES2GPUBuffer*>(buffer)->getGLHandle());
        const auto* mapped = static_cast<const std::uint8_t*>(glMapBufferRange(target, 0, buffer->getSize(), GL_MAP_READ_BIT));
        std::vector<std::uint8_t> bytes(mapped, mapped + buffer->getSize());
        glUnmapBuffer(target);
        glBindBuffer(target, 0);
        return bytes;
    }

    static std::vector<std::uint8_t> vertexBytes(LineRenderer* node)
    {
        return readBack(node->getLineObject()->getRenderInput()->vertexBuffer, GL_ARRAY_BUFFER);
    }

    static std::vector<std::uint16_t> indices(LineRenderer* node)
    {
        const std::vector<std::uint8_t> bytes =
            readBack(node->getLineObject()->getRenderInput()->indexBuffer, GL_ELEMENT_ARRAY_BUFFER);
        std::vector<std::uint16_t> values(bytes.size() / 2);
        std::memcpy(values.data(), bytes.data(), values.size() * 2);
        return values;
    }

    std::unique_ptr<ClientFlagWorld> m_pWorld;
    std::vector<std::unique_ptr<LineRenderer>> m_nodes;
};
}
