/*
 * Checks the actor manager's material tables, material lookups, render queues, textures and script
 * bindings, mostly against a live GLES2 renderer. Material tests set the rendering path in the
 * root's world settings, build a table in code or from files, then compare names, programs, state
 * descriptors and reference counts. Tests that compare builds own their managers directly, while
 * those going through scripts or settings hooks use the singleton. Script tests close the Lua
 * state before they destroy the manager, so that proxies let go of their materials while the
 * manager still exists. The query test at the end needs no renderer and feeds the manager from
 * fake sources.
 */
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorMaterialTable.h"
#include "engine/actor/ActorQuerySources.h"
#include "engine/actor/bindings/ActorManagerScriptClass.h"
#include "engine/actor/bindings/PartMaterialManagerScriptClass.h"
#include "engine/gles2/GLES2Shader.h"
#include "engine/rendercore/ActorFaceRender.h"
#include "engine/rendercore/bindings/MaterialScriptClass.h"
#include "engine/root/Root.h"
#include "engine/scenerender/SceneManager.h"
#include "engine/script/ProxyImpl.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"
#include "engine/util/StringUtil.h"
#include "tests/engine/gles2/texture/GLES2TextureFixture.h"
#include "tests/media/shader/MediaShaderTest.h"

#include <GLES3/gl3.h>
#include <lua.hpp>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

