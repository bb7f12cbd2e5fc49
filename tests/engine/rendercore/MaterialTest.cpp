/*
 * Checks Material directly, without JSON: its sort key, its references to textures, its
 * parameters, what a copy takes over, and how sampler states are shared between materials and
 * handed to textures. Much of it turns on identity, so many checks compare pointers or counts
 * instead of contents. Textures outlive a material, which is why reference counts are compared
 * with a value noted beforehand and units are often cleared at the end of a test. The hash behind
 * the destruction mark is checked against a Python run of the same steps.
 */
#include "tests/engine/rendercore/MaterialTestSupport.h"

#include "engine/gles2/GLES2SamplerState.h"
#include "engine/memory/LifetimeDebuggable.h"

#include <cstdio>
#include <new>

namespace ZEPH
{
namespace
{
// What a Python reading of the hash gives for the value.
std::uint32_t pythonLowbias32(std::uint32_t value)
{
    // Python integers do not wrap, so both products are masked to 32 bits. The steps are separated
    // by real line breaks inside the quoted argument.
    const std::string command = "python3 -c \"x=" + std::to_string(value) +
                                "\nM=0xffffffff\nx^=x>>16\nx=(x*0x7feb352d)&M\nx^=x>>15\nx=(x*0x846ca68b)&M\n"
                                "x^=x>>16\nprint(x)\"";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return 0;
    // Read wider than needed, so that a number beyond 32 bits would not overflow in the scan.
    unsigned long long result = 0;
    const int read = std::fscanf(pipe, "%llu", &result);
    pclose(pipe);
    // A failed run gives 0. That cannot pass for a hash here: the shifts and odd multipliers can
    // be undone, so 0 comes from 0 alone, and the test passes no 0.
    return read == 1 ? static_cast<std::uint32_t>(result) : 0;
}
}

// The key holds the program number from bit 24 up, with blending as bit 24 itself. Program 2 gives
// 0x02000000; blending makes it 0x03000000, which is also the key of program 3 with blending.
TEST_F(MaterialTest, SortKeyPacksProgramBlendingAndTheFirstThreeUnits)
{
    GLES2ShaderProgram two(2, "Two");
    GLES2ShaderProgram three(3, "Three");
    BlendState::BlendDesc blending;
    blending.blendEnable = true;
    struct Case
    {
        ShaderProgram* program;
        bool blend;
        std::uint32_t key;
    } cases[] = {{&two, false, 0x02000000u}, {&two, true, 0x03000000u}, {&three, true, 0x03000000u}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.program->getName().c_str());
        Material material("Key");
        if (c.blend)
            material.setBlendState(blending);
        // Set after the blend state because this call works out the key, while setBlendState
        // leaves it alone.
        material.setSharedProgram(c.program);
        EXPECT_EQ(material.getSortKey(), c.key);
    }

    Texture* onUnit1 = texture("key1");
    Texture* onUnit0 = texture("key0");
    Texture* onUnit2 = texture("key2");
    Material material("Textured");
    material.setSharedProgram(&two);
    material.setTexture(1, onUnit1);
    material.setTexture(0, onUnit0);
    material.setTexture(2, onUnit2);
    // Unit 1 fills bits 0 to 7, unit 0 bits 8 to 15 and unit 2 bits 16 to 23. Eight bits of the
    // device name count, so names 5 and 261 look alike in the key.
    const std::uint32_t key = 0x02000000u | (onUnit1->getDeviceName() & 0xFFu) |
                              ((onUnit0->getDeviceName() & 0xFFu) << 8) | ((onUnit2->getDeviceName() & 0xFFu) << 16);
    EXPECT_EQ(material.getSortKey(), key);

    // These leave the key as it was.
    material.setBlendState(blending);
    material.clearTexture(0);
    EXPECT_EQ(material.getSortKey(), key);
    material.updateSortKey();
    // The recomputed key shows both late changes: blending turns 0x02 into 0x03 at the top, and
    // the mask takes out bits 8 to 15, where the cleared unit 0 stood.
    EXPECT_EQ(material.getSortKey(), 0x03000000u | (key & 0x00FF00FFu));
    for (std::int32_t unit : {1, 2})
        material.clearTexture(unit);
}

