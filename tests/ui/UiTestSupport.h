/*
 * Builds a fresh report and a visible designer for each test, and turns mouse gestures into events
 * on the workspace. Questions the designer would ask are answered from fields a test sets
 * beforehand, and counters tell how often they came up. Error messages are collected in a list
 * through a global hook. Report, designer and workspace pointers belong together: the designer
 * refers to the report, and the workspace comes from the designer, so they are set up in that
 * order and taken down in reverse.
 */
#pragma once
// A designer with a small report for the workspace and inspector tests,
// answering its questions without dialogs.

#include "host/base/Rounding.h"
#include "host/core/Band.h"
#include "host/core/Page.h"
#include "host/ui/DesignWorkspace.h"
#include "host/ui/DesignerSettings.h"
#include "host/ui/ObjectInspector.h"
#include "host/ui/ReportDesigner.h"
#include "host/ui/UiErrors.h"
#include "UiTestObjects.h"
#include <QApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

class TTestDesigner : public TReportDesigner {
public:
    using TReportDesigner::TReportDesigner;
    // Cancel unless a test chooses otherwise, so an unexpected question does not pass for consent.
    QMessageBox::StandardButton answer = QMessageBox::Cancel;
    QString fileToGive;
    int questions = 0;

protected:
    QMessageBox::StandardButton AskSaveChanges() override
    {
        ++questions;
        return answer;
    }
    QString AskFileName(bool) override { return fileToGive; }

public:
    std::optional<QString> dataSetAnswer;  // nullopt: cancel
    QStringList offeredDataSets;
    int dataSetQuestions = 0;

protected:
    std::optional<QString> AskDataSetName(const QStringList& names) override
    {
        ++dataSetQuestions;
        // Kept so that a test can check which names were on offer, whatever the answer.
        offeredDataSets = names;
        return dataSetAnswer;
    }
};

// How many steps back the history can go.
inline int UndoSteps(TDesignHistory history)
{
    int n = 0;
    // The history arrives by value, so undoing here uses up the copy and leaves the designer's own
    // position alone.
    for (; history.CanUndo(); history.Undo())
        ++n;
    return n;
}

// Records the messages the windows would show.
class MessageRecorder {
public:
    MessageRecorder()
    {
        // The hook captures this object's address and is shared by the whole program, so the
        // recorder must stay in place and only one can listen at a time.
        SetErrorMessageHook([this](QWidget*, const QString& m) { messages.append(m); });
    }
    ~MessageRecorder() { SetErrorMessageHook({}); }
    QStringList messages;
};

class DesignerFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterUiTestObjects();
        // Each test starts from the designer's defaults and leaves the
        // user's settings alone.
        DesignerSettings::UseFile(settingsDir.filePath(QStringLiteral("designer.conf")));
        // The workspace tests move by exact units; ViewTest.cpp snaps.
        DesignerSettings::SetSnapToGrid(false);
        report = std::make_unique<TfrxReport>();
        report->SetName(QStringLiteral("TestReport"));
        page = new TfrxReportPage(report.get());
        page->SetDefaults();
        page->SetName(QStringLiteral("Page1"));
        band = new TfrxReportTitle(page);
        band->SetName(QStringLiteral("ReportTitle1"));
        band->SetBounds(0, 0, page->PrintableWidth(), 200);
        plain = new TUiPlainView(band);
        plain->SetName(QStringLiteral("Plain1"));
        // Spans 20 to 120 across, clear of the container at 200 to 400, whose right half starts at
        // 300.
        plain->SetBounds(20, 10, 100, 40);
        container = new TUiContainerView(band);
        container->SetName(QStringLiteral("Container1"));
        container->SetBounds(200, 20, 200, 100);
        designer = std::make_unique<TTestDesigner>(*report);
        designer->show();
        // Goes stale when a test replaces the designer; fetch it again before using it.
        ws = designer->Workspace();
    }
    void TearDown() override
    {
        // The designer holds a reference to the report, so it has to go first.
        designer.reset();
        report.reset();
        DesignerSettings::UseFile(QString());
    }

    // Widget position of a report-unit point on the page.
    QPoint At(double x, double y) const { return ws->ToWidget(QPointF(x, y)); }
    void Press(QPoint p, Qt::KeyboardModifiers m = {})
    {
        QTest::mousePress(ws, Qt::LeftButton, m, p);
        // Remembered for Move, which builds its events by hand and must state the held buttons
        // itself.
        buttons = Qt::LeftButton;
    }
    // Moves go straight to the workspace, with the buttons held.
    void Move(QPoint p)
    {
        QMouseEvent move(QEvent::MouseMove, QPointF(p), QPointF(ws->mapToGlobal(p)), Qt::NoButton, buttons,
                         Qt::NoModifier);
        QApplication::sendEvent(ws, &move);
    }
    void Release(QPoint p, Qt::KeyboardModifiers m = {})
    {
        QTest::mouseRelease(ws, Qt::LeftButton, m, p);
        buttons = Qt::NoButton;
    }
    void Drag(QPoint from, QPoint to)
    {
        Press(from);
        // The halfway stop gives the drag more than one move. From (50, 30) to (67, 53) it passes
        // (59, 42), as QPoint division rounds.
        Move((from + to) / 2);
        Move(to);
        Release(to);
    }

    Qt::MouseButtons buttons;
    QTemporaryDir settingsDir;
    MessageRecorder recorder;
    std::unique_ptr<TfrxReport> report;
    TfrxReportPage* page = nullptr;
    TfrxBand* band = nullptr;
    TUiPlainView* plain = nullptr;
    TUiContainerView* container = nullptr;
    std::unique_ptr<TTestDesigner> designer;
    TDesignWorkspace* ws = nullptr;
};
