/*
 * Shows the designer window's selection: grip labels frame the selected component's control or,
 * when gSelectedComponent is -1 or names no control, the card window's outer rectangle, and the
 * properties tabs turn to the matching page. A grip drag records the grip's position on grab. On
 * drop, EndGripDrag reads the current rectangle into gSelectionRect, lets ResizedRect apply the
 * delta, writes the result back through ApplySelectionRect and refreshes the fields and grips.
 */
#include "ecard/designer/designerwindow.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>

#include "codes/elementdata.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designerstate.h"
#include "shell/grips.h"

void ECardDesignerWindow::BuildGrips()
{
    for (int g = 0; g < kGripCount; ++g) {
        auto* grip = new GripLabel(Grip(g), this);
        // Each grip reports which one it is, so one pair of slots serves them all.
        connect(grip, &GripLabel::grabbed, this, [this](Grip which) { StartGripDrag(int(which)); });
        connect(grip, &GripLabel::dropped, this, [this](Grip which) { EndGripDrag(int(which)); });
        grip->show();
        grip->raise();
        grips_[size_t(g)] = grip;
    }
}

void ECardDesignerWindow::ShowCodeInformation(const QString& tag)
{
    QString description;
    // Only QR and TX tags have a description; any other tag leaves the box hidden as ShowSelection
    // left it.
    if (tag.startsWith(QLatin1String("QR"))) {
        description = DescribeQrElement(tag);
        codeCaption_->setText(QStringLiteral("二维码信息:"));
    } else if (tag.startsWith(QLatin1String("TX"))) {
        description = DescribeBarcodeElement(tag);
        codeCaption_->setText(QStringLiteral("条形码信息:"));
    } else {
        return;
    }
    // The description's CRLF line ends become single newlines for the box.
    codeBox_->setPlainText(QString(description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    codeBox_->show();
    codeCaption_->show();
}

void ECardDesignerWindow::ShowSelection()
{
    // With no surface nothing changes, not even the tab.
    if (!surface_)
        return;
    tabs_->setCurrentIndex(1);
    codeBox_->hide();
    codeCaption_->hide();
    const CardComponent* record = ComponentAt(gSelectedComponent);
    const ComponentControl* control = record ? record->Control() : nullptr;
    QRect rect;
    QPoint origin;
    if (control) {
        SetSelectionSlot(gSelectedComponent);
        rect = control->Rect();
        origin = ClientOrigin();
        if (control->KindNumber() == int(ComponentKind::Picture))
            ShowCodeInformation(control->Tag());
    } else {
        // The card window: its outer rectangle and its settings page.
        ClearSelectionSlots();
        // The card window's size is taken at 0,0 and placed relative to the canvas frame plus the
        // holder.
        rect = QRect(QPoint(0, 0), surface_->OuterSize());
        origin = canvasFrame_->pos() + holder_->pos();
        tabs_->setCurrentIndex(2);
        // The flag is 1 only while the size fields are written and the title applied.
        gWindowFieldsLoading = 1;
        windowWidthField_->setText(QString::number(rect.width()));
        windowHeightField_->setText(QString::number(rect.height()));
        surface_->SetTitle(windowTitleField_->text());
        gWindowFieldsLoading = 0;
        // Index 0 when the surface has the feature, 1 when not.
        controlBoxBox_->setCurrentIndex(surface_->HasControlBox() ? 0 : 1);
        minimiseBoxBox_->setCurrentIndex(surface_->HasMinimiseBox() ? 0 : 1);
        borderBox_->setCurrentIndex(surface_->HasBorder() ? 0 : 1);
    }
    PlaceGrabHandles(origin.x(), origin.y(), rect);
    RestackComponents();
}

void ECardDesignerWindow::PlaceGrabHandles(int x0, int y0, const QRect& r)
{
    const CardRect rect{r.left(), r.top(), r.width(), r.height()};
    const auto places = GripPositions(rect, 100, QPoint(x0, y0));
    for (int g = 0; g < kGripCount; ++g) {
        grips_[size_t(g)]->move(places[size_t(g)]);
        grips_[size_t(g)]->raise();
    }
}

QPoint ECardDesignerWindow::GetSelectionRect()
{
    // 0 means no component and is turned into -1, the card window.
    if (gSelectedComponent == 0)
        gSelectedComponent = -1;
    ClearSelectionSlots();
    const CardComponent* record = ComponentAt(gSelectedComponent);
    if (record) {
        const ComponentControl* control = record->Control();
        // A record without a control still gets a slot and the client origin, with an empty
        // rectangle.
        gSelectionRect = control ? control->Rect() : QRect(0, 0, 0, 0);
        SetSelectionSlot(gSelectedComponent);
        return ClientOrigin();
    }
    gSelectionRect = QRect(QPoint(0, 0), surface_ ? surface_->OuterSize() : QSize());
    return canvasFrame_->pos() + holder_->pos();
}

void ECardDesignerWindow::ApplySelectionRect(int index, const QRect& rect)
{
    // For the card window only the size is applied; the rectangle's position is ignored.
    if (index == -1) {
        if (surface_)
            surface_->SetOuterSize(rect.size());
        return;
    }
    const CardComponent* record = ComponentAt(index);
    if (ComponentControl* control = record ? record->Control() : nullptr)
        control->SetRect(rect);
}

void ECardDesignerWindow::StartGripDrag(int grip)
{
    gGripDragging = 1;
    gripHome_ = grips_[size_t(grip)]->pos();
    if (Grip(grip) == Grip::BottomRight && surface_)
        surface_->FocusSink()->setFocus();
}

void ECardDesignerWindow::EndGripDrag(int grip)
{
    // A drop with no grab before it does nothing.
    if (gGripDragging == 0)
        return;
    gGripDragging = 0;
    // How far the grip moved: grabbed at (100,50) and dropped at (130,45) gives (30,-5).
    const QPoint delta = grips_[size_t(grip)]->pos() - gripHome_;
    // Called for its side effects: gSelectionRect becomes the selection's current rectangle, and a
    // selection of 0 becomes -1.
    GetSelectionRect();
    const QRect r = gSelectionRect;
    const std::optional<CardRect> resized =
        ResizedRect(Grip(grip), CardRect{r.left(), r.top(), r.width(), r.height()}, delta, 100);
    if (!resized) {
        ShowSelection(); // dropped beyond the opposite side: the grips go back
        return;
    }
    ApplySelectionRect(gSelectedComponent, QRect(resized->Left, resized->Top, resized->Width, resized->Height));
    // After the card window is resized, the canvas scroll is reset and the holder goes back to
    // 0,0.
    if (gSelectedComponent == -1) {
        ResetCanvasScroll();
        holder_->move(0, 0);
    }
    RestackComponents();
    RefreshGeometryFields(gSelectedComponent);
    ShowSelection();
    if (Grip(grip) == Grip::BottomRight && surface_)
        surface_->FocusSink()->setFocus();
}
