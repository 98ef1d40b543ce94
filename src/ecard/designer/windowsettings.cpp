/*
 * Builds the card window's property page and keeps it in step with a DesignSurfaceWindow. The
 * constructor places each field at fixed coordinates and wires it to a handler that pushes the
 * user's change into surface_; each handler stays idle until SetSurface supplies a window.
 * LoadWindowSettings and ShowWindowFields copy surface values back into the fields without running
 * those handlers. The window kind picks one of three pages in a tab widget whose tab bar is
 * hidden. The shape-picture choice lives in the global gWindowShape, which the shape handlers both
 * read and write, and size and outline changes are announced through windowResized and
 * outlineChanged.
 */
#include "ecard/designer/windowsettings.h"

#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>

#include "ecard/card/windowshapes.h"
#include "ecard/designer/state.h"
#include "platform/dialogs.h"
#include "shell/colourpopup.h"
#include "shell/namedcontrols.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"

namespace {

// The side typed in a size box: 0 for an empty box; nothing for text that is no
// whole number or lies outside 0..4096.
std::optional<int> TypedSide(const QString& text)
{
    // An empty box counts as side 0 rather than as refused text, so clearing the width box sets
    // the window width to 0.
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const int value = text.toInt(&ok);
    // For example, "4096" passes and "4097" is refused; text that toInt cannot parse fails through
    // ok.
    if (!ok || value < 0 || value > kCardWindowSideBound)
        return std::nullopt;
    return value;
}

} // namespace

