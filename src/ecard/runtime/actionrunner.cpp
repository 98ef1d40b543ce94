/*
 * Turns a test run's stored click actions into effects. Free helpers convert parameters: component
 * tokens into values, stored targets into mail links, addresses into browsable URLs, seconds into
 * milliseconds, page names into page numbers, and files into started programs or desktop openings.
 * ActionRun holds the unpacked entries and an index next_. Continue runs entries until RunEntry
 * reports a wait, and the timer or reply callback calls Continue again to resume. Components are
 * looked up in the global gRuntimeComponents, and page jumps write gRunPage before emitting
 * pageChanged.
 */
#include "ecard/runtime/actionrunner.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QMediaPlayer>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QWebEngineView>
#include <cmath>

#include "ecard/designer/componentcontrols.h"
#include "ecard/designer/designergeometry.h"
#include "ecard/designer/packedlist.h"
#include "ecard/runtime/httpsubmit.h"
#include "ecard/runtime/publishdir.h"
#include "ecard/runtime/runtimecontrols.h"
#include "ecard/runtime/state.h"
#include "platform/desktop.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "platform/textcodec.h"
#include "shell/startup.h"

namespace {

bool IsExecutableFile(const QString& path)
{
    // Only a regular file is opened: a pipe named as the program would block.
    const QFileInfo info(path);
    // isExecutable tests the permission bit; a file without it goes to the desktop in
    // ShellOpenFile instead.
    if (!IsRegularFileTarget(path) || !info.isExecutable())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Only the first four bytes are read. A shorter file fails the ELF test and passes only when
    // it starts with "#!".
    const QByteArray start = file.read(4);
    return start == QByteArray("\x7F"
                               "ELF",
                               4) ||
           start.startsWith("#!");
}

// The first run-time component of that name.
const CardComponent* FirstNamed(const QString& name)
{
    // Names are compared exactly and only the first match counts, so a later component with the
    // same name is never reached.
    for (const CardComponent& r : gRuntimeComponents)
        if (r.name == name)
            return &r;
    return nullptr;
}

QString ValueOfComponent(const QString& name)
{
    const CardComponent* r = FirstNamed(name);
    const QWidget* control = r ? r->control.data() : nullptr;
    // A name with no component, or a component without a live control, gives "".
    if (!control)
        return {};
    // The stored kind code is turned into its number and then into ComponentKind; kinds without a
    // case here, pictures for example, give "".
    switch (ComponentKind(KindNumberFromCode(r->kind))) {
        case ComponentKind::Text: return static_cast<const TextLabelControl*>(control)->Caption();
        // A player reports the path it was designed with, taken from its tag, not what is playing
        // now.
        case ComponentKind::Media: return MediaPathOf(static_cast<const ComponentControl*>(control)->Tag());
        case ComponentKind::Button: return static_cast<const ButtonControl*>(control)->Caption();
        case ComponentKind::EditBox: return RuntimeEditText(control);
        case ComponentKind::Browser:
            if (const QWebEngineView* view = RuntimeBrowserOf(control))
                return view->url().toString();
            return {};
        default: return {};
    }
}

// The first run-time component of that name when it is of that kind and has a control.
const CardComponent* FindRuntime(const QString& name, ComponentKind kind)
{
    const CardComponent* r = FirstNamed(name);
    // The kind must match as well as the name. Only the first component of that name is tried, so
    // a same-named component of the right kind further down is not found.
    return r && KindNumberFromCode(r->kind) == int(kind) && r->control ? r : nullptr;
}

} // namespace

// Walks the text once, copying plain characters and replacing each bracketed name. For example,
// "Hi [Name]!" with a label Name captioned "Ann" gives "Hi Ann!". "[a[b]" looks up the name "a[b",
// and a lone "]" is copied as it is.
QString ExpandComponentTokens(const QString& text, TokenValues mode)
{
    QString result;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != QLatin1Char('[')) {
            result += c;
            ++i;
            continue;
        }
        const qsizetype close = text.indexOf(QLatin1Char(']'), i + 1);
        if (close < 0)
            break; // an unclosed token drops the rest
        const QString value = ValueOfComponent(text.mid(i + 1, close - i - 1));
        // With FormEncoded only the inserted values are encoded; the text around the tokens is
        // kept as written.
        result += mode == TokenValues::FormEncoded ? QString::fromLatin1(FormEncodeValue(value)) : value;
        i = close + 1;
    }
    return result;
}

QString MediaPathOf(const QString& setting)
{
    // The four-byte cut is made on the GB-encoded bytes, not on characters; a setting of four
    // bytes or fewer gives "".
    return FromGb(ToGb(setting).mid(4));
}

