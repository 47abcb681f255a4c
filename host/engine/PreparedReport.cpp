#include "host/engine/PreparedReport.h"
#include "host/base/Errors.h"
#include "host/base/OutputFile.h"
#include "host/base/Rounding.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/core/View.h"
#include "host/engine/ComponentCopy.h"
#include "host/engine/EngineErrors.h"
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "host/core/Registry.h"

namespace {

// Prepared files hold page elements; the class registry creates them.
void RegisterPageClass()
{
    static const bool registered = [] {
        TfrxClassRegistry::Register<TfrxPreparedPage>();
        return true;
    }();
    (void)registered;
}

} // namespace

TfrxPreparedPage::TfrxPreparedPage(TfrxComponent* owner) : TfrxReportPage(owner) {}

QList<TfrxView*> TfrxPreparedPage::Views() const
{
    QList<TfrxView*> result;
    for (auto* c : Objects())
        if (auto* view = qobject_cast<TfrxView*>(c))
            result.append(view);
    return result;
}

TfrxPreparedReport::TfrxPreparedReport() = default;
TfrxPreparedReport::~TfrxPreparedReport() = default;

TfrxPreparedPage* TfrxPreparedReport::Page(int index) const
{
    if (index < 0 || index >= PageCount())
        RaiseListIndexError(index);
    return m_pages[size_t(index)].get();
}

TfrxPreparedPage* TfrxPreparedReport::AddPage(const TfrxReportPage& layout)
{
    RegisterPageClass();
    auto page = std::make_unique<TfrxPreparedPage>();
    page->Assign(&layout);
    page->SetName(QStringLiteral("Page%1").arg(PageCount() + 1));
    m_pages.push_back(std::move(page));
    return m_pages.back().get();
}

TfrxView* TfrxPreparedReport::AddObject(TfrxPreparedPage& page, const TfrxView& source, double left,
                                        double top)
{
    auto* copy = static_cast<TfrxView*>(CopyForPreparedPage(source, &page));
    copy->SetLeft(left);
    copy->SetTop(top);
    return copy;
}

void TfrxPreparedReport::Clear()
{
    m_pages.clear();
    m_sourceReport.reset();
    m_cancelled = false;
}

void TfrxPreparedReport::KeepSourceReport(std::unique_ptr<TfrxReport> report)
{
    m_sourceReport = std::move(report);
}

void TfrxPreparedReport::DrawPage(int index, TCanvas& canvas, double scale, double offsetX,
                                  double offsetY) const
{
    const TfrxPreparedPage* page = Page(index);
    const double originX = offsetX + scale * page->OriginX();
    const double originY = offsetY + scale * page->OriginY();
    for (TfrxView* view : page->Views()) {
        if (!view->Visible())
            continue;
        // Drawing runs the objects' drawing events; their errors name them.
        try {
            view->DrawView(&canvas, scale, scale, originX, originY);
        } catch (...) {
            RethrowNamingObject(*view);
        }
    }
}

QSize TfrxPreparedReport::PagePixelSize(int index, double scale) const
{
    const TfrxPreparedPage* page = Page(index);
    return QSize(Round(page->Width() * scale), Round(page->Height() * scale));
}

QByteArray TfrxPreparedReport::SaveToXml() const
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.setAutoFormatting(true);
    writer.setAutoFormattingIndent(1);
    writer.writeStartDocument();
    writer.writeStartElement(QStringLiteral("TfrxPreparedReport"));
    writer.writeAttribute(QStringLiteral("Version"), QString::number(kFileVersion));
    writer.writeAttribute(QStringLiteral("PageCount"), QString::number(PageCount()));
    for (const auto& page : m_pages) {
        // Each page is written as a component fragment and copied in token
        // by token, without the fragment's own document header.
        QXmlStreamReader reader(SaveComponentToXml(*page));
        while (!reader.atEnd()) {
            reader.readNext();
            if (reader.isStartDocument() || reader.isEndDocument() || reader.isWhitespace())
                continue;
            writer.writeCurrentToken(reader);
        }
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

void TfrxPreparedReport::SaveToFile(const QString& path) const
{
    WriteWholeFile(path, SaveToXml());
}

namespace {

// The current element of Reader and everything inside it as a document of
// its own.
QByteArray CaptureElement(QXmlStreamReader& reader)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    int depth = 0;
    do {
        if (reader.isStartElement())
            ++depth;
        else if (reader.isEndElement())
            --depth;
        if (!reader.isWhitespace())
            writer.writeCurrentToken(reader);
        if (depth == 0)
            break;
        reader.readNext();
    } while (!reader.atEnd() && !reader.hasError());
    writer.writeEndDocument();
    return out;
}

// The current start element with its attributes but without its content.
QByteArray StartTagOnly(const QXmlStreamReader& reader)
{
    QByteArray out;
    QXmlStreamWriter writer(&out);
    writer.writeStartDocument();
    writer.writeCurrentToken(reader);
    writer.writeEndElement();
    writer.writeEndDocument();
    return out;
}

} // namespace

void TfrxPreparedReport::LoadFromXml(const QByteArray& xml, const QString& sourceName)
{
    RegisterPageClass();
    QXmlStreamReader reader(xml);
    auto fail = [&](const QString& reason) {
        throw EReadError(QStringLiteral("%1 (line %2): %3").arg(sourceName).arg(reader.lineNumber()).arg(reason));
    };
    if (!reader.readNextStartElement())
        fail(reader.hasError() ? reader.errorString() : QStringLiteral("no prepared report element"));
    if (reader.name() != QLatin1String("TfrxPreparedReport"))
        fail(QStringLiteral("the root element must be TfrxPreparedReport, not %1").arg(reader.name().toString()));
    bool ok = false;
    const int version = reader.attributes().value(QLatin1String("Version")).toInt(&ok);
    if (!ok || version < 1 || version > kFileVersion)
        fail(QStringLiteral("unsupported prepared report version \"%1\"")
                 .arg(reader.attributes().value(QLatin1String("Version")).toString()));

    std::vector<std::unique_ptr<TfrxPreparedPage>> pages;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("TfrxPreparedPage"))
            fail(QStringLiteral("unexpected element %1").arg(reader.name().toString()));
        const qint64 line = reader.lineNumber();
        try {
            std::unique_ptr<TfrxComponent> component(LoadComponentFromXml(StartTagOnly(reader), nullptr));
            auto* page = qobject_cast<TfrxPreparedPage*>(component.get());
            if (!page)
                fail(QStringLiteral("not a prepared page"));
            component.release();
            pages.emplace_back(page);
            // Each object is read on its own, so references inside it find
            // its own parts and never a namesake elsewhere on the page.
            while (reader.readNextStartElement()) {
                const QByteArray object = CaptureElement(reader);
                if (reader.hasError())
                    break;
                LoadComponentFromXml(object, page);
            }
        } catch (const EReadError& e) {
            throw EReadError(QStringLiteral("%1: page %2 (from line %3): %4")
                                 .arg(sourceName)
                                 .arg(pages.size() + 1)
                                 .arg(line)
                                 .arg(e.Message()));
        }
        if (reader.hasError())
            break;
    }
    if (reader.hasError())
        fail(reader.errorString());
    m_pages = std::move(pages);
    m_sourceReport.reset();
    m_cancelled = false;
}

void TfrxPreparedReport::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    LoadFromXml(file.readAll(), path);
}