// This object is parented to owner, which Owner later returns as the parent of the dialogs it
// opens; the fields themselves go on window.
CardWindowSettings::CardWindowSettings(QWidget* owner, QWidget* window) : QObject(owner)
{
    // The button and border boxes share this list in this order, so index 0 means "有"; every
    // handler turns that into true with currentIndex() == 0, and loading maps true back to 0.
    const QStringList haveNot = {QStringLiteral("有"), QStringLiteral("无")};
    AddCaption(window, QStringLiteral("类型:"), {8, 10, 44, 20});
    windowTypeField_ = AddField(window, "编辑框_类型1", {52, 10, 100, 20}, QStringLiteral("窗口"));
    windowTypeField_->setReadOnly(true);
    // One validator, parented to window, serves both size boxes. It allows up to six digits, so
    // the 0..kCardWindowSideBound range is checked later by TypedSide.
    auto* digits = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), window);
    AddCaption(window, QStringLiteral("宽度:"), {8, 38, 44, 20});
    windowWidthField_ = AddField(window, "编辑框_宽度1", {52, 38, 92, 20});
    windowWidthField_->setValidator(digits);
    AddCaption(window, QStringLiteral("高度:"), {8, 62, 44, 20});
    windowHeightField_ = AddField(window, "编辑框_高度1", {52, 62, 92, 20});
    windowHeightField_->setValidator(digits);
    AddCaption(window, QStringLiteral("标题:"), {8, 86, 44, 20});
    windowTitleField_ = AddField(window, "编辑框_标题", {52, 86, 100, 20}, QStringLiteral("我的电子名片"));
    AddCaption(window, QStringLiteral("底图:"), {8, 114, 44, 20});
    QPushButton* backgroundButton = AddCommandButton(window, "按钮5", QStringLiteral("更换底图"), {52, 112, 92, 24});
    AddCaption(window, QStringLiteral("底图方式:"), {8, 142, 70, 20});
    // The item order gives the index passed to SetBackgroundMode, and LoadWindowSettings selects
    // by the same index.
    pictureModeBox_ =
        AddChoice(window, "组合框_可见4", {QStringLiteral("左居上"), QStringLiteral("平铺"), QStringLiteral("居中")},
                  {80, 142, 64, 20});
    AddCaption(window, QStringLiteral("控制按钮:"), {8, 166, 70, 20});
    controlBoxBox_ = AddChoice(window, "组合框_可见1", haveNot, {80, 166, 64, 20});
    AddCaption(window, QStringLiteral("最小化按钮:"), {8, 190, 70, 20});
    minimiseBoxBox_ = AddChoice(window, "组合框_可见2", haveNot, {80, 190, 64, 20});
    AddCaption(window, QStringLiteral("是否有边框:"), {8, 214, 70, 20});
    borderBox_ = AddChoice(window, "组合框_可见5", haveNot, {80, 214, 64, 20});
    AddCaption(window, QStringLiteral("底色:"), {8, 240, 44, 20});
    backColourPicker_ = PlaceNamed(new ColourPicker(window), "颜色选择器2", {52, 242, 92, 16});
    backColourPicker_->SetColour(0xFFFFFF);
    AddCaption(window, QStringLiteral("窗口:"), {8, 272, 44, 20});
    // The three items line up with the three tabs added below and with cases 0, 1 and 2 of
    // ApplyWindowKind.
    windowKindBox_ = AddChoice(window, "组合框_层次1",
                               {QStringLiteral("一般窗口"), QStringLiteral("图片外形窗口"), QStringLiteral("外形窗口")},
                               {52, 272, 100, 20});

    // 选择夹1: the fields of the window kind; the kind picks the page.
    kindPages_ = PlaceNamed(new QTabWidget(window), "选择夹1", {4, 302, 152, 120});
    // With the tab bar hidden the user cannot switch pages; only ApplyWindowKind and
    // LoadWindowSettings pick one.
    kindPages_->tabBar()->hide();
    auto* plain = new QWidget;
    auto* picture = new QWidget;
    auto* shaped = new QWidget;
    kindPages_->addTab(plain, QStringLiteral("一般窗口"));
    kindPages_->addTab(picture, QStringLiteral("图片外形窗口"));
    kindPages_->addTab(shaped, QStringLiteral("外形窗口"));
    auto* group = PlaceNamed(new QGroupBox(QStringLiteral("图片外形窗口"), picture), "分组框2", {2, 2, 144, 112});
    AddCaption(group, QStringLiteral("是否启用图片外形窗口"), {6, 18, 134, 18});
    shapePictureOn_ = PlaceNamed(new QRadioButton(QStringLiteral("是"), group), "单选框1", {8, 38, 50, 18});
    shapePictureOff_ = PlaceNamed(new QRadioButton(QStringLiteral("否"), group), "单选框2", {66, 38, 50, 18});
    // The picture outline starts off, so the button and the transparent-colour picker are disabled
    // a few lines below to match.
    shapePictureOff_->setChecked(true);
    shapePictureButton_ = AddCommandButton(group, "按钮8", QStringLiteral("更换外形图片"), {6, 60, 132, 22});
    AddCaption(group, QStringLiteral("透明色:"), {6, 88, 50, 18});
    transparentPicker_ = PlaceNamed(new ColourPicker(group), "颜色选择器1", {58, 89, 80, 16});
    // The transparent colour starts from gWindowShape, the same global the picture handlers read,
    // so the picker and the shape agree before any load.
    transparentPicker_->SetColour(gWindowShape.transparentColour);
    shapePictureButton_->setEnabled(false);
    transparentPicker_->setEnabled(false);
    AddCaption(shaped, QStringLiteral("外形:"), {6, 10, 40, 20});
    shapeBox_ = AddChoice(shaped, "组合框_可见3", WindowShapeNames(), {46, 10, 98, 20});
    shapeBox_->setMaxVisibleItems(12);

    // textEdited fires only for user typing, not for setText, so code that fills these boxes does
    // not call the apply handlers.
    connect(windowWidthField_, &QLineEdit::textEdited, this, &CardWindowSettings::ApplyCardWindowWidth);
    connect(windowHeightField_, &QLineEdit::textEdited, this, &CardWindowSettings::ApplyCardWindowHeight);
    connect(windowTitleField_, &QLineEdit::textEdited, this, &CardWindowSettings::ApplyCardWindowTitle);
    connect(backgroundButton, &QPushButton::clicked, this, &CardWindowSettings::ChooseCardBackgroundPicture);
    // activated fires only when the user picks an item, not on setCurrentIndex, which lets
    // ShowWindowFields set the boxes without reapplying them.
    connect(pictureModeBox_, &QComboBox::activated, this, &CardWindowSettings::ApplyBackgroundPictureMode);
    // Pressing the swatch opens the colour popup under it; the choice comes back through
    // colourPicked and is applied by ApplyCardBackgroundColour.
    backColourPicker_->SetPressHandler([this] { OpenCardColourPopup(); });
    connect(backColourPicker_, &ColourPicker::colourPicked, this, &CardWindowSettings::ApplyCardBackgroundColour);
    connect(borderBox_, &QComboBox::activated, this, &CardWindowSettings::ApplyCardBorder);
    connect(minimiseBoxBox_, &QComboBox::activated, this, &CardWindowSettings::ApplyMinimiseButton);
    connect(controlBoxBox_, &QComboBox::activated, this, &CardWindowSettings::ApplyControlButton);
    connect(windowKindBox_, &QComboBox::activated, this, &CardWindowSettings::ApplyWindowKind);
    connect(shapePictureOn_, &QRadioButton::clicked, this, &CardWindowSettings::EnableShapePicture);
    connect(shapePictureOff_, &QRadioButton::clicked, this, &CardWindowSettings::DisableShapePicture);
    connect(shapeBox_, &QComboBox::activated, this, &CardWindowSettings::ApplyWindowShape);
    connect(shapePictureButton_, &QAbstractButton::clicked, this, &CardWindowSettings::ChooseWindowShapePicture);
    connect(transparentPicker_, &ColourPicker::colourPicked, this, &CardWindowSettings::ApplyShapeTransparentColour);
}

