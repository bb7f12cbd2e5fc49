// An actor's face composed on headless Mesa with the engine's own "ActorFaceTexture": four
// sub-part layers of known colours and partial alpha over the face mesh's own texture, painted
// into the face's square of a shared atlas and put on the face entity.
#include "tests/engine/model/ModelEntityTestSupport.h"

#include "engine/actor/ActorBodyPart.h"
#include "engine/actor/ActorFace.h"
#include "engine/actor/ActorManager.h"
#include "engine/actor/ActorObject.h"
#include "engine/model/Mesh.h"
#include "engine/model/SubMesh.h"
#include "engine/rendercore/Material.h"
#include "engine/stream/Buffer.h"
#include "engine/texture/Texture.h"
#include "engine/texture/TextureManager.h"

#include <GLES3/gl3.h>

#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

namespace ZEPH
{
namespace
{
using Rgba = std::array<std::uint8_t, 4>;

// The part of the shared atlas outside the face's square must keep this colour to the bit. It lies
// further than the tolerance of near() from the composed face, so a square left unpainted shows up
// as well.
constexpr Rgba kAtlas = {90, 90, 90, 255};
constexpr Rgba kModel = {200, 150, 120, 255};
// The four layer alphas differ and none is 0 or 255, so every layer leaves a trace of what lies
// below it. A skipped layer, or two painted in the wrong order, changes the result by more than
// near() allows.
constexpr Rgba kTattoo = {10, 160, 40, 64};
constexpr Rgba kCosmetics = {250, 200, 0, 128};
constexpr Rgba kEye = {20, 40, 220, 192};
constexpr Rgba kMouth = {230, 30, 60, 96};

// The program's blend: each layer over what is below by its alpha, the largest alpha kept.
Rgba over(const Rgba& below, const Rgba& layer)
{
    // With alpha 64 the layer's share a is about 0.251. kTattoo over kModel then gives red 200 *
    // 0.749 + 10 * 0.251 = 152.3, stored as 152.
    const float a = float(layer[3]) / 255.0f;
    Rgba out{};
    for (int i = 0; i < 3; ++i)
        out[i] = std::uint8_t(std::lround(float(below[i]) * (1.0f - a) + float(layer[i]) * a));
    // Alpha is not blended like the colours: over the opaque kModel it stays 255 however thin the
    // layer is.
    out[3] = std::max(below[3], layer[3]);
    return out;
}

// A difference of 3 per channel is let pass, because over() rounds to whole bytes after each layer
// and the device may round otherwise. 127 against 130 is near, 127 against 131 is not.
bool near(const Rgba& a, const Rgba& b)
{
    for (int i = 0; i < 4; ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 3)
            return false;
    return true;
}

// Fixture that builds by hand what the face needs from an actor: one "merge_face" body part whose
// static mesh is the test's own entity. The actor, the part and the textures are raw pointers that
// TearDown gives back.
class ActorFaceCompose : public ModelEntityTest
{
protected:
    void SetUp() override
    {
        ModelEntityTest::SetUp();
        // Without a renderer the members stay null, which TearDown checks for, and the tests' own
        // assertion on m_pRenderer reports the failure.
        if (m_pRenderer == nullptr)
            return;
        const std::filesystem::path game = std::filesystem::path(m_tree.path()) / "game";
        // The shader tree is flattened: files from its sub-directories land side by side in "game"
        // under their bare names, and of two with one name the later copy stays. This must be done
        // before ShaderDefine.json is loaded from there.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(PELORIN_ENGINE_SHADERS))
        {
            if (entry.is_regular_file())
                std::filesystem::copy_file(entry.path(), game / entry.path().filename(),
                                           std::filesystem::copy_options::overwrite_existing);
        }
        ASSERT_TRUE(programs().loadFromFile(m_tree.str("game/ShaderDefine.json"), false));
        m_pActors = Singleton<ActorManager>::create();
        m_pActors->initActorMaterialsFromFiles();
        ASSERT_NE(m_pActors->getActorFaceRender(), nullptr);

        // The managed names are what the descriptions in setLayers come to, "eye#png" being
        // "eye.png", so the face finds these textures by name. "quad.png" must stay first, since
        // m_textures[0] is used below as the model's own texture.
        for (const auto& [name, colour] : {std::pair{"quad.png", kModel}, std::pair{"eye.png", kEye},
                                           std::pair{"mouth.png", kMouth}, std::pair{"cosmetics.png", kCosmetics},
                                           std::pair{"tattoo.png", kTattoo}})
            m_textures.push_back(filled(name, 2, 2, colour));
        // The sub-mesh gets its texture before the entity is built from the mesh, so the entity
        // starts out with the model's colour as the bottom layer.
        Mesh* faceMesh = mesh();
        // The face model's own texture, as the mesh's loading would give its first sub-mesh.
        faceMesh->getSubMesh(0)->setTexture(0, m_textures[0]);
        m_pEntity = &built(faceMesh);
        m_pActor = new ActorObject(false, true, 0, false, false);
        m_pPart = new ActorObject::Body_Part_Info;
        ActorObject::Static_Mesh piece;
        piece.entity = m_pEntity;
        m_pPart->staticMeshes.push_back(piece);
        // The key "merge_face" is what leads the face to its entity; the first test checks that
        // getFaceEntity returns this very one.
        m_pActor->m_bodyParts.emplace("merge_face", m_pPart);
    }

