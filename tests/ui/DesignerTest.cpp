// The page workspace driven by synthetic mouse and key events: selection,
// moving and resizing, undo, palette, bands, clipboard, the container hooks
// and cursors; files and closing.

#include "../support/TestDatabase.h"
#include "UiTestSupport.h"
#include "host/ui/PreviewWindow.h"
#include "../support/WriteFailures.h"
#include "host/core/DataSet.h"
#include "host/core/Memo.h"
#include "host/core/ReportFile.h"
#include "host/data/DBDataset.h"
#include "host/ui/DataTree.h"
#include "host/ui/ScriptEditor.h"
#include <QAction>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>
#include <QToolBar>

namespace {

// Looks an object up by name. Tests use it after an undo, a deletion or a load instead of an
// earlier pointer, because the report may then hold another object under that name, or none.
TfrxComponent* Find(TfrxReport& report, const char* name)
{
    return report.FindObject(QLatin1String(name));
}

} // namespace

TEST_F(DesignerFixture, OpeningSetsTheDesigningFlagAndTheDesignerAndClosingRestoresThem)
{
    EXPECT_TRUE(report->IsDesigning());
    EXPECT_TRUE(plain->IsDesigning());
    EXPECT_EQ(report->Designer(), designer.get());
    // Destroys the designer while the report lives on, so the report must be left without the flag
    // and without a pointer to the designer.
    designer.reset();
    EXPECT_FALSE(report->IsDesigning());
    EXPECT_FALSE(plain->IsDesigning());
    EXPECT_EQ(report->Designer(), nullptr);
}

TEST_F(DesignerFixture, ObjectsAreDrawnThroughDrawViewAtTheZoomWithOffsetZero)
{
    for (double zoom : {0.5, 1.0, 1.5, 4.0}) {
        designer->SetZoom(zoom);
        // Earlier paints may have raised the counter already, so only growth during this grab
        // proves a draw at the new zoom.
        const int before = plain->drawCount;
        // Grabbing renders the widget at once, without waiting for a paint event.
        ws->grab();
        EXPECT_GT(plain->drawCount, before) << zoom;
        EXPECT_DOUBLE_EQ(plain->lastScale, zoom);
        EXPECT_DOUBLE_EQ(plain->lastOffset, 0);
        EXPECT_TRUE(plain->drawnDesigning);
        // The object's pixel rectangle is its page position times the zoom.
        EXPECT_EQ(plain->PixelLeft(), Round(20 * zoom));
        // The bottom is top 10 plus height 40, that is 50 units; at zoom 1.5 it falls on pixel 75.
        EXPECT_EQ(plain->PixelBottom(), Round(50 * zoom));
    }
    // A zoom outside the limits is clamped to the nearer one and not refused.
    designer->SetZoom(10);
    EXPECT_DOUBLE_EQ(ws->Zoom(), TDesignWorkspace::kMaxZoom);
    designer->SetZoom(0.1);
    EXPECT_DOUBLE_EQ(ws->Zoom(), TDesignWorkspace::kMinZoom);
}

TEST_F(DesignerFixture, ClickShiftClickAndRubberBandSelect)
{
    // At() takes page units and gives workspace pixels at the current zoom. A press and a release
    // at the same point make a click.
    Press(At(50, 30));
    Release(At(50, 30));
    EXPECT_EQ(ws->Selection(), QList<TfrxComponent*>{plain});
    EXPECT_EQ(designer->Inspector()->Object(), plain);

    // The container's left half is left to the designer.
    Press(At(250, 60), Qt::ShiftModifier);
    Release(At(250, 60), Qt::ShiftModifier);
    // The selection keeps the order in which the objects were added.
    EXPECT_EQ(ws->Selection(), (QList<TfrxComponent*>{plain, container}));
    // Shift on an object already selected takes it out and leaves the rest.
    Press(At(50, 30), Qt::ShiftModifier);
    Release(At(50, 30), Qt::ShiftModifier);
    EXPECT_EQ(ws->Selection(), QList<TfrxComponent*>{container});

    // A press on the band selects the band; outside every band it clears.
    Press(At(150, 150));
    // The point 150, 150 hits only the band: Plain1 ends at 50 down and the container starts at
    // 200 across.
    Release(At(150, 150));
    EXPECT_EQ(ws->Selection(), QList<TfrxComponent*>{band});
    Press(At(150, 400));
    Release(At(150, 400));
    EXPECT_TRUE(ws->Selection().isEmpty());

    // A rubber band from below the band up over both objects.
    Drag(At(5, 400), At(260, 40));
    // Touching is enough: the rectangle ends at 260 across while the container runs from 200 to
    // 400. The band is touched too but is not selected.
    EXPECT_EQ(ws->Selection(), (QList<TfrxComponent*>{plain, container}));
}

