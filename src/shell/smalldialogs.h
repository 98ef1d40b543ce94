#pragma once
// The picture-button choosers: save as project or picture, batch source, database
// source, picture source and the card window's picture. A chooser that leads to
// another window closes itself first and opens that window from the same handler;
// what the inner window leaves in the exchange variables is what the caller reads.
#include <QRect>
#include <QString>

#include "shell/windowlook.h"

class PictureButton;

// A shaped chooser window whose picture buttons show their choices.
class ChooserDialog : public ShapedDialog {
    Q_OBJECT
public:
    ChooserDialog(const QString& objectName, QSize size, const QString& title, const QString& hint,
                  QWidget* parent = nullptr);

protected:
    // Adds a choice button at its place.
    PictureButton* AddChoice(const QString& name, const QRect& place, const QString& caption, const QString& glyph,
                             const QColor& accent);
    // Closes the chooser (the caller's modal call will return) before the next window opens.
    void CloseFirst();

private:
    QString hint_;
};

// gDialogText := "项目" or "图片".
class SaveChoiceDialog : public ChooserDialog {
    Q_OBJECT
public:
    explicit SaveChoiceDialog(QWidget* parent = nullptr);
};

// Opens ManualBatchWindow or DatabaseSourceDialog.
class BatchSourceDialog : public ChooserDialog {
    Q_OBJECT
public:
    explicit BatchSourceDialog(QWidget* parent = nullptr);
};

// Opens FilePickerDialog (an Access file) or DatabaseLoginDialog (a database server).
class DatabaseSourceDialog : public ChooserDialog {
    Q_OBJECT
public:
    explicit DatabaseSourceDialog(QWidget* parent = nullptr);
};

// Picture from the camera, a folder, the picture library or a barcode. The QR code
// button exists but stays hidden. Leaves gDialogBytes (empty: nothing chosen) and
// gDialogText (the code's element data for a barcode, else empty).
class PictureSourceDialog : public ChooserDialog {
    Q_OBJECT
public:
    explicit PictureSourceDialog(QWidget* parent = nullptr);
};

// Removes or chooses the electronic card window's background picture (gDialogText
// "0" when opened) or shape picture ("1").
class WindowPictureDialog : public ChooserDialog {
    Q_OBJECT
public:
    explicit WindowPictureDialog(QWidget* parent = nullptr);

private:
    void RemoveWindowPicture();
    void ChooseWindowPictureFile();
};