// setSharedProgram refreshes the key, but setShaderProgram does not, although it reports success.
// Code that sorts by the key has to call updateSortKey() after it.
TEST_F(MaterialTest, SetShaderProgramLeavesTheSortKey)
{
    ShaderProgram* first = program("KeyFirst", "void main() { fragColor = vec4(1.0); }\n");
    ShaderProgram* second = program("KeySecond", "void main() { fragColor = vec4(0.5); }\n");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    Ref<Material> material = Material::create("Program");
    EXPECT_TRUE(material->setShaderProgram("KeyFirst", true));
    EXPECT_EQ(material->getSortKey(), 0u);
    material->updateSortKey();
    const std::uint32_t key = material->getSortKey();
    EXPECT_TRUE(material->setShaderProgram("KeySecond", true));
    EXPECT_EQ(material->getSortKey(), key);
    // A missing name keeps the program.
    EXPECT_FALSE(material->setShaderProgram("NoSuchProgram", true));
    // The failed lookup must not leave the material without a program; the one set before it stays
    // in use.
    EXPECT_EQ(material->getShaderProgram(), second);
}

// Follows the counts through setting, replacing, copying, clearing and destroying. A unit holds
// one reference to its texture, so a texture on two units is counted twice.
TEST_F(MaterialTest, TexturesAreCountedThroughTheTextureManager)
{
    Texture* a = texture("countA");
    Texture* b = texture("countB");
    const std::int32_t aHeld = a->getRefCount();
    const std::int32_t bHeld = b->getRefCount();
    Ref<Material> material = Material::create("Counted");

    material->setTexture(0, a);
    EXPECT_EQ(a->getRefCount(), aHeld + 1);
    // The same texture, or none, changes nothing.
    material->setTexture(0, a);
    // Passing null does not empty a unit. clearTexture() is the call for that.
    material->setTexture(0, nullptr);
    EXPECT_EQ(a->getRefCount(), aHeld + 1);
    EXPECT_EQ(material->getTexture(0), a);

    // Replacing a texture gives back the old one's reference and takes one on the new: a falls to
    // its starting count and b rises by one.
    material->setTexture(0, b);
    EXPECT_EQ(a->getRefCount(), aHeld);
    EXPECT_EQ(b->getRefCount(), bHeld + 1);

    // By name the manager's reference stays with the material too.
    material->activeTexture(1, "countA");
    EXPECT_EQ(material->getTexture(1), a);
    // From aHeld to aHeld + 2: one reference for the unit and one that the lookup by name brought
    // along.
    EXPECT_EQ(a->getRefCount(), aHeld + 2);

    {
        // The copy takes one reference for its own unit 0 and one for its unit 1, so a and b rise
        // by one each. It does not repeat the extra reference from activeTexture.
        Material copy(*material);
        EXPECT_EQ(a->getRefCount(), aHeld + 3);
        EXPECT_EQ(b->getRefCount(), bHeld + 2);
    }
    // The copy gave its references back when it went.
    EXPECT_EQ(a->getRefCount(), aHeld + 2);
    EXPECT_EQ(b->getRefCount(), bHeld + 1);

    material->clearTexture(1);
    // Unit 5 holds nothing; clearing an empty unit is allowed and changes no count.
    material->clearTexture(5);
    EXPECT_EQ(material->getTexture(1), nullptr);
    EXPECT_EQ(a->getRefCount(), aHeld + 1);
    material.reset();
    EXPECT_EQ(b->getRefCount(), bHeld);
    // The reference activeTexture handed over is the one the material never gives back.
    EXPECT_EQ(a->getRefCount(), aHeld + 1);
}

