#pragma once
// The tags of the component-stream value encoding: the first byte of every
// streamed value names its kind and the layout of the bytes that follow.

#include <QtGlobal>

enum class TValueType : quint8 {
    vaNull = 0,        // end of a list, a collection item or a collection
    vaList = 1,        // values up to vaNull
    vaInt8 = 2,        // 1 byte, signed
    vaInt16 = 3,       // 2 bytes, signed, little-endian
    vaInt32 = 4,       // 4 bytes, signed, little-endian
    vaExtended = 5,    // 10-byte extended real (ExtendedReal.h)
    vaString = 6,      // 1 length byte + ASCII bytes
    vaIdent = 7,       // 1 length byte + ASCII name (enumeration values)
    vaFalse = 8,       // no payload
    vaTrue = 9,        // no payload
    vaBinary = 10,     // 4-byte length + raw bytes
    vaSet = 11,        // short-string element names ended by an empty name
    vaLString = 12,    // 4-byte length + ASCII bytes
    vaNil = 13,        // no payload
    vaCollection = 14, // items (vaList ... vaNull) up to vaNull
    vaUTF8String = 20, // 4-byte length + UTF-8 bytes
};
