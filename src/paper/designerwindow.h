#pragma once
// The paper designer: the main window of paper mode. It builds the frame (title band,
// tool strip, property panel, rulers, canvas, grips, zoom box) and wires the controls
// to the canvas controller, the element commands and the designer commands. It is
// the CardCanvas the renderer paints on.
#include <QDialog>
#include <QImage>
#include <memory>

#include "document/canvas.h"
#include "paper/canvasgeometry.h"

class QComboBox;
class QFrame;
class QScrollBar;
class CanvasBoard;
class CanvasController;
class ElementEditors;
class PropertyPanel;
class DesignerRulers;

class PaperDesignerWindow : public QDialog, public CardCanvas {
    Q_OBJECT
public:
    explicit PaperDesignerWindow(QWidget* parent = nullptr);
    ~PaperDesignerWindow() override;

    // Creation as the start window does it: the new-card chooser fills gCardSize and
    // gElements, then StartWithCurrentCard.
    void InitPaperDesigner();
    // Opens the card already held in gCardSize and gElements: zoom 50, layout and
    // full redraw, font list, and the card as undo position 1.
    void StartWithCurrentCard();

    // The canvas as the renderer sees it.
    QSize CanvasPixelSize() const override;
    void PaintCardPicture(const QImage& picture, const QRect& canvasTarget) override;
    void PlaceResizeGrips(const CardRect& rect) override;
    // Shows the panel's cover and hides the grips while nothing is selected; otherwise
    // uncovers the panel and places the grips around the selection.
    void LoadSelectionIntoPanel() override;

    // Frame.
    void LayOutCanvasAndRulers();
    void SelectZoom(int itemIndex);
    void ApplyTypedZoom(const QString& text);
    void ScrollCanvasVertically(int position);
    void ScrollCanvasHorizontally(int position);
    void TrackRulerCursor();
    // The vertical scroll maximum as the layout computes it; negative when the canvas
    // fits.
    int VerticalScrollMaximum() const { return verticalMaximum_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every close (the exit button, the window system's close box, Alt+F4) asks the
    // exit question first; "否" keeps the designer open.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildToolButtons();
    void BuildWorkArea();
    void BuildPanelArea();
    void SizeCanvasToCard();

    QImage background_;
    QFrame* tabFrame_ = nullptr;    // 选择夹1
    QWidget* viewport_ = nullptr;   // 画板3
    CanvasBoard* canvas_ = nullptr; // 显示画板
    std::unique_ptr<DesignerRulers> rulers_;
    QScrollBar* vScroll_ = nullptr;  // 纵向滚动条1
    QScrollBar* hScroll_ = nullptr;  // 横向滚动条1
    QComboBox* zoomBox_ = nullptr;   // 组合框1
    QFrame* busyOverlay_ = nullptr;  // 外形框2
    QWidget* panelCover_ = nullptr;  // 画板遮蔽
    PropertyPanel* panel_ = nullptr; // 选择夹2, the boxes above it and the lock
    ElementEditors* editors_ = nullptr;
    CanvasController* controller_ = nullptr;
    int verticalMaximum_ = 0;
    int horizontalMaximum_ = 0;
};

// Lets the start window open the paper designer and the designer open its text
// dialog by name (start-up calls it once).
void RegisterPaperDesigner();