// Shared by the width and height handlers; width selects which side of the surface's outer size
// the box edits.
void CardWindowSettings::ApplyCardWindowSide(QLineEdit* field, bool width)
{
    // While gWindowFieldsLoading is 1 this class is writing the boxes itself, so the text is not
    // taken as a user edit.
    if (gWindowFieldsLoading == 1 || !surface_)
        return;
    const std::optional<int> side = TypedSide(field->text());
    QSize size = surface_->OuterSize();
    // Refused text is replaced by the current side, with the flag raised around setText. For
    // example, "5000" typed into the width box of a 320-wide window puts "320" back and leaves the
    // window as it is.
    if (!side) {
        gWindowFieldsLoading = 1;
        field->setText(QString::number(width ? size.width() : size.height()));
        gWindowFieldsLoading = 0;
        return;
    }
    (width ? size.rwidth() : size.rheight()) = *side;
    surface_->SetOuterSize(size);
    // Emitted only after an accepted side, never for refused text.
    emit windowResized();
}

void CardWindowSettings::ApplyCardWindowWidth()
{
    ApplyCardWindowSide(windowWidthField_, true);
}

void CardWindowSettings::ApplyCardWindowHeight()
{
    ApplyCardWindowSide(windowHeightField_, false);
}

void CardWindowSettings::ApplyCardWindowTitle()
{
    if (surface_)
        surface_->SetTitle(windowTitleField_->text());
}

void CardWindowSettings::ChooseCardBackgroundPicture()
{
    // The shape-picture chooser opens the same dialog with gDialogText set to "1"; this "0" is the
    // only difference between the two calls.
    gDialogText = QStringLiteral("0");
    WindowPictureDialog dialog(Owner());
    RunModal(dialog);
}

void CardWindowSettings::ApplyBackgroundPictureMode()
{
    if (surface_)
        surface_->SetBackgroundMode(pictureModeBox_->currentIndex());
}

void CardWindowSettings::OpenCardColourPopup()
{
    // Maps the picker's bottom-left corner to screen coordinates so the popup opens directly below
    // it.
    const QPoint below = backColourPicker_->mapToGlobal(QPoint(0, backColourPicker_->height()));
    ShowColourPopup(below.x(), below.y(), Owner(), backColourPicker_);
}

