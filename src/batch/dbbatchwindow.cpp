/*
 * Runs the database batch. The constructor opens the chosen table, backs up gElements and builds
 * one editor group per text or picture element, with each control tagged by its 1-based element
 * number so tag lookups lead back to the element. Paging moves gCurrentRecord, applies that record
 * to every bound element and redraws the preview on the pool. Editing a binding passes the
 * template through gDialogText to FieldBindingDialog and back into gBindingTemplates. Printing
 * prepares every card on a pool task, then restores the design on the window thread, appends the
 * cards to gPrintList and opens the print layout window; cancelling or destruction restores the
 * design instead.
 */
#include "batch/dbbatchwindow.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVariant>
#include <algorithm>
#include <cmath>

#include "batch/dbbinding.h"
#include "batch/dbdialogs.h"
#include "batch/dbfieldbinding.h"
#include "batch/dbodbc.h"
#include "batch/recordapply.h"
#include "batch/state.h"
#include "codes/elementdata.h"
#include "document/picture.h"
#include "document/preparedpictures.h"
#include "document/state.h"
#include "document/textmeasure.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/imagebytes.h"
#include "platform/textcodec.h"
#include "shell/controltag.h"
#include "shell/helppage.h"
#include "shell/inputhold.h"
#include "shell/namedcontrols.h"
#include "shell/namedentries.h"
#include "shell/pickers.h"
#include "shell/presslabel.h"
#include "shell/state.h"
#include "shell/windowlook.h"
#include "shell/windownames.h"

namespace {
const QString kNoRecords = QStringLiteral("选中的数据表中没有任何数据,请确认数据表中包含至少一条数据");
const QString kOpenFailed = QStringLiteral("打开数据表失败:");

const QRect kTextGroup(10, 0, 309, 135);
const QRect kTextBox(7, 13, 296, 39);
const QRect kPictureGroup(10, 0, 309, 199);
const QRect kPictureBox(60, 11, 189, 103);
const QSize kBindingGroup(300, 79);
const QRect kBindingBox(7, 16, 285, 39);
const QRect kBindingLink(222, 57, 73, 18);
const QRect kViewport(13, 345, 350, 207);
constexpr int kPreviewPicture = 0; // the preview among the pictures made (thumbnails by element number)

// Contents and templates keep CRLF line breaks while the editors show bare LF, so "a\r\nb" is
// shown as "a\nb".
QString ShownText(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// Tags a control with its element number and returns it, so creating, tagging and placing a
// control fit in one expression.
template <typename T> T* Tagged(T* control, int index)
{
    SetControlTag(control, index);
    return control;
}
} // namespace

// Empties the tag lists and the templates, so a reopened batch never finds the controls or
// templates of an earlier one.
void FreeDatabaseBatchState()
{
    for (auto* list : {&gDbTextGroups, &gDbTextBoxes, &gDbImageBoxes, &gDbImageGroups, &gDbBindingGroups,
                       &gDbBindingBoxes, &gDbBindingLinks})
        list->clear();
    gBindingTemplates.clear();
}

// The fixed controls are built first and the batch is opened last, so IsReady() is settled when
// construction returns; printing_ runs PrepareCards once started.
DatabaseBatchWindow::DatabaseBatchWindow(QWidget* parent)
    : ShapedDialog(kDatabaseBatchWindow, QSize(381, 600), kKeyMagenta, QStringLiteral("数据库批量制作"), parent),
      printing_([this] { PrepareCards(); })
{
    setFont(SongFont(9));
    AddCloseBox(this);

    previewBox_ = new QLabel(this);
    previewBox_->setObjectName(QStringLiteral("图片框1"));
    previewBox_->setGeometry(16, 96, 351, 184);
    previewBox_->setAlignment(Qt::AlignCenter);
    previewBox_->setStyleSheet(QStringLiteral("background: #dfe6f0; border: 1px solid #9db3d3;"));
    counter_ = new QLabel(QStringLiteral("共0张"), this);
    counter_->setObjectName(QStringLiteral("标签2"));
    counter_->setGeometry(232, 76, 130, 16);
    auto* previous = AddLink(this, "超级链接框1", QStringLiteral("上一张"), QRect(286, 283, 34, 24));
    auto* next = AddLink(this, "超级链接框2", QStringLiteral("下一张"), QRect(324, 283, 36, 24));
    // The print range cannot be edited yet: the link is there and does nothing.
    AddLink(this, "超级链接框4", QStringLiteral("编辑打印范围"), QRect(16, 280, 88, 24));
    auto* demo = AddLink(this, "超级链接框3", QStringLiteral("查看视频演示"), QRect(34, 323, 73, 18));
    connect(previous, &PressLabel::pressed, this, &DatabaseBatchWindow::ShowPreviousRecord);
    connect(next, &PressLabel::pressed, this, &DatabaseBatchWindow::ShowNextRecord);
    connect(demo, &PressLabel::pressed, this, &DatabaseBatchWindow::OpenDemo);

    viewport_ = new QWidget(this);
    viewport_->setObjectName(QStringLiteral("画板1"));
    viewport_->setGeometry(kViewport);
    viewport_->setAutoFillBackground(true);
    viewport_->setStyleSheet(QStringLiteral("QWidget#画板1 { background: #eef2f8; }"));
    content_ = new QWidget(viewport_);
    content_->setObjectName(QStringLiteral("画板2"));
    content_->setGeometry(0, 0, 329, kViewport.height());
    scrollBar_ = new QScrollBar(Qt::Vertical, viewport_);
    scrollBar_->setObjectName(QStringLiteral("纵向滚动条1"));
    scrollBar_->setGeometry(330, 0, 20, kViewport.height());
    scrollBar_->setRange(0, 0);
    // With many editors, content_ is taller than the viewport; scrolling slides it up by the
    // scroll position, e.g. position 127 puts its top at -127.
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this](int position) { content_->move(0, -position); });

    busyBox_ = MakeBusyBox(QStringLiteral("外形框1"), QRect(130, 145, 120, 80), QStringLiteral("处理中"), this,
                           QStringLiteral("图片框3"), QStringLiteral("标签1"));

    auto* print = AddCommandButton(this, "超级按钮2", QStringLiteral("开始打印"), QRect(285, 558, 80, 28));
    auto* cancel = AddCommandButton(this, "超级按钮5", QStringLiteral("取消返回"), QRect(15, 559, 80, 28));
    connect(print, &QPushButton::clicked, this, &DatabaseBatchWindow::PrintAllRecords);
    connect(cancel, &QPushButton::clicked, this, &DatabaseBatchWindow::CancelDatabaseBatch);

    // Called last because it fills content_, the counter and the preview built above.
    OpenDatabaseBatch();
}