namespace ZEPH
{
namespace
{
// A material without a blend state yields a default descriptor, so an entry that sets no state in
// one build and an explicit default state in the other compare as equal.
BlendState::BlendDesc blendOf(const Material& material)
{
    return material.getBlendState() != nullptr ? material.getBlendState()->getDesc() : BlendState::BlendDesc{};
}
DepthStencilState::DepthStencilDesc depthOf(const Material& material)
{
    return material.getDepthState() != nullptr ? material.getDepthState()->getDesc()
                                               : DepthStencilState::DepthStencilDesc{};
}
std::string shaderFiles(const Material& material)
{
    const ShaderProgram* program = material.getShaderProgram();
    // A missing program or shader gives a fixed text in place of a null dereference, which then
    // shows as a plain mismatch against real file names.
    if (program == nullptr || program->getShader(0) == nullptr || program->getShader(1) == nullptr)
        return "no program";
    return std::string(program->getShader(0)->getFileName().c_str()) + " " +
           program->getShader(1)->getFileName().c_str();
}
// The descriptors' fields as text, padding left out.
std::string fields(const BlendState::BlendDesc& d)
{
    // A field added to the descriptor must be added to both the format and the arguments, or a
    // difference in it goes unseen. The returned std::string copies the characters within this
    // statement, before a temporary from Format could end.
    return StringUtil::Format("blend %d %u %u %u %u %u %u mask %u %d %d (%g %g %g %g)", d.blendEnable ? 1 : 0,
                              d.srcBlend, d.dstBlend, d.blendOP, d.srcAlphaBlend, d.dstAlphaBlend, d.alphaBlendOP,
                              d.colorWriteMask, d.alphaToCoverageEnable ? 1 : 0, d.independBlendEnable ? 1 : 0,
                              d.blendFactor.r, d.blendFactor.g, d.blendFactor.b, d.blendFactor.a)
        .c_str();
}
std::string fields(const DepthStencilState::DepthStencilDesc& d)
{
    // The front face's eight stencil fields stand before the slash and the back face's eight after
    // it, in the same order: enable, function, read mask, write mask, the three operations,
    // reference.
    return StringUtil::Format("depth %d %d %u stencil %d %u %u %u %u %u %u %u / %d %u %u %u %u %u %u %u",
                              d.depthEnable ? 1 : 0, d.writeDepth ? 1 : 0, d.depthFunc, d.frontStencilEnable ? 1 : 0,
                              d.frontStencilFunc, d.frontStencilReadMask, d.frontStencilWriteMask, d.frontStencilFailOP,
                              d.frontStencilDepthFailOP, d.frontStencilPassOP, d.frontStencilRef,
                              d.backStencilEnable ? 1 : 0, d.backStencilFunc, d.backStencilReadMask,
                              d.backStencilWriteMask, d.backStencilFailOP, d.backStencilDepthFailOP,
                              d.backStencilPassOP, d.backStencilRef)
        .c_str();
}
std::string fields(const SamplerState::SamplerDesc& d)
{
    // %g keeps six significant digits, so border colours or a LOD bias that differ only beyond
    // those compare as equal.
    return StringUtil::Format("filter %u %u %u address %u %u %u aniso %u cmp %u border (%g %g %g %g) lod %d %d %g",
                              d.minFilter, d.magFilter, d.mipFilter, d.addrUMode, d.addrVMode, d.addrWMode,
                              d.maxAnisotropy, d.cmpFunc, d.borderColor.r, d.borderColor.g, d.borderColor.b,
                              d.borderColor.a, d.minLOD, d.maxLOD, d.mipLODBias)
        .c_str();
}

// The built-in tables over the engine's media: its programs and its material files.
class ActorMaterialBuilds : public MediaShaderTest
{
protected:
    // The root first: the media's resource paths then stay the current ones.
    void SetUp() override
    {
        m_pRoot = Singleton<Root>::create();
        MediaShaderTest::SetUp();
    }
    void TearDown() override
    {
        // Runs before any manager is freed, while the materials a test has used still exist.
        Material::clearCurrent();
        m_pFiles.reset();
        m_pCode.reset();
        // Some tests have already destroyed the singleton and others never made it, so this relies
        // on destroy doing nothing when there is no instance. The managers go before the root,
        // whose settings they read.
        Singleton<ActorManager>::destroy();
        Singleton<Root>::destroy();
        MediaShaderTest::TearDown();
    }
    // Changes settings only and rebuilds no table: a manager built earlier keeps its entries,
    // while its lookups follow the new path from the next call. Leaving out partBatch turns
    // batching off again, even if an earlier call had turned it on.
    void setPath(std::int32_t glesVersion, bool newLighting, bool deferred, bool partBatch = false)
    {
        RenderSettings& settings = m_pRoot->getRenderSettings();
        settings.world().glesVersion = glesVersion;
        settings.world().enableNewLighting = newLighting;
        settings.world().meshPartBatch = partBatch;
        settings.setDeferredRendering(deferred);
    }
    // The engine's manager, hooked to the root's settings, with the code table of forward ES3.
    ActorManager* connectedForwardEs3Table()
    {
        // The path is set first, so that it already holds when the manager is made and its table
        // is built. Callers own the singleton's lifetime from here; the fixture's TearDown
        // destroys it if they do not.
        setPath(3, true, false);
        ActorManager* actors = Singleton<ActorManager>::create();
        ActorManager::connectRenderSettings(m_pRoot->getRenderSettings());
        actors->initActorMaterials();
        return actors;
    }
    // Going through a std::set makes the comparison independent of the order in which the manager
    // lists the programs, and folds duplicates together.
    static std::set<std::string> programSet(const ActorManager& actors)
    {
        std::set<std::string> names;
        for (const String& name : actors.getActorShaderPrograms())
            names.insert(name.c_str());
        return names;
    }
    // The text the driver compiled for the program's vertex shader.
    static std::string compiledVertexSource(ShaderProgram* program)
    {
        // prepare() comes before the handle is read, so that a program still waiting to be
        // compiled after a settings change has its shader by then.
        program->prepare();
        const GLuint shader = static_cast<GLES2Shader*>(program->getShader(0))->getGLHandle();
        GLint length = 0;
        glGetShaderiv(shader, GL_SHADER_SOURCE_LENGTH, &length);
        // GL counts the terminating null in the source length and reports 0 when there is no
        // source: 100 characters give 101. The maximum keeps the buffer from being empty, and the
        // returned string may end in a null character, which does not disturb a find() but would
        // disturb an equality test.
        std::string text(static_cast<std::size_t>(std::max(length, 1)), '\0');
        glGetShaderSource(shader, length, nullptr, text.data());
        return text;
    }

