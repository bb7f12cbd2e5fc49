/*
 * Draws rows of parts through the batch renderer and checks the recorded draws, the instance
 * records and the pixels. A test registers the cube shape, builds parts and decals, and hands them
 * to drawRow, or calls preRender, addRenderable and render in that order when the steps themselves
 * matter. The root's settings, shared by all draws of a test, choose between instanced and
 * part-by-part drawing, so several tests run the same scene under both and expect the same result.
 * The shape mesh test works on the prepared vertex data alone, without drawing.
 */
#include "PartBatchTestSupport.h"

#include "engine/render/GPUBuffer.h"

namespace ZEPH
{
namespace
{
// Builds a world matrix with a uniform scale on the diagonal and the translation in elements 12 to
// 14. For example, placed(0.25f, -0.5f, 0.0f, 0.5f) puts 0.5 in elements 0, 5 and 10, 0.25 in 12
// and -0.5 in 13.
Matrix4 placed(float x, float y, float z, float size)
{
    Matrix4 world;
    world.m[0] = size;
    world.m[5] = size;
    world.m[10] = size;
    world.m[12] = x;
    world.m[13] = y;
    world.m[14] = z;
    return world;
}

// A unit cube whose near face lies in the decal's plane: only the offset lets the decal pass.
Matrix4 inDecalPlane() { return placed(0.0f, 0.0f, 0.5f, 1.0f); }

// The opaque row drawn instanced, then part by part.
template <typename Draw>
void onBothPaths(Root& root, Draw draw)
{
    // The instanced pass comes first and the setting isn't restored, so code after this call in
    // the same test would draw part by part.
    for (const bool instanced : {true, false})
    {
        SCOPED_TRACE(instanced);
        root.getRenderSettings().world().openPartInstance = instanced;
        draw();
    }
}

TEST_F(PartBatchTest, FiveHundredAndOnePartsOfOneShapeDrawAsTwoInstancedDrawsFromTwoBuffers)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    registerCube();
    std::vector<Renderable*> parts;
    // One part more than the 500 records a draw holds, which forces a second draw.
    for (int i = 0; i < 501; ++i)
        parts.push_back(part(0, placed(0.0f, 0.0f, 0.0f, 0.5f), Color(1.0f, 0.0f, 0.0f, 1.0f)));
    beginTarget();
    PartDrawRecorder recorder;
    EXPECT_TRUE(drawRow(parts));
    ASSERT_EQ(recorder.draws().size(), 2u);
    EXPECT_EQ(recorder.draws()[0].instances, 500);
    // The part left over is still an instanced draw, with a count of 1, and doesn't fall back to
    // the single path.
    EXPECT_EQ(recorder.draws()[1].instances, 1);
    EXPECT_EQ(m_pBatch->getInstanceBufferCount(), 2u);

    // The next frame reuses the pool instead of growing it.
    EXPECT_TRUE(drawRow(parts));
    EXPECT_EQ(m_pBatch->getInstanceBufferCount(), 2u);
    EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {255, 0, 0, 255}));
}

TEST_F(PartBatchTest, ARowWithoutAdditionsDrawsNothingAndOtherKindsAreRefused)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    registerCube();
    Renderable* other = part(0, placed(0.0f, 0.0f, 0.0f, 1.0f), Color(1.0f, 0.0f, 0.0f, 1.0f));
    // The part is otherwise drawable; the changed kind alone makes addRenderable refuse it.
    other->kind = Renderable::KindOther;
    beginTarget();
    PartDrawRecorder recorder;
    for (std::int32_t row = 0; row < PartBatchRenderer::RowCount; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_FALSE(m_pBatch->addRenderable(row, other));
        m_pBatch->preRender(row);
        // False tells the caller that the row had nothing to draw, which holds here because the
        // refused part was never filed.
        EXPECT_FALSE(m_pBatch->render(row));
    }
    EXPECT_TRUE(recorder.draws().empty());
}