TEST_F(DesignerFixture, DraggingMovesInWholeUnitsAtTheZoomAndUndoRedoRestore)
{
    designer->SetZoom(2);
    Drag(At(50, 30), At(50, 30) + QPoint(31, 20));
    EXPECT_DOUBLE_EQ(plain->Left(), 20 + 16);  // 31 px at zoom 2 = 15.5, to even
    EXPECT_DOUBLE_EQ(plain->Top(), 10 + 10);
    EXPECT_TRUE(designer->Modified());
    EXPECT_TRUE(designer->isWindowModified());

    designer->Undo();
    // The object is fetched again by name, as undo restores the report from a recorded state.
    auto* restored = qobject_cast<TfrxView*>(Find(*report, "Plain1"));
    ASSERT_NE(restored, nullptr);
    EXPECT_DOUBLE_EQ(restored->Left(), 20);
    EXPECT_DOUBLE_EQ(restored->Top(), 10);
    // The designing flag and the selection must both be re-established on the restored object.
    EXPECT_TRUE(restored->IsDesigning());
    EXPECT_EQ(ws->Selection(), QList<TfrxComponent*>{restored});
    // Undoing back to the state the report was opened in also clears the modified mark.
    EXPECT_FALSE(designer->Modified());

    designer->Redo();
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxView*>(Find(*report, "Plain1"))->Left(), 36);
}

TEST_F(DesignerFixture, HandlesResizeTheSelectedObject)
{
    // The grip is in page units and is scaled by At(), while the delta is added as raw pixels. The
    // last four numbers are the expected bounds in units.
    struct Case {
        const char* handle;
        QPointF grip;    // in units, on the page
        QPoint delta;    // pixels
        double left, top, width, height;
    };
    // Plain1 is at 20, 10, 100 x 40; zoom 1.5.
    const Case cases[] = {
        {"right-bottom", {120, 50}, {30, 15}, 20, 10, 120, 50},
        {"left", {20, 30}, {-15, 0}, 10, 10, 110, 40},
        {"top", {70, 10}, {0, 30}, 20, 30, 100, 20},
        {"left-top past the far edge", {20, 10}, {300, 300}, 119, 49, 1, 1},
    };
    // Deltas are divided by 1.5: 30 and 15 pixels become 20 and 10 units, so 100 x 40 grows to 120
    // x 50. In the last case 300 pixels are 200 units, beyond the far edges at 120 and 50; left
    // and top stop at 119 and 49, which keeps a size of 1 x 1.
    designer->SetZoom(1.5);
    for (const Case& c : cases) {
        // Each case starts from the same bounds, so the result of one does not carry into the
        // next.
        plain->SetBounds(20, 10, 100, 40);
        ws->SetSelection({plain});
        const QPoint grip = At(c.grip.x(), c.grip.y());
        Drag(grip, grip + c.delta);
        EXPECT_DOUBLE_EQ(plain->Left(), c.left) << c.handle;
        EXPECT_DOUBLE_EQ(plain->Top(), c.top) << c.handle;
        EXPECT_DOUBLE_EQ(plain->Width(), c.width) << c.handle;
        EXPECT_DOUBLE_EQ(plain->Height(), c.height) << c.handle;
    }
    // The band's bottom handle changes its height.
    ws->SetSelection({band});
    // The bottom handle sits halfway along the band's width. Both ends of the drag are in units,
    // so the height grows by 40 from 200.
    const double middle = page->PrintableWidth() / 2;
    Drag(At(middle, 200), At(middle, 240));
    EXPECT_DOUBLE_EQ(band->Height(), 240);
}

