#pragma once

#include "logic/instance/Scene.h"

#include <string>
#include <vector>

namespace InstanceTest
{
// A scene without a map that records the names of the property changes it is told of.
class PropertyChangeScene : public QUADRON::Scene
{
public:
    using Scene::Scene;

    bool takesPropertyChanges() const override { return true; }
    void onPropertyChanged(QUADRON::Instance*, const ZEPH::String& name, const ZEPH::String&) override
    {
        changed.emplace_back(name.c_str());
    }

    std::vector<std::string> changed;
};
}