    // Not owned: it points to the singleton that SetUp creates and TearDown destroys.
    Root* m_pRoot = nullptr;
    // These two managers live outside the singleton, so that a code build and a file build can
    // stand side by side. TearDown resets both before the root goes.
    std::unique_ptr<ActorManager> m_pCode;
    std::unique_ptr<ActorManager> m_pFiles;
};

// The code table and the files are two encodings of one table: each catches the other's slips.
TEST_F(ActorMaterialBuilds, CodeAndFilesMakeTheSameEntries)
{
    // GTEST_FAIL returns from the test body at once, so without a renderer the test counts as
    // failed, not as skipped, and nothing below runs.
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    m_pCode = std::make_unique<ActorManager>();
    m_pCode->initActorMaterials();
    m_pFiles = std::make_unique<ActorManager>();
    m_pFiles->initActorMaterialsFromFiles();
    // Building from files records no program set, so code that walks the set finds it empty after
    // such a build.
    EXPECT_TRUE(m_pFiles->getActorShaderPrograms().empty());
    ASSERT_NE(m_pCode->getActorFaceRender(), nullptr);
    ASSERT_NE(m_pFiles->getActorFaceRender(), nullptr);

    for (std::size_t i = 0; i < kActorMaterialCount; ++i)
    {
        // One index selects the enum value, its row and the entry in both builds, so the rows must
        // stay in the order of the enum.
        const ActorMaterial id = static_cast<ActorMaterial>(i);
        const ActorMaterialRow& row = actorMaterialRow(id);
        SCOPED_TRACE(row.entry);
        const Ref<Material>& code = m_pCode->getEntry(id);
        const Ref<Material>& file = m_pFiles->getEntry(id);
        ASSERT_TRUE(code);
        ASSERT_TRUE(file);
        // Materials from files bear the row's codeName too. The entry name serves here only to
        // label failures.
        EXPECT_EQ(code->getName(), row.codeName);
        EXPECT_EQ(file->getName(), row.codeName);
        // A fatal check, since the next line reads the program's name and shaderFiles would
        // otherwise report the same "no program" for two builds that both lack one.
        ASSERT_NE(code->getShaderProgram(), nullptr);
        EXPECT_EQ(code->getShaderProgram()->getName(), row.program);
        EXPECT_EQ(shaderFiles(*file), shaderFiles(*code));
        EXPECT_EQ(file->getRenderLevel(), code->getRenderLevel());
        EXPECT_EQ(code->getRenderLevel(), row.renderLevel);
        EXPECT_EQ(fields(blendOf(*file)), fields(blendOf(*code)));
        EXPECT_EQ(fields(depthOf(*file)), fields(depthOf(*code)));
        // The samplers string holds pairs of characters, a unit digit and then a letter that
        // selects a descriptor. A string "0a1b" would check unit 0 against 'a' and unit 1 against
        // 'b', then stop at the terminator. The step of two needs an even length, and a single
        // digit limits units to 0 through 9. Units not listed are not compared.
        for (const char* unit = row.samplers; unit[0] != '\0'; unit += 2)
        {
            SCOPED_TRACE(std::string("unit ") + unit[0]);
            const std::int32_t number = unit[0] - '0';
            ASSERT_TRUE(code->getSamplerState(number));
            ASSERT_TRUE(file->getSamplerState(number));
            EXPECT_EQ(fields(file->getSamplerState(number)->getDesc()),
                      fields(code->getSamplerState(number)->getDesc()));
            // Comparing with the descriptor for the row's letter as well catches a slip that both
            // builds share.
            EXPECT_EQ(fields(code->getSamplerState(number)->getDesc()), fields(*actorSamplerDesc(unit[1])));
        }
    }

    // Facts the readers of single entries rely on, in both builds.
    for (ActorManager* actors : {m_pCode.get(), m_pFiles.get()})
    {
        // The two nearest-slice entries differ in spite of their like names: the skin one writes
        // neither colour nor depth, while the static one writes all colour channels but no depth.
        // Neither can stand in for the other.
        const Material& skinSlice = *actors->getEntry(ActorMaterial::SkinMaterial_transparent_nearest_slice);
        EXPECT_EQ(blendOf(skinSlice).colorWriteMask, 0);
        EXPECT_FALSE(depthOf(skinSlice).writeDepth);
        const Material& staticSlice = *actors->getEntry(ActorMaterial::StaticMaterial_transparent_nearest_slice);
        EXPECT_EQ(blendOf(staticSlice).colorWriteMask, BlendState::CMASK_ALL);
        // Of these three deferred part entries only the batch one blends, so the batch entry's
        // blend state must not be copied to the other two or taken from them.
        EXPECT_FALSE(blendOf(*actors->getEntry(ActorMaterial::PartMaterialTransparent_defer_es3)).blendEnable);
        EXPECT_FALSE(blendOf(*actors->getEntry(ActorMaterial::PartMaterialTransparent_uv2_defer_es3)).blendEnable);
        EXPECT_TRUE(blendOf(*actors->getEntry(ActorMaterial::PartMaterialTransparent_batch_defer_es3)).blendEnable);
        // With the usual depth direction, greater passes only where the fragment lies behind what
        // is already drawn.
        EXPECT_EQ(depthOf(*actors->getEntry(ActorMaterial::StaticMaterial_xray)).depthFunc, RenderState::CF_GREATER);
    }
}

// The set is filled only when ES3 and the new lighting are both on. Missing either one leaves it
// empty, even with deferred rendering and batching switched on.
TEST_F(ActorMaterialBuilds, ProgramSetFollowsTheLightingPath)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    const std::set<std::string> forward = {
        "SkinedMeshForActorHighES3",       "SkinedMeshForActorHighAlphaTestES3", "StaticMeshForActorHighES3",
        "StaticMeshForActorHighAlphaTestES3", "StaticMeshForPartTransparentES3", "StaticMeshForPartTransparentUV2ES3",
        "StaticMeshForSubMeshES3"};
    std::set<std::string> all = forward;
    // Ten names come on top of the seven forward ones, 17 in all. The one case that expects them
    // turns deferred rendering and batching on together, so it does not tell which of the two
    // settings brings in which name.
    all.insert({"DeferredLighting", "SkinedMeshForActorHighDeferES3", "SkinedMeshForActorHighAlphaTestDeferES3",
                "StaticMeshForActorHighDeferES3", "StaticMeshForActorHighAlphaTestDeferES3",
                "StaticMeshForPartTransparentDeferES3", "StaticMeshForPartTransparentDeferUV2ES3",
                "StaticMeshForSubMeshDeferES3", "StaticMeshForPartTransparentES3Batch",
                "StaticMeshForPartTransparentBatchDeferES3"});
    struct Case
    {
        const char* what;
        std::int32_t gles;
        bool newLighting;
        bool deferred;
        bool batch;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"es3 forward", 3, true, false, false, forward},
        {"es3 deferred with batching", 3, true, true, true, all},
        {"es2 with new lighting", 2, true, false, false, {}},
        {"es3 without new lighting", 3, false, true, true, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        setPath(c.gles, c.newLighting, c.deferred, c.batch);
        // A fresh manager for each case, built after the path is set, keeps programs collected by
        // an earlier case out of the result.
        ActorManager actors;
        actors.initActorMaterials();
        EXPECT_EQ(programSet(actors), c.expected);
    }
}

// On ES 2 with the new lighting the high opaque keys take the plain entries.
TEST_F(ActorMaterialBuilds, LookupsReadThePathAtEachCallAndAddOneCount)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    setPath(2, true, false);
    m_pCode = std::make_unique<ActorManager>();
    m_pCode->initActorMaterials();
    SkinMaterialKey skin;
    skin.highQuality = true;
    StaticMaterialKey mesh;
    mesh.highQuality = true;
    EXPECT_EQ(m_pCode->getSkinMaterial(skin)->getName(), "MaterialSkin");
    EXPECT_EQ(m_pCode->getStaticMaterial(mesh)->getName(), "MaterialStatic");
    // The table built under ES2 is not rebuilt here, yet the same key now finds the ES3 entry. A
    // table therefore holds entries for paths other than the one in force when it was built, and
    // only the choice among them follows the settings.
    setPath(3, true, false);
    EXPECT_EQ(m_pCode->getSkinMaterial(skin)->getName(), "MaterialSkinES3");
    setPath(3, true, true);
    skin.highQuality = false;
    EXPECT_EQ(m_pCode->getSkinMaterial(skin)->getName(), "MaterialSkinDefer");

