#pragma once
// Defined properties: values an object streams itself, beside its published
// properties.  TPersistent::DefineProperties(TFiler&) declares each one with
// a reader and a writer procedure and whether it has data to write.
//
// Writing runs DefineProperties once and writes, for each property with
// data, its name and then whatever its writer procedure writes (one value or
// a sequence of values).  Reading runs DefineProperties once for the stored
// names in the order they were written: the definition of the next stored
// name reads its values there, and must consume exactly what its writer
// produced.  So code in DefineProperties between two definitions runs
// after the values of the first were read and before those of the second,
// as it ran between their writing.  A name stored out of that order is
// read by a run of DefineProperties of its own.

#include "host/core/ComponentStream.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

class TPersistent;

class TFiler {
public:
    using ReadProc = std::function<void(TReader&)>;
    using WriteProc = std::function<void(TWriter&)>;

    virtual ~TFiler() = default;
    TFiler(const TFiler&) = delete;
    TFiler& operator=(const TFiler&) = delete;

    virtual void DefineProperty(const QString& name, ReadProc read, WriteProc write, bool hasData) = 0;

    bool IsReader() const { return m_reader != nullptr; }
    bool IsWriter() const { return m_writer != nullptr; }
    // The stream being read or written; asking a writing filer for its reader
    // (or the reverse) is an error.
    TReader& Reader() const;
    TWriter& Writer() const;

protected:
    explicit TFiler(TReader& reader) : m_reader(&reader) {}
    explicit TFiler(TWriter& writer) : m_writer(&writer) {}

private:
    TReader* m_reader = nullptr;
    TWriter* m_writer = nullptr;
};

// Writes (name, values) of every defined property of Object that has data,
// without an end marker; the form inside collection items.
void WriteDefinedPropertyList(TWriter& writer, TPersistent& object);
// Reads the values of the defined property Name of Object (its name already
// read at NameOffset).  False when Object defines no readable property of
// that name; nothing is consumed then.
bool ReadDefinedProperty(TReader& reader, TPersistent& object, const QString& name, qsizetype nameOffset);

// The defined properties of Object as a stream ended by an empty name; empty
// when Object wrote none.
QByteArray WriteDefinedProperties(TPersistent& object);
// Reads a stream made by WriteDefinedProperties into Object; an empty Data
// leaves Object unchanged.
void ReadDefinedProperties(TPersistent& object, QByteArrayView data);

// Runs Read, adding the property and the offset of its name to any
// EReadError raised inside.
void ReadWithPropertyContext(const QString& name, qsizetype nameOffset, const std::function<void()>& read);
