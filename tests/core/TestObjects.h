/*
 * Provides a view that refers to another component and streams two values by its own code.
 * SetBuddy moves the free notification from the old buddy to the new one, and Notification drops
 * the pointer once the buddy is reported removed. Sizes and Note stay out of the Published list
 * and go through DefineProperties instead, each offered for writing when it is not empty.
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
        // The old buddy must be released before m_buddy is overwritten, as the pointer is the one
        // record of where the view registered.
        if (m_buddy)
            RemoveFreeNotification(m_buddy);
        m_buddy = value;
        if (value)
            FreeNotification(value);
    }
    int Counter() const { return m_counter; }
    void SetCounter(int value) { m_counter = value; }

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
        TfrxView::DefineProperties(filer);
        filer.DefineProperty(
            QStringLiteral("Sizes"),
            [this](TReader& r) {
                // Clearing first makes a read replace the sizes rather than append to them.
                Sizes.clear();
                r.ReadListBegin();
                while (!r.EndOfList())
                    Sizes.append(r.ReadFloat());
                r.ReadListEnd();
            },
            [this](TWriter& w) {
                // No count is stored: the reader takes floats until it meets the list end.
                w.WriteListBegin();
                for (double s : Sizes)
                    w.WriteFloat(s);
                w.WriteListEnd();
            },
            !Sizes.isEmpty());
        filer.DefineProperty(
            QStringLiteral("Note"), [this](TReader& r) { Note = r.ReadString(); },
            [this](TWriter& w) { w.WriteString(Note); }, !Note.isEmpty());
    }

private:
    TfrxComponent* m_buddy = nullptr;
    int m_counter = 0;
};