// A copy takes over name, queue, render level and parameters, but starts afresh where a value
// belongs to one object: its reference count, alpha and paramsInitialised.
TEST_F(MaterialTest, ACopyHasRenderStatesOfItsOwnTheSharedSamplersAndTheSourcesParameters)
{
    Ref<Material> source = Material::create("Source");
    const float tint[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    float borrowed = 0.5f;
    source->addShaderParam("tint", SPT_VEC4, tint, 1, sizeof(tint));
    // A size of 0 means the material keeps the caller's pointer instead of copying, so the
    // variable has to stay alive as long as the parameter is used. The tint above, with its size
    // given, is copied.
    source->addShaderParam("fade", SPT_FLOAT, &borrowed, 1, 0);
    source->renderQueue = "Effect";
    source->setRenderLevel(1);
    source->paramsInitialised = true;
    source->alpha = 0.25f;
    SamplerState::SamplerDesc point;
    point.minFilter = SamplerState::FO_POINT;
    source->setSamplerState(3, point);

    Material copy(*source);
    EXPECT_EQ(copy.getName(), "Source");
    EXPECT_EQ(copy.renderQueue, "Effect");
    EXPECT_EQ(copy.getRenderLevel(), 1);
    EXPECT_FALSE(copy.paramsInitialised);
    EXPECT_EQ(copy.alpha, 1.0f);
    // Nothing holds the copy through a Ref, so it starts at 0 whatever the source's count is.
    EXPECT_EQ(copy.getRefCount(), 0);
    ASSERT_NE(copy.getBlendState(), source->getBlendState());
    EXPECT_EQ(copy.getSamplerState(3)->getDesc().minFilter, SamplerState::FO_POINT);
    // Blend states are separate objects, but the sampler state is the same one, found by its
    // description. Changing it in place would reach both materials.
    EXPECT_EQ(copy.getSamplerState(3), source->getSamplerState(3));
    EXPECT_EQ(copy.getSamplerState(3)->getHash(), SamplerState::hashDesc(point));
    EXPECT_EQ(static_cast<const GLES2SamplerState&>(*copy.getSamplerState(3)).getMinFilter(), GLenum(GL_NEAREST));
    // A state of the source's own, which its writer changes in place, is not handed on: the copy
    // takes the shared state of its description.
    const std::shared_ptr<SamplerState>& own = source->getOwnSamplerState(3);
    ASSERT_TRUE(own);
    const Material ownCopy(*source);
    EXPECT_NE(ownCopy.getSamplerState(3), own);
    // The source now has a private state on unit 3. The new copy looks up the shared state of the
    // same description, which the earlier copy still holds, and so gets that very object.
    EXPECT_EQ(ownCopy.getSamplerState(3), copy.getSamplerState(3));

    BlendState::BlendDesc blending;
    blending.blendEnable = true;
    // Writes to the copy's own blend state; the source keeps blending off.
    copy.setBlendState(blending);
    EXPECT_TRUE(copy.getBlendState()->getDesc().blendEnable);
    EXPECT_FALSE(source->getBlendState()->getDesc().blendEnable);

    // The owned value is a copy of its own; the borrowed one is shared.
    ASSERT_EQ(copy.getShaderParamCount(), 2u);
    const ShaderProgram::ShaderParam& ownedCopy = copy.getShaderParams()[0];
    EXPECT_NE(ownedCopy.values, source->getShaderParams()[0].values);
    EXPECT_EQ(std::memcmp(ownedCopy.values, tint, sizeof(tint)), 0);
    // Parameters keep the order in which they were added, so index 1 is "fade". Both materials now
    // read the same float.
    EXPECT_EQ(copy.getShaderParams()[1].values, &borrowed);
    EXPECT_EQ(copy.getShaderParams()[1].size, 0);
}

// The frame's check that a texture holds its material's sampler state is then a pointer compare:
// the clones of one part material hold one state, and their texture holds it too.
TEST_F(MaterialTest, MaterialsThatSampleAlikeShareOneSamplerState)
{
    Texture* shared = texture("sharedByClones");
    ASSERT_NE(shared, nullptr);
    Ref<Material> first = Material::create("First");
    Ref<Material> second = Material::create("Second");
    // Covers the default states, which two fresh materials must already share on their units
    // before anything is set.
    for (std::int32_t unit = 0; unit < Material::UnitCount; ++unit)
    {
        SCOPED_TRACE(unit);
        EXPECT_TRUE(first->getSamplerState(unit)->isShared());
        EXPECT_EQ(first->getSamplerState(unit), second->getSamplerState(unit));
    }
    SamplerState::SamplerDesc point;
    point.minFilter = SamplerState::FO_POINT;
    first->setSamplerState(0, point);
    second->setSamplerState(0, point);
    // Two separate calls with equal descriptions end in one object. Unit 1 keeps the default and
    // so differs from unit 0.
    EXPECT_EQ(first->getSamplerState(0), second->getSamplerState(0));
    EXPECT_NE(first->getSamplerState(0), first->getSamplerState(1));

    first->setTexture(0, shared);
    second->setTexture(0, shared);
    // Cloned after the texture was set, so the clone has the texture on unit 0 as well and its
    // check below has something to compare.
    Ref<Material> clone = first->clone("Clone");
    EXPECT_EQ(shared->getSamplerState(), first->getSamplerState(0));
    EXPECT_EQ(clone->getSamplerState(0), first->getSamplerState(0));
    // True means that the texture already holds this material's state and nothing had to be
    // applied.
    EXPECT_TRUE(second->checkTextureSamplerState());
    EXPECT_TRUE(clone->checkTextureSamplerState());
    first->clearTexture(0);
    second->clearTexture(0);
    clone->clearTexture(0);
}

// A changed description reaches the texture at the next check, also when it goes back to one the
// texture held before while another material still holds that state (the same object again).
TEST_F(MaterialTest, AChangedSamplerDescriptionReachesItsTexture)
{
    Texture* sampled = texture("resampled", 2, 2, std::vector<std::uint8_t>(16, 255));
    ASSERT_NE(sampled, nullptr);
    Ref<Material> material = Material::create("Resampled");
    // Keeps a second user of the POINT and CLAMP state alive. When the third case returns to that
    // description, it gets the same object as the first case did.
    Ref<Material> holder = Material::create("Holder");
    material->setTexture(0, sampled);
    // Sets both filters to one value and both directions to one mode, so a case can be checked
    // with two GL values. Other fields keep their defaults.
    const auto described = [](SamplerState::FilterOption filter, SamplerState::AddressMode address) {
        SamplerState::SamplerDesc desc;
        desc.minFilter = desc.magFilter = filter;
        desc.addrUMode = desc.addrVMode = address;
        return desc;
    };
    holder->setSamplerState(0, described(SamplerState::FO_POINT, SamplerState::AM_CLAMP));
    struct Case
    {
        SamplerState::FilterOption filter;
        SamplerState::AddressMode address;
        GLint glFilter;
        GLint glWrap;
    };
    const Case cases[] = {
        {SamplerState::FO_POINT, SamplerState::AM_CLAMP, GL_NEAREST, GL_CLAMP_TO_EDGE},
        {SamplerState::FO_LINEAR, SamplerState::AM_MIRROR, GL_LINEAR, GL_MIRRORED_REPEAT},
        {SamplerState::FO_POINT, SamplerState::AM_CLAMP, GL_NEAREST, GL_CLAMP_TO_EDGE},
        {SamplerState::FO_LINEAR, SamplerState::AM_WRAP, GL_LINEAR, GL_REPEAT},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.glFilter);
        SCOPED_TRACE(c.glWrap);
        material->setSamplerState(0, described(c.filter, c.address));
        // False means that the texture held another state and has just been given the material's.
        // In the third case the state is one it held before, so comparing against the last
        // different object is not enough.
        EXPECT_FALSE(material->checkTextureSamplerState());
        EXPECT_EQ(sampled->getSamplerState(), material->getSamplerState(0));
        const GLuint name = sampled->getDeviceName();
        // Reads the parameters back from GL, because the pointer on the texture alone would not
        // show that they were sent to the driver.
        EXPECT_EQ(textureParameter(name, GL_TEXTURE_MIN_FILTER), c.glFilter);
        EXPECT_EQ(textureParameter(name, GL_TEXTURE_MAG_FILTER), c.glFilter);
        EXPECT_EQ(textureParameter(name, GL_TEXTURE_WRAP_S), c.glWrap);
        EXPECT_EQ(textureParameter(name, GL_TEXTURE_WRAP_T), c.glWrap);
    }
    material->clearTexture(0);
}