TEST_F(DesignerFixture, ArrowsMoveShiftArrowsResizeDeleteRemovesAndUndoBringsBack)
{
    ws->SetSelection({plain});
    ws->setFocus();
    QTest::keyClick(ws, Qt::Key_Right);
    QTest::keyClick(ws, Qt::Key_Right);
    QTest::keyClick(ws, Qt::Key_Up);
    // Each arrow key moves by one unit: two to the right take 20 to 22, one up takes 10 to 9.
    EXPECT_DOUBLE_EQ(plain->Left(), 22);
    EXPECT_DOUBLE_EQ(plain->Top(), 9);
    QTest::keyClick(ws, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(ws, Qt::Key_Down, Qt::ShiftModifier);
    // With Shift the same keys leave the position alone and change the width and height by one
    // unit.
    EXPECT_DOUBLE_EQ(plain->Width(), 101);
    EXPECT_DOUBLE_EQ(plain->Height(), 41);

    QTest::keyClick(ws, Qt::Key_Delete);
    EXPECT_EQ(Find(*report, "Plain1"), nullptr);
    EXPECT_TRUE(ws->Selection().isEmpty());

    designer->Undo();
    auto* back = qobject_cast<TfrxView*>(Find(*report, "Plain1"));
    ASSERT_NE(back, nullptr);
    // Undoing the deletion returns to the state just before it, with the resized width and not the
    // original 100.
    EXPECT_DOUBLE_EQ(back->Width(), 101);
    // Five key edits and the deletion were each one step.
    int steps = 0;
    // The deletion is already undone here, so the steps left are the three moves and the two
    // resizes.
    while (designer->History().CanUndo()) {
        designer->Undo();
        ++steps;
    }
    EXPECT_EQ(steps, 5);
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxView*>(Find(*report, "Plain1"))->Left(), 20);
}

// A press is first offered to the object under the mouse. If the object takes it, it gets the
// moves and the release as well and the designer keeps out; if it refuses, the designer starts its
// own drag.
TEST_F(DesignerFixture, ContainerGetsPressMoveAndReleaseInWorkspaceCoordinates)
{
    designer->SetZoom(2);
    ws->grab();  // objects learn the scale when they are drawn
    // Right half: the object takes the press; the designer does not move it.
    const QPoint press = At(350, 70);
    Press(press);
    Move(At(360, 80));
    Release(At(370, 90));
    // One call each for press, move and release, with coordinates in workspace pixels: 360 units
    // at zoom 2 arrive as 720, and 90 as 180.
    ASSERT_EQ(container->calls.size(), 3);
    EXPECT_EQ(container->calls[0].kind, 'd');
    EXPECT_EQ(container->calls[0].x, 700);  // Scale * absolute position
    EXPECT_EQ(container->calls[0].y, 140);
    EXPECT_EQ(container->calls[1].kind, 'm');
    EXPECT_EQ(container->calls[1].x, 720);
    EXPECT_EQ(container->calls[2].kind, 'u');
    EXPECT_EQ(container->calls[2].y, 180);
    // The mouse travelled 20 units, yet the container stays where it was because the designer did
    // not drag it.
    EXPECT_DOUBLE_EQ(container->Left(), 200);
    EXPECT_DOUBLE_EQ(container->Top(), 20);
    // SetModified(true) from the object marks the design and records a step.
    EXPECT_DOUBLE_EQ(container->Width(), 210);
    EXPECT_TRUE(designer->Modified());
    ASSERT_TRUE(designer->History().CanUndo());
    // A single undo takes back the width the object had set itself.
    designer->Undo();
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxView*>(Find(*report, "Container1"))->Width(), 200);

    // Left half: the press is refused and the designer moves the object.
    auto* c = qobject_cast<TUiContainerView*>(Find(*report, "Container1"));
    // The container has been fetched anew after the undo, so it must be drawn once more to know
    // the scale.
    ws->grab();
    Drag(At(250, 70), At(260, 70));
    ASSERT_FALSE(c->calls.isEmpty());
    // The press still reaches the object before it is refused; the drag then moves it by 10 units,
    // from 200 to 210.
    EXPECT_EQ(c->calls[0].kind, 'd');
    EXPECT_DOUBLE_EQ(c->Left(), 210);
}

TEST_F(DesignerFixture, TheCursorAnObjectAsksForIsShown)
{
    ws->grab();
    // The container spans 200 to 400 across, so 350 is in its right half, where it asks for a
    // resize cursor; 250 below is in the left half, where it asks for none.
    Move(At(350, 70));
    EXPECT_EQ(ws->ShownCursor(), crSizeWE);
    EXPECT_EQ(ws->cursor().shape(), Qt::SizeHorCursor);
    Move(At(250, 70));
    EXPECT_EQ(ws->ShownCursor(), crDefault);
    EXPECT_EQ(ws->cursor().shape(), Qt::ArrowCursor);
    // Through the report's designer, as objects reach it.
    report->Designer()->SetWorkspaceCursor(crHandPoint);
    EXPECT_EQ(ws->cursor().shape(), Qt::PointingHandCursor);
    report->Designer()->SetWorkspaceCursor(crSizeNS);
    EXPECT_EQ(ws->cursor().shape(), Qt::SizeVerCursor);
    // Over a handle of the selected object the designer's own cursor shows.
    ws->SetSelection({plain});
    // This is the middle of Plain1's right edge, at 20 + 100 across and 10 + 20 down. The next
    // point, 70 and 50, is the middle of its bottom edge.
    Move(At(120, 30));
    EXPECT_EQ(ws->ShownCursor(), crSizeWE);
    Move(At(70, 50));
    EXPECT_EQ(ws->ShownCursor(), crSizeNS);
}