void CardWindowSettings::ApplyCardBackgroundColour()
{
    if (surface_)
        surface_->SetBackgroundColour(backColourPicker_->Colour());
}

void CardWindowSettings::ApplyCardBorder()
{
    // Index 0 is "有", so the surface gets a border when the first item is chosen.
    if (surface_)
        surface_->SetBorder(borderBox_->currentIndex() == 0);
    // Emitted even without a surface, unlike the other simple handlers here.
    emit outlineChanged();
}

void CardWindowSettings::ApplyMinimiseButton()
{
    if (surface_)
        surface_->SetMinimiseBox(minimiseBoxBox_->currentIndex() == 0);
}

void CardWindowSettings::ApplyControlButton()
{
    if (surface_)
        surface_->SetControlBox(controlBoxBox_->currentIndex() == 0);
}

// Switches the surface's outline to the chosen kind and shows that kind's page. Kind 0 clears any
// picture outline and gWindowShape.enabled, kind 1 follows the radio buttons, and kind 2 cuts the
// shape from shapeBox_ without touching the picture state.
void CardWindowSettings::ApplyWindowKind()
{
    if (!surface_)
        return;
    // The pages are hidden while the index changes and shown again at the end, after
    // outlineChanged.
    kindPages_->hide();
    // The first page is the fallback: a kind box with no current item (index -1) reaches the
    // default case and keeps this page.
    kindPages_->setCurrentIndex(0);
    switch (windowKindBox_->currentIndex()) {
        case 0:
            surface_->SetOutlineShape(0);
            DisableShapePicture();
            kindPages_->setCurrentIndex(0);
            break;
        case 1:
            surface_->SetOutlineShape(0);
            kindPages_->setCurrentIndex(1);
            // Kind 1 restores the picture outline last set with the radio buttons, so switching
            // kinds away and back keeps that choice.
            if (shapePictureOn_->isChecked())
                EnableShapePicture();
            else
                DisableShapePicture();
            break;
        case 2:
            surface_->SetOutlineShape(shapeBox_->currentIndex());
            kindPages_->setCurrentIndex(2);
            // ApplyWindowShape sets the same outline and emits outlineChanged itself, before the
            // emit below.
            ApplyWindowShape();
            break;
        default: break;
    }
    emit outlineChanged();
    kindPages_->show();
}

// Turns the picture outline off. The global flag and the two picture controls change even with no
// surface, and only then is the surface touched.
void CardWindowSettings::DisableShapePicture()
{
    gWindowShape.enabled = 0;
    shapePictureButton_->setEnabled(false);
    transparentPicker_->setEnabled(false);
    if (!surface_)
        return;
    // An empty picture is passed and the outline shape is reset to 0, so any cut shape goes too.
    // LoadWindowSettings relies on this order by calling ApplyWindowShape afterwards for kind 2.
    surface_->ShapeByPicture(QByteArray(), gWindowShape.transparentColour);
    surface_->SetOutlineShape(0);
}

void CardWindowSettings::EnableShapePicture()
{
    // The global flag is set before the surface is touched, so the picture counts as on even while
    // no surface is set.
    gWindowShape.enabled = 1;
    shapePictureButton_->setEnabled(true);
    transparentPicker_->setEnabled(true);
    if (surface_)
        surface_->ShapeByPicture(gWindowShape.picture, gWindowShape.transparentColour);
}

void CardWindowSettings::ApplyWindowShape()
{
    // Sets the outline from the shape list whatever the kind: the list sits only on the kind 2
    // page, and the other callers check for kind 2 first.
    if (surface_)
        surface_->SetOutlineShape(shapeBox_->currentIndex());
    emit outlineChanged();
}

int CardWindowSettings::WindowKind() const
{
    // currentIndex is -1 when the box has no current item; qMax turns that into kind 0.
    return qMax(0, windowKindBox_->currentIndex());
}

int CardWindowSettings::WindowShapeIndex() const
{
    return qMax(0, shapeBox_->currentIndex());
}