// What a script's SamplerState:setDesc writes in place: the material's own copy, never the state
// the other materials of that description share.
TEST_F(MaterialTest, AnOwnSamplerStateChangedInPlaceReachesNoOtherMaterial)
{
    Ref<Material> written = Material::create("Written");
    Ref<Material> other = Material::create("Other");
    // Held as a shared_ptr, so the shared state stays alive to the end, and the last check can
    // compare against it.
    const std::shared_ptr<SamplerState> shared = other->getSamplerState(0);
    // The first call puts a private copy on the unit in place of the shared state. Later calls
    // return that same copy, so a caller may keep writing to it.
    const std::shared_ptr<SamplerState> own = written->getOwnSamplerState(0);
    ASSERT_TRUE(own);
    EXPECT_NE(own, shared);
    EXPECT_FALSE(own->isShared());
    EXPECT_EQ(written->getOwnSamplerState(0), own) << "already the material's own";
    EXPECT_EQ(written->getSamplerState(1), shared) << "only the unit asked for";
    // UnitCount is one past the last unit, and an index out of range gives null instead of a
    // state, so callers have to check.
    EXPECT_EQ(written->getOwnSamplerState(Material::UnitCount), nullptr);

    SamplerState::SamplerDesc point;
    point.minFilter = SamplerState::FO_POINT;
    own->setDesc(point);
    EXPECT_EQ(written->getSamplerState(0)->getDesc().minFilter, SamplerState::FO_POINT);
    EXPECT_EQ(other->getSamplerState(0)->getDesc().minFilter, SamplerState::FO_LINEAR);
    // A material made afterwards still gets the original default object, so the write did not
    // change what new materials start from.
    EXPECT_EQ(Material::create("Later")->getSamplerState(0), shared);
}

