#pragma once
// Two picture sources shown as pages of thumbnails: the pictures of a folder the
// user picked, and the program's own picture library (pic/ beside the executable,
// one sub-folder per category). Each leaves the chosen picture's bytes in
// gDialogBytes, or empty bytes when the user cancels.
#include <QLabel>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <memory>

#include "shell/picturefiles.h"
#include "shell/windowlook.h"

class InputHold;
class QFrame;
class QTimer;
class ThumbnailMaker;

// One thumbnail box; its tag is the full path of the picture it shows (empty when
// it shows none). A box is the box of its file from the moment its page is shown;
// pressed while its thumbnail is still being made, it picks that file once the
// thumbnail has shown that the picture reads.
class ThumbnailBox : public QLabel {
    Q_OBJECT
public:
    explicit ThumbnailBox(QWidget* parent);
    QString Tag() const { return tag_; }
    // The box of path, its thumbnail still to come.
    void Expect(const QString& path);
    // Whether it is the box of a file whose thumbnail has not come yet.
    bool Expecting() const { return !tag_.isEmpty() && !shown_; }
    // The thumbnail made for the expected file. A null one (the file is unreadable
    // or no picture) leaves the box without a picture, showing the file's name, and
    // unpickable: a press on it says so.
    void Show(const QImage& thumbnail);
    void Clear();
    // Whether the box shows a file whose thumbnail could not be made: its name, in
    // place of a picture, with no file to pick.
    bool Unreadable() const { return tag_.isEmpty() && !text().isEmpty(); }

signals:
    void pressed(ThumbnailBox* box);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString tag_;
    bool shown_ = false; // its file's thumbnail came
};

// A shaped window with a grid of thumbnail boxes paged over a list of files. A
// pressed box picks its file when the picture reads: the window hands over its
// bytes in gDialogBytes (read on a thread of its own, and converted on the pool where
// the window converts, the user's input held until they land) and closes. One that does not read says so over the window,
// which stays on its page for another picture; that is known from its thumbnail,
// made through the one decoder on the pool, so a box pressed before its thumbnail
// has come waits for it (made next), the user's input held meanwhile.
class PictureGridWindow : public ShapedDialog {
    Q_OBJECT
public:
    ~PictureGridWindow() override;
    void ShowNextPage();
    void ShowPreviousPage();

protected:
    struct Layout {
        int rows, columns, top, rowStep, buttonsY;
        QPoint busyAt;
    };
    PictureGridWindow(const QString& objectName, const QString& title, const Layout& layout, QStringList& files,
                      int32_t& position, QList<QPointer<QLabel>>& thumbs, QWidget* parent);
    // Empties every box and drops the thumbnails still to come for them.
    void ClearBoxes();
    // The busy panel shows while the page's thumbnails are being made; clicks go
    // through it to the boxes below.
    void SetBusy(bool busy);
    // What turns the bytes of a picked picture into what the window hands over (empty
    // when they do not read as one), run on the pool; none when the bytes are handed
    // over as they are. Asked on the window thread.
    using Conversion = QByteArray (*)(const QByteArray& bytes);
    virtual Conversion Converts() const;

    QStringList& files_;
    int32_t& position_;
    int32_t pageStart_ = 0; // where the shown page starts in files_
    QList<QPointer<QLabel>>& thumbs_;

private:
    void FillPage();
    void Press(ThumbnailBox* box);
    void ThumbnailCame(ThumbnailBox* box);
    void FileRead(ThumbnailBox* box, const QString& path, PickedFile read);
    void Pick(const QByteArray& bytes);
    void Hand(QByteArray handed);
    QFrame* busy_;
    ThumbnailMaker* maker_;
    // The box pressed before its thumbnail came, the bytes read from its file, and
    // the hold on the user's input until the thumbnail comes.
    QPointer<ThumbnailBox> awaited_;
    QByteArray awaitedBytes_;
    std::unique_ptr<InputHold> hold_;
    bool picking_ = false; // a picked file is being read or converted
};

// Thumbnails of the pictures in gPictureFolder, 24 to a page.
class FolderPictureBrowserWindow : public PictureGridWindow {
    Q_OBJECT
public:
    explicit FolderPictureBrowserWindow(QWidget* parent = nullptr);
    ~FolderPictureBrowserWindow() override;
};

// The picture library: a scrolling strip of category buttons over 18 thumbnails a page.
class PictureLibraryWindow : public PictureGridWindow {
    Q_OBJECT
public:
    explicit PictureLibraryWindow(QWidget* parent = nullptr);

    // One 10-pixel step of the category strip (the arrows' timers call these).
    void ScrollCategoriesRight();
    void ScrollCategoriesLeft();
    void OpenPictureCategory(const QString& category);

protected:
    // The electronic card takes its pictures flattened onto white as JPEG.
    Conversion Converts() const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LoadPictureCategory();
    QWidget* strip_;
    QFrame* viewport_;
    QTimer* leftTimer_;
    QTimer* rightTimer_;
};

// The strip's next left edge for one step (viewport width W, tolerance-free integers):
// never past left 0, the right end at least 10 pixels beyond the viewport. The
// electronic designer's kind strip steps by the same rule.
int32_t CategoryStripLeftAfterRightStep(int32_t left, int32_t width, int32_t viewport);
int32_t CategoryStripLeftAfterLeftStep(int32_t left, int32_t width, int32_t viewport);
