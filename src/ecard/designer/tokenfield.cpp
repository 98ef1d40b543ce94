/*
 * Keeps component tokens whole in the action editor's two kinds of text field. Pure functions find
 * a text's spans and compute removals, insertions and widened selections on character positions,
 * and TokenField and its two Qt subclasses apply them on keys, clicks and changes. Each key press
 * first saves the field's text and caret, and the change handler compares the new text with that
 * save to refuse brackets. Writes by code raise gTokenEditByCode so the handler lets them pass.
 */
#include "ecard/designer/tokenfield.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QTabWidget>
#include <QTextBlock>

#include "ecard/designer/state.h"
#include "platform/dialogs.h"
#include "platform/textcodec.h"

namespace {

// The field's present text and caret become its saved state.
void Remember(TokenField& field)
{
    field.savedText = field.Text();
    field.savedCaret = field.Caret();
    // The globals keep the caret in code-page bytes, while the field keeps it in characters.
    gTokenSavedText = field.savedText;
    gTokenSavedCaret = field.CaretBytes();
}

bool IsTextKey(const QKeyEvent* event)
{
    // Ctrl or Meta shortcuts do not count as typing; a printable character with Shift or Alt does.
    if (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return !text.isEmpty() && text.at(0).isPrint();
}

QFrame* PanelOf(QWidget* window)
{
    // Null when the window is null or holds no such frame, and callers then do nothing.
    return window ? window->findChild<QFrame*>(QStringLiteral("外形框1")) : nullptr;
}

QComboBox* PanelChoice(QWidget* window)
{
    QFrame* panel = PanelOf(window);
    return panel ? panel->findChild<QComboBox*>(QStringLiteral("组合框8_8")) : nullptr;
}

} // namespace

QList<TokenSpan> TokenSpans(const QString& text)
{
    QList<TokenSpan> spans;
    int open = -1;
    for (int i = 0; i < text.size(); ++i) {
        // A new "[" restarts the token, so "[a[b]" yields only the span (2,4). A "]" with no open
        // "[" is skipped.
        if (text[i] == QLatin1Char('[')) {
            open = i;
        } else if (text[i] == QLatin1Char(']') && open >= 0) {
            spans.append({open, i});
            open = -1;
        }
    }
    return spans;
}

std::optional<TokenSpan> TokenAroundCaret(const QString& text, int caret)
{
    for (const TokenSpan& span : TokenSpans(text)) {
        // For "x[ab]y" with span (1,4), carets 2, 3 and 4 are inside. Caret 1, before the "[", and
        // caret 5, after the "]", are not.
        if (span.open < caret && caret <= span.close)
            return span;
    }
    return std::nullopt;
}

std::optional<TokenEditResult> RemoveTokenAtCaret(const QString& text, int caret, int mode)
{
    for (const TokenSpan& span : TokenSpans(text)) {
        const bool inside = span.open < caret && caret <= span.close;
        // Backspace reaches a token from just after its "]", and Delete from just before its "[".
        // Only the first matching span is removed.
        const bool adjacent = mode == 0 ? caret == span.close + 1 : caret == span.open;
        if (inside || adjacent) {
            QString rest = text;
            rest.remove(span.open, span.close - span.open + 1);
            // Either way the caret ends where the "[" was: Backspace at 5 in "x[ab]y" gives "xy"
            // with caret 1.
            return TokenEditResult{rest, mode == 1 && adjacent ? caret : span.open};
        }
    }
    return std::nullopt;
}

TokenEditResult InsertTokenAt(const QString& text, int caret, const QString& name)
{
    // A caret inside a token moves past it. For "x[ab]y" with caret 3 and name "c", the result is
    // "x[ab][c]y" with caret 8, after the new "]".
    int at = std::clamp(caret, 0, int(text.size()));
    if (const auto span = TokenAroundCaret(text, at))
        at = span->close + 1;
    const QString head = text.left(at) + QLatin1Char('[') + name + QLatin1Char(']');
    return {head + text.mid(at), int(head.size())};
}

std::pair<int, int> WidenToTokens(const QString& text, int start, int end)
{
    for (const TokenSpan& span : TokenSpans(text)) {
        // End is exclusive, so an end past the "[" and up to the "]" cuts the token. In "x[ab]y",
        // 3..6 widens to 1..6 and 0..3 to 0..5.
        if (start > span.open && start <= span.close)
            start = span.open;
        if (end > span.open && end <= span.close)
            end = span.close + 1;
    }
    return {start, end};
}

bool InsertedTextHasBracket(const QString& before, const QString& after)
{
    qsizetype prefix = 0;
    const qsizetype shorter = std::min(before.size(), after.size());
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    // The suffix may not reach into the shared prefix. For "ab" to "a[b", prefix 1 and suffix 1
    // leave "[" as the inserted text; a pure deletion inserts nothing and gives false.
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    const QString inserted = after.mid(prefix, after.size() - prefix - suffix);
    return inserted.contains(QLatin1Char('[')) || inserted.contains(QLatin1Char(']'));
}

void TokenField::SetTextByCode(const QString& text, int caret)
{
    // The old flag is put back, not cleared, so a write nested in another code write keeps the
    // outer one marked.
    const int byCode = gTokenEditByCode;
    gTokenEditByCode = 1;
    ReplaceText(text);
    SetCaret(caret);
    gTokenEditByCode = byCode;
    Remember(*this);
}

int TokenField::CaretBytes() const
{
    return GbLength(Text().left(Caret()));
}

void OpenTokenInsertPanel(TokenField& field)
{
    // The field is recorded before the panel is looked up, so it stays the panel's field even when
    // the window lacks the panel or the tabs.
    QWidget* window = field.Widget()->window();
    gTokenFieldWindow = window;
    gTokenFieldControl = field.Widget();
    QFrame* panel = PanelOf(window);
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("选择夹1"));
    if (!panel || !tabs)
        return;
    panel->show();
    panel->raise();
    if (QComboBox* choice = PanelChoice(window); choice && choice->count() > 0)
        choice->setCurrentIndex(0);
    // The field's bottom-left corner in the tab widget's coordinates, offset by the tab widget's
    // position, puts the panel just under the field.
    const QPoint under = field.Widget()->mapTo(tabs, QPoint(0, field.Widget()->height()));
    panel->move(tabs->pos() + under);
}

