/*
 * Sets up small scenes of parts that can be drawn instanced or one by one, and records the draws
 * they cause. The fixture puts an identity view-projection in place, writes or compiles the test
 * programs and creates the batch renderer; its helpers then build renderables, which drawRow
 * passes straight to that renderer without a queue. The recorder works independently of the
 * fixture: while it lives, it replaces three entries of the GL dispatch table with functions that
 * note the current state and forward to the saved entries.
 */
#include "PartBatchTestSupport.h"

#include "engine/render/ShaderProgram.h"
#include "engine/scene/Camera.h"

namespace ZEPH
{
namespace
{
// The dispatch table as it was before the recorder replaced its entries; the recording functions
// forward through it and the destructor puts it back. Only one recorder may live at a time: a
// second would save the recording functions here, and they would then call themselves without end.
GLES2CallTable s_partDrawDriver;

// Called before the draw is forwarded, and reads the polygon offset back from GL, so the entry
// holds the state the draw really runs with. With no current program the name is left empty.
void notePartDraw(GLsizei instances)
{
    GLfloat factor = 0.0f;
    GLfloat units = 0.0f;
    glGetFloatv(GL_POLYGON_OFFSET_FACTOR, &factor);
    glGetFloatv(GL_POLYGON_OFFSET_UNITS, &units);
    const ShaderProgram* program = ShaderProgram::getCurrent();
    PartDrawRecorder::draws().push_back({program != nullptr ? program->getName().c_str() : "",
                                         glIsEnabled(GL_POLYGON_OFFSET_FILL) == GL_TRUE, factor, units, instances});
}

// An instance count of 0 marks a draw that was not instanced, here and in recordPartArrays.
void GL_APIENTRY recordPartElements(GLenum mode, GLsizei count, GLenum type, const void* offset)
{
    notePartDraw(0);
    s_partDrawDriver.DrawElements(mode, count, type, offset);
}

void GL_APIENTRY recordPartArrays(GLenum mode, GLint first, GLsizei count)
{
    notePartDraw(0);
    s_partDrawDriver.DrawArrays(mode, first, count);
}

void GL_APIENTRY recordPartArraysInstanced(GLenum mode, GLint first, GLsizei count, GLsizei instances)
{
    notePartDraw(instances);
    s_partDrawDriver.DrawArraysInstanced(mode, first, count, instances);
}

// Has no version line of its own and must follow kPartInstanceInputs. The record's colour is in
// 0..255, hence the division; a channel of 255 gives 1.0 with isCube at 1 and 0.5 with isCube at
// 0, so the picture tells the two apart. With USE_SHADOW_CSM defined the part turns yellow
// whatever its colour, which shows that the macro reached the program. The four "rows" are the
// columns of the GLSL matrix, the fourth being the translation.
const char* const kInstancedVertexBody = R"(uniform mat4 matViewProj;
uniform float isCube;
out vec4 vColor;
void main()
{
    mat4 world = mat4(matWorldRow1, matWorldRow2, matWorldRow3, matWorldRow4);
    vColor = color / 255.0 * (0.5 + 0.5 * isCube);
#ifdef USE_SHADOW_CSM
    vColor = vec4(1.0, 1.0, 0.0, 1.0);
#endif
    gl_Position = matViewProj * world * vec4(inPosition, 1.0);
}
)";

const char* const kSingleVertex = R"(#version 300 es
in vec3 inPosition;
uniform mat4 matWorld;
uniform mat4 matViewProj;
void main() { gl_Position = matViewProj * matWorld * vec4(inPosition, 1.0); }
)";

const char* const kColourPixel = R"(#version 300 es
precision highp float;
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

const char* const kUniformColourPixel = R"(#version 300 es
precision highp float;
uniform vec4 color;
out vec4 fragColor;
void main() { fragColor = color; }
)";

// Only scale.x is used. The decal's quad reaches 0.2 from the centre, so a scale of 5 stretches it
// to 1.0 and over the whole target; without the parameter it could not cover it.
const char* const kDecalVertex = R"(#version 300 es
in vec3 inPosition;
uniform vec3 scale;
void main() { gl_Position = vec4(inPosition * scale.x, 1.0); }
)";

const char* const kDecalPixel = R"(#version 300 es
precision highp float;
out vec4 fragColor;
void main() { fragColor = vec4(0.0, 1.0, 0.0, 1.0); }
)";
}

// GLSL wants the version line first, so a program's body is appended to this string and never put
// before it.
const char* const kPartInstanceInputs = R"(#version 300 es
layout(location = 0) in vec3 inPosition;
layout(location = 3) in vec4 matWorldRow1;
layout(location = 4) in vec4 matWorldRow2;
layout(location = 5) in vec4 matWorldRow3;
layout(location = 6) in vec4 matWorldRow4;
layout(location = 9) in vec4 color;
)";

