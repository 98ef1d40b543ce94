/*
 * Runs the 控件 property page. The constructor lays out fields for name, place, size, visibility and
 * page, plus a hidden code-information box, and connects each edit and choice to a handler that
 * writes into the component named by gSelectedComponent. The load and refill methods copy a
 * component back into the fields with gFieldsLoading at 1, and every handler returns early while
 * it is 1. After a change, the handlers emit selectionChanged, and componentsShownChanged where
 * visibility or page changed, so the window can follow.
 */
#include "ecard/designer/geometryfields.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "codes/elementdata.h"
#include "ecard/designer/actionlist.h"
#include "ecard/designer/component.h"
#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/state.h"
#include "shell/namedcontrols.h"
#include "shell/windowlook.h"

namespace {

enum Side { kLeft, kTop, kWidth, kHeight };

} // namespace

GeometryFields::GeometryFields(QObject* owner, QWidget* page) : QObject(owner)
{
    const QStringList yesNo = {QStringLiteral("是"), QStringLiteral("否")};
    AddCaption(page, QStringLiteral("名称:"), {8, 10, 44, 20});
    nameField_ = AddField(page, "编辑框_类型", {52, 10, 100, 20});
    nameField_->setReadOnly(true);
    AddCaption(page, QStringLiteral("左边:"), {8, 38, 44, 20});
    leftField_ = AddField(page, "编辑框_左边", {52, 38, 92, 20});
    AddCaption(page, QStringLiteral("顶边:"), {8, 62, 44, 20});
    topField_ = AddField(page, "编辑框_顶边", {52, 62, 92, 20});
    AddCaption(page, QStringLiteral("宽度:"), {8, 86, 44, 20});
    widthField_ = AddField(page, "编辑框_宽度", {52, 86, 92, 20});
    AddCaption(page, QStringLiteral("高度:"), {8, 110, 44, 20});
    heightField_ = AddField(page, "编辑框_高度", {52, 110, 92, 20});
    AddCaption(page, QStringLiteral("组件是否可见:"), {8, 138, 84, 20});
    visibleBox_ = AddChoice(page, "组合框_可见", yesNo, {92, 138, 52, 20});
    AddCaption(page, QStringLiteral("页面:"), {8, 166, 44, 20});
    // The page box starts with only 所有页面; FillPageItems adds the page names.
    pageBox_ = AddChoice(page, "组合框_层次", {QStringLiteral("所有页面")}, {52, 166, 92, 20});
    auto* adjust = AddCommandButton(page, "按钮888", QStringLiteral("调整组件属性"), {8, 196, 146, 26});
    // The click is only forwarded as adjustRequested.
    connect(adjust, &QPushButton::clicked, this, &GeometryFields::adjustRequested);
    BuildEventListGroup(page);
    codeCaption_ = AddCaption(page, QStringLiteral("二维码信息:"), {8, 414, 146, 18});
    codeCaption_->setObjectName(QStringLiteral("标签26"));
    codeBox_ = new QPlainTextEdit(page);
    codeBox_->setObjectName(QStringLiteral("编辑框838"));
    codeBox_->setGeometry(8, 432, 146, 46);
    codeBox_->setReadOnly(true);
    // Both stay hidden until ShowCodeInformation finds a QR or bar code picture.
    codeCaption_->hide();
    codeBox_->hide();

    // textEdited fires for typing, not for setText, so writes from code do not reach these
    // handlers.
    connect(leftField_, &QLineEdit::textEdited, this, &GeometryFields::ApplyLeftField);
    connect(topField_, &QLineEdit::textEdited, this, &GeometryFields::ApplyTopField);
    connect(widthField_, &QLineEdit::textEdited, this, &GeometryFields::ApplyWidthField);
    connect(heightField_, &QLineEdit::textEdited, this, &GeometryFields::ApplyHeightField);
    connect(visibleBox_, &QComboBox::activated, this, &GeometryFields::SetComponentVisibleFlag);
    connect(pageBox_, &QComboBox::activated, this, &GeometryFields::AssignComponentPage);
}

