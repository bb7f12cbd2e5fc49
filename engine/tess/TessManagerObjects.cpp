/*
 * Makes the tess manager's sky, cloud and overlay objects, sets each one up and files it in one of
 * two lists that the frame passes walk. Background objects are drawn by endRender1, or by
 * renderBetween for a skybox; overlay objects wait for renderOther or endRender3.
 */
#include "engine/tess/TessManager.h"
#include "engine/tess/TessObjectCloud.h"
#include "engine/tess/TessObjectPoisonCircle.h"
#include "engine/tess/TessObjectSky.h"
#include "engine/tess/TessObjectSun.h"
#include "engine/tess/TessObjectVolumetricCloud.h"

namespace ZEPH
{
namespace
{
template <typename T>
T* addTessObject(TessManager& manager, TessManager::ObjectList& objects)
{
    // The object enters its list only after initialize() has run, so a pass walking the list meets
    // no half-made object. Objects of a list are drawn in the order they were created.
    auto* object = new T(&manager, "");
    object->initialize();
    objects.push_back(object);
    return object;
}
}

TessObject_Sky* TessManager::createTessObjectSky()
{
    return addTessObject<TessObject_Sky>(*this, m_backgroundObjects);
}

TessObject_Cloud* TessManager::createTessObjectCloud()
{
    return addTessObject<TessObject_Cloud>(*this, m_backgroundObjects);
}

TessObject_Glow* TessManager::createTessObjectGlow()
{
    return addTessObject<TessObject_Glow>(*this, m_backgroundObjects);
}

TessObject_Sun* TessManager::createTessObjectSun()
{
    return addTessObject<TessObject_Sun>(*this, m_backgroundObjects);
}

TessObject_Skybox* TessManager::createTessObjectSkybox()
{
    return addTessObject<TessObject_Skybox>(*this, m_backgroundObjects);
}

TessObject_PoisonCircle* TessManager::createTessObjectPoisonCircle()
{
    return addTessObject<TessObject_PoisonCircle>(*this, m_overlayObjects);
}

TessObject_VolumetricCloud* TessManager::createTessObjectVolumetricCloud()
{
    return addTessObject<TessObject_VolumetricCloud>(*this, m_overlayObjects);
}
}