QUrl MailtoUrl(const QString& recipient, const QString& subject, const QString& body)
{
    QString lines = body;
    // CRLF first becomes LF so that every line break then becomes exactly one CRLF: "a\r\nb\nc"
    // gives "a\r\nb\r\nc". A lone CR is left as it is.
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    // Subject and body: UTF-8 with only the unreserved characters kept.
    const QByteArray link = "mailto:" + QUrl::toPercentEncoding(recipient, "@") +
                            "?subject=" + QUrl::toPercentEncoding(subject) + "&body=" + QUrl::toPercentEncoding(lines);
    // StrictMode makes fromEncoded reject malformed encoded text rather than repair it.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

// For example, "a@b?subject=Hi&Body=L1%0dL2" gives recipient "a@b", subject "Hi" and body
// "L1\r\nL2". Without "?subject=" the whole target is the recipient.
QUrl MailtoFromStoredTarget(const QString& target)
{
    const QString subjectMark = QStringLiteral("?subject=");
    const QString bodyMark = QStringLiteral("&Body=");
    const qsizetype s = target.indexOf(subjectMark);
    if (s < 0)
        return MailtoUrl(target, QString(), QString());
    // The body mark is searched only after the subject mark and matches "&Body=" case-sensitively,
    // while "%0d" below matches in either case.
    const qsizetype b = target.indexOf(bodyMark, s + subjectMark.size());
    const QString recipient = target.left(s);
    const qsizetype subjectStart = s + subjectMark.size();
    const QString subject = b < 0 ? target.mid(subjectStart) : target.mid(subjectStart, b - subjectStart);
    QString body = b < 0 ? QString() : target.mid(b + bodyMark.size());
    body.replace(QStringLiteral("%0d"), QStringLiteral("\r\n"), Qt::CaseInsensitive);
    return MailtoUrl(recipient, subject, body);
}

std::optional<QUrl> BrowsableUrl(const QString& address)
{
    // Surrounding spaces are dropped before the checks; about:blank is accepted in any letter case
    // and returned in lower case.
    const QString text = address.trimmed();
    if (text.compare(QStringLiteral("about:blank"), Qt::CaseInsensitive) == 0)
        return QUrl(QStringLiteral("about:blank"));
    // A scheme is letters (then letters, digits, "+-.") before a ":" that no digit
    // follows; "host:8080/x" has none.
    static const QRegularExpression schemePattern(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*):(?!\\d)"));
    const QRegularExpressionMatch match = schemePattern.match(text);
    QUrl url;
    if (match.hasMatch()) {
        const QString scheme = match.captured(1).toLower();
        if (scheme != QStringLiteral("http") && scheme != QStringLiteral("https"))
            return std::nullopt;
        url = QUrl(text, QUrl::StrictMode);
    } else {
        url = QUrl(QStringLiteral("http://") + text, QUrl::StrictMode);
    }
    // A URL that fails to parse or has no host, such as "http:" alone, is refused.
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    return url;
}

int DelayMilliseconds(const QString& seconds)
{
    // Truncates toward zero: a leading number of 1.5 gives 1500 and 0.0004 gives 0.
    const double ms = std::trunc(LeadingNumber(seconds, true) * 1000.0);
    // The negated test also catches NaN, which compares false with everything, and sends it to 0
    // along with zero and negatives.
    if (!(ms > 0))
        return 0;
    // Anything at or above INT32_MAX milliseconds is clamped, so the int conversion never
    // overflows.
    return ms >= double(INT32_MAX) ? INT32_MAX : int(ms);
}

int JumpTarget(const QString& target, int page, int count)
{
    // On page 3 of 5, "上一页" gives 2 and "下一页" gives 4; on page 1 and page 5 respectively they
    // leave the page as it is.
    if (target == QStringLiteral("上一页"))
        return page > 1 ? page - 1 : page;
    if (target == QStringLiteral("下一页"))
        return page + 1 <= count ? page + 1 : page;
    if (!target.startsWith(QStringLiteral("第")) || !target.endsWith(QStringLiteral("页")))
        return page;
    // mid(1, size - 2) drops "第" and "页"; "第9页" with five pages keeps the current page.
    const int n = LeadingInteger(target.mid(1, target.size() - 2));
    return n >= 1 && n <= count ? n : page;
}

bool ShellOpenFile(const QString& path, const QString& parameters)
{
    const QFileInfo info(path);
    // Relative paths, missing paths and directories are refused before anything starts; isFile
    // follows symlinks.
    if (path.isEmpty() || !info.isAbsolute() || !info.isFile())
        return false;
    // Executables are started directly with the split parameters; when the file goes to the
    // desktop the parameters are not used.
    if (IsExecutableFile(path))
        return StartDetachedProcess(info.absoluteFilePath(), QProcess::splitCommand(parameters));
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()));
}

