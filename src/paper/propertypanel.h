#pragma once
// The property panel of the paper designer: the type, position and size boxes with
// the aspect lock over the top of the panel, and the four pages of 选择夹2 (blank,
// text, picture, shape) with their controls. It shows an element's values; the
// editors (elementeditors.h) act on what the user changes.
#include <QImage>
#include <QObject>
#include <QStringList>
#include <array>

#include "document/element.h"

class ColourPicker;
class QAbstractButton;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QSlider;
class QTabWidget;
class QWidget;

// The 16 x 15 picture of a triangle orientation pad button (digit 1..8).
QImage DrawPadPicture(int digit);

// The kind's first two characters as the panel shows them ("文本", "图像", "图形"),
// its shape character ("正", "圆", "三" or empty) and its orientation digit (0 when
// missing or not a digit), counted in bytes of the Chinese code page.
QString KindHead(const QString& kind);
QString KindShapeCharacter(const QString& kind);
int KindDigit(const QString& kind);

class PropertyPanel : public QObject {
    Q_OBJECT
public:
    // Page indices of 选择夹2.
    enum Page { BlankPage = 0, TextPage = 1, PicturePage = 2, ShapePage = 3 };

    // Builds the panel on tabFrame (选择夹1) over panelArea.
    PropertyPanel(QWidget* tabFrame, const QRect& panelArea);

    // Empties the font list and fills it with InstalledFontFamilies(), "新宋体" selected.
    void FillFontList();
    // The picture effects submenu item, shown only while a picture is selected.
    void SetEffectsMenu(QAction* effects) { effectsMenu_ = effects; }

    // Page 0 for nothing selected.
    void ShowNothing();
    // Shows element's values: its page and the fields of the refresh table. A nested
    // refresh writes only the choices (combo boxes, check boxes, sliders, code
    // description, shape pad), not the typed values.
    void ShowElement(const CardElement& element, bool nested);
    // The preview of the orientation pad takes the picture of the button with digit.
    void ShowPadPreview(int digit);

    // Outer boxes (on 选择夹1).
    QLineEdit* typeBox = nullptr;     // 编辑框5
    QLineEdit* leftBox = nullptr;     // 编辑框3
    QLineEdit* topBox = nullptr;      // 编辑框888
    QLineEdit* widthBox = nullptr;    // 编辑框2
    QLineEdit* heightBox = nullptr;   // 编辑框1
    QPushButton* lockRatio = nullptr; // 超级按钮888
    QTabWidget* pages = nullptr;      // 选择夹2
    // Text page.
    QLineEdit* fontSizeBox = nullptr;         // 编辑框6
    QComboBox* fontList = nullptr;            // 组合框83
    ColourPicker* textColour = nullptr;       // 颜色选择器1
    QComboBox* fontStyle = nullptr;           // 组合框2
    QComboBox* textType = nullptr;            // 组合框3
    QCheckBox* strikeout = nullptr;           // 选择框3
    QCheckBox* underline = nullptr;           // 选择框2
    std::array<QRadioButton*, 3> alignment{}; // 单选框1..3
    QGroupBox* contentGroup = nullptr;        // 分组框1
    QPlainTextEdit* contentBox = nullptr;     // 编辑框8
    // Picture page.
    QSlider* opacitySlider = nullptr;     // 滑块条1
    QLabel* opacityValue = nullptr;       // 标签128
    QSlider* rotationSlider = nullptr;    // 滑块条2
    QLabel* rotationValue = nullptr;      // 标签23
    QFrame* codeFrame = nullptr;          // 外形框1
    QLabel* codeCaption = nullptr;        // 标签20
    QPlainTextEdit* codeText = nullptr;   // 编辑框838
    QPushButton* changePicture = nullptr; // 按钮888
    // Shape page.
    QComboBox* shapeKind = nullptr;      // 组合框8
    ColourPicker* shapeColour = nullptr; // 颜色选择器3
    QScrollBar* shapeAlpha = nullptr;    // 横向滚动条3
    QLabel* padCaption = nullptr;        // 标签1
    QLabel* padPreview = nullptr;        // 图片框22
    // The pad buttons by digit - 1 (按钮1, 2, 3, 4, 7, 8, 9, 6).
    std::array<QAbstractButton*, 8> padButtons{};

    // The text shown in 编辑框8, with its line breaks as the element stores them.
    QString ContentText() const { return content_; }
    void SetContentText(const QString& content);
    // Shows or hides the pad (buttons, preview and caption).
    void ShowPad(bool shown);

private:
    void BuildOuterBoxes(QWidget* tabFrame, const QRect& panelArea);
    void BuildTextPage(QWidget* page);
    void BuildPicturePage(QWidget* page);
    void BuildShapePage(QWidget* page);
    void ShowText(const CardElement& element, bool nested);
    void ShowPicture(const CardElement& element);
    void ShowShape(const CardElement& element);

    QAction* effectsMenu_ = nullptr;
    QString content_;
};