TEST_F(DesignerFixture, PaletteOffersRegisteredObjectsAndInsertsOntoTheBandClicked)
{
    QAction* plainAction = nullptr;
    // Each palette action carries its class name as data, which identifies it independently of the
    // caption.
    for (QAction* a : designer->Palette()->actions())
        if (a->data().toString() == QLatin1String("TUiPlainView"))
            plainAction = a;
    ASSERT_NE(plainAction, nullptr);
    EXPECT_FALSE(plainAction->icon().isNull());
    EXPECT_EQ(plainAction->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));

    plainAction->trigger();
    // Triggering the action creates nothing yet; it arms the class, and the next press in the
    // workspace places the object.
    EXPECT_EQ(ws->ArmedClass(), &TUiPlainView::staticMetaObject);
    Press(At(60, 150));
    Release(At(60, 150));
    ASSERT_EQ(ws->Selection().size(), 1);
    auto* created = qobject_cast<TUiPlainView*>(ws->Selection().first());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->Parent(), band);
    // The name is the class name without its leading T and trailing View, plus a number:
    // TUiPlainView gives UiPlain1.
    EXPECT_EQ(created->Name(), QStringLiteral("UiPlain1"));
    // The title band starts at the top left of the page, so the page point clicked is also the
    // position in the band.
    EXPECT_DOUBLE_EQ(created->Left(), 60);
    EXPECT_DOUBLE_EQ(created->Top(), 150);
    EXPECT_TRUE(created->IsDesigning());
    // Arming lasts for one insertion, so the next click selects again.
    EXPECT_EQ(ws->ArmedClass(), nullptr);
    EXPECT_TRUE(designer->History().CanUndo());

    // Outside every band nothing is inserted.
    plainAction->trigger();
    const int before = int(report->AllObjects().size());
    Press(At(60, 600));
    Release(At(60, 600));
    // The point 600 down is below the band, so the press must add no object to the report.
    EXPECT_EQ(report->AllObjects().size(), before);
}

TEST_F(DesignerFixture, BandsAreAddedBelowAndRemovedWithTheirObjects)
{
    TfrxBand* data = ws->AddBand(&TfrxMasterData::staticMetaObject);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->Parent(), page);
    // The title band ends at 200, so a band added below it cannot start higher.
    EXPECT_GE(data->Top(), 200);
    EXPECT_DOUBLE_EQ(data->Width(), page->PrintableWidth());
    EXPECT_TRUE(data->IsDesigning());
    EXPECT_EQ(ws->Selection(), QList<TfrxComponent*>{data});

    ws->SetSelection({band});
    designer->DeleteSelected();
    // Only the band was selected; Plain1 goes because it is the band's child.
    EXPECT_EQ(Find(*report, "Plain1"), nullptr);
    EXPECT_EQ(Find(*report, "ReportTitle1"), nullptr);
    // The band and its objects were removed as one step, so a single undo brings both back.
    designer->Undo();
    EXPECT_NE(Find(*report, "Plain1"), nullptr);
}

TEST_F(DesignerFixture, CutCopyAndPasteObjectsThroughTheClipboard)
{
    // A value other than the default shows that the object's own properties travel through the
    // clipboard, not just its bounds.
    plain->SetCounter(7);
    ws->SetSelection({plain});
    designer->Copy();
    designer->Paste();
    ASSERT_EQ(ws->Selection().size(), 1);
    auto* copy = qobject_cast<TUiPlainView*>(ws->Selection().first());
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, plain);
    // Names are unique within the report, and Plain1 is still taken by the original, so the copy
    // gets another.
    EXPECT_NE(copy->Name(), plain->Name());
    EXPECT_EQ(copy->Counter(), 7);
    EXPECT_DOUBLE_EQ(copy->Width(), 100);
    EXPECT_EQ(copy->Parent(), band);
    EXPECT_TRUE(copy->IsDesigning());

    // Pasting moved the selection to the copy, so the original must be selected again before the
    // cut.
    ws->SetSelection({plain});
    designer->Cut();
    EXPECT_EQ(Find(*report, "Plain1"), nullptr);
    designer->Paste();
    // Its name is free again, so the pasted object takes it, in place.
    auto* back = qobject_cast<TUiPlainView*>(Find(*report, "Plain1"));
    ASSERT_NE(back, nullptr);
    EXPECT_DOUBLE_EQ(back->Left(), 20);
    EXPECT_DOUBLE_EQ(back->Top(), 10);
}

