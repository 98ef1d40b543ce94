/*
 * Builds the 是/否/全是 question box and the multi-line text editor box, both of which talk to their
 * callers only through globals. AskPrompt sets gDialogNumber and gPromptMessage, PromptDialog
 * reads them while it is built, and each button writes its answer back into gDialogNumber.
 * TextInputDialog reads gDialogText and writes it back on 确认. Text in the globals keeps "\r\n"
 * line breaks: ShownLines turns them into "\n" for display, and the editor turns them back on
 * confirm.
 */
#include "shell/prompt.h"
#include "shell/namedcontrols.h"

#include <QFileInfo>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>

#include "platform/dialogs.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;

QString ShownLines(QString text)
{
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
} // namespace

int WrappingLabel::HeightForText(int width) const
{
    // Lays the text out in a box 100000 pixels tall, so the height it returns is limited by the
    // width alone.
    return fontMetrics().boundingRect(QRect(0, 0, width, 100000), kTextFlags, text()).height();
}

void WrappingLabel::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(contentsRect(), kTextFlags, text());
}

PromptDialog::PromptDialog(QWidget* parent) : QDialog(parent)
{
    setObjectName(kPromptDialog);
    setWindowTitle(QStringLiteral("提示"));
    setFont(SongFont(9));

    auto* message = new WrappingLabel(ShownLines(gPromptMessage), this);
    message->setObjectName(QStringLiteral("透明标签1"));
    // The box is 48 pixels high; a longer message (a deep path) makes the window
    // taller instead of being cut off.
    const int extra = qMax(0, message->HeightForText(258) - 48);
    // Keeps the label 258 wide; a message needing 80 pixels there gives extra = 32 and a label 80
    // high.
    message->setGeometry(6, 5, 258, 48 + extra);

    const struct {
        const char16_t* name;
        const char16_t* text;
        int x;
        int32_t answer;
    } buttons[] = {{u"按钮3", u"全是", 8, 2}, {u"按钮1", u"是", 102, 0}, {u"按钮2", u"否", 194, 1}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf16(b.text), this);
        button->setObjectName(QString::fromUtf16(b.name));
        // Each button moves down by the same extra height as the label, so a taller message moves
        // the buttons and the window together.
        button->setGeometry(b.x, 64 + extra, 64, 24);
        const int32_t answer = b.answer;
        connect(button, &QPushButton::clicked, this, [this, answer] { Answer(answer); });
        // gDialogNumber still holds the caller's allowAll at this point, because the constructor
        // overwrites it only at its end; 0 leaves 全是 disabled.
        if (answer == 2 && gDialogNumber == 0)
            button->setEnabled(false);
        if (answer == 0)
            button->setDefault(true);
    }
    setFixedSize(274, 121 + extra);
    // Closing the window by any other means answers 否.
    gDialogNumber = 1;
}

void PromptDialog::Answer(int32_t answer)
{
    gDialogNumber = answer;
    accept();
}

int32_t AskPrompt(const QString& message, int32_t allowAll)
{
    // Both globals are set before the dialog is built, because its constructor reads them.
    gDialogNumber = allowAll;
    gPromptMessage = message;
    PromptDialog dialog;
    RunModal(dialog);
    return gDialogNumber;
}

int32_t ConfirmOverwriteIfExists(const QString& path, int32_t allowAll)
{
    // With nothing at path the answer is 是 (0) and no box is shown, so the caller writes at once.
    if (!QFileInfo::exists(path))
        return 0;
    return AskPrompt(QStringLiteral("发现相同文件:\r\n") + path + QStringLiteral("\r\n是否要进行覆盖?"), allowAll);
}

TextInputDialog::TextInputDialog(QWidget* parent)
    : ShapedDialog(kTextInputDialog, QSize(381, 249), kKeyMagenta, QStringLiteral("请输入文本内容"), parent)
{
    setFont(SongFont(9));
    auto* hint = new QLabel(QStringLiteral("在下框中输入或修改文本，可以换行："), this);
    hint->setObjectName(QStringLiteral("说明标签"));
    hint->setGeometry(13, 50, 355, 22);

    edit_ = new QPlainTextEdit(this);
    edit_->setObjectName(QStringLiteral("编辑框8"));
    edit_->setGeometry(13, 77, 355, 120);
    edit_->setFont(SongFont(11));
    edit_->setPlainText(ShownLines(gDialogText));

    QPushButton* confirm = AddCommandButton(this, "超级按钮3", QStringLiteral("确认"), QRect(189, 208, 80, 28));
    QPushButton* cancel = AddCommandButton(this, "超级按钮1", QStringLiteral("取消"), QRect(285, 208, 80, 28));
    connect(confirm, &QPushButton::clicked, this, [this] {
        // Turns the editor's "\n" line breaks back into "\r\n", the form gDialogText keeps.
        gDialogText = edit_->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
        accept();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    AddCloseBox(this);
}
