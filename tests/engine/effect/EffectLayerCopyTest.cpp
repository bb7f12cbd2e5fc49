// Copies of layers built in one pass by their kind's copier: each equals what the kind's maker
// and copyAttributesTo give, a layer of another class falls back to them, and a copy that fails
// half-way leaves nothing behind.
#include "engine/effect/EffectLayer.h"
#include "engine/effect/EffectLayer2DBillBoard.h"
#include "engine/effect/EffectSystemManager.h"
#include "engine/stream/MemoryDataStream.h"
#include "tests/engine/effect/EffectLayerPtr.h"
#include "tests/engine/effect/EffectTestKinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>

using namespace ZEPH;

namespace
{
constexpr std::uint32_t kNewest = 0x1000A;

std::string exported(const EffectLayer& layer)
{
    std::string bytes(8192, '\0');
    MemoryDataStream stream(bytes.data(), bytes.size());
    layer.exportData(stream, kNewest);
    bytes.resize(stream.tell());
    return bytes;
}

// A layer of the code as a file gives it: settings, a material and three key frames (two in the
// layer's own room, one on its own), half-way through its second play.
// The dynamic class; a reference parameter, since typeid of a dereferencing call reads as an
// expression evaluated by accident.
const std::type_info& classOf(const EffectLayer& layer) { return typeid(layer); }

LayerPtr readLayer(std::uint32_t code)
{
    LayerPtr written(EffectSystemManager::createLayer(code));
    written->setPropertyValue("layer_rendergroup", "3");
    written->setPropertyValue("layer_repeatcount", "4");
    written->setPropertyValue("layer_repeattime", "20");
    written->setPropertyValue("layer_restate", "true");
    for (int k = 0; k < 3; ++k)
    {
        EffectKeyFrame* keyFrame = addKeyFrame(*written, EffectKeyFrame::IM_SLERP, 5, 40 + 10 * k);
        keyFrame->m_vPosition = Vector3(float(k), 2.0f, -1.0f);
        keyFrame->m_fScale = 1.5f + float(k);
    }
    std::string bytes = exported(*written);
    LayerPtr layer(EffectSystemManager::createLayer(code));
    MemoryDataStream stream(bytes.data(), bytes.size());
    layer->importData(stream, kNewest);
    layer->restart();
    layer->update(70);
    return layer;
}
}

TEST(EffectLayerCopy, EachCopiedKindEqualsItsMakerAndCopyAttributes)
{
    for (std::uint32_t code : {1u, 2u, 3u, 4u, 5u, 12u, 13u, 17u})
    {
        SCOPED_TRACE(code);
        const LayerPtr source = readLayer(code);
        ASSERT_EQ(source->getKeyFrames().size(), 3u);
        LayerPtr copy(EffectSystemManager::cloneLayer(source.get()));
        LayerPtr made(EffectSystemManager::createLayer(code));
        source->copyAttributesTo(made.get());
        ASSERT_NE(copy, nullptr);
        ASSERT_EQ(classOf(*copy), classOf(*made));
        EXPECT_EQ(exported(*copy), exported(*made));
        EXPECT_EQ(exported(*copy), exported(*source));
        EXPECT_NE(copy->getMaterial(), source->getMaterial()) << "a material of its own";
        for (const EffectKeyFrame* keyFrame : copy->getKeyFrames())
            EXPECT_EQ(keyFrame->getLayer(), copy.get());
        // The copies play on from the same point alike.
        for (int step = 0; step < 6; ++step)
        {
            SCOPED_TRACE(step);
            EXPECT_EQ(copy->update(17), made->update(17));
            EXPECT_EQ(copy->getRepeatsLeft(), made->getRepeatsLeft());
            EXPECT_EQ(copy->isWaiting(), made->isWaiting());
            EXPECT_EQ(copy->isActive(), made->isActive());
            EXPECT_EQ(copy->m_vPosition, made->m_vPosition);
            EXPECT_EQ(copy->m_fScale, made->m_fScale);
        }
    }
}

TEST(EffectLayerCopy, ALayerOfAnotherClassIsCopiedAsItsCodesKind)
{
    RecordingLayer source(1);
    addKeyFrame(source, EffectKeyFrame::IM_SLERP, 0, 100);
    LayerPtr copy(EffectSystemManager::cloneLayer(&source));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(classOf(*copy), typeid(EffectLayer2DBillBoard));
    ASSERT_EQ(copy->getKeyFrames().size(), 1u);
    EXPECT_EQ(copy->getKeyFrames()[0]->m_nDuration, 100);
}

TEST(EffectLayerCopy, AClaimedCodesCopierMakesItsCopiesUntilTheCodeIsWithdrawn)
{
    struct CopiedLayer : EffectLayer
    {
        CopiedLayer() { m_nType = 40; }
        explicit CopiedLayer(CopyOf from) : EffectLayer(from) {}
        void _updateRenderQueue() override {}
        void mergeBoundingBox(Box&) override {}
        static EffectLayer* make() { return new CopiedLayer(); }
    };
    EffectSystemManager::setLayerMaker(40, &CopiedLayer::make, &EffectLayer::copyAs<CopiedLayer>);
    CopiedLayer source;
    source.setPropertyValue("layer_repeatcount", "7");
    addKeyFrame(source, EffectKeyFrame::IM_SLERP, 0, 100);
    LayerPtr copy(EffectSystemManager::cloneLayer(&source));
    EffectSystemManager::setLayerMaker(40, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(classOf(*copy), typeid(CopiedLayer));
    EXPECT_EQ(copy->getType(), 40);
    EXPECT_EQ(exported(*copy), exported(source));
    EXPECT_EQ(EffectSystemManager::cloneLayer(&source), nullptr) << "no kind answers the code any more";
}

TEST(EffectLayerCopy, ACopyStoppedByAControllerOfAnUnbuiltKindLeavesNothingBehind)
{
    // The sanitizer build reports anything the failed copy leaked.
    LayerPtr source(EffectSystemManager::createLayer(2));
    addKeyFrame(*source, EffectKeyFrame::IM_SLERP, 0, 100);
    addKeyFrame(*source, EffectKeyFrame::IM_CONTROLLER, 0, 200)->addController(new StubController(1, false));
    EXPECT_ANY_THROW(LayerPtr(EffectSystemManager::cloneLayer(source.get())));
}
