/*
 * Lets the user edit the current card's text and pictures and add print-list entries for the card
 * one version at a time. Opening backs up gElements into gBatchBackup, stacks one editor group for
 * each text or picture element on a scrolled panel, and tags each control with its 1-based element
 * number. Edits write straight into gElements. A text edit restarts a debounce timer that redraws
 * the preview after a pause, while a picture replacement is built asynchronously and is taken only
 * if the element has not changed in the meantime. Every exit restores gElements from the backup;
 * printing keeps the print list, and every other exit clears it.
 */
#include "batch/manualbatchwindow.h"

#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTimer>

#include "batch/printlayoutwindow.h"
#include "batch/state.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "document/printlist.h"
#include "document/state.h"
#include "document/textmeasure.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "shell/controltag.h"
#include "shell/helppage.h"
#include "shell/inputhold.h"
#include "shell/namedcontrols.h"
#include "shell/picturefiles.h"
#include "shell/presslabel.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

constexpr int kViewportHeight = 136;
constexpr int kTextGroupHeight = 88;
constexpr int kPictureGroupHeight = 136;
constexpr int kThumbWidth = 192;
constexpr int kThumbHeight = 112;
// With the 100 ms interval, 13 ticks put the redraw about 1.3 s after the last edit, since each
// edit resets the count.
constexpr int kDebounceTicks = 13;
constexpr int kDebounceIntervalMs = 100;
const QSize kPreviewSize(280, 184);
constexpr int kPreviewPicture = 0; // the preview among the pictures made (thumbnails by element number)

QGroupBox* MakeGroup(const QString& name, const QString& caption, const QSize& size, QWidget* parent)
{
    auto* group = new QGroupBox(caption, parent);
    group->setObjectName(name);
    group->resize(size);
    group->setStyleSheet(QStringLiteral(
        "QGroupBox { border: 1px solid #9db3d3; border-radius: 4px; margin-top: 8px; background: #f7f9fc; }"
        "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 3px; color: #1e3f6e; }"));
    return group;
}

QPlainTextEdit* MakeTextBox(QWidget* parent)
{
    QPlainTextEdit* box = AddTextBox(parent, "编辑框1", QRect(7, 16, 296, 64));
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return box;
}

QLabel* MakeThumbBox(QWidget* parent)
{
    QLabel* box = AddLabel(parent, "图片框2", QString(), QRect(7, 16, kThumbWidth, kThumbHeight));
    box->setAlignment(Qt::AlignCenter);
    box->setStyleSheet(QStringLiteral("background: white; border: 1px solid #c3cfdf;"));
    return box;
}

QPushButton* MakeReplaceButton(QWidget* parent)
{
    return AddCommandButton(parent, "按钮1", QStringLiteral("更换图片"), QRect(207, 83, 90, 26));
}