TEST_F(DesignerFixture, DoubleClickOpensTheComponentEditorOfTheClass)
{
    // Static because a member function of a local class cannot use an automatic variable of the
    // enclosing function.
    static int edits = 0;
    class Editor : public TfrxComponentEditor {
    public:
        using TfrxComponentEditor::TfrxComponentEditor;
        bool HasComponentEditor() override { return true; }
        bool EditComponent() override
        {
            ++edits;
            static_cast<TfrxView*>(Component())->SetHeight(77);
            return true;
        }
    };
    // The editor is registered for the class and not for one object; the factory is handed the
    // component that was double-clicked.
    TfrxComponentEditorRegistry::Register(&TUiPlainView::staticMetaObject,
                                          [](TfrxComponent* c) { return std::make_unique<Editor>(c); });
    QTest::mouseDClick(ws, Qt::LeftButton, {}, At(50, 30));
    EXPECT_EQ(edits, 1);
    EXPECT_DOUBLE_EQ(plain->Height(), 77);
    EXPECT_TRUE(designer->Modified());
    // The container has no editor; a double click there changes nothing.
    const QByteArray before = designer->History().Current();
    QTest::mouseDClick(ws, Qt::LeftButton, {}, At(250, 60));
    EXPECT_EQ(edits, 1);
    // An identical current state shows that the double click recorded nothing.
    EXPECT_EQ(designer->History().Current(), before);
    // The registry outlasts this test, so the class is left with a factory that gives no editor.
    // Otherwise a double click on a TUiPlainView in a later test would set its height to 77.
    TfrxComponentEditorRegistry::Register(&TUiPlainView::staticMetaObject, [](TfrxComponent*) {
        return std::unique_ptr<TfrxComponentEditor>();
    });
}

TEST_F(DesignerFixture, SaveOpenRoundTripAndTitle)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("round.tbr"));
    plain->SetLeft(33);
    // Setting a property directly goes past the designer; this call is what puts the change into
    // the history and marks the report modified.
    designer->RecordEdit();
    EXPECT_TRUE(designer->windowTitle().contains(QStringLiteral("TestReport")));
    EXPECT_TRUE(designer->isWindowModified());

    ASSERT_TRUE(designer->SaveFile(path));
    EXPECT_FALSE(designer->Modified());
    EXPECT_FALSE(designer->isWindowModified());
    EXPECT_TRUE(designer->windowTitle().contains(QStringLiteral("round.tbr")));
    // Saving clears the modified mark but not this one, which tells that the report differs from
    // how the designer was opened on it.
    EXPECT_TRUE(designer->ReportChanged());

    plain->SetLeft(99);
    designer->RecordEdit();
    ASSERT_TRUE(designer->OpenFile(path));
    auto* loaded = qobject_cast<TfrxView*>(Find(*report, "Plain1"));
    ASSERT_NE(loaded, nullptr);
    // The value 33 can only come from the file, as the report in memory had moved on to 99.
    EXPECT_DOUBLE_EQ(loaded->Left(), 33);
    EXPECT_TRUE(loaded->IsDesigning());
    EXPECT_FALSE(designer->Modified());
    EXPECT_FALSE(designer->History().CanUndo());
    // Loading replaces the pages, so the workspace must have switched to the new first page.
    EXPECT_EQ(designer->Workspace()->Page(), report->Pages().first());

    // A broken file leaves the report as it was and says why.
    const QString broken = dir.filePath(QStringLiteral("broken.tbr"));
    QFile f(broken);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The XML is well formed but holds an element of an unknown class, so the load fails at the
    // object level and the message can name it.
    f.write("<TfrxReport><TfrxReportPage Name=\"P\"><Nonsense/></TfrxReportPage></TfrxReport>");
    f.close();
    EXPECT_FALSE(designer->OpenFile(broken));
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_TRUE(recorder.messages.first().contains(QStringLiteral("Nonsense")));
    EXPECT_NE(Find(*report, "Plain1"), nullptr);
    // A failed open must not take over the file name, or the next save would go to the broken
    // file.
    EXPECT_EQ(designer->FileName(), path);
}