DatabaseBatchWindow::~DatabaseBatchWindow()
{
    // Cards still being prepared read the records and the caches about to go; cards
    // not begun yet are not made.
    printing_.Close();
    // A window that goes without "开始打印" or a close leaves the design as it was.
    if (ready_ && !closed_) {
        gPrintList.clear();
        gElements = gDbBatchBackup;
    }
    // Releases the record set and source however the window ends; after a cancel or a print they
    // are already empty.
    CloseBatchDataSource();
}

// Zero while no table is open, so the counter and paging see no records.
int DatabaseBatchWindow::RecordCount() const
{
    return records_ ? records_->RecordCount() : 0;
}

void DatabaseBatchWindow::OpenDatabaseBatch()
{
    // Starts from empty control lists and an empty print list; pending prepared pictures are
    // awaited before gElements is copied, so none lands in the design after the backup.
    FreeDatabaseBatchState();
    gPrintList.clear();
    AwaitPreparedPictures();
    gDbBatchBackup = gElements;

    const BatchSource origin = CurrentBatchSource();
    source_ = MakeDataSource(origin);
    QString error;
    // OpenTable is tried only once the source opens; either failure leaves records_ empty, and
    // error holds the reason shown after kOpenFailed.
    if (source_->Open(&error))
        records_ = source_->OpenTable(gTableName, &error);
    if (!records_) {
        ShowMessage(kOpenFailed + error, QString(), this);
        CloseBatchDataSource();
        return;
    }
    // An empty table is refused as well, because gCurrentRecord starts at 1 and the first record
    // is applied at once.
    if (records_->RecordCount() == 0) {
        ShowMessage(kNoRecords, QString(), this);
        CloseBatchDataSource();
        return;
    }
    gDialogText.clear();
    gCurrentRecord = 1;
    UpdateCounter();
    // One empty template per element, indexed by element number minus one; BuildEditors fills
    // those of QR pictures.
    gBindingTemplates = QStringList();
    for (int i = 0; i < ElementCount(); ++i)
        gBindingTemplates.append(QString());
    BuildEditors();
    // Set before any record is applied, because the destructor and cancel restore gElements only
    // when ready_ is true.
    ready_ = true;
    ApplyRecordToAll();
    RenderRecordPreview();
    UpdateCounter();
}

