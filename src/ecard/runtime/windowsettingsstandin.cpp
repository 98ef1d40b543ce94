/*
 * Reads and writes the designer's card-window controls, each found by object name among the
 * designer's children, and cuts a card window's outline from those settings. A missing control
 * makes the readers return index 0 and makes the writers do nothing. ApplyCardWindowShape uses the
 * window kind to choose the list shape of ShapeCardWindow, the picture key of
 * ShapeCardWindowByPicture, or no mask at all.
 */
#include "ecard/runtime/windowsettingsstandin.h"

#include <QAbstractButton>
#include <QBitmap>
#include <QComboBox>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QSignalBlocker>

#include "ecard/designer/designerwindow.h"
#include "platform/colour.h"
#include "platform/imagebytes.h"
#include "shell/windowlook.h"

namespace {

template <class T> T* Find(const ECardDesignerWindow* designer, const char* name)
{
    // A null designer gives null, so each helper below also takes a null designer and then reads 0
    // or does nothing.
    return designer ? designer->findChild<T*>(QString::fromUtf8(name)) : nullptr;
}

} // namespace

int DesignerWindowKind(const ECardDesignerWindow* designer)
{
    const QComboBox* box = Find<QComboBox>(designer, "组合框_层次1");
    // currentIndex is -1 for a box with no current item; qMax turns that into 0.
    return box ? qMax(0, box->currentIndex()) : 0;
}

int DesignerShapeIndex(const ECardDesignerWindow* designer)
{
    const QComboBox* box = Find<QComboBox>(designer, "组合框_可见3");
    return box ? qMax(0, box->currentIndex()) : 0;
}

void SelectDesignerChoice(ECardDesignerWindow* designer, const char* name, int index)
{
    if (QComboBox* box = Find<QComboBox>(designer, name)) {
        const QSignalBlocker quiet(box);
        // An index outside 0..count-1 leaves the box as it is.
        if (index >= 0 && index < box->count())
            box->setCurrentIndex(index);
    }
}

void CheckDesignerRadio(ECardDesignerWindow* designer, const char* name, bool on)
{
    if (QAbstractButton* button = Find<QAbstractButton>(designer, name)) {
        const QSignalBlocker quiet(button);
        button->setChecked(on);
    }
}

void EnableDesignerControl(ECardDesignerWindow* designer, const char* name, bool on)
{
    if (QWidget* control = Find<QWidget>(designer, name))
        control->setEnabled(on);
}

void SetDesignerSwatch(ECardDesignerWindow* designer, const char* name, int bgr)
{
    if (QWidget* swatch = Find<QWidget>(designer, name)) {
        QPalette palette = swatch->palette();
        palette.setColor(QPalette::Window, ColourFromBgr(bgr));
        palette.setColor(QPalette::Button, ColourFromBgr(bgr));
        swatch->setPalette(palette);
        swatch->update();
    }
}

void ShapeCardWindow(QWidget* window, int shapeIndex)
{
    const QRect r = window->rect();
    QPainterPath path;
    if (shapeIndex == 1)
        path.addEllipse(r);
    else if (shapeIndex == 2)
        path.addRoundedRect(r, r.width() / 8.0, r.height() / 8.0);
    // Shape 0, or any index other than 1 or 2, leaves the path empty, and that removes any earlier
    // mask.
    if (path.isEmpty()) {
        window->clearMask();
        return;
    }
    // The path is flattened to a polygon with integer points, so the mask follows the curve to
    // whole pixels.
    window->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void ShapeCardWindowByPicture(QWidget* window, const QByteArray& picture, int keyBgr)
{
    const QImage image = ImageFromBytes(picture);
    if (image.isNull()) {
        window->clearMask();
        return;
    }
    ShapeByPicture(window, image, ColourFromBgr(keyBgr));
}

void ApplyCardWindowShape(QWidget* window, int windowKind, int shapeIndex, bool pictureShapeOn,
                          const QByteArray& picture, int keyBgr)
{
    // Kind 2 uses the list shape whatever pictureShapeOn says. Kind 1 without the picture shape,
    // and every other kind, clear the mask.
    if (windowKind == 2)
        ShapeCardWindow(window, shapeIndex);
    else if (windowKind == 1 && pictureShapeOn)
        ShapeCardWindowByPicture(window, picture, keyBgr);
    else
        window->clearMask();
}
