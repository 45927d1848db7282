#pragma once

#include <QByteArrayView>

// The structure of a project file of the older single-file format as the database library
// lays out its hash store: a header page, the store's page with the map of its buckets, bucket
// pages with chains of cells and free blocks, and chains of overflow pages for large values.
// The library trusts every offset, length and page number it finds there: on a damaged file
// it reads beyond its buffers or loops for ever. So a file is checked here first, along every
// way the library takes when it looks a value up and reads it.
namespace StoreStructure {

// True for an empty file, and for one whose header is the library's and in which every
// structure a lookup reads lies inside its page and the file, and no chain comes back on
// itself. A value may claim more bytes than its pages hold, but never more than the file.
bool isReadable(QByteArrayView file);

} // namespace StoreStructure