    // This refers to the table's own slot and adds no count. The handles returned by the name
    // checks above were temporaries and are gone, so the number read next is a stable base.
    const Ref<Material>& entry = m_pCode->getEntry(ActorMaterial::SkinMaterial_defer);
    const std::int32_t held = entry->getRefCount();
    {
        Ref<Material> first = m_pCode->getSkinMaterial(skin);
        Ref<Material> second = m_pCode->getSkinMaterial(skin);
        // Two lookups of the same key return the same material, and each handle holds one count of
        // its own.
        EXPECT_EQ(entry->getRefCount(), held + 2);
        Ref<Material> part = m_pCode->GetStaticMaterial_Part(false, true);
        Ref<Material> batch = m_pCode->GetStaticMaterial_PartBatch(true);
        Ref<Material> shadow = m_pCode->GetStaticMaterial_ShadowBatch();
        EXPECT_EQ(part->getName(), "MaterialStaticMeshForPartTransparentDeferES3");
        EXPECT_EQ(batch->getName(), "MaterialStaticMeshForPartTransparentBatchDeferES3");
        EXPECT_EQ(shadow->getName(), "MaterialStaticShadowBatch");
        // One count belongs to the table and one to the local handle. Once the block ends only the
        // table's is left, as the last check confirms.
        EXPECT_EQ(shadow->getRefCount(), 2);
    }
    EXPECT_EQ(entry->getRefCount(), held);
    EXPECT_EQ(m_pCode->getEntry(ActorMaterial::StaticMaterial_shadow_batch)->getRefCount(), 1);
}