// Static because the recording functions are plain GL callbacks with no object to write to. The
// list outlives the recorder and is emptied when the next one is made.
std::vector<PartDrawRecorder::Draw>& PartDrawRecorder::draws()
{
    static std::vector<Draw> s_draws;
    return s_draws;
}

PartDrawRecorder::PartDrawRecorder()
{
    // The table has to be copied before its entries are replaced, or the forwarding calls would
    // come back to the recorder.
    s_partDrawDriver = GLES2Dispatch::table();
    draws().clear();
    GLES2Dispatch::table().DrawElements = &recordPartElements;
    GLES2Dispatch::table().DrawArrays = &recordPartArrays;
    GLES2Dispatch::table().DrawArraysInstanced = &recordPartArraysInstanced;
}

PartDrawRecorder::~PartDrawRecorder() { GLES2Dispatch::table() = s_partDrawDriver; }

void PartBatchTest::SetUp()
{
    ScenePassTest::SetUp();
    if (m_pRenderer == nullptr)
        return;
    // The part programs draw through the shared view-projection, the decal's quad is given in clip
    // space: with the identity between them both are in one space. An orthographic camera at the
    // origin looking down -Z over -1..1, near 1 and far -1, has it.
    Camera& camera = *m_camera;
    camera.setProjectionMode(Camera::Orthographic);
    camera.setOrthographicSize(1.0f);
    camera.setAspectRatio(1.0f);
    // Near 1 and far -1 make the depth scale -2 / (-1 - 1) = 1 and the depth offset 0, so z passes
    // through unchanged.
    camera.setNearClip(1.0f);
    camera.setFarClip(-1.0f);
    camera.setPosition(Vector3(0.0f, 0.0f, 0.0f));
    camera.setDirection(Vector3(0.0f, 0.0f, -1.0f));
    camera.setUp(Vector3(0.0f, 1.0f, 0.0f));
    camera.update();
    ASSERT_EQ(Camera::getSharedViewProjection(), Matrix4::IDENTITY);
    useQueues({"PartModel"});
    m_pRoot->getClientSettings().glesVersion = 3;
    m_pRoot->getRenderSettings().world().openPartInstance = true;
    ShaderProgramManager& programs = *ShaderProgramManager::current();
    // From files, so that the shadow macros reach it.
    writeGameFile("PartInstanceTest.vs", std::string(kPartInstanceInputs) + kInstancedVertexBody);
    writeGameFile("PartInstanceTest.ps", kColourPixel);
    ASSERT_NE(makeProgram("PartInstanceLowES3", "PartInstanceTest.vs", "PartInstanceTest.ps"), nullptr);
    ASSERT_NE(programs.createShaderProgramFromSource("PartTestSingle", kSingleVertex, kUniformColourPixel), nullptr);
    ASSERT_NE(programs.createShaderProgramFromSource("PartTestDecal", kDecalVertex, kDecalPixel), nullptr);
    m_pBatch = Singleton<PartBatchRenderer>::create();
    m_pBatch->initCategories();
}

// The batch renderer goes first, as it was handed pointers to the renderables, and through them to
// the inputs and nodes, that are freed next. The base class's teardown comes last.
void PartBatchTest::TearDown()
{
    Material::clearCurrent();
    Singleton<PartBatchRenderer>::destroy();
    m_partInputs.clear();
    m_renderables.clear();
    m_nodes.clear();
    ScenePassTest::TearDown();
}

std::vector<Vector3> PartBatchTest::cubePositions()
{
    const Vector3 c[8] = {{-0.5f, -0.5f, -0.5f}, {0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, -0.5f}, {-0.5f, 0.5f, -0.5f},
                          {-0.5f, -0.5f, 0.5f},  {0.5f, -0.5f, 0.5f},  {0.5f, 0.5f, 0.5f},  {-0.5f, 0.5f, 0.5f}};
    // Each face lists its corners counter-clockwise as seen from outside. The loop splits it into
    // the triangles 0, 1, 2 and 0, 2, 3, which gives 6 x 6 = 36 vertices.
    const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4}, {2, 3, 7, 6}, {1, 2, 6, 5}, {0, 4, 7, 3}};
    std::vector<Vector3> positions;
    for (const auto& face : faces)
    {
        for (int corner : {0, 1, 2, 0, 2, 3})
            positions.push_back(c[face[corner]]);
    }
    return positions;
}

