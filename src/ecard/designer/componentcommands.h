#pragma once
// ComponentCommands: what the designer's kind buttons, command buttons, keys and the
// 位置调整 menu do to the component list: create, copy, paste, delete, restack and
// align. It reports through signals what the selection and the pages must show.
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include "ecard/designer/designsurface.h"

class QMenu;
class QWidget;

class ComponentCommands : public QObject {
    Q_OBJECT
public:
    // Builds the command buttons (上移 .. 位置调整) and the 位置调整 menu on window,
    // the parent of the dialogs the commands open.
    explicit ComponentCommands(QWidget* window);

    // The card window new components are cloned onto; none leaves the commands idle.
    void SetSurface(DesignSurfaceWindow* surface) { surface_ = surface; }
    // 处理画板: the hidden board on which text labels are measured.
    void SetMeasureBoard(QWidget* board) { measureBoard_ = board; }

    // A kind button was clicked; kindCode is its tag "1".."9".
    void CreateComponent(const QString& kindCode);
    void CopyComponent();
    void PasteComponent();
    void DeleteComponent();
    // Aligns the selected component (mode 1..6) against the card window's outer
    // size; the card window or no selection leaves everything as it is.
    void AlignSelectedComponent(int mode);
    void AlignLeft();
    void AlignRight();
    void AlignTop();
    void AlignBottom();
    void AlignHorizontalCentre();
    void AlignVerticalCentre();
    // 位置调整 of the designer (超级按钮22): the menu at the pointer.
    void ShowAlignMenu();
    void PopUpAlignMenu(QPoint globalPos);

signals:
    // Component n was appended to the list and is to be selected.
    void componentAdded(int n);
    // Which components the shown page lets be seen may have changed.
    void componentsShownChanged();
    // The selection or its rectangle changed.
    void selectionChanged();
    // The newest component needs its page chosen.
    void newestNeedsPage();

private:
    // Tells the user the picked picture does not read; nothing is kept of it.
    void SayPictureUnreadable();
    // A picture picked for a new picture box: its bytes, tag, box and the size shown.
    struct PickedPicture {
        QByteArray bytes;
        QString tag;
        QRect box;
        QSize shown;
    };
    void CreatePicture(const QString& kindCode);
    // The rest of CreatePicture once the picture's own size is known (invalid: it does
    // not read).
    void CreatePictureOfSize(const QString& kindCode, const QByteArray& bytes, const QString& tag, QSize natural);
    // The picture box of picked, shown from decoded, appended; a picture that did
    // not decode is refused with its message.
    void PlacePicture(const QString& kindCode, const PickedPicture& picked, QImage decoded);
    // What every way of creating a component ends with: the newest one named and
    // selected when it was made (the marker in gDialogBytes), the page shown again.
    void FinishCreation(const QString& kindCode);
    bool CreateTextLabel();
    QWidget* Window() const;

    QPointer<DesignSurfaceWindow> surface_;
    QPointer<QWidget> measureBoard_;
    QMenu* surfaceMenu_ = nullptr; // 位置调整
    // A hidden snapshot of the copied component's control, taken at the copy, which a
    // paste reads once the source component is gone.
    QPointer<ComponentControl> clipboardSnapshot_;
};
