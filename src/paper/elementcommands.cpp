#include "paper/elementcommands.h"

#include <QScopedValueRollback>

#include "document/canvas.h"
#include "document/preparedpictures.h"
#include "document/repaint.h"
#include "document/state.h"
#include "document/undo.h"
#include "paper/placement.h"
#include "paper/state.h"
#include "shell/inputhold.h"

namespace {

void RefreshPanel()
{
    if (CardCanvas* canvas = CurrentCardCanvas())
        canvas->LoadSelectionIntoPanel();
}

// Shows a card taken from the undo ring: nothing selected, no drag, whole redraw.
void RestoreCard(bool (*step)(ElementVector&))
{
    ElementVector restored;
    if (!step(restored))
        return;
    gElements = std::move(restored);
    gSelectedElement = 0;
    gCanvasDragging = 0;
    // A snapshot taken while a prepared picture was being made may still wait for it.
    RequestMissingPreparedPictures();
    RedrawWholeCard();
}

} // namespace

bool HasSelectedElement()
{
    return !gElements.empty() && gSelectedElement >= 1 && gSelectedElement <= ElementCount();
}

void CommitSelectedElement(const CardElement& element)
{
    if (gPanelSyncGuard == 1 || !HasSelectedElement())
        return;
    const CardElement before = ElementAt(gSelectedElement);
    ElementAt(gSelectedElement) = element;
    const QScopedValueRollback guard(gPanelSyncGuard, 1);
    RedrawSelectedElement(ElementAt(gSelectedElement), &before);
}

void PlaceNewElement(const CardElement& element)
{
    gCanvasDragging = 0;
    gElementList.AppendElement(element);
    gElementList.SetSelectedElement(ElementCount(), element);
    gLastSelectionRect = element.Rect; // the next repaint of the selection clears it from here
    RepaintCardArea(element.Rect, -1);
    RefreshPanel(); // the next edit must act on the new element, not the previous one
}

void CopySelectedElement()
{
    if (!HasSelectedElement())
        return;
    AwaitPreparedPictures();
    gClipboardElement = ElementAt(gSelectedElement);
}

void PasteElement()
{
    if (!gClipboardElement)
        return;
    CardElement pasted = *gClipboardElement;
    pasted.Rect.Left = 0;
    pasted.Rect.Top = 0;
    PlaceNewElement(pasted);
}

void DeleteSelectedElement()
{
    if (!HasSelectedElement())
        return;
    gCanvasDragging = 0;
    const CardRect area = ElementAt(gSelectedElement).Rect;
    gElementList.RemoveElement(gSelectedElement);
    RepaintCardArea(area, -1);
    RefreshPanel();
}

namespace {

// Swaps the selected element (index) with other and paints its area twice.
void Restack(int index, int other)
{
    gCanvasDragging = 0;
    gElementList.SwapElements(index, other);
    const CardRect area = ElementAt(other).Rect;
    RepaintCardArea(area, -1);
    RepaintCardArea(area, -1);
}

} // namespace

void MoveElementDown()
{
    if (!HasSelectedElement() || gSelectedElement < 2)
        return;
    Restack(gSelectedElement, gSelectedElement - 1);
}

void MoveElementUp()
{
    if (!HasSelectedElement() || gSelectedElement >= ElementCount())
        return;
    Restack(gSelectedElement, gSelectedElement + 1);
}

void AlignSelectedElement(int mode)
{
    if (!HasSelectedElement() || mode < 1 || mode > 6)
        return;
    gCanvasDragging = 0;
    CardRect& rect = ElementAt(gSelectedElement).Rect;
    const CardRect old = rect;
    rect = AlignedRect(old, mode, WholeCardRect());
    RepaintMovedElement(old, rect, gSelectedElement);
    gLastSelectionRect = rect;
    RefreshPanel();
}

void UndoEdit()
{
    RestoreCard(&StepUndo);
}

void RedoEdit()
{
    RestoreCard(&StepRedo);
}