// The normals, texture coordinates and other attributes are constant filler of the right length,
// as the test programs read positions only. The vertices are already unindexed, so the indices
// simply count from 0 to 35.
void PartBatchTest::registerCube()
{
    const std::vector<Vector3> positions = cubePositions();
    const std::vector<Vector3> normals(positions.size(), Vector3(0.0f, 0.0f, 1.0f));
    std::vector<std::uint16_t> indices;
    for (std::size_t i = 0; i < positions.size(); ++i)
        indices.push_back(static_cast<std::uint16_t>(i));
    const std::vector<float> three(positions.size() * 3, 1.0f);
    const std::vector<float> two(positions.size() * 2, 0.5f);
    m_pBatch->prepareShapeMesh(0, positions, normals, three, three, indices, two);
    m_pBatch->createMeshGeometry(0, positions, normals, two, indices);
    m_pBatch->updateShapeMesh(0, std::vector<float>(positions.size() * 3, 0.0f), two, two);
}

// Only the translation (elements 12 to 14) and the diagonal scale (0, 5 and 10) of the matrix
// reach the node, so a rotation or shear would be lost. The material takes its matrix back from
// the node, which keeps the single draw where the node is.
Renderable* PartBatchTest::part(std::int32_t category, const Matrix4& world, const Color& colour)
{
    // Nodes, inputs and renderables are held through unique_ptr, so the raw pointers given out
    // stay valid when the vectors grow.
    m_nodes.push_back(std::make_unique<SceneNode>());
    SceneNode* node = m_nodes.back().get();
    node->setLocalPosition(Vector3(world.m[12], world.m[13], world.m[14]));
    node->setLocalScaling(Vector3(world.m[0], world.m[5], world.m[10]));
    const Matrix4 nodeWorld = node->getWorldMatrix();
    Material* material = colourMaterial(colour);
    material->setShaderProgram("PartTestSingle");
    material->addShaderParam("matWorld", SPT_MAT4, nodeWorld.m, 1, sizeof(nodeWorld.m));
    material->addShaderParam("matViewProj", SPT_MAT4, Camera::getSharedViewProjection().m, 1, 0);
    const float rgba[4] = {colour.r, colour.g, colour.b, colour.a};
    material->addShaderParam("color", SPT_VEC4, rgba, 1, sizeof(rgba));
    material->color = colour;
    m_partInputs.emplace_back(m_pRenderer->createRenderInput({{0, PF_RGB32_FLOAT}}, nullptr));
    m_partInputs.back()->batchingTag = static_cast<std::uint32_t>(category);
    m_renderables.push_back(std::make_unique<Renderable>(m_pScene->getRenderQueue("PartModel")));
    Renderable* renderable = m_renderables.back().get();
    renderable->kind = Renderable::KindPart;
    renderable->renderInput = m_partInputs.back().get();
    renderable->node = node;
    renderable->setMaterial(material);
    return renderable;
}

Material* PartBatchTest::samplingMaterial(const char* program, Texture* texture,
                                         const SamplerState::SamplerDesc& sampler)
{
    Material* material = colourMaterial(Color(0.0f, 0.0f, 0.0f, 1.0f), false);
    material->setShaderProgram(program);
    // Static, so that the address passed below stays valid after this function returns.
    static const std::int32_t kUnit0 = 0;
    material->addShaderParam("texSampler", SPT_TEXTURE, &kUnit0, 1, 0);
    material->setSamplerState(0, sampler);
    material->setTexture(0, texture);
    return material;
}

// The program writes a fixed green and ignores the material's colour, which is the same green.
Renderable* PartBatchTest::decal()
{
    Renderable* renderable = quad("PartModel", colourMaterial(Color(0.0f, 1.0f, 0.0f, 1.0f)), -0.2f, -0.2f, 0.2f, 0.2f);
    Material* material = renderable->getMaterial();
    material->setShaderProgram("PartTestDecal");
    const float five[3] = {5.0f, 5.0f, 5.0f};
    material->addShaderParam("scale", SPT_VEC3, five, 1, sizeof(five));
    renderable->kind = Renderable::KindDecal;
    renderable->renderInput->batchingTag = PartBatchRenderer::DecalCategory;
    return renderable;
}

// The row is begun, filled and drawn in that order, with the renderables added in the order of the
// list. The result is that of the batch renderer's render.
bool PartBatchTest::drawRow(const std::vector<Renderable*>& renderables, std::int32_t row)
{
    m_pBatch->preRender(row);
    for (Renderable* renderable : renderables)
        m_pBatch->addRenderable(row, renderable);
    return m_pBatch->render(row);
}
}
