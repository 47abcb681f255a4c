// Feeds arbitrary bytes to the defined-property and collection readers.  A
// malformed stream may only end in an Exception; a stream that was read
// must write again, and what it writes must read back and write the very
// same bytes.

#include "tests/core_stream/StreamTestItems.h"

#include <cstdint>
#include <cstdlib>

namespace {

template <typename Object, typename Read, typename Write>
void FuzzReader(QByteArrayView input, Read read, Write write)
{
    Object object;
    try {
        read(object, input);
    } catch (const Exception&) {
        return;
    }
    const QByteArray written = write(object);
    Object again;
    read(again, written);
    if (write(again) != written)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the reader; the rest is the stream.
    const QByteArrayView stream(reinterpret_cast<const char*>(data) + 1, qsizetype(size - 1));
    if (data[0] & 1)
        FuzzReader<TTestCollection>(stream, ReadCollectionBytes, CollectionBytes);
    else
        FuzzReader<TDefinedObject>(stream, ReadDefinedProperties, WriteDefinedProperties);
    return 0;
}