// A save the disk does not take (a file-size limit here) is shown with the
// file and the reason; the saved file keeps its bytes, the report stays
// unsaved and the designer goes on working.
TEST_F(DesignerFixture, ASaveThatFailsIsShownAndTheReportStaysUnsaved)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kept.tbr"));
    // The first save also gives the designer its file name, which the plain Save() calls below
    // rely on.
    ASSERT_TRUE(designer->SaveFile(path));
    const QByteArray saved = FileBytes(path);
    plain->SetLeft(77);
    designer->RecordEdit();
    {
        // Half the size of the saved file is too little for the whole report, so the write has to
        // fail part way. The limit is lifted at the end of this block, before the later save.
        TFileSizeLimit limit(rlim_t(saved.size() / 2));
        ASSERT_TRUE(limit.Active());
        EXPECT_FALSE(designer->Save());
    }
    ASSERT_EQ(recorder.messages.size(), 1);
    EXPECT_EQ(recorder.messages.first(), QStringLiteral("Cannot write %1: File too large").arg(path));
    EXPECT_TRUE(HoldsBytes(path, saved));
    // The saved file is alone in the directory, so the failed attempt left no partial or temporary
    // file behind.
    EXPECT_EQ(FilesIn(dir.path()), QStringList{QStringLiteral("kept.tbr")});
    EXPECT_TRUE(designer->Modified());
    EXPECT_TRUE(designer->isWindowModified());
    EXPECT_EQ(designer->FileName(), path);

    // Still at work: the next edit and save go through.
    plain->SetLeft(78);
    designer->RecordEdit();
    ASSERT_TRUE(designer->Save());
    EXPECT_FALSE(designer->Modified());
    TfrxReport loaded;
    LoadReportFromFile(loaded, path);
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxView*>(Find(loaded, "Plain1"))->Left(), 78);
}

TEST_F(DesignerFixture, ClosingWithUnsavedChangesAsksFirst)
{
    QTemporaryDir dir;
    // Nothing changed: no question.
    designer->reject();
    EXPECT_EQ(designer->questions, 0);
    EXPECT_FALSE(designer->isVisible());
    // Closing only hid the window, so the same designer can be shown again for the next case.
    designer->show();

    plain->SetLeft(55);
    designer->RecordEdit();
    // Cancel keeps the designer open with the edit still pending, which is why the next close asks
    // again.
    designer->answer = QMessageBox::Cancel;
    designer->reject();
    EXPECT_EQ(designer->questions, 1);
    EXPECT_TRUE(designer->isVisible());

    // "No" closes and the report goes back to how it was opened.
    designer->answer = QMessageBox::No;
    designer->reject();
    EXPECT_FALSE(designer->isVisible());
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxView*>(Find(*report, "Plain1"))->Left(), 20);
    // The edit was thrown away, so the caller is told that nothing changed, unlike after the save
    // further down.
    EXPECT_FALSE(designer->ReportChanged());

    // "Yes" saves (asking for a file name) and closes.
    designer->show();
    // Going back to the opened state may have replaced the object, so it is looked up by name and
    // not reached through the fixture's pointer.
    qobject_cast<TfrxView*>(Find(*report, "Plain1"))->SetLeft(66);
    designer->RecordEdit();
    designer->answer = QMessageBox::Yes;
    // The report has no file name yet, so saving asks for one and this is the reply.
    designer->fileToGive = dir.filePath(QStringLiteral("closing.tbr"));
    designer->reject();
    EXPECT_FALSE(designer->isVisible());
    TfrxReport reread;
    LoadReportFromFile(reread, designer->fileToGive);
    EXPECT_DOUBLE_EQ(qobject_cast<TfrxView*>(reread.FindObject(QStringLiteral("Plain1")))->Left(), 66);
    EXPECT_TRUE(designer->ReportChanged());
}

TEST_F(DesignerFixture, NewReportStartsWithOnePageAndNoHistory)
{
    designer->NewReport();  // nothing to ask: unmodified
    EXPECT_EQ(designer->questions, 0);
    ASSERT_EQ(report->Pages().size(), 1);
    EXPECT_TRUE(report->Pages().first()->Bands().isEmpty());
    EXPECT_TRUE(report->Pages().first()->IsDesigning());
    EXPECT_EQ(ws->Page(), report->Pages().first());
    EXPECT_FALSE(designer->History().CanUndo());
    // The script page must follow the new report and not keep the text of the previous one.
    EXPECT_EQ(designer->ScriptPage()->Text(), report->ScriptText());
}

namespace {

// A minimal data set with one record and two fields. First() sets the record number to 0 and one
// Next() reaches the end; the value is 1 whatever field is asked for.
class TUiFixedDataSet : public TfrxDataSet {
public:
    explicit TUiFixedDataSet(TfrxComponent* owner = nullptr) : TfrxDataSet(owner) {}
    void First() override { m_rec = 0; }
    void Next() override { ++m_rec; }
    bool Eof() const override { return m_rec >= 1; }
    int RecordCount() const override { return 1; }
    int RecNo() const override { return m_rec; }
    QStringList FieldNames() const override { return {QStringLiteral("Код"), QStringLiteral("Имя")}; }
    QVariant Value(const QString&) const override { return 1; }

private:
    int m_rec = 0;
};

} // namespace