// The stamp stands for one assignment, not for the text: two equal names have different stamps.
// Code that remembers a stamp can tell from one number whether the name was assigned since.
TEST_F(MaterialTest, TheQueueNamesStampIsNewAtEveryAssignmentAndNoOtherNamesStamp)
{
    Material first(Material::StatelessTag, "First");
    Material second(Material::StatelessTag, "Second");
    const std::uint64_t before = first.renderQueue.stamp();
    EXPECT_NE(before, second.renderQueue.stamp());
    first.renderQueue = "Effect";
    EXPECT_EQ(first.renderQueue, "Effect");
    const std::uint64_t named = first.renderQueue.stamp();
    EXPECT_NE(named, before);
    second.renderQueue = first.renderQueue;
    EXPECT_EQ(second.renderQueue, "Effect");
    // Assigning from another queue name takes its text and gets a new stamp. Carrying the stamp
    // over would make two materials look like one.
    EXPECT_NE(second.renderQueue.stamp(), named);
    const Material copy(first);
    EXPECT_NE(copy.renderQueue.stamp(), named);
    EXPECT_EQ(first.renderQueue.stamp(), named) << "being read or copied changes nothing";
}

// Made this way, a material has null for blend, depth, rasterizer and sampler state until they are
// set, so code that reads them has to allow for null.
TEST_F(MaterialTest, TheStatelessFormMakesNoStateObjects)
{
    Material material(Material::StatelessTag, "FromFile");
    EXPECT_EQ(material.getBlendState(), nullptr);
    EXPECT_EQ(material.getDepthState(), nullptr);
    EXPECT_EQ(material.getRasterizerState(), nullptr);
    EXPECT_EQ(material.getSamplerState(0), nullptr);
    EXPECT_EQ(material.renderQueue, "auto");
    EXPECT_EQ(material.getRenderLevel(), 2);
    EXPECT_EQ(material.textureIndex, -1);
    EXPECT_EQ(material.renderType, -1);
    // A material without a blend state counts as blending off.
    material.updateSortKey();
    // No program, no textures and no blending leave every part of the key at 0.
    EXPECT_EQ(material.getSortKey(), 0u);
}

