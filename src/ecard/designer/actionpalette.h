#pragma once
// ActionPaletteWindow: the small popup from which the user picks the kind of a click
// action. 添加 and 编辑 create it once, owned by the designer, and show it beside
// the 添加 button; a pick hides it and hands the kind to the pick handler, which
// opens the action editor for it.
// A click on the strip above or below the icon grid scrolls the grid one step;
// holding the mouse there scrolls on.
#include <QByteArray>
#include <QList>
#include <QWidget>
#include <functional>

#include "ecard/designer/component.h"

class QAbstractButton;
class QTimer;

// The picture stretched to 32 x 32, as PNG bytes; empty when the bytes are no picture.
QByteArray RenderPaletteIcon(const QByteArray& picture);

class ActionPaletteWindow : public QWidget {
    Q_OBJECT
public:
    explicit ActionPaletteWindow(QWidget* owner);

    // Recreates the icons of the tab whose button is down.
    void BuildPalette();
    // A left release on an icon: the name of its kind goes to gDialogText and the
    // pick handler runs.
    void PickPaletteIcon(QWidget* icon);
    void SetPickHandler(std::function<void()> onPick) { onPick_ = std::move(onPick); }
    // One tick of the scroll timers (时钟1: towards the first row, 时钟2: towards
    // the last row).
    void ScrollTowardsFirstRow();
    void ScrollTowardsLastRow();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QImage background_;
    QAbstractButton* actionTab_ = nullptr;    // 图形按钮1
    QAbstractButton* componentTab_ = nullptr; // 图形按钮2
    QWidget* viewport_ = nullptr;             // 画板1
    QWidget* content_ = nullptr;              // 画板2
    QWidget* template_ = nullptr;             // 超级按钮2
    QTimer* upTimer_ = nullptr;               // 时钟1
    QTimer* downTimer_ = nullptr;             // 时钟2
    std::function<void()> onPick_;
};

// Creates the palette (once, owned by the anchor's window) and shows it at the
// anchor's lower right corner plus (4, 8); a pick runs onPick.
ActionPaletteWindow* ShowActionPalette(QWidget* anchor, std::function<void()> onPick);