// Lines of an element's content as the edit box shows them, and back.
QString BoxText(const QString& content)
{
    // Content stores line breaks as CRLF and the edit box uses LF; ContentText converts them back.
    // For example, "a\r\nb" shows as two lines and is saved again as "a\r\nb".
    return QString(content).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString ContentText(const QString& boxText)
{
    return QString(boxText).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

} // namespace

// Clearing these lists drops only the guarded pointers, and the widgets stay children of the
// panel. This runs on open, in done and in the destructor, so running it more than once is
// harmless.
void FreeManualBatchState()
{
    gBatchTextGroups.clear();
    gBatchTextBoxes.clear();
    gBatchImageGroups.clear();
    gBatchImageThumbs.clear();
    gBatchImageButtons.clear();
    gBatchBackup.clear();
}

ManualBatchWindow::ManualBatchWindow(QWidget* parent)
    : ShapedDialog(kManualBatchWindow, QSize(681, 292), kKeyMagenta, QStringLiteral("人工批量制作"), parent)
{
    setFont(SongFont(10));
    BuildControls();
    // Opening runs inside the constructor, so the editors and the first preview request exist
    // before the dialog is shown.
    OpenManualBatch();
}

ManualBatchWindow::~ManualBatchWindow()
{
    FreeManualBatchState();
}

void ManualBatchWindow::BuildControls()
{
    auto* hint = new QLabel(QStringLiteral("修改下面的文字和图片，每改好一张名片就点“添加”："), this);
    hint->setObjectName(QStringLiteral("标签1"));
    hint->setGeometry(15, 46, 360, 22);
    hint->setStyleSheet(QStringLiteral("color: #1e3f6e; background: transparent;"));

    auto* viewport = new QWidget(this);
    viewport->setObjectName(QStringLiteral("画板1"));
    viewport->setGeometry(15, 72, 350, kViewportHeight);
    viewport->setAutoFillBackground(true);
    viewport->setStyleSheet(QStringLiteral("QWidget#画板1 { background: #eef2f8; }"));
    panel_ = new QWidget(viewport);
    panel_->setObjectName(QStringLiteral("画板2"));
    panel_->setGeometry(0, 0, 329, kViewportHeight);
    scrollBar_ = new QScrollBar(Qt::Vertical, viewport);
    scrollBar_->setObjectName(QStringLiteral("纵向滚动条1"));
    scrollBar_->setGeometry(330, 0, 20, kViewportHeight);
    // The range starts empty, and OpenManualBatch widens it only when the editors are taller than
    // the viewport.
    scrollBar_->setRange(0, 0);
    scrollBar_->setSingleStep(20);
    scrollBar_->setPageStep(kViewportHeight);

    // Hidden templates of the two editor groups; the editors are clones of them.
    QGroupBox* textTemplate =
        MakeGroup(QStringLiteral("分组框1"), QStringLiteral("文本属性"), QSize(309, kTextGroupHeight), panel_);
    MakeTextBox(textTemplate);
    textTemplate->hide();
    QGroupBox* pictureTemplate =
        MakeGroup(QStringLiteral("分组框2"), QStringLiteral("图像"), QSize(309, kPictureGroupHeight), panel_);
    MakeThumbBox(pictureTemplate);
    MakeReplaceButton(pictureTemplate);
    pictureTemplate->hide();

    preview_ = new QLabel(this);
    preview_->setObjectName(QStringLiteral("图片框1"));
    preview_->setGeometry(QRect(QPoint(385, 50), kPreviewSize));
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setStyleSheet(QStringLiteral("background: #dfe6f0; border: 1px solid #9db3d3;"));

    busy_ = MakeBusyBox(QStringLiteral("外形框1"), QRect(465, 102, 120, 80), QStringLiteral("处理中"), this);

    counter_ = new QLabel(QStringLiteral("共0张"), this);
    counter_->setObjectName(QStringLiteral("标签2"));
    counter_->setGeometry(15, 250, 120, 28);
    counter_->setFont(SongFont(11, true));
    counter_->setStyleSheet(QStringLiteral("color: #1e3f6e; background: transparent;"));

    auto* add = AddCommandButton(this, "超级按钮4", QStringLiteral("添加"), QRect(385, 248, 84, 30));
    auto* print = AddCommandButton(this, "超级按钮2", QStringLiteral("开始打印"), QRect(483, 248, 84, 30));
    auto* cancel = AddCommandButton(this, "超级按钮5", QStringLiteral("取消返回"), QRect(581, 248, 84, 30));
    refreshLink_ = AddLink(this, "超级链接框1", QStringLiteral("点击这里更新预览视图"), QRect(15, 216, 170, 22));
    demoLink_ = AddLink(this, "超级链接框3", QStringLiteral("查看视频演示"), QRect(200, 216, 110, 22));
    connect(refreshLink_, &PressLabel::pressed, this, &ManualBatchWindow::RenderCardPreview);
    connect(demoLink_, &PressLabel::pressed, this, &ManualBatchWindow::PlayManualBatchDemo);
    AddCloseBox(this);

    // The timer is not single-shot: it keeps firing every 100 ms until OnDebounceTick stops it.
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("时钟1"));
    timer_->setInterval(kDebounceIntervalMs);

    connect(timer_, &QTimer::timeout, this, &ManualBatchWindow::OnDebounceTick);
    connect(scrollBar_, &QScrollBar::valueChanged, this, &ManualBatchWindow::ScrollBatchEditors);
    connect(add, &QAbstractButton::clicked, this, &ManualBatchWindow::AddCardToPrintList);
    connect(print, &QAbstractButton::clicked, this, &ManualBatchWindow::StartManualPrinting);
    connect(cancel, &QAbstractButton::clicked, this, &ManualBatchWindow::CancelManualBatch);
}