// Walks one borrowed and one owned parameter through writing, refusing, modifying and removing.
// The size passed when adding decides which kind it is.
TEST_F(MaterialTest, ParametersBorrowOrOwnTheirValues)
{
    ShaderProgram* shader = program("Params", "uniform float fade;\nuniform vec4 tint;\n"
                                              "void main() { fragColor = tint * fade; }\n");
    ASSERT_NE(shader, nullptr);
    Ref<Material> material = Material::create("Params");
    ASSERT_TRUE(material->setShaderProgram("Params", true));
    float source = 0.5f;
    const float tint[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    material->addShaderParam("fade", SPT_FLOAT, &source, 1, 0);
    // The index counts from 0 in order of adding, so the second parameter gets 1.
    EXPECT_EQ(material->addShaderParamGetIndex("tint", SPT_VEC4, tint, 1, sizeof(tint)), 1u);

    const float written = 0.75f;
    // A write to a borrowed parameter goes through the pointer into the caller's variable, so
    // source itself changes. The tint below is owned, so its local array keeps its values.
    material->_setShaderParamValue("fade", &written, sizeof(written));
    EXPECT_EQ(source, 0.75f);
    const float red[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    material->_setShaderParamValue("tint", red, sizeof(red));
    EXPECT_EQ(tint[0], 1.0f);
    EXPECT_EQ(static_cast<const float*>(material->findShaderParamValue("tint"))[0], 0.5f);

    // Beyond the value's size nothing is written.
    const float tooMuch[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    // Eight floats are 32 bytes and a single float holds 4. The write is refused as a whole, not
    // cut to fit, which protects the caller's variable from being overrun.
    material->_setShaderParamValue("fade", tooMuch, sizeof(tooMuch));
    EXPECT_EQ(source, 0.75f);
    EXPECT_EQ(countLogged("Shader param fade holds 4 bytes, 32 refused"), 1u);

    material->_setShaderParamValue("missing", &written, sizeof(written));
    EXPECT_EQ(material->_getShaderParamValuePtr("missing"), nullptr);
    // Both the write and the pointer lookup report the unknown name, one message each.
    EXPECT_EQ(countLogged("Failed to find shader param missing"), 2u);
    EXPECT_EQ(material->findShaderParamValue("missing"), nullptr);
    // An unknown name gives an empty parameter of unknown type instead of a null, so callers have
    // to look at the type or the value.
    EXPECT_EQ(material->getShaderParam("missing").type, SPT_UNKNOWN);
    EXPECT_EQ(material->getShaderParam("missing").name, "");
    // Modifying does not add: an unknown name is refused.
    EXPECT_FALSE(material->modifyShaderParam("missing", SPT_FLOAT, &source, 1, 0));

    EXPECT_EQ(material->_getShaderParamValuePtr("fade"), &source);
    // Only a linked program knows its uniforms.
    EXPECT_FALSE(material->hasShaderParam("tint"));
    ASSERT_TRUE(material->active());
    EXPECT_TRUE(material->hasShaderParam("tint"));
    // Modifying turns the borrowed value into an owned copy.
    EXPECT_TRUE(material->modifyShaderParam("fade", SPT_FLOAT, &written, 1, sizeof(written)));
    EXPECT_NE(material->getShaderParam("fade").values, &source);
    EXPECT_EQ(material->getShaderParam("fade").size, 4);

    material->removeShaderParam("fade");
    EXPECT_EQ(material->getShaderParamCount(), 1u);
    // Removing index 0 moves the rest down, so "tint" goes from 1 to 0. An index kept from before
    // a removal no longer fits.
    EXPECT_EQ(material->getShaderParams()[0].name, "tint");
    material->clearShaderParams(4);
    EXPECT_EQ(material->getShaderParamCount(), 0u);
}

// The destructor leaves two words behind, 1 and the hash of 1, by which isDestroyed() style checks
// can recognise a dead object.
TEST_F(MaterialTest, DestructionLeavesTheLifetimeWordsOfTheHash)
{
    for (std::uint32_t value : {1u, 2u, 0x12345678u})
        EXPECT_EQ(LifetimeDebuggable::lowbias32(value), pythonLowbias32(value)) << value;

    // The storage belongs to the test and not to the object, so its bytes are still there to be
    // read after the destructor. It has to be aligned for a Material.
    alignas(Material) unsigned char storage[sizeof(Material)];
    auto* material = ::new (storage) Material("Doomed");
    EXPECT_FALSE(material->isDestroyed());
    // The base part need not lie at the start of the object. Its offset is taken while the object
    // lives, because converting the pointer afterwards is not allowed.
    const auto* words = reinterpret_cast<const unsigned char*>(static_cast<LifetimeDebuggable*>(material));
    const std::ptrdiff_t offset = words - storage;
    material->~Material();
    std::uint32_t read[2] = {};
    // Copied out as bytes, since no object lives there any more to be read through a pointer.
    std::memcpy(read, storage + offset, sizeof(read));
    EXPECT_EQ(read[0], 1u);
    EXPECT_EQ(read[1], pythonLowbias32(1));
}

// A texture that cannot load yet is noted under its path and tried again from onDownloaded(). The
// entry goes away when the load succeeds.
TEST_F(MaterialTest, APendingTextureIsSetAgainOnceItsFileExists)
{
    // A texture whose download has not finished: load answers false while it lasts.
    class DownloadingTexture : public GLES2Texture
    {
    public:
        using GLES2Texture::GLES2Texture;
        // The two calls stand in for a download, moving the state by hand so that the test decides
        // when it ends.
        void startDownload() { setState(Downloading); }
        void finishDownload() { setState(Downloaded); }
    };
    // A file that exists is known by its path.
    const String path(gamePath("late.png").c_str());
    auto* pending = new DownloadingTexture(path, Texture::LT_RESOURCE);
    ASSERT_TRUE(manager().addResource(path, pending));
    // A further reference for the test, which goes on using the raw pointer after the material has
    // cleared it from the unit.
    pending->addRef();
    pending->startDownload();

    Ref<Material> material = Material::create("Waiting");
    material->setTexture(2, pending);
    ASSERT_EQ(material->getPendingTextures().count(path), 1u);
    // The sampler state waits as well: it is put on the texture after loading, as the last check
    // shows.
    EXPECT_EQ(pending->getSamplerState(), nullptr);

    material->onDownloaded(true);
    // The call reports success, but the texture is still downloading, so the retry fails and the
    // entry has to stay for a later call.
    EXPECT_EQ(material->getPendingTextures().size(), 1u);

    writeImage("late.png", "rgba", 1, 1, {10, 20, 30, 255});
    pending->finishDownload();
    // The file is there and the texture could load, yet a report of failure starts no retry. The
    // entry is kept, and the next call with true uses it.
    material->onDownloaded(false);
    EXPECT_EQ(material->getPendingTextures().size(), 1u);
    material->onDownloaded(true);
    EXPECT_TRUE(material->getPendingTextures().empty());
    EXPECT_EQ(material->getTexture(2), pending);
    EXPECT_TRUE(pending->isLoaded());
    EXPECT_EQ(pending->getSamplerState(), material->getSamplerState(2));
    material->clearTexture(2);
}
}
