#pragma once
// Spelling out expected stream bytes in the tests.

#include <QByteArray>
#include <initializer_list>

// Bytes from their values (0 .. 255, or characters).
inline QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// A short string: its length byte and its characters.
inline QByteArray Name(const char* name)
{
    return char(qstrlen(name)) + QByteArray(name);
}