void InsertComponentToken()
{
    // The QPointer is null once the field's widget is gone, so the cast fails and nothing is
    // inserted.
    auto* field = dynamic_cast<TokenField*>(gTokenFieldControl.data());
    const QComboBox* choice = PanelChoice(gTokenFieldWindow);
    if (!field || !choice)
        return;
    const QString name = choice->currentText();
    if (name.isEmpty())
        return;
    const TokenEditResult result = InsertTokenAt(field->Text(), field->Caret(), name);
    field->SetTextByCode(result.text, result.caret);
}

bool TypedTextHasBracket(TokenField& field)
{
    return InsertedTextHasBracket(field.savedText, field.Text());
}

void RejectBracketTyping(TokenField& field)
{
    if (gTokenEditByCode == 1)
        return;
    if (!TypedTextHasBracket(field)) {
        Remember(field);
        return;
    }
    const QString saved = field.savedText;
    const int caret = field.savedCaret;
    // The restore goes through SetTextByCode, so the change it causes is not judged again.
    field.SetTextByCode(saved, caret);
    ShowMessage(kBracketRefusal, QString(), field.Widget()->window());
    field.SetCaret(caret);
}

bool DeleteTokenAware(TokenField& field, int mode, int caret)
{
    const auto result = RemoveTokenAtCaret(field.Text(), caret, mode);
    if (!result)
        return false;
    field.SetTextByCode(result->text, result->caret);
    return true;
}

