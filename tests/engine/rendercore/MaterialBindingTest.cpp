/*
 * Drives materials through real shader programs and checks what reaches them: uniform indices,
 * scene values, textures, sampler states and the reference held on the current material. A test
 * makes a program, gives it to a material together with parameters, and calls active(), which
 * completes a deferred program switch, uploads the values and makes the material current. A
 * parameter added with size 0 borrows its value through a pointer, so a change at the source
 * arrives at the next active(); with a size the material keeps a copy. The filtering tests draw
 * quads, read the frame back and compare it with a Python model of the same picture.
 */
#include "tests/engine/rendercore/MaterialTestSupport.h"

#include "engine/scene/Camera.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace ZEPH
{
namespace
{
// Adds nothing to MaterialTest; the separate type gives these tests a suite name of their own.
class MaterialBindingTest : public MaterialTest
{
};

// mainLightColor is supplied by the scene and fade by the material. The body uses every uniform it
// declares, because a linker may drop unused ones and their values could then not be read back.
constexpr const char* kLitPixel = "uniform vec4 mainLightColor;\nuniform float fade;\n"
                                  "uniform sampler2D texSampler;\nvoid main() { fragColor = mainLightColor * fade + texture(texSampler, position); }\n";

// Two floats declared in either order, so that the linker's order of names differs.
std::string twoFloats(const char* first, const char* second)
{
    // Both names appear in the body, so neither is dropped; just the order of declaration varies.
    return std::string("uniform float ") + first + ";\nuniform float " + second + ";\n" +
           "void main() { fragColor = vec4(alpha, beta, 0.0, 1.0); }\n";
}

std::vector<std::string> firstNames(const Material& material, std::size_t count)
{
    // Stops at the shorter of count and the list, so a short list fails the caller's comparison
    // instead of being read past its end.
    std::vector<std::string> names;
    for (std::size_t i = 0; i < count && i < material.getShaderParamCount(); ++i)
        names.push_back(material.getShaderParams()[i].name.c_str());
    return names;
}

// The pixels a Python model of nearest and bilinear filtering (clamped to the edge) expects of
// a 2 x 2 texture stretched over width x height, bottom row first, RGBA.
std::vector<int> modelledPixels(const char* script, const char* mode, int width, int height)
{
    // The arguments are script, mode, width and height, separated by blanks. The result should
    // hold width * height * 4 numbers, and the callers assert that size before they index it.
    return pythonModelValues(std::string(script) + " " + mode + " " + std::to_string(width) + " " +
                             std::to_string(height));
}

// The largest difference of a channel between the frame's columns from left on (the frame's rows
// frameWidth pixels long, RGBA) and a modelled picture of width x height.
int worstDifference(const std::uint8_t* frame, int frameWidth, int left, const std::vector<int>& model, int width,
                    int height)
{
    // The two pictures have different row lengths. With frameWidth 8, left 4 and width 4, the
    // pixel x = 1, y = 2 starts at (2 * 8 + 4 + 1) * 4 = 84 in the frame and at (2 * 4 + 1) * 4 =
    // 36 in the model. Both must be bottom row first.
    int worst = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (std::size_t c = 0; c < 4; ++c)
                worst = std::max(worst, std::abs(model[std::size_t((y * width + x) * 4) + c] -
                                                 int(frame[std::size_t((y * frameWidth + left + x) * 4) + c])));
    return worst;
}

// Rows bottom first: red, green; blue, white (the manager's RGBA8 bytes come as B, G, R, A).
const std::vector<std::uint8_t> kCheckerBytes = {0, 0, 255, 255, 0, 255, 0, 255, 255, 0, 0, 255, 255, 255, 255, 255};

// Filtering and clamping on every axis, no mipmaps.
SamplerState::SamplerDesc clampedSampler(SamplerState::FilterOption filter)
{
    SamplerState::SamplerDesc desc;
    desc.minFilter = desc.magFilter = filter;
    // Without a mip filter the base level alone is sampled, so minFilter and magFilter decide the
    // picture.
    desc.mipFilter = SamplerState::FO_NONE;
    // The model clamps too. Wrapping would blend the opposite edge into the border pixels under
    // linear filtering.
    desc.addrUMode = desc.addrVMode = desc.addrWMode = SamplerState::AM_CLAMP;
    return desc;
}

// A material of the program drawing both faces, its sampler "texSampler" on unit 0.
Ref<Material> sampledMaterial(const char* name, const char* program)
{
    // Static because the parameter is added with size 0 below: the material borrows this address
    // and is used after the function has returned.
    static const std::int32_t unit0 = 0;
    Ref<Material> material = Material::create(name);
    material->setShaderProgram(program, true);
    RasterizerState::RasterizerDesc bothFaces;
    // With no culling, the winding of the quads cannot make them vanish.
    bothFaces.cullMode = RasterizerState::CULL_NONE;
    material->setRasterizerState(bothFaces);
    material->addShaderParam("texSampler", SPT_TEXTURE, &unit0, 1, 0);
    return material;
}
}

TEST_F(MaterialBindingTest, ReboundParametersKeepTheirNames)
{
    ShaderProgram* first = program("BindFirst", twoFloats("alpha", "beta"));
    ASSERT_NE(first, nullptr);
    Ref<Material> material = Material::create("Moving");
    ASSERT_TRUE(material->setShaderProgram("BindFirst", true));
    const float alpha = 0.25f;
    const float beta = 0.75f;
    material->addShaderParam("alpha", SPT_FLOAT, &alpha, 1, sizeof(alpha));
    material->addShaderParam("beta", SPT_FLOAT, &beta, 1, sizeof(beta));
    ASSERT_TRUE(material->active());
    // Kept for comparison after the switch: the index under which the first program knows "alpha".
    const std::int32_t alphaIndex = material->getShaderParams()[0].physicalIndex;

    // A program that has never been linked has an empty name table: it takes the old names.
    ShaderProgram* empty = program("BindEmpty", twoFloats("beta", "alpha"));
    ASSERT_NE(empty, nullptr);
    ASSERT_EQ(empty->getUniformNameCount(), 0u);
    ASSERT_TRUE(material->setShaderProgram("BindEmpty", true));
    EXPECT_EQ(material->getBoundProgram(), empty);
    EXPECT_EQ(material->getShaderParams()[0].physicalIndex, alphaIndex);
    ASSERT_TRUE(material->active());
    // BindEmpty declares the two in reverse order. An index taken for the wrong name would swap
    // 0.25 and 0.75.
    EXPECT_EQ(uniformValue(empty, "alpha", 1), std::vector<float>{0.25f});
    EXPECT_EQ(uniformValue(empty, "beta", 1), std::vector<float>{0.75f});

    // A program whose table holds the names at other indices gets them translated, lazily.
    ShaderProgram* other = program("BindOther", twoFloats("alpha", "beta"));
    ASSERT_NE(other, nullptr);
    // Asking for a name enters it in the program's table. Asked for in this order, "gamma", which
    // the shader does not declare, comes first and "alpha" ends up behind "beta", so the indices
    // the material holds no longer fit.
    other->getUniformLocation("gamma");
    other->getUniformLocation("beta");
    other->getUniformLocation("alpha");
    // With false the switch is deferred: the old program stays bound until active(). With true, as
    // above, getBoundProgram() changes at once.
    ASSERT_TRUE(material->setShaderProgram("BindOther", false));
    EXPECT_EQ(material->getBoundProgram(), empty);
    ASSERT_TRUE(material->active());
    EXPECT_EQ(material->getBoundProgram(), other);
    // The translated index must be the one the new program itself gives for the name.
    EXPECT_EQ(material->getShaderParams()[0].physicalIndex, other->getUniformLocation("alpha"));
    EXPECT_EQ(material->getShaderParams()[1].physicalIndex, other->getUniformLocation("beta"));
    EXPECT_EQ(uniformValue(other, "alpha", 1), std::vector<float>{0.25f});
    EXPECT_EQ(uniformValue(other, "beta", 1), std::vector<float>{0.75f});
}

TEST_F(MaterialBindingTest, SceneParametersFollowTheQualityLevel)
{
    ShaderProgram* scene = program("SceneParams", kLitPixel);
    ASSERT_NE(scene, nullptr);
    struct Case
    {
        std::int32_t quality;
        std::size_t count;
        std::int32_t lightSpaceCount;
        const char* last;
    } cases[] = {{0, 19, 1, "texSampler_03"}, {1, 77, 4, "gamma"}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.quality);
        // Set before the set-up, because setupShaderParams() chooses its list by the current
        // level: 19 entries with one light space matrix at level 0, 77 with four at level 1.
        m_pRoot->getRenderSettings().setCurQualityLevel(c.quality);
        Ref<Material> material = Material::create("Scene");
        ASSERT_TRUE(material->setShaderProgram("SceneParams", true));
        EXPECT_TRUE(material->setupShaderParams());
        ASSERT_EQ(material->getShaderParamCount(), c.count);
        EXPECT_EQ(firstNames(*material, 5), (std::vector<std::string>{"texSampler", "texSampler_noise",
                                                                       "texSampler_depthmap", "viewPos", "fogParam"}));
        EXPECT_EQ(material->getShaderParams().back().name, c.last);
        EXPECT_EQ(material->getShaderParam("lightSpaceMatrix").count, c.lightSpaceCount);
        EXPECT_EQ(material->getShaderParam("fogParam").count, 3);
        // Every scene entry is borrowed from its owner.
        for (const ShaderProgram::ShaderParam& param : material->getShaderParams())
            EXPECT_EQ(param.size, 0) << param.name.c_str();
        // The program's indices of the names, whether the set-up looked them up (the first with
        // the program at this level) or took them from the program's list (the second).
        Ref<Material> second = Material::create("SceneAgain");
        ASSERT_TRUE(second->setShaderProgram("SceneParams", true));
        EXPECT_TRUE(second->setupShaderParams());
        for (const Material* set : {material.get(), second.get()})
            for (const ShaderProgram::ShaderParam& param : set->getShaderParams())
                EXPECT_EQ(param.physicalIndex, scene->getUniformLocation(param.name)) << param.name.c_str();
        if (c.quality == 0)
            continue;
        // The engine's copy of the view matrix, not one camera's.
        const ShaderProgram::ShaderParam& viewMatrix = material->getShaderParam("areaLights[0].viewMatrix");
        EXPECT_EQ(viewMatrix.values, Camera::getSharedViewMatrix().m);
        EXPECT_EQ(viewMatrix.type, SPT_MAT4);
        // The entry points at one element of the scene's array. Which one follows the realtime
        // shadow size level, as the next test shows by changing it.
        EXPECT_EQ(material->getShaderParam("imageSize").values, &m_pScene->shadowImageSizes()[1]);
    }
}

