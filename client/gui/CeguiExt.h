#pragma once

// What this program's GUI library adds to the unchanged CEGUI 0.8 package, declared here so the
// client's classes can offer it on the package as it stands.

#include <CEGUI/String.h>

#include <cstdint>

// ---- Files and texts: the provider's existence test, the XML handlers' resource group and the
// rich-text component fields ----
namespace GUI
{
// The extended provider interface. The package's provider has neither operation (its final name
// is not virtual), so callers that need them ask the installed provider for this interface.
class ResourceProviderExt
{
public:
    virtual ~ResourceProviderExt() = default;
    // result false for an empty name; otherwise whether the file can be read from anywhere the
    // provider looks.
    virtual void doesFileExist(const CEGUI::String& fileName, bool& result, const CEGUI::String& resourceGroup) = 0;
    // The group's directory followed by the file name.
    virtual CEGUI::String getFinalFilename(const CEGUI::String& fileName, const CEGUI::String& resourceGroup) const = 0;
};

// The extended handlers hear the resource group of the document they were handed once it has
// been parsed whole. The package's handlers have no such operation: only handlers that implement
// this interface hear it.
class XMLResourceGroupListener
{
public:
    virtual ~XMLResourceGroupListener() = default;
    virtual void handleResourceGroup(const CEGUI::String& resourceGroup) = 0;
};

// The extended text component's fields: the package's text component has none of them, so the
// rich-text parser's components carry them in a component type of their own.
struct TextComponentExtFields
{
    std::uint32_t fontSize = 0; // 0: the window's
    std::int32_t boldWeight = 0; // 0: the window's, 1 bold, -1 not bold
    std::uint64_t reserved = 0;
};
}
// ---- end of files and texts ----
