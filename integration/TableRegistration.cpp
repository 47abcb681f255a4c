/*
 * Brings the table classes into the host at start-up and takes them out at shut-down.
 * InitializeTableObjects links in the resources, registers the classes with their bitmaps and
 * component editors, then adds event signatures, the script module and the hints.
 * FinalizeTableObjects undoes the class and script registrations. Two function-local statics carry
 * the state between them: the initialized flag, which makes repeated calls harmless, and the
 * bitmap holder, which is null while nothing is registered.
 */
#include "integration/TableRegistration.h"
#include "crosstab/CrossView.h"
#include "host/base/Errors.h"
#include "host/core/Registry.h"
#include "integration/CrossViewEditor.h"
#include "integration/GroupedListingHints.h"
#include "integration/PropertyHints.h"
#include "integration/RichTableViewComponentEditor.h"
#include "integration/TableScriptBinding.h"
#include "rich/RichTableView.h"
#include "table/TableView.h"
#include <QFile>
#include <memory>

static void InitIntegrationResources()
{
    // Q_INIT_RESOURCE declares an external function, so it has to stand in a function outside any
    // namespace; moved into the anonymous namespace below it would not link.
    Q_INIT_RESOURCE(integration);
}

namespace {

struct Bitmaps {
    QImage table;
    QImage richTable;
    QImage crossView;
};

std::unique_ptr<Bitmaps>& TheBitmaps()
{
    static std::unique_ptr<Bitmaps> bitmaps;
    return bitmaps;
}

bool& Initialized()
{
    static bool initialized = false;
    return initialized;
}

QImage LoadBitmap(const char* name)
{
    const QString path = QStringLiteral(":/bitmaps/") + QLatin1String(name);
    QImage image(path);
    // QImage reports a missing or unreadable file only by being null, so the check turns that into
    // an exception.
    if (image.isNull())
        throw Exception(QStringLiteral("Resource %1 not found").arg(QLatin1String(name)));
    return image.convertToFormat(QImage::Format_RGB888);
}

const QImage& NullImage()
{
    static const QImage none;
    return none;
}

} // namespace

void RegisterTableObjects()
{
    auto& bitmaps = TheBitmaps();
    // Filled already when called from InitializeTableObjects; a direct call creates the holder
    // here.
    if (!bitmaps)
        bitmaps = std::make_unique<Bitmaps>();
    bitmaps->table = LoadBitmap("TfrxTableView");
    TfrxObjectRegistry::RegisterObject<TfrxTableView>(bitmaps->table, QString());
    bitmaps->richTable = LoadBitmap("TfrxRichTableView");
    TfrxObjectRegistry::RegisterObject<TfrxRichTableView>(bitmaps->richTable, QString());
    RegisterRichTableViewEditor();
    bitmaps->crossView = CrossViewBitmap();
    TfrxObjectRegistry::RegisterObject<TfrxCrossView>(bitmaps->crossView, QString());
    RegisterCrossViewEditor();
    TfrxClassRegistry::Register<TfrxTableView>();
}

void UnregisterTableObjects()
{
    UnregisterTableScriptModule();
    TfrxObjectRegistry::UnregisterObject(&TfrxTableView::staticMetaObject);
    TfrxObjectRegistry::UnregisterObject(&TfrxRichTableView::staticMetaObject);
    TfrxObjectRegistry::UnregisterObject(&TfrxCrossView::staticMetaObject);
    // References handed out earlier by the bitmap functions end here; later calls get the null
    // image.
    TheBitmaps().reset();
}

void InitializeTableObjects()
{
    if (Initialized())
        return;
    InitIntegrationResources();
    TheBitmaps() = std::make_unique<Bitmaps>();
    RegisterTableObjects();
    RegisterEventSignatures();
    RegisterTableScriptModule();
    LoadPropertyHints();
    LoadGroupedListingHints();
    // Set last, so an exception from a missing bitmap leaves the flag false.
    Initialized() = true;
}

void FinalizeTableObjects()
{
    if (!Initialized())
        return;
    UnregisterTableObjects();
    Initialized() = false;
}

const QImage& TableViewBitmap()
{
    return TheBitmaps() ? TheBitmaps()->table : NullImage();
}

const QImage& RichTableViewBitmap()
{
    return TheBitmaps() ? TheBitmaps()->richTable : NullImage();
}
