#pragma once

#include "engine/util/StringName.h"

#include <functional>
#include <vector>

namespace QUADRON
{
class BasePart;
class Instance;
class RenderableBase;
class Scene;

// The light bake's choice of what to bake: on every bake step each drawn part of every scene's
// workspace queues its bake pass and tells the bake manager where it now is, under its template
// instance id. The part classes live above this module and register how their instances give
// their drawable; any other instance is passed over.
class LightBakeClient
{
public:
    struct BakeTarget
    {
        RenderableBase* drawable = nullptr;
        BasePart* part = nullptr;
    };
    using TargetOf = BakeTarget (*)(Instance& instance);
    using SceneSource = std::function<std::vector<Scene*>()>;

    // The classes asked first: a mesh part, then a part, then a part operation.
    static constexpr const char* ClassOrder[] = {"MeshPartClient", "PartClient", "PartOperationClient"};

    LightBakeClient();

    // An instance of the class, or of one derived from it (the class check by pooled name),
    // gives its target through targetOf. The classes of ClassOrder are asked in that order, any
    // other after them; a class registered again keeps its first entry.
    static void registerBakeClass(const ZEPH::StringName& className, TargetOf targetOf);
    // The same for a class whose instances are their own drawable and part.
    template <typename Twin>
    static void registerBakeTwin()
    {
        registerBakeClass(Twin::staticTypeName(), [](Instance& instance) -> BakeTarget {
            auto& twin = static_cast<Twin&>(instance);
            return {&twin, &twin};
        });
    }

    // The scenes walked; by default every scene of the current world's scene manager.
    void setSceneSource(SceneSource source) { m_source = std::move(source); }
    void collectBakeTargets();

    static std::vector<Scene*> worldScenes();

private:
    SceneSource m_source;
};
}