void ManualBatchWindow::OpenManualBatch()
{
    FreeManualBatchState();
    // Sets gBatchEditorsLoading to 1 so that StoreEditedText ignores text set while the editors
    // are being built; the rollback puts back the value it found when the method returns.
    const QScopedValueRollback loading(gBatchEditorsLoading, 1);
    // Each opening starts with an empty print list.
    gPrintList.clear();
    AwaitPreparedPictures();
    // This snapshot of the design is what every way of leaving the window restores.
    gBatchBackup = gElements;
    int y = 0;
    // Elements are 1-based, and the loop index becomes each editor's tag. Tops accumulate group
    // heights: text, picture, text gives tops 0, 88 and 224, and a panel height of 312.
    for (int i = 1; i <= ElementCount(); ++i) {
        switch (ClassifyKind(ElementAt(i).Kind)) {
            case ElementFamily::Text:
                AddTextEditor(i, y);
                y += kTextGroupHeight;
                break;
            case ElementFamily::Picture:
                AddPictureEditor(i, y);
                y += kPictureGroupHeight;
                break;
            default: break; // shapes have no editor
        }
    }
    panel_->resize(panel_->width(), y);
    // A 312-high panel gives a scroll maximum of 176 (312 − 136); a panel of 136 or less keeps the
    // range at 0, so nothing scrolls.
    if (y > kViewportHeight)
        scrollBar_->setMaximum(y - kViewportHeight);
    // Cleared before the preview so that edits from here on are stored.
    gBatchEditorsLoading = 0;
    RenderCardPreview();
}

void ManualBatchWindow::AddTextEditor(int index, int top)
{
    const CardElement& element = ElementAt(index);
    QGroupBox* group = MakeGroup(QStringLiteral("分组框1"), QStringLiteral("文本:") + element.Category,
                                 QSize(309, kTextGroupHeight), panel_);
    group->move(10, top);
    QPlainTextEdit* box = MakeTextBox(group);
    {
        // Signals are blocked while the box is filled, so textChanged does not fire
        // StoreEditedText and remeasure the element.
        const QSignalBlocker block(box);
        box->setPlainText(BoxText(element.Content));
    }
    // The element number in the tag is how StoreEditedText, ReplaceElementPicture and
    // TakeElementPicture find their element.
    SetControlTag(group, index);
    SetControlTag(box, index);
    group->show();
    gBatchTextGroups.append(group);
    gBatchTextBoxes.append(box);
    connect(box, &QPlainTextEdit::textChanged, this, [this, box] { StoreEditedText(box); });
}

void ManualBatchWindow::AddPictureEditor(int index, int top)
{
    QGroupBox* group =
        MakeGroup(QStringLiteral("分组框2"), QStringLiteral("图像"), QSize(309, kPictureGroupHeight), panel_);
    group->move(10, top);
    QLabel* thumb = MakeThumbBox(group);
    QPushButton* button = MakeReplaceButton(group);
    ShowThumbnail(thumb, index, ElementAt(index).Data);
    SetControlTag(group, index);
    SetControlTag(thumb, index);
    SetControlTag(button, index);
    // The window filters this group's events so that a left click on it redraws the preview (see
    // eventFilter).
    group->installEventFilter(this);
    group->show();
    gBatchImageThumbs.append(thumb);
    gBatchImageButtons.append(button);
    gBatchImageGroups.append(group);
    connect(button, &QAbstractButton::clicked, this, [this, button] { ReplaceElementPicture(button); });
}