void DatabaseBatchWindow::BuildEditors()
{
    // Groups stack top-down, with y adding each group's height: one text and one picture element
    // give 135 + 199 = 334, so the 207-high viewport gets a scroll maximum of 127. Other families
    // take no space.
    int y = 0;
    for (int i = 1; i <= ElementCount(); ++i) {
        const CardElement& element = ElementAt(i);
        const ElementFamily family = ClassifyKind(element.Kind);
        QGroupBox* group = nullptr;
        QWidget* box = nullptr;
        if (family == ElementFamily::Text) {
            group = Tagged(new QGroupBox(QStringLiteral("文本:") + element.Category, content_), i);
            group->setObjectName(QStringLiteral("分组框1"));
            group->setGeometry(kTextGroup.translated(0, y));
            auto* edit = Tagged(new QPlainTextEdit(group), i);
            edit->setObjectName(QStringLiteral("编辑框1"));
            edit->setGeometry(kTextBox);
            edit->setPlainText(ShownText(element.Content));
            box = edit;
            gDbTextGroups.append(group);
            gDbTextBoxes.append(edit);
        } else if (family == ElementFamily::Picture) {
            // A QR picture's content becomes its template, which ShowBindingText describes and
            // EditElementBinding gives no editor.
            if (IsQrElementData(element.Content))
                gBindingTemplates[i - 1] = element.Content;
            group = Tagged(new QGroupBox(QStringLiteral("图像"), content_), i);
            group->setObjectName(QStringLiteral("分组框2"));
            group->setGeometry(kPictureGroup.translated(0, y));
            auto* picture = Tagged(new QLabel(group), i);
            picture->setObjectName(QStringLiteral("图片框2"));
            picture->setGeometry(kPictureBox);
            picture->setAlignment(Qt::AlignCenter);
            box = picture;
            gDbImageBoxes.append(picture);
            gDbImageGroups.append(group);
            // Its thumbnail comes with the first record applied.
        } else {
            continue;
        }
        y += group->height();
        auto* binding = Tagged(new QGroupBox(QStringLiteral("连接字段信息"), group), i);
        binding->setObjectName(QStringLiteral("分组框3"));
        // The binding group sits one pixel under the editor: a text box ending at 13 + 39 = 52
        // puts it at 53, ending at 132 inside the 135-high group; a picture box puts it at 115,
        // ending at 194 inside 199.
        binding->setGeometry(QRect(QPoint(5, box->y() + box->height() + 1), kBindingGroup));
        auto* bindingBox = Tagged(new QPlainTextEdit(binding), i);
        bindingBox->setObjectName(QStringLiteral("编辑框2"));
        bindingBox->setGeometry(kBindingBox);
        auto* link = Tagged(AddLink(binding, "超级链接框5", QStringLiteral("编辑连接信息"), kBindingLink), i);
        // The link is captured so its tag selects the element when pressed.
        connect(link, &PressLabel::pressed, this, [this, link] { EditElementBinding(link); });
        gDbBindingGroups.append(binding);
        gDbBindingBoxes.append(bindingBox);
        gDbBindingLinks.append(link);
    }
    content_->resize(content_->width(), y);
    // When the groups fit, the range stays 0..0 from the constructor.
    if (y > viewport_->height())
        scrollBar_->setMaximum(y - viewport_->height());
}

void DatabaseBatchWindow::UpdateCounter()
{
    // gCurrentRecord is 1-based, like the count shown.
    counter_->setText(QStringLiteral("共%1张,当前第%2张").arg(RecordCount()).arg(gCurrentRecord));
}

void DatabaseBatchWindow::ShowBindingText(const QString& tag)
{
    auto* box = qobject_cast<QPlainTextEdit*>(FindTagged(gDbBindingBoxes, tag));
    const int index = tag.toInt();
    // Nothing is shown unless the tag names an existing element, its template and a binding box.
    if (!box || index < 1 || index > gBindingTemplates.size() || index > ElementCount())
        return;
    const CardElement& element = ElementAt(index);
    const QString& bindingTemplate = gBindingTemplates[index - 1];
    // A QR picture shows a description of its template rather than the raw QR data.
    if (element.Kind == kKindPicture && IsQrElementData(element.Content))
        box->setPlainText(ShownText(DescribeQrElement(bindingTemplate)));
    else
        box->setPlainText(ShownText(bindingTemplate));
}

void DatabaseBatchWindow::ShowThumbnail(const QString& tag, const QByteArray& picture)
{
    if (!thumbnails_)
        return;
    auto* box = qobject_cast<QLabel*>(FindTagged(gDbImageBoxes, tag));
    if (!box)
        return;
    // The thumbnail is made on the pool under the element number, apart from the preview's key 0.
    pictures_.ShowThumbnail(tag.toInt(), picture, box);
}

