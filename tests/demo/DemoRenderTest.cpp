// tabella-demo --render-all: every stored report that exists becomes a PDF.

#include "demo/DemoCatalogue.h"
#include "demo/DemoRender.h"
#include "host/data/DemoDataSets.h"
#include "host/engine/HostInit.h"
#include "integration/TableRegistration.h"
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DemoRender, WritesOnePdfPerStoredReport)
{
    InitializeHost();
    InitializeTableObjects();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString out = dir.filePath(QStringLiteral("pdf/out"));
    const TDemoRenderResult result =
        RenderAllDemoReports(out, QStringLiteral(TABELLA_BINARY_DIR "/demo/demo.db"));
    EXPECT_TRUE(result.failures.isEmpty()) << result.failures.join(QLatin1Char('\n')).toStdString();
    // The ten of the window's buttons and the further ones.
    const QStringList names = DemoReportNames() + FurtherDemoReportNames();
    EXPECT_EQ(result.written.size() + result.missing.size(), names.size());
    EXPECT_TRUE(result.missing.isEmpty()) << result.missing.join(QLatin1Char(' ')).toStdString();
    EXPECT_EQ(result.written.size(), names.size());
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        const QString path = out + QStringLiteral("/") + name + QStringLiteral(".pdf");
        EXPECT_EQ(result.written.contains(path), DemoReportExists(name));
        EXPECT_EQ(result.missing.contains(name), !DemoReportExists(name));
        if (!DemoReportExists(name))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        EXPECT_TRUE(bytes.startsWith("%PDF-"));
        EXPECT_GT(bytes.count("/Type /Page\n") + bytes.count("/Type /Page "), 0);
    }
}
