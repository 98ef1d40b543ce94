#pragma once
// The start window: two large buttons choose paper or electronic cards, a hint label
// describes the button under the pointer, and two links open our web pages.
#include <QLabel>
#include <QStringList>
#include <QWidget>

class PictureButton;
class QPushButton;

enum class WebLinkKind { HomePage, TemplateSite };

// The address of a web page: a setting of the user's settings file (group "web",
// keys home_page and template_site) with our own default.
QString WebAddress(WebLinkKind kind);

// The hidden hyperlink control: holds an address and opens it in the default browser.
class HyperlinkBox : public QLabel {
    Q_OBJECT
public:
    explicit HyperlinkBox(const QString& objectName, QWidget* parent);
    void SetAddress(const QString& address) { address_ = address; }
    const QString& Address() const { return address_; }
    // Opens the address with the desktop's viewer; says so with the address when none takes it.
    bool Open();

private:
    QString address_;
};

// Sets the address of kind on the named hyperlink control of window and opens it.
void OpenWebLink(QWidget* window, const QString& control, WebLinkKind kind);

class ModeChooserWindow : public QWidget {
    Q_OBJECT
public:
    ModeChooserWindow();

    // Runs once before the window is first shown: fixes the italic extra width and
    // follows the command line (arguments without the program path): none shows the
    // splash first; "1" and "2" open the paper or electronic designer at once; any
    // other first argument just shows the start window.
    void OnModeChooserCreated(const QStringList& arguments);

    void OpenPaperDesigner();
    void OpenECardDesigner();
    // The start window goes out of sight for the rest of the run (hidden; a window
    // of no size off the screen is not possible on every desktop).
    void MoveModeChooserOutOfSight();
    bool IsOutOfSight() const { return outOfSight_; }

    void ShowPaperCardHint();
    void ShowECardHint();
    void ShowModePrompt();
    void VisitHomePage();
    void VisitTemplateSite();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum class HintLook { Description, Prompt };
    void ShowHint(const QString& text, HintLook look);

    QImage background_;
    PictureButton* paperButton_ = nullptr;
    PictureButton* ecardButton_ = nullptr;
    QLabel* hint_ = nullptr;
    bool outOfSight_ = false;
};

// Texts of the hint label.
extern const QString kPaperCardHint;
extern const QString kECardHint;
extern const QString kModePrompt;