TEST_F(MaterialBindingTest, PreparedSceneEntriesFollowTheirSourcesAndKeepNoMaterialsChange)
{
    ASSERT_NE(program("PreparedParams", kLitPixel), nullptr);
    m_pRoot->getRenderSettings().setCurQualityLevel(1);
    auto& shadow = m_pRoot->getRenderSettings().shadow();
    // The lambda returns a material, so it has to use EXPECT: a failing ASSERT does a plain
    // return, which does not compile in a function with a result.
    const auto setUp = [](const char* name) {
        Ref<Material> material = Material::create(name);
        EXPECT_TRUE(material->setShaderProgram("PreparedParams", true));
        EXPECT_TRUE(material->setupShaderParams());
        return material;
    };
    // A material holding the cascade matrices' name itself has its own entry re-valued, not the
    // scene's: the next set-up still finds the scene's entry to re-value.
    Ref<Material> own = Material::create("Own");
    ASSERT_TRUE(own->setShaderProgram("PreparedParams", true));
    const float matrix[16] = {};
    own->addShaderParam("lightSpaceMatrix", SPT_MAT4, matrix, 1, sizeof(matrix));
    ASSERT_TRUE(own->setupShaderParams());
    // One entry of its own plus the 77 of the scene.
    ASSERT_EQ(own->getShaderParamCount(), 78u);
    // The own entry was added with a count of 1 and now has the cascade count. It stands in front,
    // so the scene's entries are shifted by one, and the one at 14 keeps its count of 1.
    EXPECT_EQ(own->getShaderParams()[0].count, SceneState::ShadowCascadeCount);
    EXPECT_EQ(own->getShaderParams()[14].count, 1);

    // Going back to 1 after 2 shows that each set-up values the entry anew. The materials are new
    // in each round, so a stale pointer could come only from the list they share.
    for (const std::int32_t level : {1, 2, 1})
    {
        SCOPED_TRACE(level);
        shadow.setRealtimeShadowTexSizeLevel(level);
        Ref<Material> material = setUp("Prepared");
        ASSERT_EQ(material->getShaderParamCount(), 77u);
        EXPECT_EQ(material->getShaderParam("imageSize").values, &m_pScene->shadowImageSizes()[level]);
        // The scene's entry has its full count again, so what happened in the set-up of "Own" did
        // not stick to the shared list.
        EXPECT_EQ(material->getShaderParam("lightSpaceMatrix").count, SceneState::ShadowCascadeCount);
    }
    // Back at level 0 the other list serves, with its own entries.
    m_pRoot->getRenderSettings().setCurQualityLevel(0);
    Ref<Material> levelZero = setUp("LevelZero");
    ASSERT_EQ(levelZero->getShaderParamCount(), 19u);
    // The list for level 0 has its own entry for this name, which the changes at level 1 left at
    // one matrix.
    EXPECT_EQ(levelZero->getShaderParam("lightSpaceMatrix").count, 1);
}

