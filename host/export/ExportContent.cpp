/*
 * Turns the views of prepared pages into plain export values. For each page, ForEachExportPage has
 * PageOf copy the paper data and then choose one kind of content per visible view: grids, text or
 * a rendered image. The page handed to visit is a temporary, so a visitor must copy whatever it
 * needs after its call returns.
 */
#include "host/export/ExportContent.h"
#include "host/base/Rounding.h"
#include "host/canvas/ImageCanvas.h"
#include "host/core/Memo.h"
#include "host/engine/PreparedReport.h"
#include <cmath>

namespace {

TGridFont GridFont(const TFont& font)
{
    return {font.Name(), font.EffectiveSize(), font.Style(), font.Color()};
}

TColor Fill(const TfrxView& view)
{
    // Brush styles other than bsSolid give clNone, so a patterned background is exported as no
    // fill.
    return view.BrushStyle() == bsSolid && view.Color() != clNone ? view.Color() : clNone;
}

TExportText TextOf(const TfrxMemoView& memo)
{
    TExportText text;
    text.text = memo.DisplayText();
    text.font = GridFont(*memo.Font());
    text.hAlign = memo.HAlign();
    text.vAlign = memo.VAlign();
    text.wordWrap = memo.WordWrap();
    text.fill = Fill(memo);
    text.gapX = TfrxMemoView::kGapX;
    text.gapY = TfrxMemoView::kGapY;
    const TfrxFrameTypes sides = memo.Frame()->Typ();
    // One line describes the whole frame; sides missing from Typ keep their empty optional.
    const TGridLine line = FrameLine(*memo.Frame());
    if (sides & ftLeft)
        text.left = line;
    if (sides & ftTop)
        text.top = line;
    if (sides & ftRight)
        text.right = line;
    if (sides & ftBottom)
        text.bottom = line;
    return text;
}

// What View draws in its box, at Scale pixels per unit.
QImage PictureOf(TfrxView& view, const QRectF& box, double scale)
{
    // A box 10 units wide at scale 2 gives 21 pixels, and an empty box still gives 1, so the image
    // never has a zero or negative size.
    QImage image = TImageCanvas::MakeImage(std::max(1, int(std::ceil(box.width() * scale)) + 1),
                                           std::max(1, int(std::ceil(box.height() * scale)) + 1));
    TImageCanvas canvas(&image);
    // The box's corner at the image's origin.
    view.DrawView(&canvas, scale, scale, -scale * view.AbsLeft(), -scale * view.AbsTop());
    return image;
}

TExportPage PageOf(const TfrxPreparedPage& page, int index, const TExportWalk& walk)
{
    TExportPage out;
    out.index = index;
    out.width = page.Width();
    out.height = page.Height();
    out.paperWidthMm = page.PaperWidth();
    out.paperHeightMm = page.PaperHeight();
    out.paperSize = page.PaperSize();
    out.landscape = page.Orientation() == poLandscape;
    out.leftMarginMm = page.LeftMargin();
    out.topMarginMm = page.TopMargin();
    out.rightMarginMm = page.RightMargin();
    out.bottomMarginMm = page.BottomMargin();
    const double originX = page.OriginX();
    const double originY = page.OriginY();
    for (TfrxView* view : page.Views()) {
        if (!view->Visible())
            continue;
        // The box as drawn at a scale of 1.
        const double left = Round(originX + view->AbsLeft());
        const double top = Round(originY + view->AbsTop());
        // Edges are rounded, not the width, so views that touch still touch afterwards: with the
        // origin at 0, left 10.4 and width 10.4 give edges 10 and 21.
        const QRectF box(QPointF(left, top), QPointF(Round(originX + view->AbsLeft() + view->Width()),
                                                     Round(originY + view->AbsTop() + view->Height())));
        TExportObject object{view->Name(), box, {}};
        // Tested before the memo class, so a memo that also supplies grids is exported as grids.
        if (auto* source = dynamic_cast<IExportGridSource*>(view)) {
            TGridRequest request;
            request.offsetX = originX;
            request.offsetY = originY;
            request.content = walk.content;
            request.pictureScale = walk.pictureScale;
            object.content = source->ExportGrids(request);
        } else if (auto* memo = qobject_cast<TfrxMemoView*>(view)) {
            object.content = TextOf(*memo);
        } else {
            // With content or pictures switched off the object is still added, with its name, box
            // and a null image, so a measuring walk meets the same objects.
            object.content = TExportPicture{walk.content && walk.pictures ? PictureOf(*view, box, walk.pictureScale) : QImage()};
        }
        out.objects.push_back(std::move(object));
    }
    return out;
}

} // namespace

int ExportPageCount(const TfrxPreparedReport& prepared)
{
    return prepared.PageCount();
}

void ForEachExportPage(const TfrxPreparedReport& prepared, const TExportWalk& walk,
                       const std::function<void(const TExportPage&)>& visit)
{
    for (int i = 0; i < prepared.PageCount(); ++i)
        visit(PageOf(*prepared.Page(i), i, walk));
}
