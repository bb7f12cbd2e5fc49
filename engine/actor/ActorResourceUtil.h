#pragma once

#include "engine/memory/String.h"

#include <vector>

namespace ZEPH
{
// Every file an actor needs, for tools and preparation: the template's skeleton and animations,
// then per body part the files its effects use, its skin meshes and its static meshes with
// their textures. Loads synchronously on the calling (main) thread; not meant for every frame.
struct ActorResourceUtil
{
    // The local full paths of the names, in byte order, each once. Empty without a template
    // manager or a file-resource manager, for an actor without template and for a template
    // without skeleton. Missing effects and meshes are left out without a message; sub-actors
    // are not followed.
    static std::vector<String> getResourcesInActor(const String& actorFile);
};
}
