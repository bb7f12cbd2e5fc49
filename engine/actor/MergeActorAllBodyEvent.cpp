/*
 * Merges an actor's body meshes in two steps, ProcessEvent for the slow work and RespondEvent for
 * the delivery. ProcessEvent lists the distinct diffuse textures, packs them into one atlas and
 * has the actor build the merged mesh; ComputeUVRects turns atlas places into texture coordinates.
 * Returning false from ProcessEvent asks for another try, while a final failure returns true with
 * m_bSuccess cleared. RespondEvent gives back the source meshes, then uploads and hands over the
 * result, or drops it when the actor no longer waits for this request.
 */
#include "engine/actor/MergeActorAllBodyEvent.h"

#include "engine/image/Image.h"
#include "engine/log/Log.h"
#include "engine/model/MeshManager.h"
#include "engine/model/SkinnedMesh.h"
#include "engine/model/SubMesh.h"
#include "engine/model/TextureSet.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

#include <algorithm>

namespace ZEPH
{
namespace
{
// Collecting and rect lookup must ask for the same slot, because the texture name found there is
// the key that joins a submesh to its atlas entry.
constexpr std::int32_t DiffuseTexture = 0;

void releaseMesh(Mesh* mesh)
{
    // With the mesh manager already gone there is nobody to give the reference back to, so the
    // mesh is left alone.
    if (mesh == nullptr)
        return;
    if (MeshManager* meshes = MeshManager::Instance())
        meshes->releaseResource(mesh, false);
}
}

MergeActorAllBodyEvent::MergeActorAllBodyEvent(ActorObject* actor)
    : ActorThreadEventKind(actor)
{
}

MergeActorAllBodyEvent::~MergeActorAllBodyEvent()
{
    // After a successful answer the actor is already unbound and the source lists are empty, so
    // the first two steps then do nothing.
    forgetPending();
    releaseSourceMeshes();
    deleteMergedMesh();
}

std::optional<std::pair<std::int32_t, std::int32_t>> MergeActorAllBodyEvent::AtlasSize(std::size_t textures, bool face)
{
    std::int32_t columns = 1;
    std::int32_t rows = 1;
    std::int32_t cells = 1;
    if (textures > 1)
    {
        // A face is resized to 256 by 256, which covers four 128-pixel cells: its own one plus
        // these three. The count is capped before the cast so that it cannot overflow.
        cells = std::int32_t(std::min<std::size_t>(textures, MaxAtlasSide)) + (face ? 3 : 0);
        columns = 2;
        rows = cells / columns;
        // Widens the grid until it is at least as wide as it is high. Eight cells start as 2
        // columns by 4 rows and end as 3 by 2.
        while (rows > columns)
        {
            ++columns;
            rows = cells / columns;
        }
    }
    // A remainder adds a column, and each side gets one spare cell. Five textures without a face
    // give 2 columns, 2 rows and a remainder of 1, so 4 * 128 = 512 wide and 3 * 128 = 384 high.
    const std::int32_t width = ((cells % columns != 0 ? columns + 1 : columns) + 1) * CellSize;
    const std::int32_t height = (rows + 1) * CellSize;
    if (width > MaxAtlasSide || height > MaxAtlasSide)
        return std::nullopt;
    return std::make_pair(width, height);
}

MergeActorAllBodyEvent::TextureEntry* MergeActorAllBodyEvent::findEntry(const String& name)
{
    const auto found = std::find_if(m_textures.begin(), m_textures.end(),
                                    [&](const TextureEntry& entry) { return entry.name == name; });
    return found != m_textures.end() ? &*found : nullptr;
}

const MergeActorAllBodyEvent::TextureEntry* MergeActorAllBodyEvent::findEntry(const String& name) const
{
    return const_cast<MergeActorAllBodyEvent*>(this)->findEntry(name);
}

void MergeActorAllBodyEvent::addEntries(const Mesh& mesh, bool face)
{
    for (std::size_t i = 0; i < mesh.getSubMeshCount(); ++i)
    {
        // Submeshes that share a texture share one entry, and the face flag is that of the first
        // mesh to bring the name.
        String name = mesh.getSubMeshTextureName(std::int32_t(i), DiffuseTexture);
        if (findEntry(name) == nullptr)
            m_textures.push_back(TextureEntry{std::move(name), 0, 0, 0, 0, face});
    }
}

// A retried request finds its entries there already.
void MergeActorAllBodyEvent::CollectTextures()
{
    for (std::size_t i = 0; i < m_skinnedMeshes.size(); ++i)
        addEntries(*m_skinnedMeshes[i], isFaceSkin(i));
    for (std::size_t i = 0; i < m_staticMeshes.size(); ++i)
        addEntries(*m_staticMeshes[i], isFaceStatic(i));
}

bool MergeActorAllBodyEvent::BuildAtlas(bool& missing)
{
    missing = false;
    // Each try packs from the start, so an atlas half filled before a missing file is thrown away.
    m_pTextureSet.reset();
    // No textures is a success without an atlas; ComputeUVRects then divides by 1.
    if (m_textures.empty())
        return true;
    const auto size = AtlasSize(m_textures.size(), m_nFaceIndex != -1);
    if (!size)
    {
        ZEPH_LOG_WARNING("MergeActorAllBodyEvent: %zu textures need an atlas above %d pixels", m_textures.size(),
                      MaxAtlasSide);
        return false;
    }
    m_pTextureSet = std::make_unique<TextureSet>(size->first, size->second);
    const FileResourceManager* files = FileResourceManager::Instance();
    for (TextureEntry& entry : m_textures)
    {
        std::unique_ptr<DataStream> stream = files != nullptr ? files->openResource(entry.name) : nullptr;
        if (!stream)
        {
            // Only this exit sets missing, which lets ProcessEvent tell a file worth waiting for
            // from a failure that another try would not cure. No file manager counts as missing
            // too.
            missing = true;
            return false;
        }
        std::unique_ptr<Image> image(Image::loadFromDataStream(std::move(stream), entry.name));
        if (!image)
        {
            ZEPH_LOG_WARNING("MergeActorAllBodyEvent: texture [%s] does not decode; its pieces keep no atlas room",
                          entry.name.c_str());
            // The entry keeps its zero size, so its submeshes later get a rect without extent
            // while the other textures are still packed.
            continue;
        }
        const auto width = std::int32_t(image->getWidth());
        const auto height = std::int32_t(image->getHeight());
        // A face is scaled to FaceSize even when smaller. Others only shrink, each side on its
        // own: 300 by 64 becomes 128 by 64.
        if (entry.face)
            image->resize(FaceSize, FaceSize, FILTER_BILINEAR);
        else if (width > CellSize || height > CellSize)
            image->resize(std::uint32_t(std::min(width, CellSize)), std::uint32_t(std::min(height, CellSize)),
                          FILTER_BILINEAR);
        const std::int32_t node = m_pTextureSet->addImage(image->getData(), std::int32_t(image->getWidth()),
                                                          std::int32_t(image->getHeight()), image->getFormat());
        if (node < 0)
        {
            ZEPH_LOG_WARNING("MergeActorAllBodyEvent: texture [%s] finds no room in the atlas", entry.name.c_str());
            return false;
        }
        const TextureSet::Node& placed = m_pTextureSet->getNodes()[std::size_t(node)];
        entry.x = placed.x;
        entry.y = placed.y;
        entry.width = placed.width;
        entry.height = placed.height;
        if (entry.face)
        {
            m_nFaceAtlasWidth = m_pTextureSet->getWidth();
            m_nFaceAtlasHeight = m_pTextureSet->getHeight();
            m_nFaceX = placed.x;
            m_nFaceY = placed.y;
        }
    }
    return true;
}

// Appends one rect per submesh in submesh order, as start x, start y, width and height in
// fractions of the atlas. An unknown texture still gets a zero rect, so that positions keep
// matching. A 128-pixel piece at x 128 in a 512-pixel atlas starts at 128.5/512 and spans 127/512,
// ending at 255.5/512, the centre of its last texel.
void MergeActorAllBodyEvent::ComputeUVRects(const Mesh& mesh, std::vector<Vector4>& rects) const
{
    const float width = m_pTextureSet != nullptr ? float(m_pTextureSet->getWidth()) : 1.0f;
    const float height = m_pTextureSet != nullptr ? float(m_pTextureSet->getHeight()) : 1.0f;
    for (std::size_t i = 0; i < mesh.getSubMeshCount(); ++i)
    {
        const TextureEntry* entry = findEntry(mesh.getSubMeshTextureName(std::int32_t(i), DiffuseTexture));
        if (entry == nullptr)
            rects.emplace_back(0.0f, 0.0f, 0.0f, 0.0f);
        else
            // From the first texel's centre to the last's: filtered samples at a piece's edges
            // stay inside its own cell of the atlas instead of taking the next cell's colour.
            rects.emplace_back((float(entry->x) + 0.5f) / width, (float(entry->y) + 0.5f) / height,
                               std::max(float(entry->width) - 1.0f, 0.0f) / width,
                               std::max(float(entry->height) - 1.0f, 0.0f) / height);
    }
}

// The actor is reached only through the locked pointer: one deleted or a newer request unbinds it.
bool MergeActorAllBodyEvent::ProcessEvent()
{
    CollectTextures();
    bool missing = false;
    if (!BuildAtlas(missing))
    {
        // A file that never comes would keep the stream thread retrying without a pause for as
        // long as the game runs: a voided request, or one past its tries, gives up and the actor
        // keeps its separate entities.
        if (missing && ++m_nMissingTries < MaxMissingTries && isStillWanted())
            return false;
        m_bSuccess = false;
        return true;
    }
    // Held until the merged mesh is built, so that unbinding under this lock cannot happen halfway
    // through the actor's work.
    std::lock_guard<std::mutex> guard(actorLock());
    ActorObject* actor = GetActor();
    if (actor == nullptr || !actor->BuildMergedBodyMesh(this) || m_pMergedMesh == nullptr)
        m_bSuccess = false;
    return true;
}

bool MergeActorAllBodyEvent::isStillWanted()
{
    // The mutex is not recursive, so this must be called without the lock, as ProcessEvent does
    // before taking its own guard.
    std::lock_guard<std::mutex> guard(actorLock());
    const ActorObject* actor = GetActor();
    return actor != nullptr && actor->m_pPendingAllBodyEvent.load() == this;
}

bool MergeActorAllBodyEvent::RespondEvent()
{
    // The sources were needed only for building, so they go back first, whichever way the answer
    // ends.
    releaseSourceMeshes();
    ActorObject* actor = GetActor();
    // A newer request in the actor's pending field makes this result stale even when it was built
    // without error.
    if (!m_bSuccess || actor == nullptr || actor->m_pPendingAllBodyEvent.load() != this || m_pMergedMesh == nullptr)
    {
        forgetPending();
        deleteMergedMesh();
        return true;
    }
    if (m_pMergedMesh->getSubMeshCount() > 0)
    {
        // The GPU work waits for this step and comes before the hand-over, so the actor receives a
        // mesh and atlas already uploaded.
        m_pMergedMesh->getSubMesh(0)->createGPUBuffers();
        if (m_pTextureSet != nullptr)
            m_pTextureSet->uploadTexture();
    }
    actor->CompleteMergeAllBody(this);
    // Unbinding keeps the destructor's forgetPending away from the actor. A mesh still held in
    // m_pMergedMesh is deleted with this request.
    SetActor(nullptr);
    return true;
}

// The actor never keeps a pending request that is answered or deleted.
void MergeActorAllBodyEvent::forgetPending()
{
    std::lock_guard<std::mutex> guard(actorLock());
    ActorObject* actor = GetActor();
    // A failed exchange writes the value it found into its first argument, hence a local copy of
    // this. The field is cleared only while it names this request, so a newer one stays.
    MergeActorAllBodyEvent* self = this;
    if (actor != nullptr)
        actor->m_pPendingAllBodyEvent.compare_exchange_strong(self, nullptr);
}

void MergeActorAllBodyEvent::releaseSourceMeshes()
{
    for (SkinnedMesh* mesh : m_skinnedMeshes)
        releaseMesh(mesh);
    for (Mesh* mesh : m_staticMeshes)
        releaseMesh(mesh);
    // Emptying the lists keeps a second call, such as the destructor's after an answer, from
    // releasing a reference twice.
    m_skinnedMeshes.clear();
    m_staticMeshes.clear();
}

void MergeActorAllBodyEvent::deleteMergedMesh()
{
    delete m_pMergedMesh;
    m_pMergedMesh = nullptr;
}
}
