/*
 * Carries one image from a finished download into the atlas register. ProcessEvent tells whether
 * the file exists, and RespondEvent opens it as a test before asking the register to add it.
 */
#include "client/textureatlas/TextureAtlasRegisterEvent.h"

#include "client/textureatlas/TextureAtlasRegister.h"
#include "engine/resource/FileResourceManager.h"
#include "engine/stream/DataStream.h"

namespace QUADRON
{
// The serial is read here, while the register is known to exist; later the stored pointer may no
// longer be followed.
TextureAtlasRegisterEvent::TextureAtlasRegisterEvent(TextureAtlasRegister* atlasRegister,
                                                     const ZEPH::String& imagePath, bool checkIsExsit,
                                                     const ZEPH::String& atlasName)
    : m_pRegister(atlasRegister)
    , m_nRegisterSerial(atlasRegister != nullptr ? atlasRegister->getSerial() : 0)
    , m_strImagePath(imagePath)
    , m_bCheckIsExsit(checkIsExsit)
    , m_strAtlasName(atlasName)
{
}

TextureAtlasRegister* TextureAtlasRegisterEvent::liveRegister() const
{
    TextureAtlasRegister* current = TextureAtlasRegister::Instance();
    // The stored pointer is only compared with null. Serials decide, since a new register can
    // stand at the old one's address.
    return m_pRegister != nullptr && current != nullptr && current->getSerial() == m_nRegisterSerial ? current
                                                                                                     : nullptr;
}

bool TextureAtlasRegisterEvent::ProcessEvent()
{
    if (m_pRegister == nullptr)
        return true;
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    // Without a file manager there is nothing to ask, so the wait ends here.
    return files == nullptr || files->isFileExist(m_strImagePath);
}

bool TextureAtlasRegisterEvent::RespondEvent()
{
    TextureAtlasRegister* atlasRegister = liveRegister();
    if (atlasRegister == nullptr)
        return true;
    const ZEPH::FileResourceManager* files = ZEPH::FileResourceManager::Instance();
    std::unique_ptr<ZEPH::DataStream> stream = files != nullptr ? files->openResource(m_strImagePath) : nullptr;
    if (!stream)
        return false;
    // Opening was only a test; the register opens the image itself by its path.
    stream->close();
    atlasRegister->addMemTextureAtlas(m_strAtlasName, m_strImagePath, m_bCheckIsExsit);
    return true;
}
}
