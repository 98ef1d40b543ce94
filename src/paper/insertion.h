#pragma once
// Inserting texts, pictures and shapes into the paper card and replacing a picture.
// Each insert asks in a modal dialog, builds the element at the card's top-left
// corner, puts it on top, selects it and paints it (one undo snapshot); the panel
// and the grips then show it. A cancelled dialog changes nothing. A picture is built
// (AfterPictureBuilt: a drawing drawn to learn its size) and decoded at its box
// (AfterPictureReady) on the pool first, and placed, or refused, when that lands: the
// window answers meanwhile, its input kept out.
#include <QSize>
#include <QString>
#include <functional>
#include <optional>

#include "document/element.h"
#include "platform/programstate.h"

struct TextStyle;

// How the text insert opens the text dialog (modally); it leaves its answer in
// gTextDialogResult and gTextDialogConfirmed. While no opener is installed (tests
// install one), the window registered as kTextPropertiesDialog
// (RegisterTextPropertiesDialog). The program state reset takes it away (InstalledHook).
using TextDialogOpener = std::function<void()>;
InstalledHook<TextDialogOpener>& TextDialogOpenerHook();

// The text element a confirmed text dialog describes, its box measured for its text.
CardElement TextElementFromStyle(const TextStyle& style);
// The shape element of a shape dialog answer "shape;colour;alpha;digit"; none for an
// answer of fewer than three fields.
std::optional<CardElement> ShapeElementFromAnswer(const QString& answer);

// The commands of 超级按钮4, 5 and 6.
void InsertTextElement();
void InsertPictureElement();
void InsertShapeElement();
// Exchanges the selected picture for one from the picture sources, fitted into its
// place (a barcode keeps its pixel size at the same corner), then refreshes the panel.
// Nothing happens unless a picture element is selected.
void ReplacePicture();