bool GeometryFields::ApplyGeometryTexts(const QString& left, const QString& top, const QString& width,
                                        const QString& height)
{
    const CardComponent* record = ComponentAt(gSelectedComponent);
    ComponentControl* control = record ? record->Control() : nullptr;
    // With no selected component or no control, success is reported, so the caller does not refill
    // the fields.
    if (!control)
        return true;
    const QRect now = control->Rect();
    const double l = GeometryValueFromText(now.left(), left);
    const double t = GeometryValueFromText(now.top(), top);
    const double w = GeometryValueFromText(now.width(), width);
    const double h = GeometryValueFromText(now.height(), height);
    // A place may be negative, down to minus kPlaceBound; a size must lie from 0 to kSideBound.
    if (std::abs(l) > kPlaceBound || std::abs(t) > kPlaceBound || w < 0 || w > kSideBound || h < 0 || h > kSideBound)
        return false;
    // The selection slots are cleared before the rectangle changes and set again for the selected
    // component afterwards.
    ClearSelectionSlots();
    // The values are cut to int, so 12.7 becomes 12.
    control->SetRect(QRect(int(l), int(t), int(w), int(h)));
    SetSelectionSlot(gSelectedComponent);
    return true;
}

bool GeometryFields::IsQrPicture(int n)
{
    const CardComponent* record = ComponentAt(n);
    const ComponentControl* control = record ? record->Control() : nullptr;
    return control && control->KindNumber() == int(ComponentKind::Picture) &&
           control->Tag().startsWith(QLatin1String("QR"));
}

void GeometryFields::WriteField(QLineEdit* field, int value)
{
    field->setText(QString::number(value));
}

void GeometryFields::RefillGeometryFields(int index)
{
    const QRect r = GetComponentRect(index);
    // The flag is held at 1 while the four fields are written and always left at 0 afterwards,
    // even if a caller had set it.
    gFieldsLoading = 1;
    WriteField(leftField_, r.left());
    WriteField(topField_, r.top());
    WriteField(widthField_, r.width());
    WriteField(heightField_, r.height());
    gFieldsLoading = 0;
}

void GeometryFields::RefreshGeometryFields(int index)
{
    const CardComponent* record = ComponentAt(index);
    ComponentControl* control = record ? record->Control() : nullptr;
    if (!control)
        return;
    if (IsQrPicture(index)) {
        // A QR picture stays square: the shorter side wins.
        QRect r = control->Rect();
        // Example: 120 wide and 80 high becomes 80 by 80, keeping the top-left corner.
        const int side = qMin(r.width(), r.height());
        r.setSize(QSize(side, side));
        control->SetRect(r);
    }
    RefillGeometryFields(index);
}

void GeometryFields::ApplyGeometryField(QLineEdit* field, int side)
{
    if (gFieldsLoading == 1 || gSelectedComponent == -1)
        return;
    const QString text = field->text();
    // Only width or height edits of a QR picture are mirrored; place edits move it as usual.
    const bool square = (side == kWidth || side == kHeight) && IsQrPicture(gSelectedComponent);
    QString texts[4];
    // The other texts stay empty, so only the edited side changes.
    texts[side] = text;
    if (square)
        texts[kWidth] = texts[kHeight] = text;
    if (!ApplyGeometryTexts(texts[kLeft], texts[kTop], texts[kWidth], texts[kHeight])) {
        // Refused: the field shows the component's value again.
        if (ComponentAt(gSelectedComponent))
            RefillGeometryFields(gSelectedComponent);
    } else if (square) {
        // On success the other size field gets the same text, so both show the square.
        gFieldsLoading = 1;
        (side == kWidth ? heightField_ : widthField_)->setText(text);
        gFieldsLoading = 0;
    }
    // Runs whether the texts were accepted or refused.
    RestackComponents();
    emit selectionChanged();
}

