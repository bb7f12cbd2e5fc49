#pragma once

#include "engine/memory/String.h"
#include "engine/model/ModelEntity.h"
#include "engine/thread/ThreadEvent.h"

#include <cstdint>

namespace ZEPH
{
class Texture;

// One texture of one sub-mesh of a model entity, read on the stream thread and applied on the
// main thread. Made on the main thread, where it makes its texture; entity and event point at
// each other until either ends: the entity's destructor clears the event's entity, the event's
// destructor leaves the entity's list. Deleted by its request.
class TextureLoadEvent : public ThreadEvent
{
public:
    // Texture kinds and the units they feed: 0 diffuse, 1 ambient occlusion, 2 normal, 3 extra,
    // 4 specular.
    TextureLoadEvent(std::int32_t subMesh, std::int32_t kind, ModelEntity* entity, bool option1, bool option2,
                     std::int32_t batchType);
    ~TextureLoadEvent() override;

    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 2; }
    bool IsRetryOnFail() override { return true; }
    // Reads the file; a diffuse texture still downloading is read again later.
    bool ProcessEvent() override;
    bool RespondEvent() override;

    void detachEntity() { m_pEntity = nullptr; }
    std::int32_t getKind() const { return m_nKind; }
    std::int32_t getSubMesh() const { return m_nSubMesh; }
    Texture* getTexture() const { return m_pTexture; }

private:
    std::int32_t m_nSubMesh;
    std::int32_t m_nKind;
    ModelEntity* m_pEntity;
    Texture* m_pTexture = nullptr;
    String m_strTextureName;
    String m_strMeshName;
};

// Takes a model entity out of its static batch: its own textures are read on the stream thread,
// then its sub-meshes and render inputs get their own buffers back and the textures are applied.
// A second exclusion is refused while one is pending. Deleted by its request; one that is aborted
// or answered after its entity gives back its textures.
class ExcludeFromBatchEvent : public ThreadEvent
{
public:
    explicit ExcludeFromBatchEvent(ModelEntity* entity);
    ~ExcludeFromBatchEvent() override;

    bool IsAutoDestroy() override { return true; }
    std::int32_t GetLevel() override { return 2; }
    bool IsRetryOnFail() override { return true; }
    bool ProcessEvent() override;
    bool RespondEvent() override;

    // The entity's destructor: the answer is no longer wanted.
    void abandon();
    ModelEntity::PreparedTextures& textures() { return m_textures; }

private:
    void releaseTextures();

    ModelEntity* m_pEntity;
    ModelEntity::PreparedTextures m_textures;
};
}