TEST_F(MaterialBindingTest, ACloneHoldsTheCopiedEntriesAndTheSceneEntriesAgain)
{
    ASSERT_NE(program("CloneParams", kLitPixel), nullptr);
    Ref<Material> plain = Material::create("Plain");
    ASSERT_TRUE(plain->setShaderProgram("CloneParams", true));
    const float fade = 0.5f;
    plain->addShaderParam("fade", SPT_FLOAT, &fade, 1, sizeof(fade));
    plain->setupShaderParams();
    // "fade" at index 0 and then the 19 scene entries, so scene entry n stands at n + 1.
    ASSERT_EQ(plain->getShaderParamCount(), 20u);

    Ref<Material> copy = plain->clone("Cloned");
    EXPECT_EQ(copy->getName(), "Cloned");
    // The one reference is the one held by copy; cloning leaves no extra one behind.
    EXPECT_EQ(copy->getRefCount(), 1);
    // The 20 copied entries are followed by a fresh set of 19 scene entries, so the scene's names
    // occur twice in the clone.
    ASSERT_EQ(copy->getShaderParamCount(), 39u);
    EXPECT_EQ(copy->getShaderParams()[0].name, "fade");
    // The first index after the 20 copied entries.
    EXPECT_EQ(copy->getShaderParams()[20].name, "texSampler");
    // The same scene entry in both blocks: 4 is 1 + 3 in the copied one and 23 is 20 + 3 in the
    // added one. Both borrow the same address, so the duplicates cannot disagree.
    EXPECT_EQ(copy->getShaderParams()[4].values, copy->getShaderParams()[23].values);
}

