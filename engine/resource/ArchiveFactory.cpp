/*
 * Needs the full Archive type, so that delete runs its virtual destructor.
 */
#include "engine/resource/ArchiveFactory.h"

#include "engine/resource/Archive.h"

namespace ZEPH
{
void ArchiveFactory::destroyInstance(Archive* archive)
{
    delete archive;
}
}
