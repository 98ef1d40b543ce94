#pragma once
// ManualBatchWindow: makes a batch of cards from the current design by hand. One
// editor per text element and per picture element edits gElements in place, a
// preview shows the card, "添加" appends the card as it stands to the print list, and
// "开始打印" lays the list out. The design is restored from a backup when the batch
// ends, however it ends.
#include <QImage>

#include "batch/picturejobs.h"
#include "document/element.h"
#include "shell/windowlook.h"

class QAbstractButton;
class PressLabel;
class QLabel;
class QPlainTextEdit;
class QScrollBar;
class QTimer;
class QFrame;

class ManualBatchWindow : public ShapedDialog {
    Q_OBJECT
public:
    explicit ManualBatchWindow(QWidget* parent = nullptr);
    ~ManualBatchWindow() override;

    // A cloned text box changed: its element takes the text and is measured again.
    void StoreEditedText(QPlainTextEdit* box);
    // One tick of the 100 ms typing timer; the 13th tick after an edit renders.
    void OnDebounceTick();
    // Renders the card as it stands into the preview, on the pool, under the busy
    // overlay; the window answers meanwhile.
    void RenderCardPreview();
    void AddCardToPrintList();
    // A cloned "更换图片" button: a new picture from the picture sources.
    void ReplaceElementPicture(QAbstractButton* button);
    // Element t takes element's picture once it decoded, with the old one's effects,
    // and its thumbnail and the card's preview show it.
    void TakeElementPicture(int t, const CardElement& element);
    void StartManualPrinting();
    void CancelManualBatch();
    void ScrollBatchEditors(int position);
    // "查看视频演示": the manual batch's help page in the desktop's viewer.
    void PlayManualBatchDemo();

    // The card picture last rendered for the preview (card resolution).
    QImage PreviewCard() const { return previewCard_; }
    // Whether a thumbnail or the preview asked for is still being made.
    bool Drawing() const { return pictures_.Pending(); }

protected:
    void done(int result) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void OpenManualBatch();
    void AddTextEditor(int index, int top);
    void AddPictureEditor(int index, int top);
    void ShowThumbnail(QLabel* box, int index, const QByteArray& picture);
    void ShowPreview(const QImage& card);
    void RestoreDesign();

    QWidget* panel_ = nullptr;
    QScrollBar* scrollBar_ = nullptr;
    QLabel* preview_ = nullptr;
    QLabel* counter_ = nullptr;
    QFrame* busy_ = nullptr;
    QTimer* timer_ = nullptr;
    PressLabel* refreshLink_ = nullptr;
    PressLabel* demoLink_ = nullptr;
    QImage previewCard_;
    PictureJobs pictures_; // thumbnails by element number, the preview as 0
    bool ended_ = false; // closed by one of its own buttons
};

// Empties the five editor lists and the backup (the editors themselves belong to the
// window). Freeing twice is harmless.
void FreeManualBatchState();
