#pragma once
// ECardDesignerWindow: the main window of the electronic mode. It embeds the card's
// own window (DesignSurfaceWindow), builds the kind strip and the page strip, shows
// the selection with its grips and the property fields, and holds the commands that
// leave the project, test it and publish it.
#include <QDialog>
#include <QImage>
#include <array>

#include "ecard/card/designedcard.h"
#include "ecard/designer/designsurface.h"
#include "platform/bounds.h"

class QAbstractButton;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QRadioButton;
class ColourPicker;
class QScrollBar;
class QTabWidget;
class QTimer;
class GripLabel;

class ECardDesignerWindow : public QDialog, public SurfaceInputHandler, public DesignedCard {
    Q_OBJECT
public:
    explicit ECardDesignerWindow(QWidget* parent = nullptr);
    ~ECardDesignerWindow() override;

    // --- Window and commands -------------------------------------------------------
    // Creation: kind strip, the new-project dialog, then page 1 and the selection.
    void InitDesignerWindow();
    void ResetDesignerLists();
    // Tears the project down: components, kind buttons and page tabs, then the surface.
    void CloseCardProject();
    // 退出软件: closes the window, which asks the exit question (closeEvent).
    void CloseDesigner();
    void SwitchToPaperMode();
    void SwitchToNewProject();
    void OpenManual();
    void StartTestRun();
    void OpenPublishDirectoryManager();
    void SaveProject();
    void OutputCardFiles();
    void ScrollKindStripBack();
    void ScrollKindStripForward();

    DesignSurfaceWindow* Surface() const { return surface_; }
    // The card as saving, opening and the test run see it.
    CardSurfaceWindow* CardSurface() const override;
    CardWindowChoices WindowChoices() const override;
    void ShowWindowChoices(const CardWindowChoices& choices) override;
    // 处理画板: the hidden board on which text labels are measured.
    QWidget* MeasureBoard() const { return measureBoard_; }

    // --- Pages ----------------------------------------------------------------------
    // Appends a page (up to 1000); false when the card has the most pages already.
    bool AddPage();
    void LayoutPageTabs();
    void SwitchPage(QAbstractButton* tab);
    void DeletePage();
    void DeletePageComponents(int page);
    void ShowCurrentPageComponents();
    void AssignComponentPage();
    void ScrollPageStripForward();
    void ScrollPageStripBack();
    // Asks for the page of the newest component (PagePickerDialog).
    void AskPageOfNewestComponent();

    // --- Selection and grips --------------------------------------------------------
    void ShowSelection();
    void PlaceGrabHandles(int x0, int y0, const QRect& rect);
    QPoint GetSelectionRect();
    void ApplySelectionRect(int index, const QRect& rect);
    void StartGripDrag(int grip);
    void EndGripDrag(int grip);

    // --- Geometry fields ------------------------------------------------------------
    // Applies the texts to the selected component; false (nothing written) when a
    // value lies outside the bounds.
    bool ApplyGeometryTexts(const QString& left, const QString& top, const QString& width, const QString& height);
    void RefreshGeometryFields(int index);
    void ResetCanvasScroll();
    void ApplyTopField();
    void ApplyLeftField();
    void ApplyWidthField();
    void ApplyHeightField();
    void SetComponentVisibleFlag();
    void ScrollDesignSurfaceHorizontally(int position);
    void ScrollDesignSurfaceVertically(int position);

    // --- Card window settings (the 主窗口 page) ---------------------------------------
    // Typed width or height: whole numbers 0..4096; other text is refused and the box
    // shows the surface's side again.
    void ApplyCardWindowWidth();
    void ApplyCardWindowHeight();
    void ApplyCardWindowTitle();
    void ChooseCardBackgroundPicture();
    void ApplyBackgroundPictureMode();
    void OpenCardColourPopup();
    void ApplyCardBackgroundColour();
    void ApplyCardBorder();
    void ApplyMinimiseButton();
    void ApplyControlButton();
    void ApplyWindowKind();
    void EnableShapePicture();
    void DisableShapePicture();
    void ApplyWindowShape();
    void ChooseWindowShapePicture();
    void ApplyShapeTransparentColour();
    // The window kind (0 一般窗口, 1 图片外形窗口, 2 外形窗口) and the shape chosen.
    int WindowKind() const;
    int WindowShapeIndex() const;
    // Shows a loaded card's window settings on the page without running its handlers:
    // the surface's title, picture mode, buttons, border and colour, the kind and
    // shape given, and gWindowShape's picture choice. Then outlines the window: kind 2
    // cuts the shape, and the picture outline follows gWindowShape when it is on.
    void LoadWindowSettings(int windowKind, int shapeIndex);

    // --- Mouse and keys on the surface ----------------------------------------------
    // The topmost component of the shown pages drawn at the point; fills the fields
    // for it. Returns the index (0 for none) and stores it in gSelectedComponent.
    int HitTestComponents(int x, int y);
    // Selects component n when it lies on a shown page, else the card window.
    void SelectComponent(int n);
    void SelectCardWindow();
    void StartComponentDrag(int n, QPoint pressInSurface);
    void DragMoveComponent(int x, int y);
    void WriteSelectedRectToBoxes();
    void ShowDragFeedback(QRect rect);
    void DropDraggedComponent();
    void PopUpAlignMenu(QPoint globalPos);
    void AlignFromSurfaceMenu(const QString& caption);
    void HandleSurfaceKeyDown(int key, Qt::KeyboardModifiers modifiers);
    void HandleSurfaceKeyUp(int key, Qt::KeyboardModifiers modifiers);
    void CountKeyRepeat();
    void NudgeSelected(int key);
    // The 位置调整 menu of the surface (shown by PopUpAlignMenu).
    QMenu* SurfaceMenu() const { return surfaceMenu_; }