void DatabaseBatchWindow::RenderRecordPreview()
{
    // The busy box stays up until ShowPreview receives the drawn card.
    busyBox_->show();
    busyBox_->raise();
    // The record's card as it stands now is drawn on the pool; the preview of a later
    // record replaces it.
    pictures_.DrawCurrentCard(kPreviewPicture, [this](const QImage& card) { ShowPreview(card); });
}

void DatabaseBatchWindow::ShowPreview(const QImage& card)
{
    // While printing, the busy box belongs to the print run, so a preview arriving then leaves it
    // shown.
    if (!busy_)
        busyBox_->hide();
    preview_ = card;
    if (preview_.isNull())
        previewBox_->clear();
    else
        previewBox_->setPixmap(
            QPixmap::fromImage(preview_).scaled(previewBox_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void DatabaseBatchWindow::ShowPreviousRecord()
{
    // Ignored while busy, when the records and design must stay as they are; at record 1 nothing
    // changes.
    if (!ready_ || busy_ || gCurrentRecord <= 1)
        return;
    --gCurrentRecord;
    ApplyRecordToAll();
    RenderRecordPreview();
    UpdateCounter();
}

void DatabaseBatchWindow::ShowNextRecord()
{
    // With 3 records and record 3 shown, 3 + 1 > 3, so nothing changes.
    if (!ready_ || busy_ || gCurrentRecord + 1 > RecordCount())
        return;
    ++gCurrentRecord;
    ApplyRecordToAll();
    RenderRecordPreview();
    UpdateCounter();
}

void DatabaseBatchWindow::EditElementBinding(QWidget* link)
{
    if (!ready_ || busy_ || !link)
        return;
    const QString tag = ControlTag(link);
    const int index = tag.toInt();
    if (index < 1 || index > ElementCount() || index > gBindingTemplates.size())
        return;
    const CardElement& element = ElementAt(index);
    QString bindType;
    // The element's editor decides the binding type: a picture box gives barcode or byte binding,
    // a text group gives text binding, and any other tag leaves it empty.
    if (FindTagged(gDbImageBoxes, tag))
        bindType = IsBarcodeElementData(element.Content) ? kBindBarcode : kBindBytes;
    else if (FindTagged(gDbTextGroups, tag))
        bindType = kBindText;
    // A QR picture's binding is its own QR data; it has no editor.
    if (bindType == kBindBytes && IsQrElementData(element.Content))
        return;
    gDialogText = gBindingTemplates[index - 1];
    // The dialog receives the template in gDialogText and the GB-encoded type in gDialogBytes, and
    // hands the edited template back in gDialogText.
    gDialogBytes = ToGb(bindType);
    // Blocks paging, printing and cancelling while the modal dialog runs its own event loop; the
    // dialog is destroyed before busy_ is cleared.
    busy_ = true;
    {
        FieldBindingDialog dialog(records_.get(), this);
        RunModal(dialog);
    }
    busy_ = false;
    gBindingTemplates[index - 1] = gDialogText;
    // Only this element is re-applied before the preview is redrawn; the shared dialog globals are
    // emptied last.
    ApplyRecordToElement(tag);
    RenderRecordPreview();
    gDialogText.clear();
    gDialogBytes.clear();
}

PrintList DatabaseBatchWindow::BuildRecordCards()
{
    if (!ready_ || !records_)
        return {};
    // Runs on the calling thread; PrintAllRecords prepares the same cards on a pool task instead.
    return RecordCards(CurrentBatch(), *records_, made_);
}

void DatabaseBatchWindow::PrintAllRecords()
{
    if (!ready_ || busy_ || !records_)
        return;
    busy_ = true;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    busyBox_->show();
    busyBox_->raise();
    // The cards are prepared on every core while the window stays responsive; the
    // records, the design and the caches stay untouched until the work is done,
    // since every other command waits while busy. The window thread is no thread of
    // the pool, so the pool starts the task once one of its threads is free.
    printBatch_ = CurrentBatch();
    printing_.Start();
}

void DatabaseBatchWindow::PrepareCards()
{
    // Runs on a pool thread; the result reaches the window thread only through preparedCards_
    // under cardsLock_, and the queued call makes FinishPrinting run on the window thread.
    PrintList cards = RecordCards(printBatch_, *records_, made_);
    {
        const std::lock_guard<std::mutex> lock(cardsLock_);
        preparedCards_ = std::move(cards);
    }
    // The window is there until this returns: its destruction waits for the task.
    QMetaObject::invokeMethod(this, &DatabaseBatchWindow::FinishPrinting, Qt::QueuedConnection);
}

void DatabaseBatchWindow::FinishPrinting()
{
    // Moves the cards out under the lock, leaving preparedCards_ empty.
    PrintList cards;
    {
        const std::lock_guard<std::mutex> lock(cardsLock_);
        cards = std::move(preparedCards_);
    }
    busyBox_->hide();
    QApplication::restoreOverrideCursor();
    busy_ = false;
    // The source is closed and closed_ is set before accept, so afterwards neither the destructor
    // nor reject restores the design or clears gPrintList.
    CloseBatchDataSource();
    closed_ = true;
    gElements = gDbBatchBackup;
    ShapedDialog::accept();
    // Appended after the design is restored, so the cards are in gPrintList when the print layout
    // window opens by name.
    gPrintList.insert(gPrintList.end(), std::make_move_iterator(cards.begin()), std::make_move_iterator(cards.end()));
    RunNamedEntry(kPrintLayoutWindow);
}

void DatabaseBatchWindow::CancelDatabaseBatch()
{
    // A second cancel, or one during printing, is ignored.
    if (closed_ || busy_)
        return;
    closed_ = true;
    gPrintList.clear();
    // Without ready_ no record was applied, so gElements still holds the design.
    if (ready_)
        gElements = gDbBatchBackup;
    CloseBatchDataSource();
    ShapedDialog::reject();
}

void DatabaseBatchWindow::reject()
{
    if (busy_)
        return;
    if (closed_) {
        ShapedDialog::reject();
        return;
    }
    CancelDatabaseBatch();
}

void DatabaseBatchWindow::CloseBatchDataSource()
{
    // Drops the made pictures, then the record set before the source it was opened from.
    made_.Clear();
    records_.reset();
    source_.reset();
    gDialogText.clear();
}

void DatabaseBatchWindow::OpenDemo()
{
    OpenHelpPage(QStringLiteral("batch.html"), QStringLiteral("database-batch"), this);
}

void DatabaseBatchWindow::ApplyRecordToAll()
{
    // One binding link per editor group; a destroyed link reads as null through QPointer and is
    // skipped.
    for (const QPointer<QWidget>& link : std::as_const(gDbBindingLinks)) {
        if (link)
            ApplyRecordToElement(ControlTag(link));
    }
}

void DatabaseBatchWindow::ApplyRecordToElement(const QString& tag)
{
    const int index = tag.toInt();
    if (records_ && index >= 1 && index <= ElementCount() && index <= gBindingTemplates.size() &&
        index <= int(gDbBatchBackup.size())) {
        // gCurrentRecord is 1-based while MoveTo and RowAt are 0-based: record 1 is row 0.
        records_->MoveTo(gCurrentRecord - 1);
        ApplyRecordToCardElement(gElements, index, CurrentBatch(), records_->RowAt(gCurrentRecord - 1), made_);
        const CardElement& element = ElementAt(index);
        // A picture element gets a thumbnail of its new Data, and a text element's editor shows
        // its new content.
        if (FindTagged(gDbImageBoxes, tag)) {
            ShowThumbnail(tag, element.Data);
        } else if (thumbnails_) {
            if (auto* box = qobject_cast<QPlainTextEdit*>(FindTagged(gDbTextBoxes, tag)))
                box->setPlainText(ShownText(element.Content));
        }
    }
    // The binding boxes show the templates, which no record changes.
    if (thumbnails_)
        ShowBindingText(tag);
}

RecordBatch DatabaseBatchWindow::CurrentBatch() const
{
    // Built from the backup rather than gElements, so what one record wrote is not the starting
    // point of the next.
    return {gDbBatchBackup, gBindingTemplates, gCardSize, gItalicExtraWidth};
}

void RunDatabaseBatchWindow()
{
    // The constructor has already tried the table; on failure a message was shown and the window
    // is not run.
    DatabaseBatchWindow window;
    if (window.IsReady())
        RunModal(window);
}

void RegisterDatabaseBatchWindows()
{
    // The login dialog and table chooser are registered beside the batch window, and each runs
    // modally on the stack when opened by name.
    RegisterNamedEntry(kDatabaseLoginDialog, [] {
        DatabaseLoginDialog dialog;
        RunModal(dialog);
    });
    RegisterNamedEntry(kTableChooserDialog, [] {
        TableChooserDialog dialog;
        RunModal(dialog);
    });
    RegisterNamedEntry(kDatabaseBatchWindow, &RunDatabaseBatchWindow);
}
