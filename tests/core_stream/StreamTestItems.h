/*
 * Holds test objects whose state reaches a stream in two ways: as Qt properties named in the
 * "Published" class info, and through DefineProperties, which hands the filer a name, a reading
 * function, a writing function and a flag saying whether there is anything to write. The functions
 * work directly on the object's fields, so the object must outlive their use. Reading a list first
 * clears the field, so a second read replaces the data and does not add to it. Two helpers at the
 * end turn a collection into bytes and back, which makes a round trip in memory possible.
 */
#pragma once
// Small persistent classes that exercise every property kind the component
// streams handle: used by the stream tests and the stream fuzz target.

#include "host/base/Color.h"
#include "host/base/Enums.h"
#include "host/base/Persistent.h"
#include "host/core/Collection.h"
#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"

#include <QList>
#include <QString>

// A defined property holding List as a stream list, written when not empty.
template <typename T, typename ReadOne, typename WriteOne>
void DefineListProperty(TFiler& filer, const QString& name, QList<T>& list, ReadOne readOne, WriteOne writeOne)
{
    // The list is captured by reference and the two element functions by value, so only the list
    // has to outlive the filer's use of them. The flag in the last argument is worked out now, at
    // the time of the call, not when the writer runs.
    filer.DefineProperty(
        name,
        [&list, readOne](TReader& reader) {
            // Without this, reading into a filled object would append to the old items. If a read
            // throws midway, the list keeps the items read so far.
            list.clear();
            reader.ReadListBegin();
            while (!reader.EndOfList())
                list.append(readOne(reader));
            // EndOfList only looks for the end marker; this call consumes it, so that the next
            // property starts at the right byte.
            reader.ReadListEnd();
        },
        [&list, writeOne](TWriter& writer) {
            writer.WriteListBegin();
            for (const T& value : list)
                writeOne(writer, value);
            writer.WriteListEnd();
        },
        !list.isEmpty());
}

// Four integers bound with MEMBER, so Qt reads and writes the fields directly, with no setter to
// run.
class TTestMargins : public TPersistent {
    Q_OBJECT
    Q_CLASSINFO("Published", "Bottom,Left,Right,Top")
    Q_PROPERTY(int Bottom MEMBER Bottom)
    Q_PROPERTY(int Left MEMBER Left)
    Q_PROPERTY(int Right MEMBER Right)
    Q_PROPERTY(int Top MEMBER Top)
public:
    using TPersistent::TPersistent;
    int Bottom = 0;
    int Left = 0;
    int Right = 0;
    int Top = 0;

    void Assign(const TPersistent* source) override
    {
        // The cast gives null for a null source as well as for one of another class, and both are
        // left to the base class.
        const auto* other = qobject_cast<const TTestMargins*>(source);
        if (!other) {
            TPersistent::Assign(source);
            return;
        }
        Bottom = other->Bottom;
        Left = other->Left;
        Right = other->Right;
        Top = other->Top;
    }
};

// A collection item with published values of each kind, a nested persistent
// object and two defined properties ("Column" always, "Marks" when present).
class TTestItem : public TCollectionItem {
    Q_OBJECT
    Q_CLASSINFO("Published", "Color,Style,FontStyles,Text,Width,Ratio,Visible,Charset,TextMargins")
    Q_PROPERTY(TColor Color MEMBER Color)
    Q_PROPERTY(TabellaEnums::TBrushStyle Style MEMBER Style)
    Q_PROPERTY(TabellaEnums::TFontStyles FontStyles MEMBER FontStyles)
    Q_PROPERTY(QString Text MEMBER Text)
    Q_PROPERTY(int Width MEMBER Width)
    Q_PROPERTY(double Ratio MEMBER Ratio)
    Q_PROPERTY(bool Visible MEMBER Visible)
    Q_PROPERTY(uchar Charset MEMBER Charset)
    Q_PROPERTY(TTestMargins* TextMargins READ TextMargins CONSTANT)
public:
    // The margins get the item as their QObject parent, which ties their lifetime to it.
    explicit TTestItem(TCollection* collection) : TCollectionItem(collection), m_margins(new TTestMargins(this)) {}

    TTestMargins* TextMargins() const { return m_margins; }

    TColor Color = clWhite;
    TabellaEnums::TBrushStyle Style = bsSolid;
    TabellaEnums::TFontStyles FontStyles;
    QString Text;
    int Width = 1;
    double Ratio = 0.0;
    bool Visible = true;
    uchar Charset = 204;
    int Column = -1;
    QList<int> Marks;