    void TearDown() override
    {
        if (m_pActor != nullptr)
        {
            // The entity is the test's.
            m_pActor->m_bodyParts.clear();
            delete m_pPart;
            delete m_pActor;
        }
        // Released only after the actor, whose face may still hold references to the layers and
        // the atlas. Textures that a test makes itself are pushed to this list for the same
        // treatment.
        for (Texture* texture : m_textures)
            TextureManager::Instance()->releaseResource(texture, false);
        m_textures.clear();
        Material::clearCurrent();
        if (m_pActors != nullptr)
            Singleton<ActorManager>::destroy();
        ModelEntityTest::TearDown();
    }

    // A managed texture of one colour, as a file texture of that name would be once loaded.
    static Texture* filled(const char* name, std::uint32_t width, std::uint32_t height, const Rgba& colour)
    {
        // Four bytes a pixel without row padding: the 512 by 256 atlas takes 524,288 bytes.
        Buffer pixels(width * height * 4);
        for (std::uint32_t i = 0; i < width * height; ++i)
        {
            // The device takes the bytes of an RGBA8 texture blue first.
            const std::uint8_t bgra[4] = {colour[2], colour[1], colour[0], colour[3]};
            std::memcpy(pixels.getData() + i * 4, bgra, 4);
        }
        return TextureManager::Instance()->createManual(name, Texture::TT_2D, PF_RGBA8_UNORM, 6, width, height, 1, 1,
                                                        pixels, true);
    }

    // The order of these calls differs from the blend order in composed(), so the test also shows
    // that the layers are painted in a fixed order and not in the order they were set.
    void setLayers(ActorFace& face)
    {
        face.SetSubPart("eye", "eye#png");
        face.SetSubPart("mouse", "mouth#png");
        face.SetSubPart("cosmetics", "cosmetics#png");
        face.SetSubPart("tattoo", "tattoo#png");
    }

    // Reads a texture back through a temporary framebuffer, as OpenGL ES has no call that reads a
    // texture's image directly. Pixels come out row by row, so (x, y) is at y * width + x, in the
    // red-first order of Rgba.
    static std::vector<Rgba> pixelsOf(const Texture& texture)
    {
        GLint bound = 0;
        // The caller's framebuffer is remembered and bound again before the temporary one is
        // deleted, so that reading leaves the binding as the renderer had it.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        GLuint reader = 0;
        glGenFramebuffers(1, &reader);
        glBindFramebuffer(GL_FRAMEBUFFER, reader);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getDeviceName(), 0);
        std::vector<Rgba> pixels(std::size_t(texture.getWidth()) * texture.getHeight());
        glReadPixels(0, 0, GLsizei(texture.getWidth()), GLsizei(texture.getHeight()), GL_RGBA, GL_UNSIGNED_BYTE,
                     pixels.data());
        glBindFramebuffer(GL_FRAMEBUFFER, GLuint(bound));
        glDeleteFramebuffers(1, &reader);
        return pixels;
    }

    // The expected colour from the bottom up: model, tattoo, cosmetics, eye, mouth. Red runs 200,
    // 152, 201, 65, 127, and the whole result is {127, 57, 134, 255}.
    static Rgba composed() { return over(over(over(over(kModel, kTattoo), kCosmetics), kEye), kMouth); }

