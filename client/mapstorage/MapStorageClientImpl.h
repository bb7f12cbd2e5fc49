#pragma once

namespace QUADRON
{
// The back-end half of a client storage of kind Kind (the kind's MapFile and its iterators),
// without virtual operations: RegionMapStorage.h (0), RocksDBMapStorage.h (1),
// MemoryMapStorage.h (2).
template <int Kind>
class MapStorageImpl;

// The client storage of kind Kind: MapStorageClient joined with MapStorageImpl<Kind>.
template <int Kind>
class MapStorageClientImpl;
}
