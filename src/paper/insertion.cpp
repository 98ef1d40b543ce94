/*
 * Drives the three insert commands and the picture replacement through the globals the modal
 * dialogs share: each clears its answer globals, runs its dialog, and treats an answer that stays
 * empty or unconfirmed as a cancel. A text is checked for its font size before it is built; a
 * shape answer is parsed into fields. A picture passes through two asynchronous steps, the build
 * and then the decode at its fitted box, and is placed only when both succeed. A replacement also
 * checks at each landing that the selected element still matches its snapshot.
 */
#include "paper/insertion.h"

#include <QStringList>
#include <cmath>
#include <utility>

#include "document/canvas.h"
#include "document/elementbuilders.h"
#include "document/picture.h"
#include "document/state.h"
#include "document/textmeasure.h"
#include "paper/elementcommands.h"
#include "paper/elementeditors.h"
#include "paper/placement.h"
#include "paper/propertydialogs.h"
#include "platform/dialogs.h"
#include "shell/inputhold.h"
#include "shell/loadedwindows.h"
#include "shell/namedentries.h"
#include "shell/picturefiles.h"
#include "shell/smalldialogs.h"
#include "shell/state.h"
#include "shell/windownames.h"

namespace {

void OpenTextDialog()
{
    // An installed opener wins; the registered dialog runs only while the hook is empty.
    if (const TextDialogOpener& opener = TextDialogOpenerHook().Get())
        opener();
    else
        RunNamedEntry(kTextPropertiesDialog);
}

// The picture sources over the designer; gDialogBytes and gDialogText hold the answer.
void RunPictureSources()
{
    // The dialog writes its answer into gDialogBytes and gDialogText, so callers clear both first
    // and read them after this returns.
    PictureSourceDialog sources(FindLoadedWindow(kPaperDesignerWindow));
    RunModal(sources);
}

void SayPictureUnreadableOverDesigner()
{
    SayPictureUnreadable(FindLoadedWindow(kPaperDesignerWindow));
}

} // namespace

InstalledHook<TextDialogOpener>& TextDialogOpenerHook()
{
    static InstalledHook<TextDialogOpener>& hook = MakeHook<TextDialogOpener>();
    return hook;
}

CardElement TextElementFromStyle(const TextStyle& style)
{
    CardElement e;
    e.Kind = kKindText;
    e.Category = style.textType;
    e.Colour = style.colour;
    e.FontSize = style.fontSize;
    e.Content = style.content;
    e.FontStyle = style.fontStyle;
    e.FontName = style.fontName;
    e.Underline = style.underline == 1;
    e.Strikeout = style.strikeout == 1;
    // The box gets its size from the text at the origin; PlaceNewElement decides where it goes.
    e.Rect = MeasureTextBox(e, gItalicExtraWidth); // at (0, 0)
    return e;
}

std::optional<CardElement> ShapeElementFromAnswer(const QString& answer)
{
    // For example, "三;255;50;2" gives kind prefix plus "三2", colour 255 and alpha 50, while any
    // other first field ignores a fourth field. A numeric field that does not parse reads as 0.
    const QStringList fields = answer.split(u';');
    if (fields.size() < 3)
        return std::nullopt;
    QString kind = kKindShapePrefix + fields[0];
    if (fields[0] == QStringLiteral("三") && fields.size() >= 4)
        kind += fields[3];
    return MakeShapeElement(kind, {0, 0, 100, 100}, int32_t(std::trunc(fields[1].toDouble())),
                            int(std::trunc(fields[2].toDouble())));
}

void InsertTextElement()
{
    // A dialog closed without confirming leaves this 0, which counts as a cancel.
    gTextDialogConfirmed = 0;
    OpenTextDialog();
    if (gTextDialogConfirmed != 1)
        return;
    // The panel and the electronic designer take sizes 1..500 only.
    if (gTextDialogResult.fontSize < 1 || gTextDialogResult.fontSize > kMaxFontSize) {
        ShowMessage(QStringLiteral("文本大小应在1到500之间"), QStringLiteral("提示"),
                    FindLoadedWindow(kPaperDesignerWindow));
        return;
    }
    PlaceNewElement(TextElementFromStyle(gTextDialogResult));
}

void InsertPictureElement()
{
    // With the bytes cleared, an empty buffer after the dialog means the user chose nothing.
    gDialogBytes.clear();
    gDialogText.clear();
    RunPictureSources();
    if (gDialogBytes.isEmpty())
        return;
    // Built on the pool (a drawing is drawn to learn its size), then decoded once, at
    // its box, on the pool: what the paint that follows draws. The card shows nothing
    // of it until it is placed whole.
    AfterPictureBuilt(CardElement(), gDialogBytes, gDialogText, [](std::optional<CardElement> built) {
        if (!built) {
            SayPictureUnreadableOverDesigner();
            return;
        }
        CardElement e = *built;
        // The fit is against the whole card; barcode data keeps its pixel size.
        const QSize size =
            FitInsertedPicture({e.Rect.Width, e.Rect.Height}, IsBarcodeElementData(e.Content), WholeCardRect());
        e.Rect.Width = size.width();
        e.Rect.Height = size.height();
        e.Opacity = 100;
        // Captures the fitted copy by value, so the element placed has the same box that was
        // decoded.
        AfterPictureReady(e, [e](bool drawn) {
            if (!drawn) {
                SayPictureUnreadableOverDesigner();
                return;
            }
            PlaceNewElement(e);
        });
    });
}

void InsertShapeElement()
{
    gDialogText.clear();
    RunShapePropertiesDialog(FindLoadedWindow(kPaperDesignerWindow));
    if (const std::optional<CardElement> shape = ShapeElementFromAnswer(gDialogText))
        PlaceNewElement(*shape);
}

void ReplacePicture()
{
    if (!HasSelectedElement() || ClassifyKind(ElementAt(gSelectedElement).Kind) != ElementFamily::Picture)
        return;
    const QString content = ElementAt(gSelectedElement).Content;
    gDialogBytes.clear();
    gDialogText.clear();
    // A code dialog reached from the sources starts from the code's own data.
    if (IsQrElementData(content) || IsBarcodeElementData(content))
        gDialogText = content;
    RunPictureSources();
    // The selection is checked again because it may have gone while the modal dialog ran.
    if (gDialogBytes.isEmpty() || !HasSelectedElement())
        return;
    const int index = gSelectedElement;
    const CardElement before = ElementAt(index);
    // The card could not change meanwhile; a card changed by other means keeps its change.
    const auto unchanged = [index, before] {
        return gSelectedElement == index && index <= ElementCount() && ElementAt(index) == before;
    };
    AfterPictureBuilt(before, gDialogBytes, gDialogText, [before, unchanged](std::optional<CardElement> built) {
        if (!built) {
            SayPictureUnreadableOverDesigner();
            return;
        }
        if (!unchanged())
            return;
        CardElement replaced = *built;
        // For example, old 200 x 100 at (10, 10) with pixels 400 x 100 gives 200 x 50 at (10, 35).
        replaced.Rect = FitReplacedPicture(before.Rect, {replaced.Rect.Width, replaced.Rect.Height},
                                           IsBarcodeElementData(replaced.Content));
        AfterPictureReady(replaced, [replaced, unchanged](bool drawn) {
            if (!drawn) {
                SayPictureUnreadableOverDesigner();
                return;
            }
            if (!unchanged())
                return;
            CommitSelectedElement(replaced);
            // Reloads the panel so it shows the replaced element's values.
            if (CardCanvas* canvas = CurrentCardCanvas())
                canvas->LoadSelectionIntoPanel();
        });
    });
}
