/*
 * Moves the selected component of the current designer to one of six positions on its surface, and
 * opens the 位置调整 menu at the cursor. Each named aligner passes its AlignmentMode as an int to
 * AlignSelectedComponent. That function computes the new top-left corner with AlignedPosition
 * against the surface's outer size. It then pushes the result through the designer's geometry
 * texts, keeping the width and height.
 */
#include "ecard/designer/alignment.h"

#include <QCursor>
#include <QMenu>

#include "ecard/designer/componentcommands.h"
#include "ecard/designer/designerstate.h"
#include "ecard/designer/designerwindow.h"

void AlignSelectedComponent(int mode)
{
    ECardDesignerWindow* designer = CurrentECardDesigner();
    // A mode outside 1..6, a missing designer or surface, or a selection that names no record
    // leaves everything as it is.
    if (!designer || !designer->Surface() || gSelectedComponent == -1 || !ComponentAt(gSelectedComponent) || mode < 1 ||
        mode > 6)
        return;
    const QRect r = GetComponentRect(gSelectedComponent);
    const QPoint p = AlignedPosition(AlignmentMode(mode), r, designer->Surface()->OuterSize());
    // The position boxes keep what they showed; the next selection refills them.
    designer->ApplyGeometryTexts(QString::number(p.x()), QString::number(p.y()), QString::number(r.width()),
                                 QString::number(r.height()));
    // The designer redraws the selection only after the geometry texts have been applied.
    designer->ShowSelection();
}

void ShowAlignMenu()
{
    if (ECardDesignerWindow* designer = CurrentECardDesigner())
        designer->SurfaceMenu()->popup(QCursor::pos());
}

void AlignLeft()
{
    AlignSelectedComponent(int(AlignmentMode::Left));
}

void AlignRight()
{
    AlignSelectedComponent(int(AlignmentMode::Right));
}

void AlignTop()
{
    AlignSelectedComponent(int(AlignmentMode::Top));
}

void AlignBottom()
{
    AlignSelectedComponent(int(AlignmentMode::Bottom));
}

void AlignHorizontalCentre()
{
    AlignSelectedComponent(int(AlignmentMode::HorizontalCentre));
}

void AlignVerticalCentre()
{
    AlignSelectedComponent(int(AlignmentMode::VerticalCentre));
}
