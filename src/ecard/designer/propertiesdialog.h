#pragma once
// ComponentPropertiesDialog: the editor of the seven control kinds (web browser,
// graphic button, hyperlink, shape box, button, edit box, media player). New mode
// (gEditExisting 0) shows the tab named by gDialogText; edit mode shows the tab of
// gEditedComponent's kind, loaded from its live control. The kind picks the tab: the
// tab bar is hidden. 确认 is CommitComponentProperties.
#include <QByteArray>
#include <QImage>
#include <QSize>

#include <QPlainTextEdit>

#include "shell/windowlook.h"

class ColourPicker;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTabWidget;
class ShapeBoxControl;

// 编辑框13: the initial content of an edit box and the model of its size, lines and
// scroll bars (0 none, 1 horizontal, 2 vertical, 3 both). Single-line it takes no
// line breaks.
class ContentModelBox : public QPlainTextEdit {
public:
    explicit ContentModelBox(QWidget* parent);
    bool MultiLine() const { return multiLine_; }
    void SetMultiLine(bool on);
    int ScrollBars() const { return scrollBars_; }
    void SetScrollBars(int mode) { scrollBars_ = mode; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool multiLine_ = false;
    int scrollBars_ = 2;
};

// Tabs of the dialog, in the order of their pages.
enum class PropertiesTab { Browser = 0, GraphicButton, Hyperlink, ShapeBox, Button, EditBox, Media };

// Bounds of what the dialogs take: font sizes and shape line widths.
inline constexpr int kFontSizeMin = 1;
inline constexpr int kFontSizeMax = 500;
inline constexpr int kLineWidthMax = 100;

class ComponentPropertiesDialog : public ShapedDialog {
    Q_OBJECT
public:
    // faceRoot: the folder whose sub-folders are the graphic-button face sets.
    explicit ComponentPropertiesDialog(QWidget* parent = nullptr, const QString& faceRoot = QString());

    int CurrentTab() const;
    bool EditMode() const { return editMode_; }

    void RenderButtonFaces();
    // The face with the title in the dialog's font, as PNG bytes; the board takes its size.
    QByteArray RenderButtonFace(const QByteArray& face);
    void ShowNextFaceSet();
    void ShowPreviousFaceSet();
    void ValidateButtonTitle();
    void ChooseMediaFile();
    void RefreshShapeSamples();
    void StyleShapeSample(ShapeBoxControl* sample);
    void CancelComponentProperties();
    // 确认: creates or updates the component (see applyproperties.cpp).
    void CommitComponentProperties();

    // Size of the faces last rendered (empty when none was).
    QSize BoardSize() const { return boardSize_; }

protected:
    // A left press on a shape sample picks it.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void InitComponentPropertiesDialog(const QString& faceRoot);
    void LoadFaceSet();
    void LoadEditedComponent();
    void BuildBrowserTab(QWidget* page);
    void BuildGraphicButtonTab(QWidget* page);
    void BuildHyperlinkTab(QWidget* page);
    void BuildShapeTab(QWidget* page);
    void BuildButtonTab(QWidget* page);
    void BuildEditBoxTab(QWidget* page);
    void BuildMediaTab(QWidget* page);
    void ChooseLinkKind(bool web);
    void ChooseShapeSample(int sample);
    void ChooseEditBoxLines(bool multi);
    QFont FaceFont() const;
    // The checks of 确认: false (with a message) when a number lies outside its bounds
    // or a text is longer than a card stores.
    bool FieldsInBounds();
    // The mail target of the mail fields, as a hyperlink stores it.
    QString MailTargetText() const;

