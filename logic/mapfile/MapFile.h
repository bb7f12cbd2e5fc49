#pragma once

namespace QUADRON
{
// The file back end of a map storage, by storage kind: 0 region files in a directory
// (RegionMapFile.h), 1 a RocksDB database (RocksDBMapFile.h), 2 memory only. Every kind offers
// readChunk, readBlob, a WriteBatch of chunk and blob changes, writeChanges and the listings
// that the storage iterators walk.
template <int Kind>
class MapFile;
}
