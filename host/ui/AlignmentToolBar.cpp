/*
 * Creates one action per alignment, with an icon painted in code, and hands a click on to the
 * workspace's Align. The constructor fills m_actions with pairs of alignment and action; ActionFor
 * searches that list and UpdateActions walks it. Each SelectionChanged of the workspace leads to
 * UpdateActions, which asks CanAlign again for every tool. The workspace must not be null, as the
 * constructor already calls it.
 */
#include "host/ui/AlignmentToolBar.h"
#include "host/ui/UiErrors.h"
#include <QAction>
#include <QPainter>
#include <QPixmap>

namespace {

using Alignment = TDesignWorkspace::Alignment;

// A 16 x 16 picture of what the tool does: grey boxes and the black line or
// arrows they meet.
QIcon AlignmentIcon(Alignment alignment)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    const QColor box(120, 150, 200);
    const QColor line(20, 20, 20);
    // drawRect with a thin pen paints one pixel past the width and height it is given, so the
    // outline is shrunk by one to stay on the fill. The lambda leaves the outline colour in the
    // pen, which is why the cases set it back to the line colour before they draw.
    auto boxes = [&](const QList<QRect>& rects) {
        for (const QRect& r : rects) {
            p.fillRect(r, box);
            p.setPen(box.darker(150));
            p.drawRect(r.adjusted(0, 0, -1, -1));
        }
    };
    p.setPen(line);
    switch (alignment) {
    // The boxes start at x = 3, right beside the line at x = 2. For Rights they end at 3 + 10 = 7
    // + 6 = 13, where its line stands.
    case Alignment::Lefts: boxes({{3, 3, 10, 4}, {3, 9, 6, 4}}); p.setPen(line); p.drawLine(2, 1, 2, 14); break;
    case Alignment::Rights: boxes({{3, 3, 10, 4}, {7, 9, 6, 4}}); p.setPen(line); p.drawLine(13, 1, 13, 14); break;
    case Alignment::Tops: boxes({{3, 3, 4, 10}, {9, 3, 4, 6}}); p.setPen(line); p.drawLine(1, 2, 14, 2); break;
    case Alignment::Bottoms: boxes({{3, 3, 4, 10}, {9, 7, 4, 6}}); p.setPen(line); p.drawLine(1, 13, 14, 13); break;
    case Alignment::HorizontalCentres: boxes({{3, 3, 10, 4}, {5, 9, 6, 4}}); p.setPen(line); p.drawLine(7, 1, 7, 14); break;
    case Alignment::VerticalCentres: boxes({{3, 3, 4, 10}, {9, 5, 4, 6}}); p.setPen(line); p.drawLine(1, 7, 14, 7); break;
    case Alignment::SameWidth:
        boxes({{2, 3, 12, 4}, {2, 9, 12, 4}});
        p.setPen(line);
        p.drawLine(1, 14, 14, 14);
        break;
    case Alignment::SameHeight:
        boxes({{3, 2, 4, 12}, {9, 2, 4, 12}});
        p.setPen(line);
        p.drawLine(14, 1, 14, 14);
        break;
    case Alignment::SpaceHorizontally: boxes({{1, 5, 3, 6}, {6, 5, 4, 6}, {12, 5, 3, 6}}); break;
    case Alignment::SpaceVertically: boxes({{5, 1, 6, 3}, {5, 6, 6, 4}, {5, 12, 6, 3}}); break;
    }
    return QIcon(pixmap);
}

} // namespace

TAlignmentToolBar::TAlignmentToolBar(TDesignWorkspace* workspace, QWidget* parent)
    : QToolBar(tr("Выравнивание"), parent), m_workspace(workspace)
{
    setObjectName(QStringLiteral("AlignmentToolBar"));
    setIconSize(QSize(16, 16));
    // The order here is the order of the buttons. The texts are only marked for translation; tr()
    // looks them up in the loop below.
    const struct {
        Alignment alignment;
        const char* text;
    } tools[] = {
        {Alignment::Lefts, QT_TR_NOOP("Выровнять по левому краю")},
        {Alignment::HorizontalCentres, QT_TR_NOOP("Выровнять центры по горизонтали")},
        {Alignment::Rights, QT_TR_NOOP("Выровнять по правому краю")},
        {Alignment::Tops, QT_TR_NOOP("Выровнять по верхнему краю")},
        {Alignment::VerticalCentres, QT_TR_NOOP("Выровнять центры по вертикали")},
        {Alignment::Bottoms, QT_TR_NOOP("Выровнять по нижнему краю")},
        {Alignment::SameWidth, QT_TR_NOOP("Одинаковая ширина")},
        {Alignment::SameHeight, QT_TR_NOOP("Одинаковая высота")},
        {Alignment::SpaceHorizontally, QT_TR_NOOP("Равные промежутки по горизонтали")},
        {Alignment::SpaceVertically, QT_TR_NOOP("Равные промежутки по вертикали")},
    };
    for (const auto& tool : tools) {
        // Separators split the tools into groups of six, two and two, so a moved row changes the
        // grouping.
        if (tool.alignment == Alignment::SameWidth || tool.alignment == Alignment::SpaceHorizontally)
            addSeparator();
        const Alignment alignment = tool.alignment;
        QAction* action = addAction(AlignmentIcon(alignment), tr(tool.text));
        action->setToolTip(tr(tool.text) + tr(" (по первому выбранному объекту)"));
        // The lambda holds its own copy of the alignment, because the table is gone once the
        // constructor returns.
        connect(action, &QAction::triggered, this,
                [this, alignment] { GuardedCall(this, [&] { m_workspace->Align(alignment); }); });
        m_actions.append({alignment, action});
    }
    connect(workspace, &TDesignWorkspace::SelectionChanged, this, &TAlignmentToolBar::UpdateActions);
    // Actions start out enabled, so without this call they would ignore the selection until it
    // first changes.
    UpdateActions();
}

QAction* TAlignmentToolBar::ActionFor(Alignment alignment) const
{
    // Null for an alignment that has no tool.
    for (const auto& [a, action] : m_actions)
        if (a == alignment)
            return action;
    return nullptr;
}

void TAlignmentToolBar::UpdateActions()
{
    for (const auto& [alignment, action] : m_actions)
        action->setEnabled(m_workspace->CanAlign(alignment));
}
