/*
 * These tests check which values a mesh material hands to its GL program. A test builds a small
 * shader that uses the uniforms in question, binds it to a material together with the fixture's
 * entity, sets up the parameter entries and calls active(), which uploads them. It then reads the
 * uniforms back from GL or looks at the address an entry points to. The order matters throughout:
 * some values are fixed by setupShaderParams(), while others are read afresh through the entry's
 * pointer at the next active(). The last test goes on to draw, and compares the frame with an
 * external model.
 */
#include "engine/model/NoiseTextureHolder.h"
#include "engine/model/PartMaterial.h"
#include "engine/model/SkinMaterial.h"
#include "engine/model/StaticMeshMaterial.h"
#include "engine/scene/Camera.h"
#include "engine/scene/CameraManager.h"
#include "tests/engine/model/MeshMaterialTestSupport.h"

namespace ZEPH
{
namespace
{
// Extends the mesh material fixture with uniform read-back, a ready-made file part and an optional
// noise holder. Most of its care is in the tear-down order: whatever a test hung on the scene is
// taken off before the base fixture dismantles the scene and the renderer.
class MeshMaterialValues : public MeshMaterialTest
{
protected:
    void TearDown() override
    {
        // A test may have installed a camera that lived on its own stack and is gone by now, so
        // the scene must drop the pointer before anything else runs on it. The null check covers a
        // scene that does not exist.
        if (m_pScene != nullptr)
            m_pScene->setGuiCamera(nullptr);
        // Left to the destructor, the holder would outlive the base TearDown. Resetting it here
        // releases it while the base set-up still stands.
        m_pNoise.reset();
        MeshMaterialTest::TearDown();
    }

    // Asks GL for the value stored in the linked program, so it proves an upload and not just a
    // correct entry. If the name is not an active uniform, its location is -1, the query is an
    // error and writes nothing, and the result stays -1. A real 0 can therefore be told from a
    // missing uniform.
    static std::int32_t intUniform(ShaderProgram* program, const char* name)
    {
        const GLuint handle = static_cast<GLES2ShaderProgram*>(program)->getGLHandle();
        GLint value = -1;
        glGetUniformiv(handle, glGetUniformLocation(handle, name), &value);
        return value;
    }
    // Wraps a raw array so that it compares element by element with the vector from
    // uniformValue(). The caller must know that count floats are there.
    static std::vector<float> floats(const float* values, std::size_t count)
    {
        return std::vector<float>(values, values + count);
    }

    // A PartMaterial drawn from a material file (render type 9) at the full level.
    Ref<Material> filePart(ShaderProgram* program, bool uiActor)
    {
        // Flags, program and entity are all assigned before the set-up at the end, because the
        // set-up turns some of them into fixed values. A test that changes such an input later has
        // to call setupShaderParams() again.
        Ref<Material> material(new PartMaterial("FilePart"));
        material->renderType = PartMaterial::FileRenderType;
        material->setRenderLevel(0);
        material->uiActor = uiActor;
        material->setSharedProgram(program);
        material->setModelEntity(m_pEntity.get());
        EXPECT_TRUE(material->setupShaderParams());
        return material;
    }

