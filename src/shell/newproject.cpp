/*
 * Builds the three start-up dialogs that give a designer its card. The paper dialog lists template
 * files by category under the program's sample folder and previews the selected one. The
 * electronic card dialog lists one folder of templates, and the size dialog offers three fixed
 * card sizes. Choices travel through globals: a chosen path goes out in gDialogText to the loader
 * or the named open operation and is cleared afterwards, and a size goes out in gCardSize.
 * Cancelling the paper dialog or the size dialog asks whether to leave the program; a blank paper
 * card leads into the size dialog.
 */
#include "shell/newproject.h"

#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>

#include "document/paperproject.h"
#include "document/state.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/projectcipher.h"
#include "platform/textroom.h"
#include "shell/folderlisting.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/pickers.h"
#include "shell/projectfiles.h"
#include "shell/projectpreview.h"
#include "shell/startup.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

QListWidget* TemplateList(const QRect& place, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    KeepRowsLegible(list);
    list->setObjectName(QStringLiteral("列表框1"));
    list->setGeometry(place);
    // Single selection, and callers still check isSelected, because a current item can exist with
    // nothing selected.
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// A dialog picture with a caption drawn at each of the given places.
void DrawCaptions(QImage& picture, const QList<QPair<QRect, QString>>& captions, const QRect& framed = {})
{
    QPainter p(&picture);
    // An invalid, default rectangle draws no frame. framed is widened one pixel up and left, so
    // the drawn line lies just outside a label placed exactly on framed.
    if (framed.isValid()) {
        p.setPen(QColor(150, 170, 198));
        p.setBrush(Qt::white);
        p.drawRect(framed.adjusted(-1, -1, 0, 0));
    }
    p.setPen(QColor(36, 64, 104));
    for (const auto& [place, text] : captions) {
        // A caption without a line break is drawn bold and a multi-line one plain, so headings are
        // bold and the three-line instructions are not.
        p.setFont(SongFont(9, !text.contains(QLatin1Char('\n'))));
        p.drawText(place, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, text);
    }
}

// Shared by both new-card dialogs; the line break splits the caption over two lines of the
// 38-pixel-high blank buttons.
const QString kBlankProject = QStringLiteral("创建\n空白项目");

} // namespace

// ---------------------------------------------------------------------------------

NewPaperCardDialog::NewPaperCardDialog()
    : ShapedDialog(kNewPaperCardDialog, QSize(381, 480), kKeyMagenta, QStringLiteral("新建纸质名片"))
{
    setFont(SongFont(9));
    // The captions are painted onto the background picture and set back with SetBackground rather
    // than made as labels.
    QImage picture = Background();
    DrawCaptions(picture,
                 {{QRect(18, 52, 200, 24), QStringLiteral("模板预览")},
                  {QRect(18, 290, 112, 24), QStringLiteral("新建方式")},
                  {QRect(18, 314, 112, 54), QStringLiteral("选择右侧的模板,\n或从文件导入,\n或创建空白项目。")}},
                 QRect(18, 80, 344, 184));
    SetBackground(picture);

    // The preview sits exactly on the rectangle framed in the background, at 18, 80, 344 by 184.
    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("图片框1"));
    preview_->setGeometry(18, 80, 344, 184);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: white;"));

    auto* categoryLabel = new QLabel(QStringLiteral("名片类型:"), this);
    categoryLabel->setObjectName(QStringLiteral("透明标签3"));
    categoryLabel->setGeometry(136, 301, 64, 20);
    categories_ = new QComboBox(this);
    categories_->setObjectName(QStringLiteral("组合框1"));
    categories_->setGeometry(201, 301, 167, 20);
    // A category change refills the template list. FillPaperTemplateCategories blocks this signal
    // while it fills the box, so the constructor fills the list itself afterwards.
    connect(categories_, &QComboBox::currentIndexChanged, this, &NewPaperCardDialog::FillPaperTemplateList);

    templates_ = TemplateList(QRect(140, 328, 228, 112), this);
    // Selection changes drive the preview, so moving through the list with the keyboard also
    // updates it.
    connect(templates_, &QListWidget::itemSelectionChanged, this, &NewPaperCardDialog::PreviewPaperTemplate);

    auto* choose = AddCommandButton(this, "超级按钮3", QStringLiteral("选择模板"), {287, 442, 80, 28});
    connect(choose, &QPushButton::clicked, this, &NewPaperCardDialog::OpenSelectedPaperTemplate);
    auto* import = AddCommandButton(this, "超级按钮2", QStringLiteral("从文件导入"), {18, 425, 103, 38});
    connect(import, &QPushButton::clicked, this, &NewPaperCardDialog::ImportPaperProjectFile);
    auto* blank = AddCommandButton(this, "超级按钮7", kBlankProject, {18, 376, 103, 38});
    connect(blank, &QPushButton::clicked, this, &NewPaperCardDialog::CreateBlankPaperCard);

    busy_ = MakeBusyBox(QStringLiteral("外形框2"), QRect(130, 124, 120, 80), QStringLiteral("载入中"), this);

    // The root ends in a slash so a category name can be appended directly. The fill and path
    // methods read this global again.
    gPaperTemplateRoot = ProgramDir() + QStringLiteral("/sample/vtb/");
    FillPaperTemplateCategories(gPaperTemplateRoot);
    FillPaperTemplateList();
}

