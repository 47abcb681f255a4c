/*
 * Builds the script procedure for an event and places it where the script can use it.
 * CreateEventHandler leads: it takes the parameters from the event type's registered signature,
 * joins the object and event names, has InsertEventHandler change the script text, then stores the
 * procedure name in the event property. InsertEventHandler relies on a small scanner that finds
 * the main block without parsing the whole language. Apart from the resource lookup, the helpers
 * work on plain strings and keep no state between calls.
 */
#include "host/ui/EventHandlers.h"
#include "host/core/Registry.h"
#include <QMetaClassInfo>
#include <QMetaType>
#include <QObject>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Position of the main block's "begin": the first "begin" at nesting depth 0
// that is not the body of a procedure or function declared before it.
// Comments and string literals are skipped.  -1 when there is none.
qsizetype MainBeginPosition(const QString& s)
{
    // depth counts the open blocks, and pendingRoutines the routine headings at depth 0 whose body
    // has not begun. Nested routines work because each heading waits for one body: two headings in
    // a row leave 2 pending, and the next two outer begins use them up.
    int depth = 0;
    int pendingRoutines = 0;
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        const QChar c = s.at(i);
        if (c == QLatin1Char('/') && i + 1 < n && s.at(i + 1) == QLatin1Char('/')) {
            while (i < n && s.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('{')) {
            while (i < n && s.at(i) != QLatin1Char('}'))
                ++i;
            ++i;
        } else if (c == QLatin1Char('(') && i + 1 < n && s.at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(s.at(i) == QLatin1Char('*') && s.at(i + 1) == QLatin1Char(')')))
                ++i;
            i += 2;
        } else if (c == QLatin1Char('\'')) {
            // A doubled quote inside a literal needs no special case: it ends one literal and at
            // once starts another, so the text after it is still skipped.
            ++i;
            while (i < n && s.at(i) != QLatin1Char('\''))
                ++i;
            ++i;
        } else if (c.isLetter() || c == QLatin1Char('_')) {
            const qsizetype start = i;
            while (i < n && (s.at(i).isLetterOrNumber() || s.at(i) == QLatin1Char('_')))
                ++i;
            // Whole words are compared in lower case, so BEGIN counts, while an identifier such as
            // beginning does not.
            const QString word = s.mid(start, i - start).toLower();
            if (word == QLatin1String("procedure") || word == QLatin1String("function")) {
                if (depth == 0)
                    ++pendingRoutines;
            } else if (word == QLatin1String("begin")) {
                if (depth == 0 && pendingRoutines == 0)
                    return start;
                if (depth == 0)
                    --pendingRoutines;
                ++depth;
            } else if (word == QLatin1String("case") || word == QLatin1String("try")
                       || word == QLatin1String("record")) {
                // A record opens a level even among the declarations, so that its end is matched
                // there. The other two count only inside a block, where as statements they have an
                // end of their own.
                if (depth > 0 || word == QLatin1String("record"))
                    ++depth;
            } else if (word == QLatin1String("end")) {
                // Clamped so that a stray end cannot make the depth negative and hide a later main
                // begin.
                depth = qMax(0, depth - 1);
            }
        } else {
            ++i;
        }
    }
    return -1;
}

int LineOf(const QString& text, qsizetype position)
{
    return int(text.left(position).count(QLatin1Char('\n'))) + 1;
}

} // namespace

// The first line whose part before the equals sign names the language, in any case, decides the
// result, even if it has no usable parentheses. For "PascalScript=(Sender: TObject);" the answer
// is "Sender: TObject".
QString SignatureParameters(const QString& signature, const QString& language)
{
    const QStringList lines = signature.split(QRegularExpression(QStringLiteral("[\r\n]+")),
                                              Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0 || line.left(eq).trimmed().compare(language, Qt::CaseInsensitive) != 0)
            continue;
        const QString rest = line.mid(eq + 1);
        const qsizetype open = rest.indexOf(QLatin1Char('('));
        const qsizetype close = rest.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open)
            return {};
        return rest.mid(open + 1, close - open - 1).simplified();
    }
    return {};
}

namespace {
QString HandlerParameters(const QMetaObject* meta, const QString& eventName, const QString& language)
{
    const QString typeName = EventTypeName(meta, eventName);
    QString parameters;
    if (!typeName.isEmpty())
        parameters = SignatureParameters(TfrxResources::Get(typeName), language);
    // An empty parameter list also gets the default, so a handler always has a parameter.
    return parameters.isEmpty() ? QStringLiteral("Sender: TObject") : parameters;
}
} // namespace

QString EventSignatureText(const QMetaObject* meta, const QString& eventName, const QString& language)
{
    return QStringLiteral("%1(%2)").arg(eventName, HandlerParameters(meta, eventName, language));
}

QString EventHandlerName(const QString& objectName, const QString& eventName)
{
    QString bare = eventName;
    // Only a leading "On" in this exact case is cut; other names are appended whole.
    if (bare.startsWith(QLatin1String("On")))
        bare.remove(0, 2);
    return objectName + bare;
}

QString EventHandlerText(const QString& procedureName, const QString& parameters)
{
    // The empty line of the body is the third line of this text; InsertEventHandler counts on that
    // for bodyLine.
    return QStringLiteral("procedure %1(%2);\nbegin\n\nend;\n\n").arg(procedureName, parameters);
}

EventHandlerInsertion InsertEventHandler(const QString& script, const QString& procedureName,
                                         const QString& parameters)
{
    EventHandlerInsertion result;
    // The name is escaped to match literally, and the word boundary keeps Table1Click from
    // matching Table1ClickMore. Case is ignored.
    const QRegularExpression existing(
        QStringLiteral("\\bprocedure\\s+%1\\b").arg(QRegularExpression::escape(procedureName)),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = existing.match(script);
    if (match.hasMatch()) {
        result.script = script;
        result.bodyLine = LineOf(script, match.capturedStart());
        return result;
    }

    const QString handler = EventHandlerText(procedureName, parameters);
    qsizetype at = MainBeginPosition(script);
    QString text = script;
    if (at < 0) {
        // No main block: the handler goes at the end, followed by an empty one.
        if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        // Taken after the newline is added and before the handler is, so it marks the procedure's
        // first character.
        at = text.size();
        text += handler + QStringLiteral("begin\n\nend.\n");
    } else {
        // At the start of the line the main begin stands on.
        at = at == 0 ? 0 : text.lastIndexOf(QLatin1Char('\n'), at - 1) + 1;
        // The step back to the line start keeps an indented begin whole. Position 0 is handled
        // apart because a search from -1 would start at the end of the text.
        text.insert(at, handler);
    }
    result.script = text;
    result.bodyLine = LineOf(text, at) + 2;
    result.created = true;
    return result;
}

int CreateEventHandler(QObject& object, const QString& eventName, QString& script,
                       const QString& language)
{
    const QString parameters = HandlerParameters(object.metaObject(), eventName, language);
    const QString procedure = EventHandlerName(object.property("Name").toString(), eventName);
    const EventHandlerInsertion insertion = InsertEventHandler(script, procedure, parameters);
    script = insertion.script;
    // Set even when the procedure already existed, which links the event to it; the returned line
    // is then its declaration.
    object.setProperty(eventName.toLatin1().constData(), procedure);
    return insertion.bodyLine;
}
