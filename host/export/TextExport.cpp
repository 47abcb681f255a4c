/*
 * Dumps a prepared report as text by drawing its visible views one after another on a
 * TTextRecordingCanvas and listing the texts each one left there. ExportToText writes the same
 * dump to a file.
 */
#include "host/export/TextExport.h"
#include "host/base/OutputFile.h"
#include "host/core/View.h"
#include "host/engine/PreparedReport.h"
#include "host/export/TextRecordingCanvas.h"

namespace {

QString Number(double value)
{
    return QString::number(value, 'f', 2);
}

// Keeps a text on one line of the dump: quotes and backslashes are escaped, line breaks and tabs
// become \n and \t, and \r is dropped.
QString Quoted(const QString& text)
{
    QString result = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            result += QLatin1Char('\\');
        if (c == QLatin1Char('\n'))
            result += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            result += QStringLiteral("\\t");
        else if (c != QLatin1Char('\r'))
            result += c;
    }
    return result + QLatin1Char('"');
}

} // namespace

QString PreparedReportToText(const TfrxPreparedReport& prepared)
{
    QString out;
    for (int i = 0; i < prepared.PageCount(); ++i) {
        const TfrxPreparedPage* page = prepared.Page(i);
        out += QStringLiteral("Page %1 %2 x %3\n").arg(i + 1).arg(Number(page->Width()), Number(page->Height()));
        const QSize size = prepared.PagePixelSize(i, 1.0);
        TTextRecordingCanvas canvas(size.width(), size.height());
        for (TfrxView* view : page->Views()) {
            if (!view->Visible())
                continue;
            // The view is drawn at scale 1 just for the texts it records. They are taken right
            // after, which empties the canvas, so the next view does not list them again.
            view->DrawView(&canvas, 1.0, 1.0, page->OriginX(), page->OriginY());
            out += QStringLiteral("  %1 %2 %3 %4 %5 %6\n")
                       .arg(QString::fromLatin1(view->metaObject()->className()), view->Name(),
                            Number(view->Left()), Number(view->Top()), Number(view->Width()),
                            Number(view->Height()));
            for (const TRecordedText& text : canvas.TakeTexts())
                out += QStringLiteral("    %1\n").arg(Quoted(text.text));
        }
    }
    return out;
}

void ExportToText(const TfrxPreparedReport& prepared, const QString& path)
{
    WriteWholeFile(path, PreparedReportToText(prepared).toUtf8());
}
