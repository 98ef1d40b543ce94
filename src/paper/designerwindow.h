#pragma once
// The paper designer: the main window of paper mode. It shows the card on a zoomable
// canvas with rulers, lets the user select, drag, resize and nudge elements, and
// holds the commands that save, print, start batches, switch mode and exit.
#include <QDialog>
#include <QImage>
#include <array>
#include <functional>

#include "document/canvas.h"
#include "document/element.h"
#include "paper/canvasgeometry.h"

class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QScrollBar;
class QTabWidget;
class QTimer;
class QAbstractButton;
class CanvasBoard;
class GripLabel;
class RulerBoard;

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
    // For now only the grips and the cover of the panel follow the selection; the
    // panel's fields come with the property editors.
    void LoadSelectionIntoPanel() override;

    // Frame.
    void LayOutCanvasAndRulers();
    void SelectZoom(int itemIndex);
    void ApplyTypedZoom(const QString& text);
    void ScrollCanvasVertically(int position);
    void ScrollCanvasHorizontally(int position);
    void TrackRulerCursor();
    // Canvas origin in window pixels.
    QPoint CanvasOrigin() const;
    // Scroll maxima as the layout computes them; negative when the canvas fits.
    int VerticalScrollMaximum() const { return verticalMaximum_; }
    int HorizontalScrollMaximum() const { return horizontalMaximum_; }

    // Tool strip commands.
    void NewOrOpenProject();
    void SwitchToECardMode();
    void ConfirmAndExit();
    void OpenHelpFile();
    void SaveProjectOrPicture();
    void SaveCardPicture();
    void PrintCurrentCard();
    void OpenBatchProduction();

    // Canvas mouse and keys.
    void SelectElementAtPoint(int x, int y);
    void DragSelectedElement(int x, int y);
    void FinishCanvasDrag();
    void PopUpMenuOnElement(int x, int y);
    void HandleCanvasKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void NudgeSelectedElement(int key);
    void ResetKeyRepeatCount();

    // Grips.
    void PressResizeGrip(Grip grip);
    void ResizeFromGrip(Grip grip);

    // Element commands reached from the keys and the tool strip.
    void CommitSelectedElement(const CardElement& element);
    void PlaceNewElement(const CardElement& element);
    void CopySelectedElement();
    void PasteElement();
    void DeleteSelectedElement();
    void UndoEdit();
    void RedoEdit();

    // The canvas's current picture (what the user sees of the card).
    const QImage& CanvasPicture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void BuildFrame();
    void BuildToolButtons();
    void BuildWorkArea();
    void BuildPanelArea();
    void SizeCanvasToCard();
    void DrawRulers();
    void FillDesignerFontList();
    // Renders area (card units, clipped to the card) without element skip and paints
    // it onto the canvas; skip -1 records an undo snapshot.
    void RepaintArea(const CardRect& area, int skip);
    // Draws the card again under the given canvas pixels, mapped onto the canvas
    // exactly as the whole-card picture is.
    void RepaintCanvasPixels(const QRect& pixels);
    bool HasSelection() const;
    QAbstractButton* AddToolButton(QWidget* parent, const QString& name, const QString& caption,
                                   int icon, QRect geometry, bool onDark);

    QImage background_;
    QWidget* titleArea_ = nullptr;   // 透明标签3
    QFrame* tabFrame_ = nullptr;     // 选择夹1
    QWidget* workFrame_ = nullptr;   // 画板2
    QWidget* rulerHolder_ = nullptr; // 画板1
    QLabel* corner_ = nullptr;       // 图片框3
    RulerBoard* hRuler_ = nullptr;   // 横尺
    RulerBoard* vRuler_ = nullptr;   // 纵尺
    QLabel* hMark_ = nullptr;        // 标签18
    QLabel* vMark_ = nullptr;        // 标签19
    QWidget* viewport_ = nullptr;    // 画板3
    CanvasBoard* canvas_ = nullptr;  // 显示画板
    QScrollBar* vScroll_ = nullptr;  // 纵向滚动条1
    QScrollBar* hScroll_ = nullptr;  // 横向滚动条1
    QComboBox* zoomBox_ = nullptr;   // 组合框1
    QTimer* rulerTimer_ = nullptr;   // 时钟1
    QFrame* busyOverlay_ = nullptr;  // 外形框2
    QWidget* panelCover_ = nullptr;  // 画板遮蔽
    QTabWidget* kindPages_ = nullptr; // 选择夹2
    QComboBox* fontList_ = nullptr;  // 组合框83
    QAbstractButton* lockRatio_ = nullptr; // 超级按钮888
    QMenu* processingMenu_ = nullptr; // 处理菜单
    std::array<GripLabel*, kGripCount> grips_{};
    QPoint gripPressGlobal_;
    QPoint gripPressPos_;
    int verticalMaximum_ = 0;
    int horizontalMaximum_ = 0;
};

// Receives the whole card picture of a print command; the print subsystem registers
// itself here (it fills its print list and opens the print layout).
using CardPrintHandler = std::function<void(const QImage& card)>;
void SetCardPrintHandler(CardPrintHandler handler);

// Lets the start window open the paper designer (start-up calls it once).
void RegisterPaperDesigner();