void NewPaperCardDialog::FillPaperTemplateCategories(const QString& root)
{
    const QSignalBlocker quiet(categories_);
    categories_->clear();
    categories_->addItems(ListSubfolders(root));
    // With categories A, B and C this picks C, at index 2. With no subfolders the index is -1 and
    // currentText is empty, so the list shows the root folder's own files.
    categories_->setCurrentIndex(categories_->count() - 1); // the last category, or none
}

void NewPaperCardDialog::FillPaperTemplateList()
{
    // Signals are blocked while the list is rebuilt, so PreviewPaperTemplate does not run; the
    // preview is cleared by hand instead.
    const QSignalBlocker quiet(templates_);
    templates_->clear();
    preview_->clear();
    templates_->addItems(
        ListFilesWithExtension(gPaperTemplateRoot + categories_->currentText(), QStringLiteral("vtb")));
    // Row -1 leaves nothing current, so a new category starts with no template chosen.
    templates_->setCurrentRow(-1);
}

QString NewPaperCardDialog::SelectedTemplatePath() const
{
    const QListWidgetItem* item = templates_->currentItem();
    // Empty when no item is current or the current item is not selected; both callers take that as
    // nothing chosen.
    if (!item || !item->isSelected())
        return {};
    // cleanPath folds the doubled separator that an empty category leaves: ".../sample/vtb/" + ""
    // + "/" + "a.vtb" becomes ".../sample/vtb/a.vtb".
    return QDir::cleanPath(gPaperTemplateRoot + categories_->currentText() + QLatin1Char('/') + item->text());
}

