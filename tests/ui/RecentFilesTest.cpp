// The File menu's recent files: reports opened and saved, most recent first
// and each once, reopened from the menu (asking about unsaved changes
// first); one that is gone is said so and leaves the list.

#include "UiTestSupport.h"
#include "host/core/ReportFile.h"
#include <QAction>
#include <QMenu>

namespace {

QStringList Entries(QMenu* menu)
{
    QStringList files;
    for (QAction* action : menu->actions())
        if (!action->data().toString().isEmpty())
            files.append(action->data().toString());
    return files;
}

} // namespace

TEST_F(DesignerFixture, RecentFilesListWhatWasOpenedAndSavedAndReopenIt)
{
    QTemporaryDir dir;
    const QString first = dir.filePath(QStringLiteral("first.tbr"));
    const QString second = dir.filePath(QStringLiteral("second.tbr"));
    QMenu* menu = designer->RecentFilesMenu();
    EXPECT_FALSE(menu->isEnabled()) << "nothing yet";

    ASSERT_TRUE(designer->SaveFile(first));
    plain->SetLeft(77);
    designer->RecordEdit();
    ASSERT_TRUE(designer->SaveFile(second));
    ASSERT_TRUE(designer->OpenFile(first));
    EXPECT_EQ(Entries(menu), (QStringList{first, second}));
    EXPECT_TRUE(menu->actions().first()->text().contains(QStringLiteral("first.tbr")));

    // Reopened from the menu, after the question about the changes made.
    qobject_cast<TfrxView*>(report->FindObject(QStringLiteral("Plain1")))->SetLeft(5);
    designer->RecordEdit();
    designer->answer = QMessageBox::No;
    menu->actions().at(1)->trigger();
    EXPECT_EQ(designer->questions, 1);
    EXPECT_EQ(designer->FileName(), second);
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxView*>(report->FindObject(QStringLiteral("Plain1")))->Left(), 77);
    EXPECT_EQ(Entries(menu), (QStringList{second, first}));

    // The list outlives the designer.
    designer.reset();
    designer = std::make_unique<TTestDesigner>(*report);
    menu = designer->RecentFilesMenu();
    EXPECT_EQ(Entries(menu), (QStringList{second, first}));

    // A file that is gone: a message, and it leaves the list.
    QFile::remove(first);
    menu->actions().at(1)->trigger();
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages.first().contains(QStringLiteral("first.tbr")));
    EXPECT_EQ(Entries(designer->RecentFilesMenu()), QStringList{second});
    EXPECT_EQ(designer->FileName(), QString()) << "the report shown is still the one in hand";
}