// A script state with the material class and the class that hands materials out.
lua_State* materialScriptState(void (*openClass)(lua_State*))
{
    // The caller owns the state and has to close it while the manager still exists. The material
    // class is opened before the class whose methods return materials.
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    openMaterialScriptClass(L);
    openClass(L);
    return L;
}

// The manager hands scripts its shared part material counted once for the proxy, released when
// the proxy is collected.
TEST_F(ActorMaterialBuilds, ScriptsHoldTheStaticPartMaterialByOneCountWhileTheProxyLives)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ActorManager* actors = connectedForwardEs3Table();
    lua_State* L = materialScriptState(&openActorManagerScriptClass);
    const Ref<Material> expected = actors->GetStaticMaterial_Part(false, true);
    // The base already includes the count held by the local handle above, so the single count
    // added below can only be the proxy's.
    const std::int32_t held = expected->getRefCount();
    ASSERT_EQ(luaL_dostring(L, "material = ActorManager.Instance():GetStaticMaterial_Part(false, true) "
                               "return material:getName()"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(std::string(lua_tostring(L, -1)), expected->getName().c_str());
    EXPECT_EQ(expected->getRefCount(), held + 1);
    lua_settop(L, 0);
    // The script variable is a global, so clearing the stack did not release the proxy; only
    // setting it to nil makes it collectable. Lua runs an object's finalizer in one full cycle and
    // frees its memory in a later one, hence two collections.
    ASSERT_EQ(luaL_dostring(L, "material = nil collectgarbage() collectgarbage()"), LUA_OK) << lua_tostring(L, -1);
    EXPECT_EQ(expected->getRefCount(), held);
    // The state closes before the manager is destroyed, so that finalizers still pending run while
    // the materials' manager exists.
    lua_close(L);
    Singleton<ActorManager>::destroy();
}

// Scripts get the transparent second-UV part material of the quality in force, one count a proxy.
TEST_F(ActorMaterialBuilds, ScriptsGetThePartMaterialOfTheCurrentQualityHeldByTheirProxies)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ActorManager* actors = connectedForwardEs3Table();
    lua_State* L = materialScriptState(&openPartMaterialManagerScriptClass);
    const Ref<Material> expected = actors->GetStaticMaterial_Part(true, true);
    const std::int32_t held = expected->getRefCount();
    // The function is called through a dot, without a manager, once with arguments and once with
    // none. Both calls must give the same material, since the arguments do not select anything.
    ASSERT_EQ(luaL_dostring(L, "first = PartMaterialManager.getMaterialByType('ignored', 3) "
                               "second = PartMaterialManager.getMaterialByType() "
                               "return first:getName(), rawequal(first, second)"),
              LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(std::string(lua_tostring(L, -2)), expected->getName().c_str());
    // Each call makes a proxy with its own count. Both proxies stay in globals, so these counts
    // last until the state is closed.
    EXPECT_EQ(expected->getRefCount(), held + 2);
    lua_settop(L, 0);

    // One manager however reached, and the material through ':' is the one through '.'.
    ASSERT_EQ(luaL_dostring(L, "manager = PartMaterialManager.Instance() "
                               "third = PartMaterialManager.Instance():getMaterialByType() "
                               "return manager ~= nil, getmetatable(third) == Material, third:getName() == first:getName(), "
                               "getmetatable(manager) == PartMaterialManager"),
              LUA_OK)
        << lua_tostring(L, -1);
    for (int index = -4; index <= -1; ++index)
        EXPECT_TRUE(lua_toboolean(L, index)) << index;
    lua_settop(L, 0);
    // The stack grows to the class, the first manager proxy and the second one. After the first
    // call the class sits at -2, which is why the second lookup of Instance reads from there. The
    // comparison is of the objects behind the proxies at -1 and -2, not of the proxies themselves.
    lua_getglobal(L, "PartMaterialManager");
    lua_getfield(L, -1, "Instance");
    lua_call(L, 0, 1);
    lua_getfield(L, -2, "Instance");
    lua_call(L, 0, 1);
    ASSERT_NE(LUA_REGISTER::ProxyImpl::fromStack(L, -1), nullptr);
    EXPECT_EQ(LUA_REGISTER::ProxyImpl::fromStack(L, -1)->declaredObject(),
              LUA_REGISTER::ProxyImpl::fromStack(L, -2)->declaredObject());
    lua_settop(L, 0);
    ASSERT_EQ(luaL_dostring(L, "third = nil manager = nil"), LUA_OK);

    // Only the settings change; the script state and the manager stay as they are. The script must
    // therefore ask the manager at each call and not keep the first material it was given.
    setPath(3, true, true);
    const Ref<Material> deferred = actors->GetStaticMaterial_Part(true, true);
    ASSERT_NE(deferred.get(), expected.get());
    ASSERT_EQ(luaL_dostring(L, "return PartMaterialManager.getMaterialByType():getName()"), LUA_OK)
        << lua_tostring(L, -1);
    EXPECT_EQ(std::string(lua_tostring(L, -1)), deferred->getName().c_str());
    lua_close(L);
    // Closing the state finalizes whatever proxies were left, first and second included, so the
    // count returns to the base, which still contains the local handle.
    EXPECT_EQ(expected->getRefCount(), held);
    Singleton<ActorManager>::destroy();
}

TEST_F(ActorMaterialBuilds, ShadowTypeMacrosReachExactlyTheProgramSet)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ActorManager* actors = connectedForwardEs3Table();
    ShadowSettings& shadow = m_pRoot->getRenderSettings().shadow();
    // Taken once under forward ES3. The shadow type changes below do not alter the path, so the
    // same set serves both loops.
    const std::set<std::string> inSet = programSet(*actors);
    ASSERT_FALSE(inSet.empty());
    // Programs of the table outside the set, and one set member, all ES3.
    const char* const checked[] = {"SkinedMeshForActorHighES3", "StaticMeshForPartTransparentES3",
                                   "SkinedMeshForActorHigh", "StaticMeshForActorHighDeferES3",
                                   "StaticMeshForPartTransparentLow"};

    shadow.setShadowType(ShadowSettings::Pcf);
    for (const char* name : checked)
    {
        SCOPED_TRACE(name);
        ShaderProgram* program = programs().getShaderProgram(name);
        ASSERT_NE(program, nullptr);
        // Under forward ES3 the first two names are members and the other three are not, so
        // comparing with this flag checks that the macro is present in the former and absent from
        // the latter.
        const bool member = inSet.count(name) != 0;
        EXPECT_EQ(compiledVertexSource(program).find("#define USE_SHADOW_PCF") != std::string::npos, member);
    }
    // No table is rebuilt between the two loops: the new type has to reach the programs through
    // the settings alone, and the next prepare() has to give a source that reflects it.
    shadow.setShadowType(ShadowSettings::Csm);
    for (const char* name : checked)
    {
        SCOPED_TRACE(name);
        const std::string source = compiledVertexSource(programs().getShaderProgram(name));
        // Searches for the bare name and not for its #define, so even a leftover #ifdef on it
        // would fail.
        EXPECT_EQ(source.find("USE_SHADOW_PCF"), std::string::npos);
        EXPECT_EQ(source.find("#define USE_SHADOW_CSM") != std::string::npos, inSet.count(name) != 0);
    }
}