void NewPaperCardDialog::PreviewPaperTemplate()
{
    const QString path = SelectedTemplatePath();
    if (path.isEmpty())
        return;
    // The preview is asked for at the label's size. A picture that cannot be made comes back null
    // and empties the label.
    const QImage picture = ProjectPreviewPicture(path, kPaperProjectAlgorithm, preview_->size());
    if (picture.isNull()) {
        preview_->clear();
        return;
    }
    QPixmap shown = QPixmap::fromImage(picture);
    // Only a picture larger than the label is scaled down, keeping its aspect ratio: 688 by 184
    // becomes 344 by 92. Smaller pictures are shown at their own size, centred.
    if (shown.width() > preview_->width() || shown.height() > preview_->height())
        shown = shown.scaled(preview_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
    preview_->setPixmap(shown);
}

void NewPaperCardDialog::OpenSelectedPaperTemplate()
{
    const QString path = SelectedTemplatePath();
    if (path.isEmpty())
        return; // nothing chosen yet
    // The loader reads the path from gDialogText, which is cleared here whatever the outcome.
    gDialogText = path;
    LoadPaperProject();
    gDialogText.clear();
}

void NewPaperCardDialog::ImportPaperProjectFile()
{
    gDialogText.clear();
    RunOpenProjectDialog(); // filters "*.vtb": this dialog is loaded
    // The chosen path is read from gDialogText; empty means nothing was chosen.
    if (!gDialogText.isEmpty())
        LoadPaperProject();
    else
        gDialogText.clear();
}

void NewPaperCardDialog::LoadPaperProject()
{
    // The load runs on this thread, so the panel is raised above the list and preview and
    // repainted at once; a queued paint would come only after the load.
    busy_->show();
    busy_->raise();
    busy_->repaint();
    // Says so itself when it fails, with the busy panel hidden first.
    const bool loaded = ::LoadPaperProject(gDialogText, busy_);
    busy_->hide();
    if (!loaded)
        return; // the card is as it was; the dialog stays open for another choice
    gDialogText.clear();
    // Accepting ends the dialog with the card loaded.
    accept();
}

void NewPaperCardDialog::CreateBlankPaperCard()
{
    // accept hides this dialog before the size dialog runs, and cancelling the size dialog then
    // asks whether to leave through LeaveOrStay.
    accept();
    RunCardSizeDialog();
}

// Leaving a dialog that must give the designer its card: after the exit question
// the program ends; 否 keeps the dialog.
static void LeaveOrStay(QDialog* dialog)
{
    // When ConfirmExit returns false the dialog stays open. QDialog::reject is called by name so
    // that the override, which would ask again, is skipped.
    if (!ConfirmExit(dialog))
        return;
    dialog->QDialog::reject();
    EndProgram(0);
}

void NewPaperCardDialog::reject()
{
    LeaveOrStay(this);
}

// ---------------------------------------------------------------------------------

NewECardDialog::NewECardDialog()
    : ShapedDialog(kNewECardDialog, QSize(380, 280), kKeyMagenta, QStringLiteral("创建新名片"))
{
    setFont(SongFont(9));
    QImage picture = Background();
    // No frame rectangle is given, so only the captions are drawn.
    DrawCaptions(picture,
                 {{QRect(140, 70, 228, 24), QStringLiteral("电子名片模板")},
                  {QRect(18, 70, 110, 24), QStringLiteral("新建方式")},
                  {QRect(18, 96, 112, 64), QStringLiteral("选择右侧的模板,\n或从文件导入,\n或创建空白项目。")}});
    SetBackground(picture);

    // No selection signal is connected here: there is no preview, and the list is read only when
    // the choose button is pressed.
    templates_ = TemplateList(QRect(140, 96, 228, 136), this);
    auto* choose = AddCommandButton(this, "超级按钮3", QStringLiteral("选择模板"), {287, 234, 80, 28});
    connect(choose, &QPushButton::clicked, this, &NewECardDialog::OpenSelectedECardTemplate);
    auto* import = AddCommandButton(this, "超级按钮2", QStringLiteral("从文件导入"), {18, 217, 103, 38});
    connect(import, &QPushButton::clicked, this, &NewECardDialog::ImportECardProjectFile);
    auto* blank = AddCommandButton(this, "超级按钮4", kBlankProject, {18, 168, 103, 38});
    connect(blank, &QPushButton::clicked, this, &NewECardDialog::CreateBlankECard);

    // Electronic card templates have no categories, so the root folder itself is listed, once.
    gECardTemplateRoot = ProgramDir() + QStringLiteral("/sample/vte/");
    FillECardTemplateList();
}

void NewECardDialog::FillECardTemplateList()
{
    templates_->clear();
    templates_->addItems(ListFilesWithExtension(gECardTemplateRoot, QStringLiteral("vte")));
}

void NewECardDialog::OpenSelectedECardTemplate()
{
    const QListWidgetItem* item = templates_->currentItem();
    if (!item || !item->isSelected())
        return;
    // The root already ends in a slash; cleanPath folds the doubled separator.
    gDialogText = QDir::cleanPath(gECardTemplateRoot + QLatin1Char('/') + item->text());
    RunNamedEntry(kOpenECardProjectOperation); // loads the card and closes this dialog
    // Cleared once the operation returns, so a later dialog finds no path left from this one.
    gDialogText.clear();
}

void NewECardDialog::ImportECardProjectFile()
{
    gDialogText.clear();
    RunOpenProjectDialog(); // filters "*.vte": this dialog is loaded
    if (!gDialogText.isEmpty())
        RunNamedEntry(kOpenECardProjectOperation);
    else
        gDialogText.clear();
}

void NewECardDialog::CreateBlankECard()
{
    // Cleared before the AddPage entry runs, so no path from an earlier choice is left in it.
    gTemplatePath.clear();
    RunNamedEntry(kAddPageOperation); // the blank card's first page
    // Accepted only after the first page is added, unlike the paper blank, which accepts before
    // the size dialog.
    accept();
}

// ---------------------------------------------------------------------------------

namespace {

// A size button's face: the card drawn to scale with its size below. Only the top
// 178 pixels lie inside the dialog.
QImage DrawSizeFace(QSize size, QSize card, const QString& caption, const QString& note, int state)
{
    QImage face(size, QImage::Format_ARGB32_Premultiplied);
    face.fill(Qt::transparent);
    QPainter p(&face);
    p.setRenderHint(QPainter::Antialiasing);
    // The cell is 170 high from y 4 and ends at 174, inside the 178 pixels the dialog shows. State
    // 0 draws no cell, 1 a light one, and 2 a darker one with a 2-pixel outline.
    const QRectF cell(6, 4, size.width() - 12, 170);
    if (state > 0) {
        p.setPen(QPen(QColor(61, 111, 176), state == 2 ? 2.0 : 1.0));
        p.setBrush(state == 2 ? QColor(188, 208, 236) : QColor(222, 233, 247));
        p.drawRoundedRect(cell, 8, 8);
    }
    // At 1.05 pixels per millimetre, a 90 by 55 card is drawn 94.5 by 57.75 and the upright 55 by
    // 90 card 57.75 by 94.5; both fit the 96-pixel slot. The card is centred in the slot: (96 -
    // 57.75) / 2 is about 19.1 pixels below the slot's top, which starts 14 below the cell's top.
    const double scale = 1.05; // pixels per millimetre
    const QSizeF drawn(card.width() * scale, card.height() * scale);
    const QRectF outline(cell.center().x() - drawn.width() / 2, cell.top() + 14 + (96 - drawn.height()) / 2,
                         drawn.width(), drawn.height());
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    // The shadow is offset 3 right and down and drawn before the card, which covers all of it but
    // the offset edges.
    p.drawRoundedRect(outline.translated(3, 3), 3, 3);
    p.setPen(QPen(QColor(120, 140, 170), 1));
    p.setBrush(Qt::white);
    p.drawRoundedRect(outline, 3, 3);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(44, 98, 170));
    p.drawRect(QRectF(outline.left() + 8, outline.top() + 8, 30, 6));
    p.setBrush(QColor(170, 170, 170));
    for (int i = 0; i < 3; ++i)
        p.drawRect(QRectF(outline.left() + 8, outline.bottom() - 26 + i * 7, 34 - i * 6, 3));
    p.setPen(QColor(30, 63, 110));
    p.setFont(SongFont(11, true));
    // The caption at 118 and the note at 140 both fall inside the 170-pixel cell.
    p.drawText(QRectF(cell.left(), cell.top() + 118, cell.width(), 22), Qt::AlignCenter, caption);
    p.setFont(SongFont(9));
    p.setPen(QColor(80, 96, 120));
    p.drawText(QRectF(cell.left(), cell.top() + 140, cell.width(), 20), Qt::AlignCenter, note);
    return face;
}

void AddSizeButton(CardSizeDialog* dialog, const QString& name, int x, QSize card, const QString& size,
                   const QString& note)
{
    auto* button = new PictureButton(name, dialog);
    // Buttons are 128 wide at x 0, 128 and 252, and 201 high from y 72. In the 250-high dialog
    // only their top 178 pixels show.
    button->setGeometry(x, 72, 128, 201);
    button->setText(size);
    button->DrawFaces([&](QSize face, int state) { return DrawSizeFace(face, card, size, note, state); });
    // The click lambda holds size by value, so the string outlives this function.
    QObject::connect(button, &QAbstractButton::clicked, dialog, [dialog, size] { dialog->SetCardSize(size); });
}

} // namespace

