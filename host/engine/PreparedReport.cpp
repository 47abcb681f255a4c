/*
 * Keeps prepared pages in packed form and turns them back into objects on demand. AddPage opens a
 * page, AddObject puts copies on it, and the next Append packs it into PageFile, leaving a
 * StoredPage entry behind. Page serves the open page directly and the others through ReadPage,
 * which keeps a short list of recently read ones. Drawing, measuring and saving all go through
 * Page, so they may change that list although they are const. Loading parses a whole file first
 * and then feeds its pages through the same Append.
 */
#include "host/engine/PreparedReport.h"
#include "host/base/Errors.h"
#include "host/base/OutputFile.h"
#include "host/base/Rounding.h"
#include "host/core/ComponentPack.h"
#include "host/core/Report.h"
#include "host/core/ReportFile.h"
#include "host/core/View.h"
#include "host/engine/ComponentCopy.h"
#include "host/engine/EngineErrors.h"
#include <QDir>
#include <QFile>
#include <QTemporaryFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include "host/core/Registry.h"

namespace {

// Prepared files hold page elements; the class registry creates them.
void RegisterPageClass()
{
    // The initializer of a static local runs once, so repeated calls cost nothing and register
    // nothing more.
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
    // Only direct children that are views are listed; a view inside another object is left for
    // that object to handle.
    for (auto* c : Objects())
        if (auto* view = qobject_cast<TfrxView*>(c))
            result.append(view);
    return result;
}

// The bytes of the stored pages: a temporary file that goes with the report.
// Memory takes over where no temporary file can be made or written (a full
// disk, a file-size limit): the pages are kept either way.
class TfrxPreparedReport::PageFile {
public:
    PageFile()
    {
        m_file.setFileTemplate(QDir::tempPath() + QStringLiteral("/tabella-pages-XXXXXX"));
        m_inMemory = !m_file.open();
    }

    // The position of Bytes among all bytes appended.
    qint64 Append(const QByteArray& bytes)
    {
        // Offsets run through the file and on into memory as one sequence. With 1000 bytes in the
        // file and 200 in memory, the next piece gets offset 1200, and Read finds it at 1200 -
        // 1000 = 200 in m_memory.
        const qint64 offset = m_fileSize + m_memory.size();
        if (!m_inMemory) {
            // The seek is needed because Read moves the same file position. The flush brings a
            // full disk to light here, while the bytes can still go to memory; m_fileSize grows
            // only when all three steps succeed.
            if (m_file.seek(m_fileSize) && m_file.write(bytes) == bytes.size() && m_file.flush()) {
                m_fileSize += bytes.size();
                return offset;
            }
            // What did not fit stays in memory, with everything after it.
            m_inMemory = true;
            // Cuts off whatever part of the failed write reached the file. m_fileSize stays fixed
            // from now on, since it marks where the file ends and memory begins.
            m_file.resize(m_fileSize);
        }
        m_memory.append(bytes);
        return offset;
    }

