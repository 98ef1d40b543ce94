#pragma once
#include "document/printlist.h"
// The database batch: one card per record of the chosen table. The window edits
// gElements in place from a deep backup, shows an editor group per text and picture
// element with its binding, previews the current record, and hands one card per
// record to the print list.
#include <QCache>
#include <QImage>
#include <QSize>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "batch/dbsource.h"
#include "codes/code39.h"
#include "codes/qrmaker.h"
#include "document/element.h"
#include "shell/windowlook.h"

class QFrame;
class QLabel;
class QScrollBar;

// Empties the seven control lists and the templates.
void FreeDatabaseBatchState();

class DatabaseBatchWindow : public ShapedDialog {
    Q_OBJECT
public:
    explicit DatabaseBatchWindow(QWidget* parent = nullptr);
    ~DatabaseBatchWindow() override;

    // False when the batch did not open (a message said why); the window is then
    // not shown.
    bool IsReady() const { return ready_; }
    int RecordCount() const;

    void OpenDatabaseBatch();
    void ShowBindingText(const QString& tag);
    void RenderRecordPreview();
    void ShowPreviousRecord();
    void ShowNextRecord();
    void EditElementBinding(QWidget* link);
    void PrintAllRecords();
    void CancelDatabaseBatch();
    void CloseBatchDataSource();
    void ApplyRecordToAll();
    void ApplyRecordToElement(const QString& tag);
    // Every record applied in turn: one card per record, in record order. The record
    // shown before is applied again afterwards.
    PrintList BuildRecordCards();

    // The last preview at card resolution.
    const QImage& PreviewCard() const { return preview_; }

    // Any close but "开始打印" cancels the batch.
    void reject() override;

private:
    void BuildEditors();
    void UpdateCounter();
    void ShowThumbnail(const QString& tag, const QByteArray& picture);
    void ApplyText(int index, const QString& tag);
    void ApplyQr(int index, const QString& tag);
    void ApplyPicture(int index, const QString& tag);
    void RefreshPrepared(int index);
    struct MadePicture;
    // The picture of a barcode element of Content content for a record's value, and
    // the element's Content with it.
    MadePicture MakeBarcode(const QString& content, const QString& value);
    // The picture of a record's picture bytes (a wrapper's header cut off), checked
    // by decoding it once at shown, the size it is printed.
    MadePicture MakePhoto(const QByteArray& value, QSize shown);
    void OpenDemo();

    // What a record's value made, kept while the table is open within a bound:
    // records that repeat a value (a photo, a name in a QR code) reuse the same
    // picture bytes, which the card drawing then decodes once.
    struct MadePicture {
        QByteArray data;  // empty when the value gives no picture
        QString content;  // the element's Content with it; empty: Content stays
        QString fontName; // "width;height" of the picture
    };
    static int MadeCost(const MadePicture& made) { return int(std::max<qsizetype>(1, made.data.size() / 1024)); }
    QCache<QString, QByteArray> madeQrPictures_;
    QCache<QString, MadePicture> madeBarcodes_;
    QCache<QByteArray, MadePicture> madePhotos_;

    std::unique_ptr<DataSource> source_;
    std::unique_ptr<RecordSet> records_;
    QrMakerControl qrControl_;
    QrControlWrapper qrMaker_;
    Code39Encoder code39_;
    QImage preview_;
    bool ready_ = false;
    bool closed_ = false;
    bool thumbnails_ = true;
    bool busy_ = false;

    QLabel* previewBox_ = nullptr;
    QLabel* counter_ = nullptr;
    QWidget* viewport_ = nullptr;
    QWidget* content_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QFrame* busyBox_ = nullptr;
    QLabel* busyText_ = nullptr;
};

// Opens the batch window modally when it could open its table.
void RunDatabaseBatchWindow();
// Registers DatabaseLoginDialog, TableChooserDialog and DatabaseBatchWindow by name.
void RegisterDatabaseBatchWindows();
