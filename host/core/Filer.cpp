/*
 * Streams the defined properties of a persistent object by running its DefineProperties with a
 * filer that decides what each definition does. Writing puts out a name and then its values for
 * each definition that has data. Reading a whole stream makes one run that follows the stored
 * names in order, then a further run for each name left over. Read errors gain the property's name
 * and offset on the way out, and after a property is read the reader must stand at a property
 * boundary.
 */
#include "host/core/Filer.h"
#include "host/base/Persistent.h"

#include <exception>

namespace {

// A read procedure that takes too few or too many values would leave the next name to be read from
// the middle of a value. Checking here blames the property that did it.
void CheckReadExactly(TReader& reader, const QString& name, qsizetype nameOffset)
{
    if (!reader.AtPropertyBoundary())
        reader.RaiseAt(reader.Position(),
                       QStringLiteral("the values of property \"%1\" (name at offset %2) were not read "
                                      "exactly: no property name follows them")
                           .arg(name)
                           .arg(nameOffset));
}

class TDefinedPropertyWriter final : public TFiler {
public:
    explicit TDefinedPropertyWriter(TWriter& writer) : TFiler(writer) {}

    void DefineProperty(const QString& name, ReadProc, WriteProc write, bool hasData) override
    {
        // A skipped definition leaves no name behind, so the output stays empty when no definition
        // has data.
        if (!hasData || !write)
            return;
        Writer().WritePropName(name);
        write(Writer());
    }
};

// Runs the read procedure of the one definition whose name matches.
class TDefinedPropertyReader final : public TFiler {
public:
    TDefinedPropertyReader(TReader& reader, const QString& name, qsizetype nameOffset)
        : TFiler(reader), m_name(name), m_nameOffset(nameOffset)
    {
    }

    void DefineProperty(const QString& name, ReadProc read, WriteProc, bool) override
    {
        // The first match wins; a second definition of the same name in this run would read the
        // bytes after the values.
        if (m_found || !read || name != m_name)
            return;
        m_found = true;
        ReadWithPropertyContext(m_name, m_nameOffset, [&] { read(Reader()); });
    }

    bool Found() const { return m_found; }

private:
    QString m_name;
    qsizetype m_nameOffset;
    bool m_found = false;
};

// Reads stored properties in the order they were written by one run of the
// definitions: a definition whose name is the next stored name reads its
// values there and moves on to the name after them.  What is left when the
// run ends (the end marker, or a name no later definition matched) is
// Name(); a fault in reading that name is raised after the run.
class TDefinedPropertyListReader final : public TFiler {
public:
    TDefinedPropertyListReader(TReader& reader, const QString& name, qsizetype nameOffset)
        : TFiler(reader), m_name(name), m_nameOffset(nameOffset)
    {
    }

    void DefineProperty(const QString& name, ReadProc read, WriteProc, bool) override
    {
        if (m_stopped || !read || name != m_name)
            return;
        ReadWithPropertyContext(m_name, m_nameOffset, [&] { read(Reader()); });
        CheckReadExactly(Reader(), m_name, m_nameOffset);
        try {
            // Taken before the name is read, so that errors point at the start of the name.
            m_nameOffset = Reader().Position();
            m_name = Reader().ReadPropName();
        } catch (const EReadError&) {
            m_nameFault = std::current_exception();
        }
        // A failed read leaves the old name in m_name, so the run has to stop; otherwise a later
        // definition of that name would read again from the wrong place.
        m_stopped = m_name.isEmpty() || m_nameFault;
    }

    const QString& Name() const
    {
        if (m_nameFault)
            std::rethrow_exception(m_nameFault);
        return m_name;
    }
    qsizetype NameOffset() const { return m_nameOffset; }

private:
    QString m_name;
    qsizetype m_nameOffset;
    std::exception_ptr m_nameFault;
    bool m_stopped = false;
};

} // namespace

TReader& TFiler::Reader() const
{
    if (!m_reader)
        throw Exception(QStringLiteral("The filer is writing; it has no reader"));
    return *m_reader;
}

TWriter& TFiler::Writer() const
{
    if (!m_writer)
        throw Exception(QStringLiteral("The filer is reading; it has no writer"));
    return *m_writer;
}

void ReadWithPropertyContext(const QString& name, qsizetype nameOffset, const std::function<void()>& read)
{
    try {
        read();
    } catch (const EReadError& error) {
        // Nested calls wrap the message again, so the outermost property comes first in it.
        // Exceptions of other types pass through unchanged.
        throw EReadError(QStringLiteral("Error reading property \"%1\" (name at offset %2): %3")
                             .arg(name)
                             .arg(nameOffset)
                             .arg(error.Message()));
    }
}

void WriteDefinedPropertyList(TWriter& writer, TPersistent& object)
{
    TDefinedPropertyWriter filer(writer);
    object.DefineProperties(filer);
}

bool ReadDefinedProperty(TReader& reader, TPersistent& object, const QString& name, qsizetype nameOffset)
{
    TDefinedPropertyReader filer(reader, name, nameOffset);
    object.DefineProperties(filer);
    // Without a match the reader still stands at the unread values, so the boundary is checked
    // only after a read.
    if (filer.Found())
        CheckReadExactly(reader, name, nameOffset);
    return filer.Found();
}

QByteArray WriteDefinedProperties(TPersistent& object)
{
    QByteArray bytes;
    TWriter writer(bytes);
    WriteDefinedPropertyList(writer, object);
    // An empty list gets no end marker, because ReadDefinedProperties takes empty data as nothing
    // to read.
    if (bytes.isEmpty())
        return bytes;
    writer.WritePropName(QString());
    return bytes;
}

void ReadDefinedProperties(TPersistent& object, QByteArrayView data)
{
    if (data.isEmpty())
        return;
    TReader reader(data);
    qsizetype nameOffset = reader.Position();
    QString name = reader.ReadPropName();
    if (!name.isEmpty()) {
        // With definitions A, B, C and stored names C, A, this run passes A and B, reads C and
        // ends with A left over; the loop below reads A in a second run.
        TDefinedPropertyListReader filer(reader, name, nameOffset);
        object.DefineProperties(filer);
        name = filer.Name();
        nameOffset = filer.NameOffset();
    }
    // Names stored in another order than the definitions run (or unknown
    // ones) are read by a run each.
    for (; !name.isEmpty(); nameOffset = reader.Position(), name = reader.ReadPropName()) {
        if (!ReadDefinedProperty(reader, object, name, nameOffset))
            reader.RaiseAt(nameOffset, QStringLiteral("unknown property \"%1\" of %2")
                                           .arg(name, QLatin1String(object.metaObject()->className())));
    }
    if (!reader.AtEnd())
        reader.RaiseAt(reader.Position(), QStringLiteral("%1 bytes follow the end of the defined properties")
                                              .arg(reader.Remaining()));
}
