#pragma once

#include "engine/memory/AllocatedObject.h"
#include "engine/memory/String.h"

#include <cstdint>

namespace QUADRON
{
class PropertySet;

// The descriptor of one declared property of a class: converts between the instance's typed
// value and its text form, through the instance's value store (PropertyReceiver) so that a
// value unchanged since its last read costs no getter call. Descendant classes share the very
// descriptor of the ancestor that declared it.
class InstanceProperty : public ZEPH::AllocatedObject<>
{
public:
    InstanceProperty(const ZEPH::String& className, const ZEPH::String& name, const ZEPH::String& typeName,
                     const ZEPH::String& defaultText, std::uint8_t listed)
        : m_strDefaultText(defaultText), m_strClassName(className), m_strName(name), m_strTypeName(typeName),
          m_nListed(listed)
    {
    }
    virtual ~InstanceProperty() = default;

    virtual ZEPH::String get(PropertySet* object) = 0;
    virtual void set(PropertySet* object, const ZEPH::String& text) = 0;

    // The cached text of this property on the object, or the default text when none is cached.
    ZEPH::String getValueString(PropertySet* object) const;

    const ZEPH::String& getDefaultText() const { return m_strDefaultText; }
    const ZEPH::String& getClassName() const { return m_strClassName; }
    const ZEPH::String& getName() const { return m_strName; }
    const ZEPH::String& getTypeName() const { return m_strTypeName; }
    // 1: written by the table forms; 0 for the hidden custom-property carrier.
    std::uint8_t getListed() const { return m_nListed; }
    std::uint8_t getIndex() const { return m_nIndex; }
    void setIndex(std::uint8_t index) { m_nIndex = index; }

private:
    ZEPH::String m_strDefaultText;
    ZEPH::String m_strClassName;
    ZEPH::String m_strName;
    ZEPH::String m_strTypeName;
    std::uint8_t m_nListed;
    std::uint8_t m_nIndex = 0;
};
}