    // The noise texture's holder, which the actor manager is in the engine.
    struct NoiseHolder : NoiseTextureHolder
    {
    };
    // Stays empty unless a test creates it; the sky test is the one that does.
    std::unique_ptr<NoiseHolder> m_pNoise;
};
}

// Separates the two moments at which an entity's values are taken. naturalColor is followed at
// each draw, whereas useReflect is worked out in the set-up and then stays put until the next one.
TEST_F(MeshMaterialValues, EntityValuesReachTheProgramAtTheNextDrawAndSetUpValuesAtTheNextSetUp)
{
    // Both uniforms feed the output colour. An unused uniform may be dropped when the program is
    // linked, and then there would be nothing to read back.
    ShaderProgram* shader = program("PartValues", "uniform vec4 naturalColor;\nuniform int useReflect;\n"
                                                  "void main() { fragColor = naturalColor * float(useReflect); }\n");
    ASSERT_NE(shader, nullptr);
    ModelEntity::DrawValues& values = m_pEntity->changeDrawValues();
    values.naturalColor = Vector4(0.1f, 0.2f, 0.3f, 0.4f);
    values.reflect = 0;
    Ref<Material> material = filePart(shader, false);
    ASSERT_TRUE(material->active());
    EXPECT_EQ(uniformValue(shader, "naturalColor", 4), (std::vector<float>{0.1f, 0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(intUniform(shader, "useReflect"), 0);

    // Written through the reference obtained earlier, with no further call on the entity or the
    // material, so the new colour can reach GL only if the entry reads the entity's own storage.
    values.naturalColor = Vector4(0.5f, 0.6f, 0.7f, 0.8f);
    values.reflect = 5;
    ASSERT_TRUE(material->active());
    EXPECT_EQ(uniformValue(shader, "naturalColor", 4), (std::vector<float>{0.5f, 0.6f, 0.7f, 0.8f}));
    // Still the result of the first set-up, although reflect is now 5.
    EXPECT_EQ(intUniform(shader, "useReflect"), 0);
    ASSERT_TRUE(material->setupShaderParams());
    ASSERT_TRUE(material->active());
    // The set-up reduces reflect to a switch: 0 gives 0, and 5 gives 1, not 5.
    EXPECT_EQ(intUniform(shader, "useReflect"), 1);
}

// Draws the same kind of material twice with one program, first as a user interface actor and then
// as a scene object, and checks that fog, light direction and view position come from the matching
// source.
TEST_F(MeshMaterialValues, AUserInterfaceMaterialUploadsTheFixedFogAndTheUserInterfaceLights)
{
    // Using fogParam[2] keeps the array active up to its last element. With only element 0 in use,
    // the linker could shorten the array and the later elements would have no location.
    ShaderProgram* shader = program("UiValues", "uniform vec4 fogParam[3];\nuniform vec3 mainLightDir;\n"
                                                "uniform vec3 viewPos;\nvoid main() { fragColor = fogParam[0] + "
                                                "fogParam[2] + vec4(mainLightDir + viewPos, 1.0); }\n");
    ASSERT_NE(shader, nullptr);
    SceneManager::LightBlock& lights = m_pScene->lights();
    // Gives the scene's light the direction (1, 0, 0), which the scene material at the end must
    // upload.
    lights.mainLightDir[0] = 1.0f;
    lights.mainLightDir[1] = lights.mainLightDir[2] = 0.0f;
    // Lives on this test's stack while the scene keeps its address; TearDown() clears that
    // address. Its position must come back as viewPos.
    Camera gui(Camera::Perspective, false);
    gui.setPosition(Vector3(1.0f, 2.0f, 3.0f));
    m_pScene->setGuiCamera(&gui);

    Ref<Material> ui = filePart(shader, true);
    ASSERT_TRUE(ui->active());
    // Three vec4 elements in a row. Exact comparison works because the floats are uploaded and
    // read back without arithmetic.
    const std::vector<float> fixedFog = {0.0f, 1048576.0f, 0.9f, 1.0f, 0.0f, 0.0f,
                                         0.0f, 0.0f,       0.0f, 0.0f, 0.0f, 0.0f};
    const GLuint handle = static_cast<GLES2ShaderProgram*>(shader)->getGLHandle();
    std::vector<float> fog;
    for (const char* element : {"fogParam[0]", "fogParam[1]", "fogParam[2]"})
    {
        // One query returns one array element, hence the loop over element names. Starting from -1
        // matters here: elements 1 and 2 are expected to be all zero, so a zeroed buffer would
        // hide a failed read.
        float value[4] = {-1, -1, -1, -1};
        glGetUniformfv(handle, glGetUniformLocation(handle, element), value);
        fog.insert(fog.end(), value, value + 4);
    }
    EXPECT_EQ(fog, fixedFog);
    EXPECT_EQ(uniformValue(shader, "mainLightDir", 3), floats(lights.uiActorMainLightDir, 3));
    EXPECT_EQ(uniformValue(shader, "viewPos", 3), (std::vector<float>{1.0f, 2.0f, 3.0f}));

    // The same material outside the user interface reads the scene's.
    Ref<Material> scene = filePart(shader, false);
    // The program still holds the user interface values from the previous draw, so the checks
    // below pass only if this call overwrites them.
    ASSERT_TRUE(scene->active());
    EXPECT_EQ(uniformValue(shader, "fogParam", 4), floats(m_pScene->fog().param, 4));
    EXPECT_EQ(uniformValue(shader, "mainLightDir", 3), (std::vector<float>{1.0f, 0.0f, 0.0f}));
}

// With render type 10 the matVP entry must follow the depth map camera instead of the shared view
// projection.
TEST_F(MeshMaterialValues, TheDepthRenderTypeUploadsTheDepthMapCamerasMatrix)
{
    // The depth map camera is needed here, so this test initializes the scene itself and has to
    // undo that at its end.
    m_pScene->initialize();
    ASSERT_NE(m_pScene->getDepthMapCamera(), nullptr);
    ShaderProgram* shader = program("DepthValues", "uniform mat4 matVP;\n"
                                                   "void main() { fragColor = matVP * vec4(position, 0.0, 1.0); }\n");
    ASSERT_NE(shader, nullptr);
    Ref<Material> material(new StaticMeshMaterial("Depth"));
    material->renderType = 10;
    material->setSharedProgram(shader);
    material->setModelEntity(m_pEntity.get());
    ASSERT_TRUE(material->setupShaderParams());
    ASSERT_TRUE(material->active());
    const Matrix4& depth = m_pScene->getDepthMapCamera()->getViewProjectionMatrix();
    // Makes sure the two matrices differ; if they were equal, the next check could not tell which
    // one was uploaded.
    EXPECT_NE(depth, Camera::getSharedViewProjection());
    EXPECT_EQ(uniformValue(shader, "matVP", 16), floats(depth.m, 16));
    // The material and the current-material record are released before the scene shuts down, and
    // the camera manager is destroyed last so that it does not carry over into another test.
    material.reset();
    Material::clearCurrent();
    m_pScene->shutdown();
    Singleton<CameraManager>::destroy();
}

// Entries hold addresses, many of them of fields inside the material itself. A clone that merely
// copied them would upload its source's fields, so each clone has to point those entries at its
// own, while addresses outside the material stay as they are.
TEST_F(MeshMaterialValues, ACloneBindsItsOwnFields)
{
    ShaderProgram* shader = program("CloneValues", "uniform float tillScale;\n"
                                                   "void main() { fragColor = vec4(tillScale); }\n");
    ASSERT_NE(shader, nullptr);
    Ref<Material> source = filePart(shader, false);
    // Set after the set-up, so both the clone's field and the later upload depend on the current
    // value of the field.
    static_cast<PartMaterial&>(*source).tilingScale = 2.0f;
    Ref<Material> copy = source->clone("Copy");
    EXPECT_EQ(copy->getName(), "Copy");
    EXPECT_EQ(static_cast<PartMaterial&>(*copy).tilingScale, 2.0f);
    static_cast<PartMaterial&>(*copy).tilingScale = 3.0f;
    // The copy is activated without a set-up of its own; its entries have to be usable straight
    // from clone().
    ASSERT_TRUE(copy->active());
    EXPECT_EQ(uniformValue(shader, "tillScale", 1), std::vector<float>{3.0f});
    // Both materials share one program, so this draw must replace the copy's 3 with the source's
    // 2.
    ASSERT_TRUE(source->active());
    EXPECT_EQ(uniformValue(shader, "tillScale", 1), std::vector<float>{2.0f});

    // No entry of any kind's clone points into its source.
    Matrix4 light;
    m_pEntity->setBoneCount(1);
    // The plain pointer gives access to the skin's own fields; the Ref made from it next is what
    // keeps the material alive.
    auto* skin = new SkinMaterial("Skin");
    Ref<Material> skinSource(skin);
    skin->renderType = 6;
    skin->uiActor = true;
    skin->lightingMatrixSource = &light;
    skin->boneRowsSource = m_pEntity->getBoneRows();
    skin->boneCount = 1;
    Ref<Material> staticSource(new StaticMeshMaterial("Static"));
    staticSource->renderType = 3;
    staticSource->setRenderLevel(0);
    struct Case
    {
        const char* name;
        Material* source;
        // Size of the concrete class, since the range check below must also cover the fields that
        // the derived class adds.
        std::size_t bytes;
    } cases[] = {{"part", source.get(), sizeof(PartMaterial)},
                 {"skin", skinSource.get(), sizeof(SkinMaterial)},
                 {"static", staticSource.get(), sizeof(StaticMeshMaterial)}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.source->setModelEntity(m_pEntity.get());
        ASSERT_TRUE(c.source->setupShaderParams());
        Ref<Material> clone = c.source->clone("Clone");
        // Treats the source object as the byte range [begin, begin + bytes) and tests whether an
        // entry's address falls inside it. Entries that point to the entity or the scene lie
        // outside and are accepted.
        const auto* begin = reinterpret_cast<const std::uint8_t*>(c.source);
        std::size_t intoClone = 0;
        for (const ShaderProgram::ShaderParam& param : clone->getShaderParams())
        {
            const auto* value = static_cast<const std::uint8_t*>(param.values);
            EXPECT_FALSE(value >= begin && value < begin + c.bytes) << param.name.c_str();
            const auto* cloneBegin = reinterpret_cast<const std::uint8_t*>(clone.get());
            intoClone += value >= cloneBegin && value < cloneBegin + c.bytes ? 1 : 0;
        }
        // Guards against an empty proof: at least one entry must point into the clone, or the loop
        // would also pass for a clone with no fields of its own bound.
        EXPECT_GT(intoClone, 0u);
    }
    // The skin clone keeps the lighting source and the bones.
    Ref<Material> skinClone = skin->clone("SkinClone");
    // The opposite rule for outside data: these addresses must be the very ones the source was
    // given. The count is 3 because one bone takes three rows.
    EXPECT_EQ(entry(*skinClone, "litParam")->values, light.m);
    EXPECT_EQ(entry(*skinClone, "boneMatRows")->values, m_pEntity->getBoneRows());
    EXPECT_EQ(entry(*skinClone, "boneMatRows")->count, 3);
}

// For sky materials the set-up puts the noise texture into slot 4. The edge parameter comes from
// the entity for a static mesh, but is a constant for a skinned one.
TEST_F(MeshMaterialValues, SkyMaterialsTakeTheNoiseTextureAndTheirEdgeParameter)
{
    m_pNoise = std::make_unique<NoiseHolder>();
    Texture* noise = m_pNoise->getNoiseTexture();
    ASSERT_NE(noise, nullptr);
    // A second request must give the same texture, or the comparison with slot 4 further down
    // would mean nothing.
    EXPECT_EQ(m_pNoise->getNoiseTexture(), noise);
    Texture* other = texture("other.png");
    ModelEntity::DrawValues& values = m_pEntity->changeDrawValues();
    values.edgeValue = 0.25f;
    values.secondEdgeValue = 0.75f;

    Ref<Material> material(new StaticMeshMaterial("Sky"));
    auto& sky = static_cast<StaticMeshMaterial&>(*material);
    sky.renderType = 0;
    sky.sky = true;
    sky.setModelEntity(m_pEntity.get());
    for (bool uiActor : {false, true})
    {
        SCOPED_TRACE(uiActor ? "UI actor" : "scene");
        sky.uiActor = uiActor;
        // Put back on each pass, so that finding the noise texture afterwards shows that this
        // set-up replaced it.
        sky.setTexture(4, other);
        ASSERT_TRUE(sky.setupShaderParams());
        EXPECT_EQ(sky.getTexture(4), noise);
        // Run before the entry is read, so that the edge value for this pass is in place: 0.25
        // from edgeValue in the scene, 0.75 from secondEdgeValue for a user interface actor.
        sky.prepareActive();
        EXPECT_EQ(*static_cast<const float*>(entry(sky, "edgeParam")->values), uiActor ? 0.75f : 0.25f);
    }

    Ref<Material> skinned(new SkinMaterial("SkySkin"));
    auto& skin = static_cast<SkinMaterial&>(*skinned);
    skin.sky = true;
    skin.setModelEntity(m_pEntity.get());
    for (bool uiActor : {false, true})
    {
        skin.uiActor = uiActor;
        ASSERT_TRUE(skin.setupShaderParams());
        // Neither 0.25 nor 0.75 appears, although the same entity is attached: a skinned sky gives
        // 1 in the scene and 0 for a user interface actor.
        EXPECT_EQ(*static_cast<const float*>(entry(skin, "edgeParam")->values), uiActor ? 0.0f : 1.0f);
    }
}

// Draws two quads, each tied to one bone, and then moves one bone by writing to the entity's rows.
// Nothing is set up again in between, so the change shows only if the bone entry points at the
// live rows.
TEST_F(MeshMaterialValues, MovingABoneMovesTheSkinnedStripAtTheNextDraw)
{
    // Two bones of three rows each. The row is chosen by the vertex's x before skinning, so moving
    // the second bone cannot make its vertices switch to the first. Each dot product with
    // (position, 1) adds the row's w as an offset.
    const char* vertex = "#version 300 es\nin vec3 inPosition;\nuniform vec4 boneMatRows[6];\n"
                         "void main() {\n  int row = inPosition.x > 0.0 ? 3 : 0;\n  vec4 p = vec4(inPosition, 1.0);\n"
                         "  gl_Position = vec4(dot(boneMatRows[row], p), dot(boneMatRows[row + 1], p),\n"
                         "                     dot(boneMatRows[row + 2], p), 1.0);\n}\n";
    const char* pixel = "#version 300 es\nprecision highp float;\nuniform vec4 naturalColor;\nout vec4 fragColor;\n"
                        "void main() { fragColor = naturalColor; }\n";
    ShaderProgram* shader =
        ShaderProgramManager::current()->createShaderProgramFromSource("SkinStrip", vertex, pixel);
    ASSERT_NE(shader, nullptr);
    m_pEntity->setBoneCount(2);
    // White on a black clear makes a covered pixel's red byte 255, well clear of the threshold of
    // 127 used below.
    m_pEntity->changeDrawValues().naturalColor = Vector4(1.0f, 1.0f, 1.0f, 1.0f);
    Ref<Material> material(new SkinMaterial("Strip"));
    auto& skin = static_cast<SkinMaterial&>(*material);
    // Set before the material is attached, because attaching is what passes the render type and
    // the entity on; the next two checks confirm it.
    m_pEntity->setRenderType(6);
    m_pEntity->setMaterial(material);
    EXPECT_EQ(skin.renderType, 6);
    EXPECT_EQ(skin.getModelEntity(), m_pEntity.get());
    skin.boneRowsSource = m_pEntity->getBoneRows();
    skin.boneCount = m_pEntity->getBoneCount();
    skin.setSharedProgram(shader);
    RasterizerState::RasterizerDesc bothFaces;
    // With culling off, the winding of the quads cannot decide whether they show.
    bothFaces.cullMode = RasterizerState::CULL_NONE;
    skin.setRasterizerState(bothFaces);
    ASSERT_TRUE(skin.setupShaderParams());
    // Neither quad touches x = 0, where the shader changes bones, so each one moves as a whole.
    RenderInput* left = quad(shader, -0.75f, -0.25f, -0.125f, 0.25f);
    RenderInput* right = quad(shader, 0.125f, -0.25f, 0.75f, 0.25f);

    auto drawAndCompare = [&](float dx, float dy) {
        SCOPED_TRACE(std::to_string(dx) + ", " + std::to_string(dy));
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepthf(1.0f);
        // glClear leaves the depth buffer alone while depth writes are masked, and an earlier draw
        // may have left them so.
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_TRUE(skin.active());
        m_pRenderer->render(left, true, false);
        m_pRenderer->render(right, true, false);
        Buffer frame;
        ASSERT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, frame));
        const auto* pixels = static_cast<const std::uint8_t*>(frame.getData());
        // The model yields one 0 or 1 per pixel for the same frame size and offset; the size check
        // below catches a run that failed or printed something else.
        const std::vector<int> model =
            pythonModelValues(std::string(PELORIN_SKINNED_STRIP_MODEL) + " " + std::to_string(Width) + " " +
                              std::to_string(Height) + " " + std::to_string(dx) + " " + std::to_string(dy));
        ASSERT_EQ(model.size(), static_cast<std::size_t>(Width * Height));
        int differing = 0;
        for (std::size_t i = 0; i < model.size(); ++i)
            differing += (pixels[i * 4] > 127 ? 1 : 0) != model[i] ? 1 : 0;
        // Allows two pixels for rasterization differences along the edges.
        EXPECT_LE(differing, 2);
    };
    // No bone has been written yet, so this pass also relies on setBoneCount() leaving rows that
    // keep vertices in place.
    drawAndCompare(0.0f, 0.0f);
    // The second bone's rows move its half by (0.25, 0.25) in clip space.
    m_pEntity->getBoneRows()[3].w = 0.25f;
    // Row 3 offsets x and row 4 offsets y. The right quad goes from x 0.125..0.75 to 0.375..1 and
    // from y -0.25..0.25 to 0..0.5, still inside the frame.
    m_pEntity->getBoneRows()[4].w = 0.25f;
    drawAndCompare(0.25f, 0.25f);
}
}
