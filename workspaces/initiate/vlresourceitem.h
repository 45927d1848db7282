#pragma once

#include "document/vlresource.h"
#include "model/vldataobject.h"

#include <utility>

// An import candidate among the document's dragged items, which hold records: the people
// picker fills them with these while candidates are dragged, and drop targets take them back
// out by type.
class VLResourceItem : public VLDataObject
{
public:
    explicit VLResourceItem(VLResource resource)
        : m_resource(std::move(resource))
    {}

    const VLResource& resource() const { return m_resource; }

private:
    VLResource m_resource;
};