// ---------------------------------------------------------------------------------

ActionRun::ActionRun(QWidget* window, const QString& actions)
    : QObject(window), window_(window), entries_(UnpackActionList(actions))
{
}

void ActionRun::Continue()
{
    // next_ advances before the entry runs, so a run resumed by a timer or reply goes on with the
    // following entry.
    while (next_ < entries_.size()) {
        // The entry's "$" list, with the extra item after the last end.
        const QStringList fields = UnpackFieldList(entries_[next_++]);
        if (!RunEntry(fields))
            return; // a timer or a reply calls Continue again
    }
    // Reached only when every entry has run; a run that returned early to wait stays alive until
    // it is resumed.
    deleteLater();
}

bool ActionRun::RunEntry(const QStringList& fields)
{
    // An entry with fewer than two fields has no parameters and is skipped.
    if (fields.size() < 2)
        return true;
    const QString kind = fields[0];
    // Parameter n (1-based) with its tokens expanded now; missing parameters are "".
    auto param = [&fields](int n, TokenValues mode = TokenValues::Plain) {
        // Tokens are expanded when the entry runs, so values reflect what earlier actions and
        // delays left in the components.
        return ExpandComponentTokens(n < fields.size() ? fields[n] : QString(), mode);
    };
    if (kind == QStringLiteral("发送邮件")) {
        const QString to = param(1), subject = param(2), body = param(3);
        OpenAddress(MailtoUrl(to, subject, body), window_); // without a mail program "提示" says so
    } else if (kind == QStringLiteral("延时操作")) {
        // A zero delay (no number, a negative one, or under a millisecond) waits for nothing, and
        // the next entry runs at once.
        const int ms = DelayMilliseconds(param(1));
        if (ms > 0) {
            delay_ = new QTimer(this);
            delay_->setSingleShot(true);
            // A coarse timer may fire up to 5 % early; the next action never starts
            // before the stated time.
            delay_->setTimerType(Qt::PreciseTimer);
            connect(delay_, &QTimer::timeout, this, [this] {
                // delay_ is cleared before Continue, so a later delay entry in the same run makes
                // its own timer.
                delay_->deleteLater();
                delay_ = nullptr;
                Continue();
            });
            delay_->start(ms);
            // Returning false stops the loop in Continue until the timer fires.
            return false;
        }
    } else if (kind == QStringLiteral("弹出信息框")) {
        const QString title = param(1), text = param(2);
        ShowMessage(text, title, window_);
    } else if (kind == QStringLiteral("打开文件")) {
        const QString file = param(1), parameters = param(2);
        ShellOpenFile(ResolveVirtualPathEitherWay(file), parameters);
    } else if (kind == QStringLiteral("打开文件夹")) {
        // Opening a folder only reports, in a message box, the path it would open.
        ShowMessage(QStringLiteral("由于运行在测试模式下,故不执行具体的操作.\r\n你要执行命令是:打开文件夹\r\n路径:") +
                        param(1),
                    QStringLiteral("提示"), window_);
    } else if (kind == QStringLiteral("网络提交数据")) {
        HttpSubmitRequest request;
        request.verb = param(1);
        // Only the URL and body values are form-encoded; the verb is expanded plainly.
        request.url = param(2, TokenValues::FormEncoded);
        request.body = param(3, TokenValues::FormEncoded);
        // The reply's contents are ignored; the callback only resumes the run.
        SendHttpRequest(
            request, [this](const QByteArray&) { Continue(); }, this);
        return false;
    } else if (kind == QStringLiteral("浏览网页")) {
        const QString name = param(1), address = param(2);
        // Each step must succeed: the named browser component, its view and an allowed address.
        // Otherwise the action does nothing.
        if (const CardComponent* r = FindRuntime(name, ComponentKind::Browser))
            if (QWebEngineView* view = RuntimeBrowserOf(r->control.data()))
                if (const std::optional<QUrl> url = BrowsableUrl(address))
                    view->setUrl(*url);
    } else if (kind == QStringLiteral("多媒体播放")) {
        const QString name = param(1), file = param(2);
        if (const CardComponent* r = FindRuntime(name, ComponentKind::Media))
            if (QMediaPlayer* player = RuntimePlayerOf(r->control.data())) {
                const QString path = ResolveVirtualPathEitherWay(file);
                // An empty resolved path clears the player's source, and nothing plays.
                player->setSource(path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
                if (!path.isEmpty())
                    player->play();
            }
    } else if (kind == QStringLiteral("页面跳转")) {
        // pageChanged is emitted even when JumpTarget leaves the page as it was.
        gRunPage = JumpTarget(param(1), gRunPage, gRunPageCount);
        emit pageChanged();
    }
    return true;
}