    bool editMode_ = false;
    QTabWidget* tabs_ = nullptr; // 选择夹1
    QWidget* board_ = nullptr;   // 处理画板
    QSize boardSize_;
    // Tab 0
    QLineEdit* browserAddress_ = nullptr; // 编辑框1
    // Tab 1
    QLineEdit* faceTitle_ = nullptr;     // 编辑框3
    QComboBox* faceFont_ = nullptr;      // 组合框6
    ColourPicker* faceColour_ = nullptr; // 颜色选择器1
    QLineEdit* faceSize_ = nullptr;      // 编辑框2
    QCheckBox* faceStrikeout_ = nullptr; // 选择框4
    QCheckBox* faceUnderline_ = nullptr; // 选择框3
    QComboBox* faceStyle_ = nullptr;     // 组合框1
    QLabel* faces_[3] = {};              // 图片框1..3
    // Tab 2
    QLineEdit* linkTitle_ = nullptr;   // 编辑框9
    ColourPicker* linkBack_ = nullptr; // 颜色选择器4
    ColourPicker* linkText_ = nullptr; // 颜色选择器5
    QLineEdit* linkSize_ = nullptr;    // 编辑框12
    QRadioButton* webLink_ = nullptr;  // 单选框2
    QRadioButton* mailLink_ = nullptr; // 单选框1
    QGroupBox* webGroup_ = nullptr;    // 分组框1
    QGroupBox* mailGroup_ = nullptr;   // 分组框2
    QLineEdit* url_ = nullptr;         // 编辑框4
    QLineEdit* recipient_ = nullptr;   // 编辑框6
    QLineEdit* subject_ = nullptr;     // 编辑框7
    QPlainTextEdit* body_ = nullptr;   // 编辑框8
    // Tab 3
    ColourPicker* shapeFill_ = nullptr;  // 颜色选择器2
    ColourPicker* shapeLine_ = nullptr;  // 颜色选择器3
    QComboBox* lineEffect_ = nullptr;    // 组合框3
    QLineEdit* lineWidth_ = nullptr;     // 编辑框5
    QComboBox* lineStyle_ = nullptr;     // 组合框4
    ShapeBoxControl* samples_[3] = {};   // 外形框1..3
    QRadioButton* sampleRadios_[3] = {}; // 单选框3, 单选框4, 单选框5
    // Tab 4
    QLineEdit* buttonCaption_ = nullptr;   // 编辑框10
    QComboBox* buttonFont_ = nullptr;      // 组合框5
    QComboBox* buttonStyle_ = nullptr;     // 组合框2
    QCheckBox* buttonStrikeout_ = nullptr; // 选择框2
    QCheckBox* buttonUnderline_ = nullptr; // 选择框1
    QLineEdit* buttonSize_ = nullptr;      // 编辑框11
    // Tab 5
    QRadioButton* singleLine_ = nullptr; // 单选框6
    QRadioButton* multiLine_ = nullptr;  // 单选框7
    ContentModelBox* content_ = nullptr; // 编辑框13
    // Tab 6
    QRadioButton* fullPlayer_ = nullptr;    // 单选框8
    QRadioButton* miniPlayer_ = nullptr;    // 单选框9
    QRadioButton* picturePlayer_ = nullptr; // 单选框10
    QRadioButton* autoplayOn_ = nullptr;    // 单选框12
    QRadioButton* autoplayOff_ = nullptr;   // 单选框11
    QLineEdit* mediaFile_ = nullptr;        // 编辑框18; its "tag" property holds the path
};

// Opens the dialog modally.
void RunComponentPropertiesDialog(QWidget* parent);

// Style word of a font ("正常", "粗体", "斜体", "粗斜体").
QString FontStyleWord(bool bold, bool italic);
// Bold and italic of a style word; false for any other word (the font then keeps them).
bool ApplyFontStyleWord(const QString& word, QFont& font);
// Recipient, subject and body of a mail target (recipient "?subject=" subject "&Body="
// body, "%0d" for line breaks in the body): without "?subject=" all is the recipient;
// without "&Body=" the rest is the subject.
struct MailParts {
    QString recipient, subject, body;
};
MailParts SplitMailTarget(const QString& target);
QString JoinMailTarget(const MailParts& parts);