CardSizeDialog::CardSizeDialog()
    : ShapedDialog(kCardSizeDialog, QSize(380, 250), kKeyMagenta, QStringLiteral("请选择名片尺寸"))
{
    setFont(SongFont(9));
    // Each size string is both the button's caption and the value stored in gCardSize.
    AddSizeButton(this, QStringLiteral("图形按钮1"), 0, QSize(90, 55), kCardSize90x55, QStringLiteral("标准横版"));
    AddSizeButton(this, QStringLiteral("图形按钮2"), 128, QSize(90, 54), kCardSize90x54, QStringLiteral("窄边横版"));
    AddSizeButton(this, QStringLiteral("图形按钮3"), 252, QSize(55, 90), kCardSize55x90, QStringLiteral("竖版"));
}

void CardSizeDialog::SetCardSize(const QString& size)
{
    gCardSize = size;
    accept();
}

void CardSizeDialog::reject()
{
    // As with the new paper card dialog, cancelling asks whether to leave the program.
    LeaveOrStay(this);
}

// Each Run function makes a fresh dialog on the stack that lives until RunModal returns, so every
// opening rebuilds its lists from disk.
void RunNewPaperCardDialog()
{
    NewPaperCardDialog dialog;
    RunModal(dialog);
}

void RunNewECardDialog()
{
    NewECardDialog dialog;
    RunModal(dialog);
}

void RunCardSizeDialog()
{
    CardSizeDialog dialog;
    RunModal(dialog);
}
