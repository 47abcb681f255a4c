/*
 * Supplies two views whose state reaches a stream along two paths. Properties named in the
 * "Published" class info go through Qt's property system, while Sizes and Note are absent from
 * that list and travel only through the callbacks given in DefineProperties. The linked view also
 * points at a component it does not own, and relies on free notifications to drop that pointer in
 * time. The values view holds plain data whose starting values are all non-zero.
 */
#pragma once
// Small component classes that exercise what the report objects rely on:
// nested settings, references to other objects and self-streamed properties.

#include "host/core/ComponentStream.h"
#include "host/core/Filer.h"
#include "host/core/Registry.h"
#include "host/core/View.h"

class TTestLinkedView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(TfrxComponent* Buddy READ Buddy WRITE SetBuddy)
    Q_PROPERTY(int Counter READ Counter WRITE SetCounter)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,Color,Font,Frame,Buddy,Counter")
public:
    explicit TTestLinkedView(TfrxComponent* owner = nullptr) : TfrxView(owner) {}

    TfrxComponent* Buddy() const { return m_buddy; }
    void SetBuddy(TfrxComponent* value)
    {
        // The old buddy is released before the pointer is overwritten, since afterwards nothing
        // here could name it. Setting the same buddy again removes and renews the registration;
        // null just clears the link.
        if (m_buddy)
            RemoveFreeNotification(m_buddy);
        m_buddy = value;
        if (value)
            FreeNotification(value);
    }
    int Counter() const { return m_counter; }
    void SetCounter(int value) { m_counter = value; }

    // Counterpart of the FreeNotification call in SetBuddy: when the buddy is removed the pointer
    // is cleared, so Buddy() does not return a dead component. Removal of other components leaves
    // it alone.
    void Notification(TfrxComponent* component, TOperation operation) override
    {
        if (operation == opRemove && component == m_buddy)
            m_buddy = nullptr;
    }

    // Streamed by the object itself.
    QList<double> Sizes;
    QString Note;

    void DefineProperties(TFiler& filer) override
    {
        // The base goes first, so whatever it defines comes ahead of Sizes and Note in the stream.
        TfrxView::DefineProperties(filer);
        // The callbacks capture this, so they must not be run after the object is gone.
        filer.DefineProperty(
            QStringLiteral("Sizes"),
            [this](TReader& r) {
                // Reading replaces the list: with {1, 2} held and {5} stored the result is {5},
                // not {1, 2, 5}.
                Sizes.clear();
                r.ReadListBegin();
                // No count is stored; the end marker written by WriteListEnd is what stops this
                // loop.
                while (!r.EndOfList())
                    Sizes.append(r.ReadFloat());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                w.WriteListBegin();
                for (double s : Sizes)
                    w.WriteFloat(s);
                w.WriteListEnd();
            },
            !Sizes.isEmpty());
        // An empty Note is not written, so its reader does not run later and a target keeps the
        // Note it had.
        filer.DefineProperty(
            QStringLiteral("Note"), [this](TReader& r) { Note = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(Note); }, !Note.isEmpty());
    }

private:
    // Not owned: set by SetBuddy, cleared by SetBuddy or Notification.
    TfrxComponent* m_buddy = nullptr;
    int m_counter = 0;
};

// A view with a published value of every plain type the copies and the
// packer carry, each with its own width and sign.
class TTestValuesView : public TfrxView {
    Q_OBJECT
    Q_PROPERTY(short Short READ Short WRITE SetShort)
    Q_PROPERTY(ushort UShort READ UShort WRITE SetUShort)
    Q_PROPERTY(uchar Byte READ Byte WRITE SetByte)
    Q_PROPERTY(uint UInt READ UInt WRITE SetUInt)
    Q_PROPERTY(qlonglong Long READ Long WRITE SetLong)
    Q_PROPERTY(qulonglong ULong READ ULong WRITE SetULong)
    Q_PROPERTY(float Single READ Single WRITE SetSingle)
    Q_PROPERTY(bool Flag READ Flag WRITE SetFlag)
    Q_PROPERTY(QByteArray Bytes READ Bytes WRITE SetBytes)
    Q_PROPERTY(QString Words READ Words WRITE SetWords)
    Q_CLASSINFO("Published", "Name,Left,Top,Width,Height,BrushStyle,Color,Font,Frame,Short,UShort,Byte,UInt,"
                             "Long,ULong,Single,Flag,Bytes,Words")
public:
    explicit TTestValuesView(TfrxComponent* owner = nullptr) : TfrxView(owner) {}

    short Short() const { return m_short; }
    void SetShort(short value) { m_short = value; }
    ushort UShort() const { return m_ushort; }
    void SetUShort(ushort value) { m_ushort = value; }
    uchar Byte() const { return m_byte; }
    void SetByte(uchar value) { m_byte = value; }
    uint UInt() const { return m_uint; }
    void SetUInt(uint value) { m_uint = value; }
    qlonglong Long() const { return m_long; }
    void SetLong(qlonglong value) { m_long = value; }
    qulonglong ULong() const { return m_ulong; }
    void SetULong(qulonglong value) { m_ulong = value; }
    float Single() const { return m_single; }
    void SetSingle(float value) { m_single = value; }
    bool Flag() const { return m_flag; }
    void SetFlag(bool value) { m_flag = value; }
    QByteArray Bytes() const { return m_bytes; }
    void SetBytes(const QByteArray& value) { m_bytes = value; }
    QString Words() const { return m_words; }
    void SetWords(const QString& value) { m_words = value; }

private:
    // A fresh object already holds 7, true or "seven" everywhere, so a copy test proves something
    // only with other values: a Flag of true would match even if it were never carried.
    short m_short = 7;
    ushort m_ushort = 7;
    uchar m_byte = 7;
    uint m_uint = 7;
    qlonglong m_long = 7;
    qulonglong m_ulong = 7;
    float m_single = 7;
    bool m_flag = true;
    QByteArray m_bytes = "seven";
    QString m_words = QStringLiteral("seven");
};