TEST_F(ActorMaterialBuilds, QualityChangeRepointsThePartMaterialOfTheCodeBuild)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ActorManager* actors = connectedForwardEs3Table();
    RenderSettings& settings = m_pRoot->getRenderSettings();
    // This reference stays good throughout, because a quality change swaps the program inside the
    // existing material and leaves the entry itself in place.
    const Material& part = *actors->getEntry(ActorMaterial::PartMaterialTransparent);
    settings.setCurQualityLevel(0);
    // The level is set first, so that the notification finds the new value: level 0 gives the low
    // program, level 2 the ES3 one.
    settings.onQualityChanged();
    EXPECT_EQ(part.getShaderProgram()->getName(), "StaticMeshForPartTransparentLow");
    settings.setCurQualityLevel(2);
    settings.onQualityChanged();
    EXPECT_EQ(part.getShaderProgram()->getName(), "StaticMeshForPartTransparentES3");
    // A table from files keeps what its file gave.
    settings.world().useNewMaterial = true;
    // The table here was still built in code. The flag alone stops the repointing, so the program
    // set at level 2 stays although the level drops to 0.
    settings.setCurQualityLevel(0);
    settings.onQualityChanged();
    EXPECT_EQ(part.getShaderProgram()->getName(), "StaticMeshForPartTransparentES3");
}