TEST_F(MaterialBindingTest, SceneValuesReachTheProgramWithoutACallOnTheMaterial)
{
    ShaderProgram* lit = program("Lit", kLitPixel);
    ASSERT_NE(lit, nullptr);
    Ref<Material> material = Material::create("Lit");
    ASSERT_TRUE(material->setShaderProgram("Lit", true));
    material->setupShaderParams();
    const float fade = 1.0f;
    material->addShaderParam("fade", SPT_FLOAT, &fade, 1, sizeof(fade));
    Texture* white = texture("litWhite");
    material->setTexture(0, white);

    ASSERT_TRUE(material->active());
    EXPECT_EQ(uniformValue(lit, "mainLightColor", 4), (std::vector<float>{0.6f, 0.6f, 0.6f, 1.0f}));
    const float warm[4] = {1.0f, 0.5f, 0.25f, 1.0f};
    // The scene alone is told. The material's entry borrows the scene's value, and the next
    // active() finds that it changed.
    m_pScene->setMainLightColor(warm);
    ASSERT_TRUE(material->active());
    EXPECT_EQ(uniformValue(lit, "mainLightColor", 4), (std::vector<float>{1.0f, 0.5f, 0.25f, 1.0f}));

    // Nothing changed: no program switch, no upload, no texture bind.
    GLCallCounter calls;
    // Nothing was set since the last active(), and this material is still the current one.
    ASSERT_TRUE(material->active());
    for (const std::string& name : calls.called())
    {
        // A search within the name covers the whole family, such as Uniform4fv and
        // UniformMatrix4fv, and a GetUniformLocation lookup as well.
        EXPECT_EQ(name.find("Uniform"), std::string::npos) << name;
        EXPECT_NE(name, "UseProgram");
        EXPECT_NE(name, "BindTexture");
        EXPECT_NE(name, "ActiveTexture");
    }
    // The unit holds a reference to its texture, given up here before the fixture is torn down.
    material->clearTexture(0);
}