bool HandleTokenFieldKeyDown(TokenField& field, QKeyEvent* event)
{
    // Saved first, so the change handler compares against the text as it was before this key.
    Remember(field);
    const bool erase = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete;
    const bool typing = IsTextKey(event) || event->matches(QKeySequence::Paste);
    const QString text = field.Text();
    int start = 0, end = 0;
    // With a selection the key is never handled here. A selection that cuts a token is widened,
    // and the field's own handling then edits whole tokens.
    if ((erase || typing || event->matches(QKeySequence::Cut)) && field.Selection(&start, &end)) {
        const auto [from, to] = WidenToTokens(text, start, end);
        if (from != start || to != end)
            field.Select(from, to);
        return false;
    }
    // Returns true only when a whole token went, so the field does not also erase a character.
    if (erase)
        return DeleteTokenAware(field, event->key() == Qt::Key_Backspace ? 0 : 1, field.Caret());
    if (typing) {
        if (const auto span = TokenAroundCaret(text, field.Caret())) {
            // Saved again after the move, so the typed character lands after the "]" and the saved
            // caret matches.
            field.SetCaret(span->close + 1);
            Remember(field);
        }
    }
    return false;
}

void MoveCaretOutOfToken(TokenField& field)
{
    int start = 0, end = 0;
    // A selection is left alone; only a plain caret is moved.
    if (field.Selection(&start, &end))
        return;
    if (const auto span = TokenAroundCaret(field.Text(), field.Caret()))
        field.SetCaret(span->close + 1);
}

// --- One-line fields ---------------------------------------------------------------

TokenLineEdit::TokenLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // textEdited fires only on user edits, so code writes through setText never reach the handler
    // here.
    connect(this, &QLineEdit::textEdited, this, [this] { RejectBracketTyping(*this); });
}

bool TokenLineEdit::Selection(int* start, int* end) const
{
    if (!hasSelectedText())
        return false;
    *start = selectionStart();
    *end = selectionEnd();
    return true;
}

void TokenLineEdit::keyPressEvent(QKeyEvent* event)
{
    if (!HandleTokenFieldKeyDown(*this, event))
        QLineEdit::keyPressEvent(event);
}

void TokenLineEdit::mousePressEvent(QMouseEvent* event)
{
    // The base handler runs first, so the caret is placed before the panel opens.
    QLineEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        OpenTokenInsertPanel(*this);
}

void TokenLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // Runs after the base handler, so the caret it left is the one moved out of a token.
    QLineEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        MoveCaretOutOfToken(*this);
}

// --- Multi-line fields -------------------------------------------------------------

TokenTextEdit::TokenTextEdit(QWidget* parent) : QPlainTextEdit(parent)
{
    // textChanged also fires on code writes, which is why the handler checks gTokenEditByCode.
    connect(this, &QPlainTextEdit::textChanged, this, [this] { RejectBracketTyping(*this); });
}

int TokenTextEdit::Caret() const
{
    return textCursor().position();
}

void TokenTextEdit::SetCaret(int caret)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::clamp(caret, 0, int(toPlainText().size())));
    setTextCursor(cursor);
}

bool TokenTextEdit::Selection(int* start, int* end) const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return false;
    *start = cursor.selectionStart();
    *end = cursor.selectionEnd();
    return true;
}

void TokenTextEdit::Select(int start, int end)
{
    QTextCursor cursor = textCursor();
    cursor.setPosition(start);
    cursor.setPosition(end, QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

void TokenTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (!HandleTokenFieldKeyDown(*this, event))
        QPlainTextEdit::keyPressEvent(event);
}

void TokenTextEdit::mousePressEvent(QMouseEvent* event)
{
    QPlainTextEdit::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        OpenTokenInsertPanel(*this);
}

void TokenTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QPlainTextEdit::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton)
        MoveCaretOutOfToken(*this);
}
