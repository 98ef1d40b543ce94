#include "ecard/designer/alignment.h"

#include <QCursor>
#include <QMenu>

#include "ecard/designer/componentcommands.h"
#include "ecard/designer/designerstate.h"
#include "ecard/designer/designerwindow.h"

QPoint AlignedPosition(AlignmentMode mode, const QRect& c, QSize window)
{
    QPoint p = c.topLeft();
    switch (mode) {
        case AlignmentMode::Left: p.setX(0); break;
        case AlignmentMode::Right: p.setX(window.width() - c.width()); break;
        case AlignmentMode::Top: p.setY(0); break;
        case AlignmentMode::Bottom: p.setY(window.height() - c.height()); break;
        // Integer division cuts toward zero.
        case AlignmentMode::HorizontalCentre: p.setX((window.width() - c.width()) / 2); break;
        case AlignmentMode::VerticalCentre: p.setY((window.height() - c.height()) / 2); break;
    }
    return p;
}

void AlignSelectedComponent(int mode)
{
    ECardDesignerWindow* designer = CurrentECardDesigner();
    if (!designer || !designer->Surface() || gSelectedComponent == -1 || !ComponentAt(gSelectedComponent) || mode < 1 ||
        mode > 6)
        return;
    const QRect r = GetComponentRect(gSelectedComponent);
    const QPoint p = AlignedPosition(AlignmentMode(mode), r, designer->Surface()->OuterSize());
    // The position boxes keep what they showed; the next selection refills them.
    designer->ApplyGeometryTexts(QString::number(p.x()), QString::number(p.y()), QString::number(r.width()),
                                 QString::number(r.height()));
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