    void Assign(const TPersistent* source) override
    {
        const auto* other = qobject_cast<const TTestItem*>(source);
        if (!other) {
            TCollectionItem::Assign(source);
            return;
        }
        Color = other->Color;
        Style = other->Style;
        FontStyles = other->FontStyles;
        Text = other->Text;
        Width = other->Width;
        Ratio = other->Ratio;
        Visible = other->Visible;
        Charset = other->Charset;
        // Copies the four values and leaves the pointer alone. Copying the pointer would make two
        // items share one child that belongs to only one of them.
        m_margins->Assign(other->m_margins);
        Column = other->Column;
        Marks = other->Marks;
    }

    void DefineProperties(TFiler& filer) override
    {
        // The base class comes first, so whatever it defines precedes the properties of this
        // class.
        TCollectionItem::DefineProperties(filer);
        filer.DefineProperty(
            QStringLiteral("Column"), [this](TReader& reader) { Column = reader.ReadInteger(); },
            [this](TWriter& writer) { writer.WriteInteger(Column); }, true);
        DefineListProperty(
            filer, QStringLiteral("Marks"), Marks, [](TReader& reader) { return int(reader.ReadInteger()); },
            [](TWriter& writer, int mark) { writer.WriteInteger(mark); });
    }

private:
    TTestMargins* m_margins; // child object, freed with the item
};

class TTestCollection : public TCollection {
    Q_OBJECT
public:
    // The factory makes the collection create TTestItem objects, which is what the unchecked cast
    // in Item relies on.
    explicit TTestCollection(QObject* parent = nullptr) : TCollection(FactoryOf<TTestItem>(), parent) {}
    TTestItem* Item(int index) const { return static_cast<TTestItem*>(Items(index)); }
    int UpdateCalls = 0;

protected:
    // Counts the notifications, so a test can tell how many times a change was announced.
    void Update() override { ++UpdateCalls; }
};

// An object with defined properties only: one written always, two only when
// they have data, one whose value is a sequence of values, and a collection.
class TDefinedObject : public TPersistent {
    Q_OBJECT
public:
    int Count = 0;
    QList<double> Sizes;
    bool Flag = false;
    QStringList Names;
    TTestCollection Items;
    // Goes up on each call of DefineProperties, for reading and writing alike.
    int DefineCalls = 0;

    void DefineProperties(TFiler& filer) override
    {
        ++DefineCalls;
        filer.DefineProperty(
            QStringLiteral("Count"), [this](TReader& reader) { Count = reader.ReadInteger(); },
            [this](TWriter& writer) { writer.WriteInteger(Count); }, true);
        DefineListProperty(
            filer, QStringLiteral("Sizes"), Sizes, [](TReader& reader) { return reader.ReadFloat(); },
            [](TWriter& writer, double size) { writer.WriteFloat(size); });
        // Flag is both the value and the condition: true is written, false is left out. Nothing
        // here resets the field when the property is absent, so an object that already holds true
        // would keep it.
        filer.DefineProperty(
            QStringLiteral("Flag"), [this](TReader& reader) { Flag = reader.ReadBoolean(); },
            [this](TWriter& writer) { writer.WriteBoolean(Flag); }, Flag);
        // A count followed by that many strings: a sequence, not one value.
        filer.DefineProperty(
            QStringLiteral("Names"),
            [this](TReader& reader) {
                Names.clear();
                // The count is the only thing that shows where the sequence ends, as no end marker
                // follows. Two names "a" and "b" are written as 2, "a", "b". A count of zero or
                // less reads no strings.
                const int count = reader.ReadInteger();
                for (int i = 0; i < count; ++i)
                    Names.append(reader.ReadString());
            },
            [this](TWriter& writer) {
                writer.WriteInteger(Names.size());
                for (const QString& name : Names)
                    writer.WriteString(name);
            },
            !Names.isEmpty());
        filer.DefineProperty(
            QStringLiteral("Items"), [this](TReader& reader) { ReadCollection(reader, Items); },
            [this](TWriter& writer) { WriteCollection(writer, Items); }, Items.Count() > 0);
    }
};

// The collection value of Collection.
inline QByteArray CollectionBytes(const TCollection& collection)
{
    // The writer fills this array through a reference, so it has to be declared before the writer.
    QByteArray bytes;
    TWriter writer(bytes);
    WriteCollection(writer, collection);
    return bytes;
}

// Reads a collection value from Bytes into Collection.
inline void ReadCollectionBytes(TCollection& collection, QByteArrayView bytes)
{
    TReader reader(bytes);
    ReadCollection(reader, collection);
}