TEST_F(PartBatchTest, DecalsComeLastWithTheDepthOffsetAndAUnitScale)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    registerCube();
    Renderable* decalPart = decal();
    Renderable* cube = part(0, inDecalPlane(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    onBothPaths(*m_pRoot, [&] {
        for (std::int32_t row : {0, 1})
        {
            SCOPED_TRACE(row);
            beginTarget();
            PartDrawRecorder recorder;
            // The decal is handed over first and must still be drawn second: the order comes from
            // the category, not from the order of filing.
            EXPECT_TRUE(drawRow({decalPart, cube}, row));
            ASSERT_EQ(recorder.draws().size(), 2u);
            const PartDrawRecorder::Draw& first = recorder.draws()[0];
            const PartDrawRecorder::Draw& last = recorder.draws()[1];
            EXPECT_FALSE(first.offset);
            EXPECT_EQ(last.program, "PartTestDecal");
            EXPECT_TRUE(last.offset);
            // Negative factor and units pull the decal's depth towards the viewer, so it wins
            // against the cube face in the same plane.
            EXPECT_EQ(last.factor, -1.0f);
            EXPECT_EQ(last.units, -1.0f);
            // The scale is read back from the decal's own material, where it has to be found once
            // the row has been drawn.
            const auto* scale = static_cast<const float*>(decalPart->getMaterial()->findShaderParamValue("scale"));
            ASSERT_NE(scale, nullptr);
            EXPECT_EQ(scale[0], 1.0f);
            EXPECT_EQ(scale[2], 1.0f);
            GLboolean offsetAfter = GL_TRUE;
            // Asks GL itself and not the recorder, because an offset left enabled would shift the
            // depth of whatever is drawn next.
            glGetBooleanv(GL_POLYGON_OFFSET_FILL, &offsetAfter);
            EXPECT_EQ(offsetAfter, GL_FALSE);
        }
        // The unit scale keeps the decal's quad its own size: green in the middle only.
        EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {0, 255, 0, 255}));
        EXPECT_TRUE(pixelIs(1, 1, {0, 0, 0, 0}));
    });
}

// The alpha-test queue draws its decals at once, and a decal hands itself to row 0, which the
// opaque queue drew before: it must be drawn with the row being walked, after its part.
TEST_F(PartBatchTest, ADecalHandedToRowZeroWhileTheAlphaTestRowIsWalkedIsDrawnWithThatRow)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    registerCube();
    Renderable* decalPart = decal();
    Renderable* opaque = part(0, inDecalPlane(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    Renderable* alphaTested = part(0, inDecalPlane(), Color(0.0f, 0.0f, 1.0f, 1.0f));
    onBothPaths(*m_pRoot, [&] {
        beginTarget();
        PartDrawRecorder recorder;
        EXPECT_TRUE(drawRow({opaque}, 0));
        // Starts the walk of row 1. From here until render(1) a decal filed under row 0 goes to
        // row 1.
        m_pBatch->preRender(1);
        m_pBatch->addRenderable(1, alphaTested);
        m_pBatch->addRenderable(0, decalPart);
        // Checked before the render, so an empty list means the decal was redirected, not that it
        // was already drawn.
        EXPECT_TRUE(m_pBatch->getRow(0).at(PartBatchRenderer::DecalCategory).empty());
        EXPECT_TRUE(m_pBatch->render(1));
        // The opaque part, the alpha-tested part and the decal, in that order. Green in the middle
        // shows that the decal covers the blue part.
        ASSERT_EQ(recorder.draws().size(), 3u);
        EXPECT_EQ(recorder.draws()[2].program, "PartTestDecal");
        EXPECT_TRUE(recorder.draws()[2].offset);
        EXPECT_TRUE(pixelIs(Size / 2, Size / 2, {0, 255, 0, 255}));

        // Outside a walk the decal keeps the row it asks for.
        m_pBatch->addRenderable(0, decalPart);
        // This decal stays behind in row 0. The second pass of onBothPaths again expects three
        // draws, so starting row 0 anew must drop it.
        EXPECT_EQ(m_pBatch->getRow(0).at(PartBatchRenderer::DecalCategory).size(), 1u);
    });
}

TEST_F(PartBatchTest, ColourChannelsBecomeClampedRoundedBytesOfTheRecord)
{
    struct Case
    {
        float value;
        int expected;
    };
    // 0.5 * 255 is 127.5 and rounds up to 128, where cutting off would give 127. Values outside 0
    // to 1 are clamped first, so 1.2 gives 255 and -0.3 gives 0 instead of wrapping round in a
    // byte.
    for (const Case& c : {Case{1.2f, 255}, Case{1.0f, 255}, Case{0.5f, 128}, Case{0.0f, 0}, Case{-0.3f, 0},
                          Case{0.2f, 51}})
    {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(PartBatchRenderer::colorByte(c.value), c.expected);
    }
    // The conversion above needs no renderer; the rest reads a record that only a draw fills in.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    registerCube();
    Renderable* cube = part(0, placed(0.25f, -0.5f, 0.0f, 0.5f), Color(1.2f, 0.5f, 0.0f, -0.3f));
    cube->getMaterial()->textureIndex = 7;
    cube->node->setInstanceVector(Vector3(2.0f, 3.0f, 4.0f));
    beginTarget();
    EXPECT_TRUE(drawRow({cube}));
    const PartBatchRenderer::InstanceRecord& record = m_pBatch->getInstanceRecords()[0];
    EXPECT_EQ(std::vector<int>(record.color, record.color + 4), (std::vector<int>{255, 128, 0, 0}));
    // The material's texture index is carried as a float in the record.
    EXPECT_EQ(record.materialIndex, 7.0f);
    EXPECT_EQ(record.texcoordScale[1], 3.0f);
    EXPECT_EQ(record.worldRows[12], 0.25f);
    EXPECT_EQ(record.worldRows[13], -0.5f);
    EXPECT_EQ(m_pBatch->getIsCube(), 1.0f);
}

TEST_F(PartBatchTest, WithoutInstancingTheOpaqueRowGoesPartByPartFromTheSharedShapeMesh)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    registerCube();
    std::vector<Renderable*> parts;
    // Centres at -0.5, 0 and 0.5 with a side of 0.3, so the three parts stay apart.
    for (int i = 0; i < 3; ++i)
        parts.push_back(part(0, placed(-0.5f + 0.5f * i, 0.0f, 0.0f, 0.3f), Color(0.0f, 0.0f, 1.0f, 1.0f)));
    struct Case
    {
        bool openPartInstance;
        std::int32_t glesVersion;
    };
    // Either condition is enough to leave the instanced path: the setting turned off on version 3,
    // or version 2 with the setting on.
    for (const Case& c : {Case{false, 3}, Case{true, 2}})
    {
        SCOPED_TRACE(c.glesVersion);
        m_pRoot->getRenderSettings().world().openPartInstance = c.openPartInstance;
        m_pRoot->getClientSettings().glesVersion = c.glesVersion;
        beginTarget();
        PartDrawRecorder recorder;
        EXPECT_TRUE(drawRow(parts));
        ASSERT_EQ(recorder.draws().size(), 3u);
        for (const PartDrawRecorder::Draw& draw : recorder.draws())
        {
            EXPECT_EQ(draw.instances, 0);
            EXPECT_EQ(draw.program, "PartTestSingle");
        }
        RenderInput* shared = m_pBatch->getShapeRenderInput(0, 0);
        ASSERT_NE(shared, nullptr);
        // The parts draw from the shape's one vertex buffer, not from copies of their own.
        EXPECT_EQ(shared->vertexBuffer, m_pBatch->getShapeVertexBuffer(0));
        EXPECT_EQ(shared->vertexStride, PartBatchRenderer::ShapeVertexSize);
    }
    // The material is made by the first instanced draw, and there was none in this test.
    EXPECT_EQ(m_pBatch->getInstanceMaterial(), nullptr);
}