void ManualBatchWindow::ShowThumbnail(QLabel* box, int index, const QByteArray& picture)
{
    pictures_.ShowThumbnail(index, picture, box);
}

void ManualBatchWindow::StoreEditedText(QPlainTextEdit* box)
{
    if (gBatchEditorsLoading == 1)
        return;
    // An out-of-range tag is ignored instead of indexing past the element list.
    const int index = ControlTagNumber(box);
    if (index < 1 || index > ElementCount())
        return;
    CardElement& element = ElementAt(index);
    element.Content = ContentText(box->toPlainText());
    // The box is measured again after each edit, so the element's rectangle follows its new text.
    element.Rect = MeasureTextBox(element, gItalicExtraWidth);
    // Each edit resets the tick count and restarts the timer, so the preview waits for a pause in
    // typing.
    gDebounceTicks = 0;
    timer_->start(kDebounceIntervalMs);
}

void ManualBatchWindow::OnDebounceTick()
{
    // Example: 13 timeouts of 100 ms without an edit reach the threshold; the timer then stops and
    // the preview is redrawn once.
    if (++gDebounceTicks < kDebounceTicks)
        return;
    gDebounceTicks = 0;
    timer_->stop();
    RenderCardPreview();
}

void ManualBatchWindow::RenderCardPreview()
{
    // The busy box stays up until ShowPreview hides it when the drawing arrives.
    busy_->show();
    busy_->raise();
    // The card as it stands now is drawn; a later edit asks for a preview of its own,
    // which replaces this one.
    pictures_.DrawCurrentCard(kPreviewPicture, [this](const QImage& card) { ShowPreview(card); });
}