    QByteArray Read(qint64 offset, qint64 size)
    {
        // Append never splits a piece between file and memory, so the offset alone tells which
        // side holds it. With no usable file m_fileSize is 0 and every read comes from memory.
        if (offset >= m_fileSize)
            return m_memory.mid(offset - m_fileSize, size);
        QByteArray bytes;
        if (m_file.seek(offset))
            bytes = m_file.read(size);
        // A failed seek leaves the array empty and a short read leaves it too small; both end here
        // instead of reaching the unpacker.
        if (bytes.size() != size)
            throw Exception(QStringLiteral("Cannot read the prepared pages back from %1: %2")
                                .arg(m_file.fileName(), m_file.errorString()));
        return bytes;
    }

private:
    QTemporaryFile m_file;
    bool m_inMemory = false;
    qint64 m_fileSize = 0;  // the bytes in the file; later ones are in memory
    QByteArray m_memory;
};

struct TfrxPreparedReport::StoredPage {
    qint64 offset;
    qint64 size;
    TPackedTree shared;  // only its shared print state: the bytes are in the file
};

// Both are defined here because the unique_ptr and vector members need the complete PageFile,
// StoredPage and TComponentPacker types.
TfrxPreparedReport::TfrxPreparedReport() = default;
TfrxPreparedReport::~TfrxPreparedReport() = default;

int TfrxPreparedReport::PageCount() const
{
    // The open page takes the index just after the stored ones, and keeps it when it is stored.
    return int(m_stored.size()) + (m_open ? 1 : 0);
}

TfrxPreparedPage* TfrxPreparedReport::Page(int index) const
{
    if (index < 0 || index >= PageCount())
        RaiseListIndexError(index);
    // After the range check this index can only mean the open page: with no open page, PageCount
    // equals m_stored.size().
    if (size_t(index) == m_stored.size()) {
        if (m_openCopies && !m_openCopies->IsEmpty())
            m_packer->UnpackChildren(*m_openCopies, *m_open);
        // The packed list must go once its copies are objects on the page, because StoreOpenPage
        // packs both and would store them twice. m_openLive makes later AddObject calls add
        // objects behind these, which keeps the drawing order.
        m_openCopies.reset();
        m_openLive = true;
        return m_open.get();
    }
    return ReadPage(index);
}

TfrxPreparedPage* TfrxPreparedReport::ReadPage(int index) const
{
    for (auto it = m_live.begin(); it != m_live.end(); ++it) {
        if (it->first != index)
            continue;
        if (it != m_live.begin()) {
            // The entry is moved out before erase, which invalidates the iterator. Only the
            // pointer moves, so the page keeps its address.
            auto entry = std::move(*it);
            m_live.erase(it);
            m_live.push_front(std::move(entry));
        }
        return m_live.front().second.get();
    }
    RegisterPageClass();
    const StoredPage& stored = m_stored[size_t(index)];
    TPackedTree packed;
    packed.bytes = m_file->Read(stored.offset, stored.size);
    // The shared state is copied, not moved, so that the page can be unpacked again after it has
    // left m_live.
    packed.shared = stored.shared.shared;
    std::unique_ptr<TfrxComponent> component(m_packer->Unpack(packed, nullptr));
    auto* page = qobject_cast<TfrxPreparedPage*>(component.get());
    if (!page)
        throw Exception(QStringLiteral("Prepared page %1 cannot be read back").arg(index + 1));
    // Until the cast has succeeded the component owns the object, so the throw above deletes it.
    component.release();
    m_live.emplace_front(index, std::unique_ptr<TfrxPreparedPage>(page));
    // The newest page is at the front, so the one being returned is never dropped. With kLivePages
    // at 8, reading a ninth page removes the one unused for longest.
    while (m_live.size() > size_t(kLivePages)) {
        // Its objects are made again for the next pages read.
        m_packer->Recycle(*m_live.back().second);
        m_live.pop_back();
    }
    return page;
}

TComponentPacker& TfrxPreparedReport::Packer()
{
    // The packer and the page file are made together, so a packer implies a file.
    if (!m_packer) {
        m_packer = std::make_unique<TComponentPacker>();
        m_file = std::make_unique<PageFile>();
    }
    return *m_packer;
}

void TfrxPreparedReport::StoreOpenPage()
{
    if (!m_open)
        return;
    // Packer() must run before m_file is used, as it creates the file too. m_openCopies is null
    // when nothing was placed or the copies are already objects.
    TPackedTree packed = Packer().Pack(*m_open, m_openCopies.get());
    const qint64 offset = m_file->Append(packed.bytes);
    StoredPage stored{offset, packed.bytes.size(), {}};
    stored.shared.shared = std::move(packed.shared);
    m_stored.push_back(std::move(stored));
    // The open page is released only after its entry is in m_stored, so an exception above leaves
    // it open.
    m_open.reset();
    m_openCopies.reset();
}

TfrxPreparedPage* TfrxPreparedReport::Append(std::unique_ptr<TfrxPreparedPage> page)
{
    StoreOpenPage();
    m_open = std::move(page);
    m_openCopies.reset();
    // A page read from a file comes with its objects.
    m_openLive = !m_open->Objects().isEmpty();
    return m_open.get();
}

TfrxPreparedPage* TfrxPreparedReport::AddPage(const TfrxReportPage& layout)
{
    RegisterPageClass();
    auto page = std::make_unique<TfrxPreparedPage>();
    page->Assign(&layout);
    // The page to be stored is still counted here: two stored pages and an open one make the new
    // name Page4.
    page->SetName(QStringLiteral("Page%1").arg(PageCount() + 1));
    return Append(std::move(page));
}

void TfrxPreparedReport::AddObject(TfrxPreparedPage& page, const TfrxView& source, double left, double top)
{
    if (&page == m_open.get() && !m_openLive) {
        if (!m_openCopies)
            m_openCopies = std::make_unique<TPackedChildren>();
        // The result only tells whether a temporary copy was avoided; either way the packed copy
        // is in m_openCopies.
        PackForPreparedPage(Packer(), source, left, top, page, *m_openCopies);
        return;
    }
    TfrxComponent* copy = CopyForPreparedPage(source, &page);
    copy->SetLeft(left);
    copy->SetTop(top);
}

void TfrxPreparedReport::DropLastPage()
{
    // The last page is the open one whenever there is any.
    m_open.reset();
    // m_live needs no change, because it holds stored pages only and the open page's index is not
    // in it yet.
    m_openCopies.reset();
    m_openLive = false;
}

void TfrxPreparedReport::Clear()
{
    // Pages go before the source report, since their objects may call into it while they exist.
    m_live.clear();
    m_open.reset();
    m_openCopies.reset();
    m_openLive = false;
    m_stored.clear();
    m_file.reset();
    m_packer.reset();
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
    // Margins scale with the page but the offset is already in pixels: offset 10, scale 2 and an
    // origin of 40 units give 10 + 2 * 40 = 90.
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
    for (int i = 0; i < PageCount(); ++i) {
        // Each page is written as a component fragment and copied in token
        // by token, without the fragment's own document header.
        QXmlStreamReader reader(SaveComponentToXml(*Page(i)));
        // Whitespace tokens are dropped because the outer writer indents the elements itself.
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
    // The reader must stand on a start element. An object with one child takes depth through 1, 2,
    // 1, 0, and the loop stops on the object's own end tag, so the caller's next read finds its
    // sibling.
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
        // Always throws, so the code after a call to fail can rely on the condition it tested.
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

    // Pages are collected here and the report is left untouched until the whole input has been
    // read.
    std::vector<std::unique_ptr<TfrxPreparedPage>> pages;
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("TfrxPreparedPage"))
            fail(QStringLiteral("unexpected element %1").arg(reader.name().toString()));
        const qint64 line = reader.lineNumber();
        try {
            // The page is made from its start tag alone; its objects then follow one by one with
            // the page as owner.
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
    // A syntax error only breaks out of the loops above; it is raised here, before Clear.
    if (reader.hasError())
        fail(reader.errorString());
    Clear();
    // Each Append packs the page before it, so only the last one read stays open.
    for (auto& page : pages)
        Append(std::move(page));
}

void TfrxPreparedReport::LoadFromFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EReadError(QStringLiteral("Cannot open %1: %2").arg(path, file.errorString()));
    LoadFromXml(file.readAll(), path);
}