    // SurfaceInputHandler.
    void SurfaceLeftPress(QPoint pos) override;
    void SurfaceRightPress(QPoint pos) override;
    void SurfaceMove(QPoint pos) override;
    void SurfaceLeftRelease(QPoint pos) override;
    void SinkKeyDown(QKeyEvent* event) override;
    void SinkKeyUp(QKeyEvent* event) override;

    // Designer point of the surface's client (0, 0).
    QPoint ClientOrigin() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Every close (退出软件, the close box, Alt+F4, the window system) asks the exit
    // question; on 是 the project is closed and the program ends.
    void closeEvent(QCloseEvent* event) override;

private:
    void BuildBanner();
    void BuildCommandRow();
    void BuildCanvas();
    void BuildKindStrip();
    void BuildPageStrip();
    void BuildComponentCommands();
    void BuildPropertyTabs();
    void BuildGrips();
    void BuildWindowSettingsPage(QWidget* page);
    void ApplyCardWindowSide(QLineEdit* field, bool width);
    void EmbedSurface();
    void LoadComponentFields(int n);
    // Shows the page (-1 all pages) in the page field (组合框_层次).
    void ShowPageItem(int page);
    void ShowCodeInformation(const QString& tag);
    void WriteField(QLineEdit* field, int value);
    void ApplyGeometryField(QLineEdit* field, int side);
    void RefillGeometryFields(int index);
    bool IsQrPicture(int n) const;

    QImage background_;
    DesignSurfaceWindow* surface_ = nullptr;
    QWidget* banner_ = nullptr;                     // 透明标签3
    QFrame* canvasFrame_ = nullptr;                 // 外形框1
    QFrame* viewport_ = nullptr;                    // 外形框2
    QFrame* holder_ = nullptr;                      // 外形框7
    QScrollBar* hScroll_ = nullptr;                 // 横向滚动条1
    QScrollBar* vScroll_ = nullptr;                 // 纵向滚动条1
    QFrame* kindFrame_ = nullptr;                   // 外形框3
    QFrame* kindStrip_ = nullptr;                   // 外形框6
    QAbstractButton* kindPrototype_ = nullptr;      // 超级按钮13
    QTimer* kindBackTimer_ = nullptr;               // 时钟1
    QTimer* kindForwardTimer_ = nullptr;            // 时钟2
    QFrame* pageFrame_ = nullptr;                   // 外形框4
    QFrame* pageStrip_ = nullptr;                   // 外形框5
    QAbstractButton* pagePrototype_ = nullptr;      // 超级按钮11
    QTimer* pageForwardTimer_ = nullptr;            // 时钟3
    QTimer* pageBackTimer_ = nullptr;               // 时钟4
    QTabWidget* tabs_ = nullptr;                    // 选择夹2
    QLineEdit* nameField_ = nullptr;                // 编辑框_类型
    QLineEdit* leftField_ = nullptr;                // 编辑框_左边
    QLineEdit* topField_ = nullptr;                 // 编辑框_顶边
    QLineEdit* widthField_ = nullptr;               // 编辑框_宽度
    QLineEdit* heightField_ = nullptr;              // 编辑框_高度
    QComboBox* visibleBox_ = nullptr;               // 组合框_可见
    QComboBox* pageBox_ = nullptr;                  // 组合框_层次
    QPlainTextEdit* codeBox_ = nullptr;             // 编辑框838
    QLabel* codeCaption_ = nullptr;                 // 标签26
    QLineEdit* windowWidthField_ = nullptr;         // 编辑框_宽度1
    QLineEdit* windowHeightField_ = nullptr;        // 编辑框_高度1
    QLineEdit* windowTitleField_ = nullptr;         // 编辑框_标题
    QComboBox* controlBoxBox_ = nullptr;            // 组合框_可见1
    QComboBox* minimiseBoxBox_ = nullptr;           // 组合框_可见2
    QLineEdit* windowTypeField_ = nullptr;          // 编辑框_类型1
    QComboBox* pictureModeBox_ = nullptr;           // 组合框_可见4
    QComboBox* borderBox_ = nullptr;                // 组合框_可见5
    ColourPicker* backColourPicker_ = nullptr;      // 颜色选择器2
    QComboBox* windowKindBox_ = nullptr;            // 组合框_层次1
    QTabWidget* kindPages_ = nullptr;               // 选择夹1
    QRadioButton* shapePictureOn_ = nullptr;        // 单选框1
    QRadioButton* shapePictureOff_ = nullptr;       // 单选框2
    QAbstractButton* shapePictureButton_ = nullptr; // 按钮8
    ColourPicker* transparentPicker_ = nullptr;     // 颜色选择器1
    QComboBox* shapeBox_ = nullptr;                 // 组合框_可见3
    QWidget* measureBoard_ = nullptr;               // 处理画板
    QMenu* surfaceMenu_ = nullptr;                  // 位置调整
    std::array<GripLabel*, 8> grips_{};
    QPoint gripHome_;
};

// The designer while it exists, else nullptr.
ECardDesignerWindow* CurrentECardDesigner();

// Registers the designer and its AddPage with the shell's registry.
void RegisterECardDesigner();