TEST_F(DesignerFixture, DataTreeListsTheReportsDataSetsWithTheirFields)
{
    TUiFixedDataSet own;
    own.SetUserName(QStringLiteral("Клиенты"));
    report->AddDataSet(&own);
    // The tree is refreshed explicitly after the data set has been added to the report.
    designer->DataTree()->Refresh();
    QTreeWidgetItem* found = nullptr;
    for (int i = 0; i < designer->DataTree()->topLevelItemCount(); ++i)
        if (designer->DataTree()->topLevelItem(i)->text(0) == QStringLiteral("Клиенты"))
            found = designer->DataTree()->topLevelItem(i);
    ASSERT_NE(found, nullptr);
    ASSERT_EQ(found->childCount(), 2);
    EXPECT_EQ(found->child(1)->text(0), QStringLiteral("Имя"));
    // Listed once although it is also in the process-wide list.
    EXPECT_EQ(TDataTree::ReportDataSets(report.get()).count(&own), 1);
    // The data set is a local object and the report outlives it, so it must be taken out before it
    // is destroyed or the report would keep a dangling pointer.
    report->RemoveDataSet(&own);
}

// Opening a report in the designer runs no query: a closed data set (even one
// stored as open) is asked for its fields when its item is expanded, and
// stays closed.
TEST_F(DesignerFixture, DataTreeAsksAClosedDataSetForItsFieldsWhenExpanded)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString database = dir.filePath(QStringLiteral("shop.db"));
    // The helper returns an error text that is empty on success, so comparing it with an empty
    // string prints the reason when it fails.
    ASSERT_EQ(WriteTestDatabase(database, {"CREATE TABLE Items (Id INTEGER, Name TEXT)"}).toStdString(), "");

    RegisterDataClasses();
    // Makes a data set that a report file has stored as open. It serialises a closed one, writes
    // the Active attribute into the XML and loads the result with the report as owner.
    auto storedOpen = [&](const QString& userName, const QString& file) {
        TfrxDBDataset stored;
        stored.SetName(userName + QStringLiteral("Set"));
        stored.SetUserName(userName);
        stored.SetDatabaseName(file);
        stored.SetTableName(QStringLiteral("Items"));
        QByteArray xml = SaveComponentToXml(stored);
        xml.replace("<TfrxDBDataset ", "<TfrxDBDataset Active=\"True\" ");
        return qobject_cast<TfrxDBDataset*>(LoadComponentFromXml(xml, report.get()));
    };
    TfrxDBDataset* items = storedOpen(QStringLiteral("Товары"), database);
    // No file of this name is created, so asking this data set for its fields has to fail.
    TfrxDBDataset* broken = storedOpen(QStringLiteral("Broken"), dir.filePath(QStringLiteral("gone.db")));
    ASSERT_TRUE(items && broken);

    TDataTree* tree = designer->DataTree();
    tree->Refresh();
    auto itemOf = [&](const QString& text) -> QTreeWidgetItem* {
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            if (tree->topLevelItem(i)->text(0) == text)
                return tree->topLevelItem(i);
        return nullptr;
    };
    QTreeWidgetItem* itemsItem = itemOf(QStringLiteral("Товары"));
    QTreeWidgetItem* brokenItem = itemOf(QStringLiteral("Broken"));
    ASSERT_TRUE(itemsItem && brokenItem);
    EXPECT_EQ(itemOf(QString()), nullptr);  // no unnamed prototype
    EXPECT_EQ(itemsItem->childCount(), 0);
    // Qt shows no expand arrow on an item without children by default, so the policy must force
    // one or the user could not ask for the fields.
    EXPECT_EQ(itemsItem->childIndicatorPolicy(), QTreeWidgetItem::ShowIndicator);
    EXPECT_FALSE(items->IsOpen());

    tree->expandItem(itemsItem);
    ASSERT_EQ(itemsItem->childCount(), 2);
    EXPECT_EQ(itemsItem->child(1)->text(0), QStringLiteral("Name"));
    // The fields were read without leaving the data set open.
    EXPECT_FALSE(items->IsOpen());
    EXPECT_TRUE(items->Active());  // still as the file has it

    tree->expandItem(brokenItem);
    // A failure does not escape from the expansion; its message becomes the only child of the
    // item.
    ASSERT_EQ(brokenItem->childCount(), 1);
    EXPECT_TRUE(brokenItem->child(0)->text(0).contains(QStringLiteral("gone.db")))
        << brokenItem->child(0)->text(0).toStdString();
    tree->collapseItem(itemsItem);
    tree->expandItem(itemsItem);  // asked once
    // Expanding again must not append the fields a second time, which would give four children.
    EXPECT_EQ(itemsItem->childCount(), 2);
}

