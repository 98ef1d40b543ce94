#pragma once
// The 是/否/全是 question box, and the text editor box.
#include <QDialog>
#include <QLabel>
#include <cstdint>

#include "shell/windowlook.h"

class QPushButton;
class QPlainTextEdit;

// A label that breaks its lines anywhere, so a long path never runs out of the box.
class WrappingLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;
    // Height the text needs at the given width.
    int HeightForText(int width) const;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// Reads gPromptMessage and gDialogNumber (1 allows "全是"); leaves the answer in
// gDialogNumber: 0 是, 1 否 (also when closed otherwise), 2 全是.
class PromptDialog : public QDialog {
    Q_OBJECT
public:
    explicit PromptDialog(QWidget* parent = nullptr);

private:
    void Answer(int32_t answer);
};

// Asks message with 是/否 (and 全是 when allowAll is 1); 0 是, 1 否, 2 全是.
int32_t AskPrompt(const QString& message, int32_t allowAll);
// 0 when no file exists at path; otherwise the answer to "发现相同文件:" + path +
// "是否要进行覆盖?" on three lines.
int32_t ConfirmOverwriteIfExists(const QString& path, int32_t allowAll);

// Edits gDialogText: "确认" writes the edited text back, "取消" leaves it unchanged.
// Lines are separated by "\r\n" in gDialogText.
class TextInputDialog : public ShapedDialog {
    Q_OBJECT
public:
    explicit TextInputDialog(QWidget* parent = nullptr);

private:
    QPlainTextEdit* edit_;
};
