#pragma once

#include "logic/instance/Instance.h"

namespace QUADRON
{
// Groups other instances under it in the tree and does nothing else.
class Folder : public Instance
{
public:
    Folder() = default;

    // Declares the class "Folder" (after Instance), its script class and creator once.
    static void registerClass();
    static const ZEPH::StringName& staticTypeName();
    static const TypeKeys& getTypeKeys();

    const ZEPH::StringName& getTypeName() const override;
    bool isKindOf(const ZEPH::StringName& key) const override;
    bool isA(const ZEPH::String& className) const override;
    // On entering a scene the scene's node-entered hook hears of the folder.
    void notification(std::int32_t code, bool reversed) override;
};
}