TEST_F(MaterialBindingTest, TheCurrentMaterialHoldsAReference)
{
    ASSERT_NE(program("Current", kLitPixel), nullptr);
    Ref<Material> first = Material::create("First");
    Ref<Material> second = Material::create("Second");
    ASSERT_TRUE(first->setShaderProgram("Current", true));
    ASSERT_TRUE(second->setShaderProgram("Current", true));
    ASSERT_TRUE(first->active());
    EXPECT_EQ(Material::getCurrent(), first.get());
    // One reference is held by first and one by the current slot.
    EXPECT_EQ(first->getRefCount(), 2);
    ASSERT_TRUE(first->active());
    // Activating the current material again must not add a reference, or the count could not fall
    // back to 1 after the switch below.
    EXPECT_EQ(first->getRefCount(), 2);
    ASSERT_TRUE(second->active());
    EXPECT_EQ(first->getRefCount(), 1);
    EXPECT_EQ(Material::getCurrent(), second.get());
    // The material last bound outlives its other owners.
    Material* kept = second.get();
    // kept stays valid because the current slot holds the last reference. It would dangle once
    // another material became current.
    second.reset();
    EXPECT_EQ(Material::getCurrent(), kept);
    EXPECT_EQ(kept->getRefCount(), 1);
}

TEST_F(MaterialBindingTest, AProgramThatCannotBeMadeReadyBindsNothing)
{
    ASSERT_NE(program("Good", kLitPixel), nullptr);
    // A source that cannot compile still gives a program object; the failure shows when active()
    // tries to make it ready.
    ASSERT_NE(program("Broken", "void main() { fragColor = undeclared; }\n"), nullptr);
    Ref<Material> good = Material::create("Good");
    ASSERT_TRUE(good->setShaderProgram("Good", true));
    ASSERT_TRUE(good->active());
    Ref<Material> broken = Material::create("Broken");
    ASSERT_TRUE(broken->setShaderProgram("Broken", true));
    Texture* white = texture("brokenWhite");
    // A texture on a unit makes the count below meaningful: with nothing to bind, zero bind calls
    // would prove nothing.
    broken->setTexture(3, white);

    GLCallCounter calls;
    EXPECT_FALSE(broken->active());
    EXPECT_EQ(calls.count("BindTexture"), 0);
    // A failed active() leaves the previous material current.
    EXPECT_EQ(Material::getCurrent(), good.get());
    broken->clearTexture(3);
}

TEST_F(MaterialBindingTest, TheLastMaterialDrawnDecidesTheTexturesFiltering)
{
    // Each quad is one unit wide, so position.x - quadLeft runs from 0 to 1 across it, and y from
    // -1..1 becomes 0..1. Each half of the frame therefore shows the whole texture.
    ShaderProgram* sampled = program("Sampled", "uniform sampler2D texSampler;\nuniform float quadLeft;\n"
                                                "void main() { fragColor = texture(texSampler, "
                                                "vec2(position.x - quadLeft, (position.y + 1.0) * 0.5)); }\n");
    ASSERT_NE(sampled, nullptr);
    Texture* checker = texture("checker", 2, 2, kCheckerBytes);
    ASSERT_NE(checker, nullptr);

    auto makeMaterial = [&](const char* name, SamplerState::FilterOption filter, float left) {
        Ref<Material> material = sampledMaterial(name, "Sampled");
        material->setSamplerState(0, clampedSampler(filter));
        material->setTexture(0, checker);
        // Passing sizeof makes the material copy the value. left is a parameter of the lambda and
        // gone when it returns, so a borrowed pointer would dangle.
        material->addShaderParam("quadLeft", SPT_FLOAT, &left, 1, sizeof(left));
        return material;
    };
    Ref<Material> point = makeMaterial("Point", SamplerState::FO_POINT, -1.0f);
    Ref<Material> linear = makeMaterial("Linear", SamplerState::FO_LINEAR, 0.0f);
    RenderInput* left = quad(sampled, -1.0f, -1.0f, 0.0f, 1.0f);
    RenderInput* right = quad(sampled, 0.0f, -1.0f, 1.0f, 1.0f);

    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClearDepthf(1.0f);
    // glClear obeys the depth mask. If an earlier draw left it off, the old depth values would
    // stay and could hide the quads.
    glDepthMask(GL_TRUE);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_TRUE(point->active());
    m_pRenderer->render(left, true, false);
    // Both materials share one texture, and the filtering is kept on the texture. This call
    // replaces the point filter, so the left quad has to be drawn before it.
    ASSERT_TRUE(linear->active());
    m_pRenderer->render(right, true, false);
    EXPECT_EQ(checker->getSamplerState(), linear->getSamplerState(0));

    Buffer frame;
    ASSERT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, frame));
    const auto* pixels = static_cast<const std::uint8_t*>(frame.getData());
    const std::vector<int> nearest = modelledPixels(PELORIN_MATERIAL_FILTER_MODEL, "nearest", Width / 2, Height);
    const std::vector<int> bilinear = modelledPixels(PELORIN_MATERIAL_FILTER_MODEL, "bilinear", Width / 2, Height);
    // worstDifference() indexes the model without a check, so a script that failed or printed too
    // little has to stop the test here.
    ASSERT_EQ(nearest.size(), static_cast<std::size_t>(Width / 2 * Height * 4));
    ASSERT_EQ(bilinear.size(), nearest.size());
    // The left half, starting at column 0, against the nearest model, and the right half, starting
    // at Width / 2, against the bilinear one. A channel may be off by 2 of 255, so the rounding
    // need not match the model's exactly.
    EXPECT_LE(worstDifference(pixels, Width, 0, nearest, Width / 2, Height), 2);
    EXPECT_LE(worstDifference(pixels, Width, Width / 2, bilinear, Width / 2, Height), 2);

    // Drawn the other way round, the point material has the last word.
    ASSERT_TRUE(linear->active());
    // No draw is needed for this check: active() itself puts the sampler state on the texture.
    ASSERT_TRUE(point->active());
    EXPECT_EQ(checker->getSamplerState(), point->getSamplerState(0));
    point->clearTexture(0);
    linear->clearTexture(0);
}

