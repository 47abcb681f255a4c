/*
 * Builds hint keys and tries them from the most derived class up, so a hint for a subclass hides
 * its ancestors'.
 */
#include "host/ui/PropertyHints.h"
#include "host/core/Registry.h"
#include <QObject>

QString PropertyHint(const QObject* owner, const QString& property)
{
    const QString plain = QStringLiteral("prop") + property;
    // A null owner skips the loop.
    for (const QMetaObject* meta = owner ? owner->metaObject() : nullptr; meta;
         meta = meta->superClass()) {
        const QString qualified = plain + QLatin1Char('.') + QLatin1String(meta->className());
        if (TfrxResources::Contains(qualified))
            return TfrxResources::Get(qualified);
    }
    return TfrxResources::Get(plain);
}
