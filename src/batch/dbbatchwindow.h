#pragma once
#include "document/printlist.h"
// The database batch: one card per record of the chosen table. The window edits
// gElements in place from a deep backup, shows an editor group per text and picture
// element with its binding, previews the current record, and hands one card per
// record to the print list.
#include <QImage>
#include <QSize>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "batch/dbsource.h"
#include "batch/picturejobs.h"
#include "batch/recordapply.h"
#include "platform/pooltasks.h"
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
    // Every record applied: one card per record, in record order, prepared on every
    // core. The design and the record shown stay as they are.
    PrintList BuildRecordCards();
    // What every record is applied to: the design as the batch opened it, the
    // binding templates and the card size.
    RecordBatch CurrentBatch() const;

    // The last preview at card resolution.
    const QImage& PreviewCard() const { return preview_; }
    // Whether a thumbnail or the preview asked for is still being made.
    bool Drawing() const { return pictures_.Pending(); }

    // Any close but "开始打印" cancels the batch.
    void reject() override;

private:
    void BuildEditors();
    void UpdateCounter();
    void ShowThumbnail(const QString& tag, const QByteArray& picture);
    void ShowPreview(const QImage& card);
    void PrepareCards();
    void FinishPrinting();
    void OpenDemo();

    MadePictureCache made_;
    // "开始打印": printBatch_ applied to every record by a task of the global thread
    // pool (PrepareCards), the cards handed back in preparedCards_ under cardsLock_.
    RecordBatch printBatch_;
    std::mutex cardsLock_;
    PrintList preparedCards_;
    PoolTasks printing_;

    PictureJobs pictures_; // thumbnails by element number, the preview as 0
    std::unique_ptr<DataSource> source_;
    std::unique_ptr<RecordSet> records_;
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
};

// Opens the batch window modally when it could open its table.
void RunDatabaseBatchWindow();
// Registers DatabaseLoginDialog, TableChooserDialog and DatabaseBatchWindow by name.
void RegisterDatabaseBatchWindows();