void GeometryFields::ApplyTopField()
{
    ApplyGeometryField(topField_, kTop);
}

void GeometryFields::ApplyLeftField()
{
    ApplyGeometryField(leftField_, kLeft);
}

void GeometryFields::ApplyWidthField()
{
    ApplyGeometryField(widthField_, kWidth);
}

void GeometryFields::ApplyHeightField()
{
    ApplyGeometryField(heightField_, kHeight);
}

void GeometryFields::SetComponentVisibleFlag()
{
    if (gFieldsLoading == 1 || gSelectedComponent == -1)
        return;
    if (CardComponent* record = ComponentAt(gSelectedComponent))
        record->visible = visibleBox_->currentIndex() == 0;
    emit componentsShownChanged();
    emit selectionChanged();
}

void GeometryFields::LoadComponentFields(int n)
{
    const CardComponent* record = ComponentAt(n);
    if (!record)
        return;
    gFieldsLoading = 1;
    RefillGeometryFields(n);
    // RefillGeometryFields leaves the flag at 0, so it is set to 1 again before the choice box and
    // name are written.
    gFieldsLoading = 1;
    visibleBox_->setCurrentIndex(record->visible ? 0 : 1);
    nameField_->setText(record->name);
    ShowPageItem(record->page);
    gFieldsLoading = 0;
}

void GeometryFields::ShowPageItem(int page)
{
    // Page -1 (all pages) shows item 0, and page k shows item k, the k-th name after 所有页面. A page
    // past the end of the list shows no item: page 3 with two names is index -1.
    const int item = page == -1 ? 0 : page;
    pageBox_->setCurrentIndex(item >= 0 && item < pageBox_->count() ? item : -1);
}

void GeometryFields::AssignComponentPage()
{
    CardComponent* record = ComponentAt(gSelectedComponent);
    if (gFieldsLoading == 1 || !record)
        return;
    const int item = pageBox_->currentIndex();
    // The reverse of ShowPageItem: item 0 stores -1, and item k stores page k.
    record->page = item == 0 ? -1 : item;
    emit componentsShownChanged();
    // A component moved off the shown page cannot stay selected.
    if (record->page != -1 && record->page != gCurrentPage)
        gSelectedComponent = -1;
    emit selectionChanged();
}

void GeometryFields::FillPageItems(const QStringList& pageNames)
{
    // clear and addItem do not emit activated, so AssignComponentPage does not run while the list
    // is rebuilt.
    pageBox_->clear();
    pageBox_->addItem(QStringLiteral("所有页面"));
    pageBox_->addItems(pageNames);
    // The refilled list starts on its first item; the field keeps showing the page of
    // the selected component.
    if (const CardComponent* record = ComponentAt(gSelectedComponent))
        ShowPageItem(record->page);
}

void GeometryFields::ShowCodeInformation(int n)
{
    // Hidden first, so any other component, or a tag without a QR or TX prefix, leaves them
    // hidden.
    codeBox_->hide();
    codeCaption_->hide();
    const CardComponent* record = ComponentAt(n);
    const ComponentControl* control = record ? record->Control() : nullptr;
    if (!control || control->KindNumber() != int(ComponentKind::Picture))
        return;
    const QString tag = control->Tag();
    QString description;
    if (tag.startsWith(QLatin1String("QR"))) {
        description = DescribeQrElement(tag);
        codeCaption_->setText(QStringLiteral("二维码信息:"));
    } else if (tag.startsWith(QLatin1String("TX"))) {
        description = DescribeBarcodeElement(tag);
        codeCaption_->setText(QStringLiteral("条形码信息:"));
    } else {
        return;
    }
    // Windows line breaks become single newlines for the text box.
    codeBox_->setPlainText(QString(description).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    codeBox_->show();
    codeCaption_->show();
}