TEST_F(DesignerFixture, PagesAreAddedAndDeletedAndCtrlWheelZooms)
{
    designer->AddPage();
    ASSERT_EQ(report->Pages().size(), 2);
    EXPECT_EQ(ws->Page(), report->Pages().at(1));
    EXPECT_TRUE(ws->Page()->IsDesigning());
    designer->ShowPage(0);
    EXPECT_EQ(ws->Page(), page);
    designer->ShowPage(1);
    // Deletes the page being shown, here the second, and the workspace falls back to the first.
    designer->DeletePage();
    ASSERT_EQ(report->Pages().size(), 1);
    EXPECT_EQ(ws->Page(), page);
    // The last page stays.
    EXPECT_THROW(designer->DeletePage(), Exception);
    // The two undos take back the deletion and then the addition, so the count goes from 1 to 2
    // and back to 1. Had the refused deletion recorded a step, the count would end at 2.
    designer->Undo();
    designer->Undo();
    EXPECT_EQ(report->Pages().size(), 1);

    const double before = ws->Zoom();
    // An angle delta of 120 is one notch of an ordinary wheel; with Ctrl held it multiplies the
    // zoom by 1.25.
    QWheelEvent wheel(QPointF(50, 50), QPointF(ws->mapToGlobal(QPoint(50, 50))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(ws, &wheel);
    EXPECT_DOUBLE_EQ(ws->Zoom(), before * 1.25);
}

TEST_F(DesignerFixture, AnObjectDroppedOnAnotherBandMovesOntoItInPlace)
{
    TfrxBand* data = ws->AddBand(&TfrxMasterData::staticMetaObject);
    ASSERT_NE(data, nullptr);
    const double dataTop = data->Top();
    // Drags down by exactly the distance between the tops of the two bands, so the object should
    // land at the same offset in the new one.
    Drag(At(50, 30), At(50, 30 + dataTop));
    EXPECT_EQ(plain->Parent(), data);
    // The place on the page is kept while the parent changes, so Top must be counted anew from the
    // new band: 10 + dataTop on the page is 10 within it.
    EXPECT_DOUBLE_EQ(plain->AbsTop(), 10 + dataTop);
    EXPECT_DOUBLE_EQ(plain->Top(), 10);
    designer->Undo();
    // Undo restores the old parent as well as the position; both objects are fetched by name from
    // the restored report.
    EXPECT_EQ(Find(*report, "Plain1")->Parent(), Find(*report, "ReportTitle1"));
}

// After a preview the workspace shows the design as written: a memo its
// expression, not the value it printed last.
TEST_F(DesignerFixture, APreviewLeavesTheWorkspaceShowingTheDesign)
{
    auto* memo = new TfrxMemoView(band);
    memo->SetName(QStringLiteral("Length"));
    memo->SetBounds(20, 120, 200, 20);
    memo->SetText(QStringLiteral("Length: [2 * 150] cm"));
    memo->SetDesigning(true);
    designer->SetFileName(QStringLiteral("/srv/reports/fish.tbr"));
    // Taken after the memo has been added, so any difference later comes from the preview alone.
    const QByteArray before = SaveReportToXml(*report);
    bool previewed = false;
    QString suggested;
    QTimer closer;
    // Preview() blocks until its window is closed, so a repeating timer looks for the window from
    // within the event loop. The designer may itself be the active modal widget and must not be
    // closed by mistake.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (QWidget* preview = QApplication::activeModalWidget(); preview && preview != designer.get()) {
            previewed = true;
            if (auto* window = qobject_cast<TPreviewWindow*>(preview))
                suggested = window->SuggestedExportPath(QStringLiteral("pdf"));
            preview->close();
        }
    });
    // Started before Preview(), as no line after that call runs while the window is open.
    closer.start(20);
    designer->Preview();
    ASSERT_TRUE(previewed);
    // Its exports start beside the report being designed.
    EXPECT_EQ(suggested, QStringLiteral("/srv/reports/fish.pdf"));
    // A printed value would show 300 in place of the bracketed expression.
    EXPECT_EQ(memo->DisplayText(), QStringLiteral("Length: [2 * 150] cm"));
    EXPECT_EQ(QString::fromUtf8(SaveReportToXml(*report)), QString::fromUtf8(before));
    EXPECT_TRUE(report->IsDesigning());
    EXPECT_FALSE(designer->Modified());
}
