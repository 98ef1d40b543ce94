#pragma once
// The click actions of a test run. A click makes an ActionRun, which runs the
// component's actions one after another: a delay waits on a single-shot timer and a
// submit waits for its reply while the window stays live; boxes go through the
// dialog runner. Deleting the run (the test run ends) cancels what is still to come.
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class QTimer;
class QWidget;

// How a token's value goes into the parameter: as it is, or form-encoded (the
// submit action's URL and data).
enum class TokenValues { Plain, FormEncoded };
// The text with every "[name]" replaced by the value of the first run-time component
// of that name: a label's or a button's caption, an edit box's content, a player's
// media path as designed, a browser's current address; "" for any other kind and for
// a name no component has. An unclosed "[" drops the rest of the text.
QString ExpandComponentTokens(const QString& text, TokenValues mode = TokenValues::Plain);

// The mail link: the address as typed, subject and body percent-encoded from UTF-8
// with only unreserved characters left as they are; line breaks become %0D%0A.
QUrl MailtoUrl(const QString& recipient, const QString& subject, const QString& body);
// A hyperlink's stored mail target (recipient "?subject=" subject "&Body=" body,
// line breaks written "%0d") as a mail link.
QUrl MailtoFromStoredTarget(const QString& target);
// An address the run's browser may show: http, https and about:blank; an address
// without a scheme is taken as http. Nothing for any other scheme.
std::optional<QUrl> BrowsableUrl(const QString& address);
// The media path of a player's setting: the setting without its 4-byte autoplay word.
QString MediaPathOf(const QString& setting);
// Milliseconds of a delay given in seconds: negative or no number 0, at most 2^31-1.
int DelayMilliseconds(const QString& seconds);
// Applies a page-jump target ("上一页", "下一页", "第N页") to the page; targets outside
// 1..count change nothing.
int JumpTarget(const QString& target, int page, int count);

// Starts a file of the publish directory: an executable (x bit and an ELF or "#!"
// start) through the process starter with the parameters split as a command line (no
// shell), anything else through the desktop. Only absolute paths of existing regular
// files; false for anything else.
bool ShellOpenFile(const QString& path, const QString& parameters);

class ActionRun : public QObject {
    Q_OBJECT
public:
    // The run belongs to window (the test run's card window), over which its boxes open.
    ActionRun(QWidget* window, const QString& actions);
    // Runs actions until one has to wait, or to the end (then the run deletes itself).
    void Continue();

signals:
    // A page jump changed gRunPage: the card window shows that page.
    void pageChanged();

private:
    // Runs entry next_; false when the run waits for a timer or a reply.
    bool RunEntry(const QStringList& fields);

    QWidget* window_;
    QStringList entries_;
    int next_ = 0;
    QTimer* delay_ = nullptr;
};
