#pragma once

#include "logic/instance/Instance.h"

namespace QUADRON
{
// The root of a map's instance tree: a plain instance that the map's scene makes and owns.
class Workspace : public Instance
{
public:
    Workspace() = default;

    // Declares the class "Workspace" (after Instance) and its script class once per process.
    // Not creatable by name: a scene's root comes only with its scene.
    static void registerClass();
    static const ZEPH::StringName& staticTypeName();
    static const TypeKeys& getTypeKeys();

    const ZEPH::StringName& getTypeName() const override;
    bool isKindOf(const ZEPH::StringName& key) const override;
    bool isA(const ZEPH::String& className) const override;
};
}