void ManualBatchWindow::ShowPreview(const QImage& card)
{
    // The full-size card is kept, and only the label gets a copy scaled to fit inside its 1-pixel
    // border with the aspect ratio kept.
    previewCard_ = card;
    preview_->setPixmap(QPixmap::fromImage(
        previewCard_.scaled(kPreviewSize - QSize(2, 2), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    busy_->hide();
}

void ManualBatchWindow::AddCardToPrintList()
{
    // The preview is only requested here; the entry is added right away without waiting for the
    // drawing.
    RenderCardPreview();
    gPrintList.push_back(CurrentCardEntry());
    counter_->setText(QStringLiteral("共%1张").arg(gPrintList.size()));
}

void ManualBatchWindow::ReplaceElementPicture(QAbstractButton* button)
{
    const int t = ControlTagNumber(button);
    if (t < 1 || t > ElementCount())
        return;
    // The dialog answers through these globals, so they are cleared first; a dialog that sets no
    // bytes leaves gDialogBytes empty and the method returns at the check below.
    gDialogBytes.clear();
    gDialogText.clear();
    const QString oldContent = ElementAt(t).Content;
    // Only QR or barcode content is passed to the dialog in gDialogText; any other content leaves
    // it empty.
    if (IsQrElementData(oldContent) || IsBarcodeElementData(oldContent))
        gDialogText = oldContent;
    {
        PictureSourceDialog sources(this);
        RunModal(sources);
    }
    if (gDialogBytes.isEmpty())
        return;
    CardElement start = ElementAt(t);
    start.ProcessedPicture.clear();
    // Built and decoded at its box on the pool first (a drawing is drawn to learn its
    // size); the window answers meanwhile, its input kept out, and takes the picture
    // when that lands, or keeps the old one and says the new one did not read.
    const CardElement before = ElementAt(t);
    // before is a snapshot of the element. The final step compares the element with it and takes
    // the new picture only if the element is unchanged.
    AfterPictureBuilt(start, gDialogBytes, gDialogText,
                      [window = QPointer<ManualBatchWindow>(this), t, before](std::optional<CardElement> built) {
                          // The window may have closed before the build finished; the QPointer is
                          // then null and the result is dropped.
                          if (!window)
                              return;
                          if (!built) {
                              SayPictureUnreadable(window);
                              return;
                          }
                          CardElement element = *built;
                          const CardRect old = before.Rect;
                          // A QR code gets a square box with the old box's larger side at the same
                          // top-left: an old 120×80 box becomes 120×120. Other pictures keep the
                          // old rectangle.
                          if (IsQrElementData(element.Content)) {
                              const int side = std::max(old.Width, old.Height);
                              element.Rect = {old.Left, old.Top, side, side};
                          } else {
                              element.Rect = old;
                          }
                          AfterPictureReady(element, [window, t, element, before](bool drawn) {
                              if (!window)
                                  return;
                              // If the element was edited, replaced or restored in the meantime,
                              // or the list shrank below t, the new picture is silently dropped.
                              if (!drawn)
                                  SayPictureUnreadable(window);
                              else if (t <= ElementCount() && ElementAt(t) == before)
                                  window->TakeElementPicture(t, element);
                          });
                      });
}

void ManualBatchWindow::TakeElementPicture(int t, const CardElement& element)
{
    ElementAt(t) = element;
    // Opacity and rotation apply to the new picture as they did to the old one.
    if (size_t(t) <= gBatchBackup.size() && !gBatchBackup[size_t(t - 1)].ProcessedPicture.isEmpty())
        ApplyPictureEffects(t);
    // Only the first thumbnail carrying tag t is refreshed.
    for (const QPointer<QWidget>& thumb : gBatchImageThumbs) {
        if (thumb && ControlTagNumber(thumb) == t) {
            ShowThumbnail(qobject_cast<QLabel*>(thumb.data()), t, element.Data);
            break;
        }
    }
    RenderCardPreview();
}

void ManualBatchWindow::StartManualPrinting()
{
    // With nothing to print, the window stays open.
    if (gPrintList.empty())
        return;
    // The design is restored and ended_ is set before accept, so done neither clears the print
    // list nor restores a second time. The layout window runs after the dialog has been accepted.
    RestoreDesign();
    ended_ = true;
    accept();
    RunPrintLayoutWindow();
}

void ManualBatchWindow::CancelManualBatch()
{
    gPrintList.clear();
    RestoreDesign();
    ended_ = true;
    reject();
}

void ManualBatchWindow::done(int result)
{
    // Closing otherwise than by the two buttons (close box, Esc) cancels the batch.
    if (!ended_) {
        gPrintList.clear();
        RestoreDesign();
        ended_ = true;
    }
    // Stopping the timer keeps a pending tick from redrawing after the window closes. The shared
    // state is freed only after the base done has run.
    timer_->stop();
    ShapedDialog::done(result);
    FreeManualBatchState();
}

void ManualBatchWindow::RestoreDesign()
{
    gElements = gBatchBackup;
}

void ManualBatchWindow::ScrollBatchEditors(int position)
{
    // The panel moves up by the scroll value: a value of 50 puts its top at −50 in the viewport.
    panel_->move(panel_->x(), -position);
}

void ManualBatchWindow::PlayManualBatchDemo()
{
    OpenHelpPage(QStringLiteral("batch.html"), QStringLiteral("manual-batch"), this);
}

bool ManualBatchWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        // Only picture groups install this filter, and the left press is consumed after the
        // preview is requested.
        if (gBatchImageGroups.contains(qobject_cast<QWidget*>(watched))) {
            RenderCardPreview();
            return true;
        }
    }
    return ShapedDialog::eventFilter(watched, event);
}