    ActorManager* m_pActors = nullptr;
    ActorObject* m_pActor = nullptr;
    ActorObject::Body_Part_Info* m_pPart = nullptr;
    ModelEntity* m_pEntity = nullptr;
    std::vector<Texture*> m_textures;
};

TEST_F(ActorFaceCompose, TheFacePaintsItsSquareOfASharedAtlasAndPutsTheAtlasOnItsEntity)
{
    ASSERT_NE(m_pRenderer, nullptr);
    Texture* atlas = filled("atlas", 512, 256, kAtlas);
    m_textures.push_back(atlas);
    ActorFace& face = m_pActor->m_face;
    setLayers(face);
    // The four numbers are the atlas width and height, then the left and top edge of the face's
    // square. Here the square covers x from 256 to 511 over the full height.
    face.SetTargetTexture(atlas, {512.0f, 256.0f, 256.0f, 0.0f});
    face.Update(16);
    ASSERT_EQ(face.getFaceEntity(), m_pEntity);
    EXPECT_EQ(face.getComposeCount(), 1u);

    const std::vector<Rgba> pixels = pixelsOf(*atlas);
    const Rgba expected = composed();
    std::size_t wrongInside = 0;
    std::size_t wrongOutside = 0;
    for (std::size_t y = 0; y < 256; ++y)
    {
        for (std::size_t x = 0; x < 512; ++x)
        {
            const Rgba& pixel = pixels[y * 512 + x];
            // Inside the square a blended colour is compared with some tolerance. Outside it the
            // bytes must be equal, because nothing may have been drawn there at all.
            if (x >= 256)
                wrongInside += near(pixel, expected) ? 0 : 1;
            else
                wrongOutside += pixel == kAtlas ? 0 : 1;
        }
    }
    // The middle of the square, 128 pixels in from its left edge at 256. It only serves the
    // failure message; the counts cover the full atlas.
    const Rgba& sample = pixels[128 * 512 + 384];
    EXPECT_EQ(wrongInside, 0u) << "the square holds the five layers blended: " << int(sample[0]) << " " << int(sample[1])
                               << " " << int(sample[2]) << " " << int(sample[3]) << " for " << int(expected[0]) << " "
                               << int(expected[1]) << " " << int(expected[2]) << " " << int(expected[3]);
    EXPECT_EQ(wrongOutside, 0u) << "the rest of the atlas is untouched";

    const Ref<Material> material = m_pEntity->getSubMeshMaterial(0);
    ASSERT_TRUE(material);
    EXPECT_EQ(material->getTexture(0), atlas);
    // This has to be an ASSERT, since the next line dereferences the sampler state.
    ASSERT_NE(material->getSamplerState(0), nullptr);
    const SamplerState::SamplerDesc& sampler = material->getSamplerState(0)->getDesc();
    EXPECT_EQ(sampler.minFilter, SamplerState::FO_LINEAR);
    EXPECT_EQ(sampler.magFilter, SamplerState::FO_LINEAR);
    EXPECT_EQ(sampler.mipFilter, SamplerState::FO_NONE);
    EXPECT_EQ(sampler.addrUMode, SamplerState::AM_WRAP);
    EXPECT_EQ(sampler.addrVMode, SamplerState::AM_WRAP);
    EXPECT_EQ(sampler.addrWMode, SamplerState::AM_WRAP);
    EXPECT_EQ(sampler.maxAnisotropy, 16);
    EXPECT_EQ(sampler.borderColor.a, 1.0f);
    EXPECT_EQ(sampler.minLOD, -1000);
    EXPECT_EQ(sampler.maxLOD, 1000);
}

TEST_F(ActorFaceCompose, TheOwnTargetIsMadeFirstAndDeletedOnceASharedOneIsSet)
{
    ASSERT_NE(m_pRenderer, nullptr);
    ActorFace& face = m_pActor->m_face;
    setLayers(face);
    // No target has been set, so this update makes the face's own 256 by 256 texture and composes
    // into it.
    face.Update(16);
    Texture* own = face.getOwnTarget();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->getWidth(), 256u);
    EXPECT_EQ(own->getHeight(), 256u);
    const std::vector<Rgba> pixels = pixelsOf(*own);
    EXPECT_TRUE(near(pixels[128 * 256 + 128], composed()));
    EXPECT_EQ(m_pEntity->getSubMeshMaterial(0)->getTexture(0), own);

    Texture* atlas = filled("atlas", 512, 256, kAtlas);
    m_textures.push_back(atlas);
    // Taken before the face knows the atlas, as the base for the counts below. The face adds one
    // reference, the entity's material a second at the update, and setting a null target takes the
    // face's away again.
    const std::int32_t references = atlas->getRefCount();
    face.SetTargetTexture(atlas, {512.0f, 256.0f, 0.0f, 0.0f});
    face.SetTargetTexture(atlas, {512.0f, 256.0f, 0.0f, 0.0f});
    EXPECT_EQ(atlas->getRefCount(), references + 1) << "set again, held once";
    // The entity's material still shows the own target at this point. Only the update that puts
    // the atlas in its place may let it go.
    EXPECT_EQ(face.getOwnTarget(), own) << "kept until the next update";
    face.Update(16);
    EXPECT_EQ(face.getOwnTarget(), nullptr);
    EXPECT_EQ(m_pEntity->getSubMeshMaterial(0)->getTexture(0), atlas);
    face.SetTargetTexture(nullptr, {256.0f, 256.0f, 0.0f, 0.0f});
    EXPECT_EQ(atlas->getRefCount(), references + 1) << "the face's reference given back, the entity's kept";
}
}
}