TEST_F(MaterialBindingTest, ASamplerStateChangedAfterTheTextureReachesTheNextDraw)
{
    // The quad covers the whole frame, and its positions from -1 to 1 are mapped to texture
    // coordinates from 0 to 1.
    ShaderProgram* sampled = program("SampledWhole", "uniform sampler2D texSampler;\n"
                                                     "void main() { fragColor = texture(texSampler, "
                                                     "(position + 1.0) * 0.5); }\n");
    ASSERT_NE(sampled, nullptr);
    Texture* checker = texture("checkerLate", 2, 2, kCheckerBytes);
    ASSERT_NE(checker, nullptr);
    Ref<Material> material = sampledMaterial("LateSampler", "SampledWhole");
    // The texture first: it takes the material's default sampler (linear, wrapping) at once.
    material->setTexture(0, checker);
    RenderInput* whole = quad(sampled, -1.0f, -1.0f, 1.0f, 1.0f);

    struct Case
    {
        SamplerState::FilterOption filter;
        const char* model;
    };
    // Each change follows a draw with the state before it, on the same material and texture.
    const Case cases[] = {{SamplerState::FO_POINT, "nearest"}, {SamplerState::FO_LINEAR, "bilinear"},
                          {SamplerState::FO_POINT, "nearest"}};
    // Point, linear, point: the way back to the first filter fails if a state used before is taken
    // for one already applied.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.model);
        // The sampler state is the one thing that changes between rounds. The texture on unit 0
        // stays the same, so active() must notice the new state without a new texture to prompt
        // it.
        material->setSamplerState(0, clampedSampler(c.filter));
        // Cleared in each round, so that a draw that does nothing leaves black and not the picture
        // of the round before.
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClearDepthf(1.0f);
        glDepthMask(GL_TRUE);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_TRUE(material->active());
        m_pRenderer->render(whole, true, false);
        Buffer frame;
        ASSERT_TRUE(m_pRenderer->readPixels(0, 0, Width, Height, frame));
        const std::vector<int> model = modelledPixels(PELORIN_MATERIAL_FILTER_MODEL, c.model, Width, Height);
        ASSERT_EQ(model.size(), static_cast<std::size_t>(Width * Height * 4));
        // The frame and the model have the same width here, so the comparison starts at column 0
        // and covers every pixel.
        EXPECT_LE(worstDifference(static_cast<const std::uint8_t*>(frame.getData()), Width, 0, model, Width, Height),
                  2);
    }
    material->clearTexture(0);
}
}