void CardWindowSettings::LoadWindowSettings(int windowKind, int shapeIndex)
{
    // Without a surface nothing is shown, not even gWindowShape's picture choice.
    if (!surface_)
        return;
    // Out-of-range indices are ignored and the box keeps its choice; for example, windowKind 5
    // with three kinds leaves the kind box where it was. The blocker keeps the box's signals from
    // reaching handlers.
    const auto choose = [](QComboBox* box, int index) {
        const QSignalBlocker quiet(box);
        if (index >= 0 && index < box->count())
            box->setCurrentIndex(index);
    };
    {
        // The blocker silences the title field's signals while the loaded title is written.
        const QSignalBlocker quiet(windowTitleField_);
        windowTitleField_->setText(surface_->Title());
    }
    choose(pictureModeBox_, surface_->BackgroundMode());
    choose(controlBoxBox_, surface_->HasControlBox() ? 0 : 1);
    choose(minimiseBoxBox_, surface_->HasMinimiseBox() ? 0 : 1);
    choose(borderBox_, surface_->HasBorder() ? 0 : 1);
    backColourPicker_->SetColour(surface_->BackgroundColour());
    transparentPicker_->SetColour(gWindowShape.transparentColour);
    choose(windowKindBox_, windowKind);
    choose(shapeBox_, shapeIndex);
    // The page follows the box's index rather than the windowKind argument, so an ignored
    // out-of-range kind cannot pick a missing page.
    kindPages_->setCurrentIndex(WindowKind());
    // The radio buttons follow the global gWindowShape.enabled, not an argument.
    const bool pictureOn = gWindowShape.enabled != 0;
    {
        const QSignalBlocker quietOn(shapePictureOn_);
        const QSignalBlocker quietOff(shapePictureOff_);
        shapePictureOn_->setChecked(pictureOn);
        shapePictureOff_->setChecked(!pictureOn);
    }
    // Order matters. With the picture on, the shape is cut first and the picture outline then
    // replaces it. With it off, DisableShapePicture resets the outline to 0, so for kind 2
    // ApplyWindowShape comes after it or the shape would be lost.
    if (pictureOn) {
        if (WindowKind() == 2)
            ApplyWindowShape();
        EnableShapePicture(); // the picture outline replaces the shape
    } else {
        DisableShapePicture();
        if (WindowKind() == 2)
            ApplyWindowShape();
    }
}

void CardWindowSettings::ChooseWindowShapePicture()
{
    gDialogText = QStringLiteral("1");
    WindowPictureDialog dialog(Owner());
    RunModal(dialog);
}

void CardWindowSettings::ApplyShapeTransparentColour()
{
    // Stored in gWindowShape first, so a later EnableShapePicture uses the new colour even if no
    // surface is set now.
    gWindowShape.transparentColour = transparentPicker_->Colour();
    if (surface_)
        surface_->ShapeByPicture(gWindowShape.picture, gWindowShape.transparentColour);
}

void CardWindowSettings::ShowWindowFields()
{
    if (!surface_)
        return;
    // The flag is raised while the size boxes are written, so ApplyCardWindowSide, if reached,
    // leaves the text alone.
    gWindowFieldsLoading = 1;
    windowWidthField_->setText(QString::number(surface_->OuterSize().width()));
    windowHeightField_->setText(QString::number(surface_->OuterSize().height()));
    // Unlike the sizes, the title goes the other way: the field's text is written into the
    // surface.
    surface_->SetTitle(windowTitleField_->text());
    gWindowFieldsLoading = 0;
    // setCurrentIndex does not emit activated, so these choices reach the boxes without running
    // the apply handlers.
    controlBoxBox_->setCurrentIndex(surface_->HasControlBox() ? 0 : 1);
    minimiseBoxBox_->setCurrentIndex(surface_->HasMinimiseBox() ? 0 : 1);
    borderBox_->setCurrentIndex(surface_->HasBorder() ? 0 : 1);
}

QWidget* CardWindowSettings::Owner() const
{
    // The owner given to the constructor, or null when that parent is not a widget.
    return qobject_cast<QWidget*>(parent());
}