TEST_F(ActorMaterialBuilds, RenderQueuesAreLookedUpByName)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    ActorManager actors;
    actors.initRenderQueues();
    // Without a scene manager the call leaves the queues null. It can be repeated, and the second
    // call below fills them once the scene manager exists.
    EXPECT_EQ(actors.getRenderQueue(ActorRenderQueue::Edge), nullptr) << "no scene manager";
    SceneManager* scene = Singleton<SceneManager>::create();
    actors.initRenderQueues();
    EXPECT_EQ(actors.getRenderQueue(ActorRenderQueue::Edge), scene->getRenderQueue("Edge"));
    EXPECT_EQ(actors.getRenderQueue(ActorRenderQueue::XRay), scene->getRenderQueue("XRay"));
    // The manager outlives the scene here and keeps pointers to its queues, so nothing may use
    // them after this line.
    Singleton<SceneManager>::destroy();
}

// A renderer over an empty game folder: no material files, no media.
class ActorManagerWithoutMedia : public GLES2TextureTest
{
protected:
    void TearDown() override
    {
        Material::clearCurrent();
        Singleton<ActorManager>::destroy();
        GLES2TextureTest::TearDown();
    }
};

TEST_F(ActorManagerWithoutMedia, MissingMaterialFilesLeaveEveryEntryEmpty)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    settings().useNewMaterial = true;
    ActorManager* actors = Singleton<ActorManager>::create();
    actors->initActorMaterialsFromFiles();
    for (std::size_t i = 0; i < kActorMaterialCount; ++i)
        EXPECT_FALSE(actors->getEntry(static_cast<ActorMaterial>(i))) << actorMaterialRows()[i].entry;
    SkinMaterialKey skin;
    // A lookup that lands on an empty entry must hand back an empty handle, whichever kind is
    // asked for in this range.
    for (std::int32_t kind = 0; kind <= 6; ++kind)
    {
        skin.kind = kind;
        EXPECT_FALSE(actors->getSkinMaterial(skin));
    }
    StaticMaterialKey mesh;
    for (std::int32_t kind = 0; kind <= 8; ++kind)
    {
        mesh.kind = kind;
        EXPECT_FALSE(actors->getStaticMaterial(mesh));
    }
    EXPECT_FALSE(actors->GetStaticMaterial_Part(true, true));
    EXPECT_FALSE(actors->GetStaticMaterial_PartBatch(false));
    EXPECT_FALSE(actors->GetStaticMaterial_ShadowBatch());
    // The part material that a quality change would repoint is missing too, so this has to pass
    // over an empty entry.
    actors->onQualityChanged();
    EXPECT_NE(countLogged("Can't open material file StaticMaterial_editor_transparent"), 0u);
}

TEST_F(ActorManagerWithoutMedia, TexturesAreMadeOnceAndReleased)
{
    if (m_pRenderer == nullptr)
        GTEST_FAIL();
    // Two by two pixels of four bytes make the 16 values.
    writeImage("Noise18.png", "rgba", 2, 2, std::vector<std::uint8_t>(16, 200));
    ActorManager* actors = Singleton<ActorManager>::create();
    // Creating the manager also makes it the current holder of the noise texture; destroying it
    // clears that again, as the last line of the test checks.
    EXPECT_EQ(NoiseTextureHolder::current(), actors);
    Texture* noise = actors->getNoiseTexture();
    ASSERT_NE(noise, nullptr);
    // Read after the first request, so an unchanged count after the second shows that the manager
    // returned the pointer it had kept.
    const std::int32_t references = noise->getRefCount();
    EXPECT_EQ(actors->getNoiseTexture(), noise);
    EXPECT_EQ(noise->getRefCount(), references) << "asked of the texture manager once";
    EXPECT_EQ(noise->getName(), "Noise18.png");

    Texture* face = actors->getActorFaceNullTexture();
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(actors->getActorFaceNullTexture(), face);
    EXPECT_EQ(face->getName(), "actor_face_null_texture");
    EXPECT_EQ(face->getWidth(), 256u);
    EXPECT_EQ(face->getHeight(), 256u);
    const std::vector<std::uint8_t> pixels = readBack(*face);
    // 256 by 256 pixels of four bytes are 262144 bytes, and the check below wants zero in all of
    // them, alpha included.
    ASSERT_EQ(pixels.size(), 256u * 256u * 4u);
    EXPECT_TRUE(std::all_of(pixels.begin(), pixels.end(), [](std::uint8_t byte) { return byte == 0; }));

    actors->initActorMaterials();
    ASSERT_TRUE(actors->getEntry(ActorMaterial::SkinMaterial_ghost));
    // Release drops the face renderer, the face texture and the skinned-mesh entries but keeps the
    // static ones. The face pointer taken above must not be used past this point.
    actors->Release();
    EXPECT_EQ(actors->getActorFaceRender(), nullptr);
    EXPECT_FALSE(actors->getEntry(ActorMaterial::SkinMaterial_ghost)) << "skinned-mesh entries go";
    EXPECT_TRUE(actors->getEntry(ActorMaterial::StaticMaterial_ghost));
    EXPECT_NE(actors->getActorFaceNullTexture(), nullptr) << "made again after the release";
    Singleton<ActorManager>::destroy();
    EXPECT_EQ(NoiseTextureHolder::current(), nullptr);
}

