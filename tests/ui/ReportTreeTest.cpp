// The report tree beside the inspector: pages, bands in print order and
// their objects; clicking an entry selects it in the workspace (on its page),
// the workspace's selection is marked in the tree, and edits show at once.

#include "UiTestSupport.h"
#include "host/ui/ReportTree.h"

namespace {

QStringList Children(const QTreeWidgetItem* item)
{
    QStringList names;
    for (int i = 0; i < item->childCount(); ++i)
        names.append(item->child(i)->text(0));
    return names;
}

} // namespace

TEST_F(DesignerFixture, TheReportTreeShowsTheReportAndClickingSelects)
{
    designer->AddPage();
    auto* second = report->Pages().at(1);
    auto* footer = new TfrxPageFooter(second);
    footer->SetName(QStringLiteral("PageFooter1"));
    footer->SetBounds(0, 100, 700, 30);
    auto* onFooter = new TUiPlainView(footer);
    onFooter->SetName(QStringLiteral("FooterText"));
    auto* header = new TfrxPageHeader(second);
    header->SetName(QStringLiteral("PageHeader1"));
    header->SetBounds(0, 10, 700, 30);
    designer->RecordEdit();

    TReportTree* tree = designer->ReportTree();
    ASSERT_EQ(tree->topLevelItemCount(), 1);
    const QTreeWidgetItem* root = tree->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("TestReport"));
    EXPECT_EQ(Children(root), (QStringList{QStringLiteral("Page1"), second->Name()}));
    EXPECT_EQ(Children(root->child(0)), QStringList{QStringLiteral("ReportTitle1")});
    EXPECT_EQ(Children(root->child(0)->child(0)), (QStringList{QStringLiteral("Plain1"), QStringLiteral("Container1")}));
    EXPECT_EQ(Children(root->child(1)), (QStringList{QStringLiteral("PageHeader1"), QStringLiteral("PageFooter1")}));

    // An object on the other page: its page shows and it is selected.
    designer->ShowPage(0);
    tree->clearSelection();
    tree->ItemOf(onFooter)->setSelected(true);
    EXPECT_EQ(ws->Page(), second);
    EXPECT_EQ(ws->Selection(), QList<TfrxComponent*>{onFooter});
    EXPECT_EQ(designer->Inspector()->Object(), onFooter);

    // A page: nothing selected, the page in the inspector.
    tree->clearSelection();
    tree->ItemOf(page)->setSelected(true);
    EXPECT_EQ(ws->Page(), page);
    EXPECT_TRUE(ws->Selection().isEmpty());
    EXPECT_EQ(designer->Inspector()->Object(), page);

    // The workspace's selection shows in the tree.
    ws->SetSelection({plain, container});
    QList<TfrxComponent*> marked;
    for (QTreeWidgetItem* item : tree->selectedItems())
        marked.append(tree->ComponentOf(item));
    EXPECT_EQ(marked.size(), 2);
    EXPECT_TRUE(marked.contains(plain) && marked.contains(container));

    // A renamed or deleted object is shown so at once.
    designer->Inspector()->WriteProperty(QStringLiteral("Color"), int(clRed));
    ws->SetSelection({plain});
    designer->Inspector()->WriteProperty(QStringLiteral("Name"), QStringLiteral("Renamed"));
    EXPECT_EQ(tree->ItemOf(plain)->text(0), QStringLiteral("Renamed"));
    designer->DeleteSelected();
    EXPECT_EQ(Children(tree->topLevelItem(0)->child(0)->child(0)), QStringList{QStringLiteral("Container1")});
}
