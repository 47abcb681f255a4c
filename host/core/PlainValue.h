#pragma once
// One published value of a plain kind (PropertyInfo.h: numbers,
// enumerations, sets, booleans, texts, binaries) held in the property's own
// type.  It is read and written through the declaring class's own property
// call, so copying and packing objects need no QVariant for each value and
// do not pass the call down the whole class chain.

#include <QByteArray>
#include <QMetaType>
#include <QString>

class QObject;
struct TPublishedProperty;

class TPlainValue {
public:
    // Fact is of a plain kind; the object is of its class or a subclass.
    void Read(const TPublishedProperty& fact, const QObject& object);
    void Write(const TPublishedProperty& fact, QObject& object);

    // The value as an object of the property's type; no type before a
    // value is read or set.
    const void* Data() const;
    QMetaType Type() const { return m_type; }
    // True when Other is a value of the same type equal to this one; -0.0
    // is not 0.0 and NaN equals nothing.
    bool SameAs(const TPlainValue& other) const;

    // Integers, enumerations and sets, widened to 64 bits (sign kept for
    // signed types) and narrowed back to the property's size.
    qint64 Integer() const;
    void SetInteger(const TPublishedProperty& fact, qint64 value);
    double Real() const;
    void SetReal(const TPublishedProperty& fact, double value);
    bool Boolean() const { return m_raw.b; }
    void SetBoolean(const TPublishedProperty& fact, bool value);
    const QString& Text() const { return m_text; }
    void SetText(const TPublishedProperty& fact, QString value);
    const QByteArray& Binary() const { return m_binary; }
    void SetBinary(const TPublishedProperty& fact, QByteArray value);

private:
    void Prepare(const TPublishedProperty& fact);
    void* MutableData();

    QMetaType m_type;
    int m_size = 0;
    bool m_unsigned = false;
    union {
        qint64 i64;
        qint32 i32;
        qint16 i16;
        qint8 i8;
        double d;
        float f;
        bool b;
    } m_raw{};
    QString m_text;
    QByteArray m_binary;
};

// The object a nested-settings or reference property of Object holds (read
// as the property's own pointer type, which points at its QObject base).
QObject* ReadObjectProperty(const TPublishedProperty& fact, const QObject& object);
