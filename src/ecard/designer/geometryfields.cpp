#include "ecard/designer/designerwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QScrollBar>

#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/designerstate.h"

namespace {

enum Side { kLeft, kTop, kWidth, kHeight };

} // namespace

bool ECardDesignerWindow::ApplyGeometryTexts(const QString& left, const QString& top, const QString& width,
                                             const QString& height)
{
    const CardComponent* record = ComponentAt(gSelectedComponent);
    ComponentControl* control = record ? record->Control() : nullptr;
    if (!control)
        return true;
    const QRect now = control->Rect();
    const double l = GeometryValueFromText(now.left(), left);
    const double t = GeometryValueFromText(now.top(), top);
    const double w = GeometryValueFromText(now.width(), width);
    const double h = GeometryValueFromText(now.height(), height);
    if (std::abs(l) > kPlaceBound || std::abs(t) > kPlaceBound || w < 0 || w > kSideBound || h < 0 || h > kSideBound)
        return false;
    ClearSelectionSlots();
    control->SetRect(QRect(int(l), int(t), int(w), int(h)));
    SetSelectionSlot(gSelectedComponent);
    return true;
}

bool ECardDesignerWindow::IsQrPicture(int n) const
{
    const CardComponent* record = ComponentAt(n);
    const ComponentControl* control = record ? record->Control() : nullptr;
    return control && control->KindNumber() == int(ComponentKind::Picture) &&
           control->Tag().startsWith(QLatin1String("QR"));
}

void ECardDesignerWindow::WriteField(QLineEdit* field, int value)
{
    field->setText(QString::number(value));
}

void ECardDesignerWindow::RefillGeometryFields(int index)
{
    const QRect r = GetComponentRect(index);
    gFieldsLoading = 1;
    WriteField(leftField_, r.left());
    WriteField(topField_, r.top());
    WriteField(widthField_, r.width());
    WriteField(heightField_, r.height());
    gFieldsLoading = 0;
}

void ECardDesignerWindow::RefreshGeometryFields(int index)
{
    const CardComponent* record = ComponentAt(index);
    ComponentControl* control = record ? record->Control() : nullptr;
    if (!control)
        return;
    if (IsQrPicture(index)) {
        // A QR picture stays square: the shorter side wins.
        QRect r = control->Rect();
        const int side = qMin(r.width(), r.height());
        r.setSize(QSize(side, side));
        control->SetRect(r);
    }
    RefillGeometryFields(index);
}

void ECardDesignerWindow::ApplyGeometryField(QLineEdit* field, int side)
{
    if (gFieldsLoading == 1 || gSelectedComponent == -1)
        return;
    const QString text = field->text();
    const bool square = (side == kWidth || side == kHeight) && IsQrPicture(gSelectedComponent);
    QString texts[4];
    texts[side] = text;
    if (square)
        texts[kWidth] = texts[kHeight] = text;
    if (!ApplyGeometryTexts(texts[kLeft], texts[kTop], texts[kWidth], texts[kHeight])) {
        // Refused: the field shows the component's value again.
        if (ComponentAt(gSelectedComponent))
            RefillGeometryFields(gSelectedComponent);
    } else if (square) {
        gFieldsLoading = 1;
        (side == kWidth ? heightField_ : widthField_)->setText(text);
        gFieldsLoading = 0;
    }
    RestackComponents();
    ShowSelection();
}

void ECardDesignerWindow::ApplyTopField()
{
    ApplyGeometryField(topField_, kTop);
}

void ECardDesignerWindow::ApplyLeftField()
{
    ApplyGeometryField(leftField_, kLeft);
}

void ECardDesignerWindow::ApplyWidthField()
{
    ApplyGeometryField(widthField_, kWidth);
}

void ECardDesignerWindow::ApplyHeightField()
{
    ApplyGeometryField(heightField_, kHeight);
}

void ECardDesignerWindow::SetComponentVisibleFlag()
{
    if (gFieldsLoading == 1 || gSelectedComponent == -1)
        return;
    if (CardComponent* record = ComponentAt(gSelectedComponent))
        record->visible = visibleBox_->currentIndex() == 0;
    ShowCurrentPageComponents();
    ShowSelection();
}

void ECardDesignerWindow::ResetCanvasScroll()
{
    if (!surface_)
        return;
    holder_->resize(surface_->OuterSize());
    const QSignalBlocker blockV(vScroll_);
    const QSignalBlocker blockH(hScroll_);
    vScroll_->setValue(0);
    hScroll_->setValue(0);
    vScroll_->setMaximum(qMax(0, holder_->height() - viewport_->height()));
    hScroll_->setMaximum(qMax(0, holder_->width() - viewport_->width()));
}

void ECardDesignerWindow::ScrollDesignSurfaceHorizontally(int position)
{
    if (holder_->width() > viewport_->width())
        holder_->move(-position, holder_->y());
    ShowSelection();
}

void ECardDesignerWindow::ScrollDesignSurfaceVertically(int position)
{
    if (holder_->height() > viewport_->height())
        holder_->move(holder_->x(), -position);
    ShowSelection();
}

void ECardDesignerWindow::LoadComponentFields(int n)
{
    const CardComponent* record = ComponentAt(n);
    if (!record)
        return;
    gFieldsLoading = 1;
    RefillGeometryFields(n);
    gFieldsLoading = 1;
    visibleBox_->setCurrentIndex(record->visible ? 0 : 1);
    nameField_->setText(record->name);
    ShowPageItem(record->page);
    gFieldsLoading = 0;
}

void ECardDesignerWindow::ShowPageItem(int page)
{
    const int item = page == -1 ? 0 : page;
    pageBox_->setCurrentIndex(item >= 0 && item < pageBox_->count() ? item : -1);
}