TEST_F(PartBatchTest, TheShapeMeshIsPreparedAndUploadedOnce)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::vector<Vector3> positions = {{0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
    const std::vector<Vector3> normals(3, Vector3(0.0f, 0.0f, 1.0f));
    std::vector<std::uint16_t> indices = {0, 1, 2};
    // Three floats a vertex here, against two in the update below. The blend values are three a
    // vertex as well.
    const std::vector<float> texcoords = {0, 0, 9, 1, 0, 9, 0, 1, 9};
    const std::vector<float> blend = {1, 2, 3, 1, 2, 3, 1, 2, 3};
    const std::vector<float> texcoords1 = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    m_pBatch->prepareShapeMesh(2, positions, normals, texcoords, blend, indices, texcoords1);
    EXPECT_TRUE(indices.empty()) << "the index list is taken over";
    EXPECT_EQ(m_pBatch->getShapeMeshState(2), 1);
    const std::vector<float> prepared = m_pBatch->getShapeVertexData(2);
    ASSERT_EQ(prepared.size(), 3u * 14u);
    // A vertex is 14 floats: position 3, normal 3, texture coordinate 3, second coordinate 2,
    // blend values 3. Index 11 is therefore the first blend value, still 1 because preparing
    // doesn't multiply it.
    EXPECT_EQ(prepared[11], 1.0f);

    // The shape is already prepared, so this call must change nothing, and the untouched index
    // list shows that it wasn't taken over.
    std::vector<std::uint16_t> second = {2, 1, 0};
    m_pBatch->prepareShapeMesh(2, {}, {}, {}, {}, second, {});
    EXPECT_EQ(second.size(), 3u);
    EXPECT_EQ(m_pBatch->getShapeVertexData(2), prepared);

    const std::vector<float> newNormals = {0, 1, 0, 0, 1, 0, 0, 1, 0};
    // v is 2 for each vertex, so the blend values 1, 2, 3 become 2, 4, 6 in the updated data.
    const std::vector<float> newTexcoords = {0.25f, 2.0f, 0.5f, 2.0f, 0.75f, 2.0f};
    m_pBatch->updateShapeMesh(2, newNormals, newTexcoords, {0.1f, 0.2f, 0.1f, 0.2f, 0.1f, 0.2f});
    // The state goes from 1, prepared, to 2 once the update has filled in the data and the vertex
    // buffer exists.
    EXPECT_EQ(m_pBatch->getShapeMeshState(2), 2);
    const std::vector<float> updated = m_pBatch->getShapeVertexData(2);
    // Normal, texture coordinate (u, v, 0), second coordinate, blend values times v.
    EXPECT_EQ(std::vector<float>(updated.begin(), updated.begin() + 14),
              (std::vector<float>{0, 0, 0, 0, 1, 0, 0.25f, 2.0f, 0, 0.1f, 0.2f, 2, 4, 6}));
    GPUBuffer* uploaded = m_pBatch->getShapeVertexBuffer(2);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(uploaded->getSize(), 3u * PartBatchRenderer::ShapeVertexSize);

    // A second update is ignored. The fives would be visible in the data if it were applied, and
    // the same buffer pointer shows that nothing was uploaded anew.
    m_pBatch->updateShapeMesh(2, std::vector<float>(9, 5.0f), std::vector<float>(6, 5.0f), std::vector<float>(6, 5.0f));
    EXPECT_EQ(m_pBatch->getShapeVertexData(2), updated);
    EXPECT_EQ(m_pBatch->getShapeVertexBuffer(2), uploaded);
}

TEST_F(PartBatchTest, TheInstancedAndThePerPartPathsDrawTheSamePicture)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    registerCube();
    std::vector<Renderable*> parts;
    const Color colours[] = {{0.2f, 0.6f, 1.0f, 1.0f}, {1.0f, 0.4f, 0.0f, 1.0f}, {0.0f, 0.8f, 0.2f, 1.0f}};
    // A grid of three by three with a spacing of 0.6 and sides growing from 0.35 to 0.75, so the
    // later cubes overlap. Their z also varies, so both paths must agree on depth as well as on
    // colour.
    for (int i = 0; i < 9; ++i)
        parts.push_back(part(0, placed(-0.6f + 0.6f * (i % 3), -0.6f + 0.6f * (i / 3), 0.1f * (i % 4), 0.35f + 0.05f * i),
                             colours[i % 3]));
    std::vector<std::vector<std::uint8_t>> pictures;
    for (const bool instanced : {true, false})
    {
        m_pRoot->getRenderSettings().world().openPartInstance = instanced;
        PartDrawRecorder recorder;
        beginTarget(PictureSize);
        EXPECT_TRUE(drawRow(parts));
        // One draw for the nine parts when instanced, nine draws otherwise. This makes sure the
        // two pictures really come from different paths.
        EXPECT_EQ(recorder.draws().size(), instanced ? 1u : parts.size());
        std::vector<std::uint8_t> picture(PictureSize * PictureSize * 4);
        glReadPixels(0, 0, PictureSize, PictureSize, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
        pictures.push_back(picture);
    }
    int covered = 0;
    for (std::size_t i = 0; i < pictures[0].size(); ++i)
    {
        ASSERT_LE(std::abs(int(pictures[0][i]) - int(pictures[1][i])), 1) << "byte " << i;
        covered += (i % 4 == 3 && pictures[0][i] != 0) ? 1 : 0;
    }
    // More than half of the pixels must be covered, so two empty pictures can't pass.
    EXPECT_GT(covered, PictureSize * PictureSize / 2);
}

TEST_F(PartBatchTest, AShaderChangeSetsTheShadowMacroOfTheInstanceMaterial)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ShadowSettings& shadow = m_pRoot->getRenderSettings().shadow();
    // Chosen before the material exists: the first draw's material takes it.
    shadow.setShadowType(ShadowSettings::Csm);
    // Setting the shadow type must not create the material by itself.
    EXPECT_EQ(m_pBatch->getInstanceMaterial(), nullptr) << "nothing to change before the first instanced draw";
    registerCube();
    const std::vector<Renderable*> cube = {part(0, placed(0.0f, 0.0f, 0.0f, 1.0f), Color(1.0f, 0.0f, 0.0f, 1.0f))};
    struct Case
    {
        std::int32_t type;
        std::initializer_list<int> rgba;
    };
    // The first case sets the type already chosen above, so yellow there means the new material
    // picked it up when it was made. The other two change a material that exists, and the green
    // channel has to go again.
    for (const Case& c : {Case{ShadowSettings::Csm, {255, 255, 0, 255}}, Case{ShadowSettings::Pcf, {255, 0, 0, 255}},
                          Case{ShadowSettings::None, {255, 0, 0, 255}}})
    {
        SCOPED_TRACE(c.type);
        shadow.setShadowType(c.type);
        beginTarget();
        EXPECT_TRUE(drawRow(cube));
        EXPECT_TRUE(pixelIs(Size / 2, Size / 2, c.rgba));
    }
}
}
}