class FakeTemplates : public ActorTemplateSource
{
public:
    bool getBodyParts(const String& fileName, std::vector<ActorBodyPartInfo>& parts) override
    {
        if (fileName != "hero.actor")
            return false;
        // Two defaults for the hair slot and a coat that is no default cover the two cases that
        // need deciding: which default wins and what is left out.
        parts = {{"hair_a", "hair", true}, {"hair_b", "hair", true}, {"coat", "body", false}, {"boots", "feet", true}};
        return true;
    }
};

class FakeMergeActors : public MergeActorSource
{
public:
    bool getMemberCount(std::int32_t id, std::int32_t& count) const override
    {
        // An unknown id returns false and leaves count as it was, so the caller has to supply its
        // own zero.
        if (id != 7)
            return false;
        count = 3;
        return true;
    }
};

TEST(ActorManagerQueries, DefaultBodyPartsAndMergeMembersThroughScript)
{
    ActorManager* actors = Singleton<ActorManager>::create();
    EXPECT_TRUE(actors->getActorDefaultBodyPart("hero.actor").empty()) << "no templates yet";
    EXPECT_EQ(actors->getMergeActorMembers(7), 0);
    FakeTemplates templates;
    FakeMergeActors merged;
    // The manager is given bare pointers to two locals. They stay valid for as long as it may use
    // them, because the singleton is destroyed at the end of this body, before the locals are.
    actors->setActorTemplateSource(&templates);
    actors->setMergeActorSource(&merged);
    const ActorManager::BodyPartTable table = actors->getActorDefaultBodyPart("hero.actor");
    // The table maps slot to part. Hair_b, the later default, replaces hair_a, boots fill the
    // feet, and body gets no entry because the coat is not a default.
    EXPECT_EQ(table, (ActorManager::BodyPartTable{{"hair", "hair_b"}, {"feet", "boots"}}));
    EXPECT_TRUE(actors->getActorDefaultBodyPart("other.actor").empty());
    EXPECT_EQ(actors->getMergeActorMembers(7), 3);
    EXPECT_EQ(actors->getMergeActorMembers(8), 0);

    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    openActorManagerScriptClass(L);
    const char* script = R"(
        local actors = ActorManager.Instance()
        local parts = actors:getActorDefaultBodyPart('hero.actor')
        local none = actors:getActorDefaultBodyPart('missing.actor')
        return string.format('%s %s %s %s %d %d %d', parts.hair, parts.feet, tostring(parts.body), tostring(next(none)),
                             actors:getMergeActorMembers(7), actors:getMergeActorMembers(-1),
                             actors:createMergeActor('hero.actor', 'walk'))
    )";
    ASSERT_EQ(luaL_dostring(L, script), LUA_OK) << lua_tostring(L, -1);
    // The fourth value is nil because next() finds nothing in the table for an unknown actor. It
    // also shows that a table came back, as next() raises an error when given nil. The unknown id
    // -1 counts 0 members.
    EXPECT_STREQ(lua_tostring(L, -1), "hair_b boots nil nil 3 0 0");
    lua_settop(L, 0);
    // Merge actors are never made on a script's request.
    ASSERT_EQ(luaL_dostring(L, "local actors = ActorManager.Instance() "
                               "return actors:createMergeActor('x', 1), actors:getMergeActorMembers(7)"),
              LUA_OK)
        << lua_tostring(L, -1);
    // A number in place of the animation name is accepted and still yields 0, and the member count
    // afterwards is unchanged.
    EXPECT_EQ(lua_tointeger(L, -2), 0);
    EXPECT_EQ(lua_tointeger(L, -1), 3);
    lua_close(L);
    Singleton<ActorManager>::destroy();
}
}
}
