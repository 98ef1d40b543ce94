#pragma once
// Component tokens in the action editor's text fields. A token "[" + component name
// + "]" stands for a text the running card takes from that component. Tokens enter a
// field only through the insert panel (外形框1); brackets cannot be typed or pasted;
// a click never leaves the caret inside a token; Backspace and Delete next to or
// inside a token remove it whole; typing inside a token first moves the caret after
// it, and a selection that cuts a token widens to whole tokens before a key edits it.
//
// A token is a "[" followed by characters that are no brackets and a "]"; any other
// bracket (only a damaged project holds one) is a plain character. Brackets are
// found by characters, never by code-page bytes. Caret positions that leave this
// file count code-page bytes of the text before the caret.
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <optional>

class QKeyEvent;

// --- Pure rules over a text (positions count characters) --------------------------
struct TokenSpan {
    int open;  // index of "["
    int close; // index of "]"
};
QList<TokenSpan> TokenSpans(const QString& text);
// The token the caret stands inside (after its "[" and not after its "]").
std::optional<TokenSpan> TokenAroundCaret(const QString& text, int caret);
struct TokenEditResult {
    QString text;
    int caret = 0;
};
// Backspace (mode 0) or Delete (mode 1) at the caret when it removes a whole token:
// Backspace just after or inside a token, Delete just before or inside one.
std::optional<TokenEditResult> RemoveTokenAtCaret(const QString& text, int caret, int mode);
// The text with "[" + name + "]" at the caret (after the token the caret is in).
TokenEditResult InsertTokenAt(const QString& text, int caret, const QString& name);
// start..end (end exclusive) grown so that it cuts no token.
std::pair<int, int> WidenToTokens(const QString& text, int start, int end);
// Whether after holds a "[" or "]" that before did not: what the change inserted.
bool InsertedTextHasBracket(const QString& before, const QString& after);

// --- The fields ---------------------------------------------------------------
// What the two kinds of token field share.
class TokenField {
public:
    virtual ~TokenField() = default;
    virtual QWidget* Widget() = 0;
    virtual QString Text() const = 0;
    virtual int Caret() const = 0; // characters before the caret
    virtual void SetCaret(int caret) = 0;
    // The selection as start..end (characters); false when nothing is selected.
    virtual bool Selection(int* start, int* end) const = 0;
    virtual void Select(int start, int end) = 0;
    // Code writes the text: the change handler lets it pass.
    void SetTextByCode(const QString& text, int caret);
    // Code-page bytes before the caret.
    int CaretBytes() const;

    // The field's text and caret (characters) at its last key press or accepted change.
    QString savedText;
    int savedCaret = 0;

protected:
    virtual void ReplaceText(const QString& text) = 0;
};

class TokenLineEdit : public QLineEdit, public TokenField {
    Q_OBJECT
public:
    explicit TokenLineEdit(QWidget* parent);
    QWidget* Widget() override { return this; }
    QString Text() const override { return text(); }
    int Caret() const override { return cursorPosition(); }
    void SetCaret(int caret) override { setCursorPosition(caret); }
    bool Selection(int* start, int* end) const override;
    void Select(int start, int end) override { setSelection(start, end - start); }

protected:
    void ReplaceText(const QString& text) override { setText(text); }
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

class TokenTextEdit : public QPlainTextEdit, public TokenField {
    Q_OBJECT
public:
    explicit TokenTextEdit(QWidget* parent);
    QWidget* Widget() override { return this; }
    QString Text() const override { return toPlainText(); }
    int Caret() const override;
    void SetCaret(int caret) override;
    bool Selection(int* start, int* end) const override;
    void Select(int start, int end) override;

protected:
    void ReplaceText(const QString& text) override { setPlainText(text); }
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
};

// Left press in a field: it becomes the panel's field; the panel shows under it
// with its first component chosen.
void OpenTokenInsertPanel(TokenField& field);
// The insert button: the chosen component's token at the caret of the panel's field.
void InsertComponentToken();
// A user's change of the field: a change that brings a bracket in is undone with a
// message; any other becomes the field's saved state.
void RejectBracketTyping(TokenField& field);
bool TypedTextHasBracket(TokenField& field);
// A key press; true when it was handled here and the field must not act on it.
bool HandleTokenFieldKeyDown(TokenField& field, QKeyEvent* event);
// Backspace (mode 0) / Delete (mode 1) at caret (characters): true when a token went.
bool DeleteTokenAware(TokenField& field, int mode, int caret);
// Left release: a caret inside a token moves after it.
void MoveCaretOutOfToken(TokenField& field);

// The message a refused bracket shows.
inline const QString kBracketRefusal = QStringLiteral("文件名不能包括下列任何字符之一\r\n[]");
