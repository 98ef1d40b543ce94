#pragma once
// Pictures made ready to draw: a picture element's picture decoded at the size of its
// box through the one decoder and kept by what its bytes hold and the box, so drawing
// a card again (every repaint, zoom change and undo) decodes nothing; and the
// pictures made ready for printing, kept apart in a small cache of their own.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <functional>
#include <vector>

#include "document/element.h"
#include "platform/programstate.h"

// A picture element's picture made ready to draw into its box: the picture's own
// size, read from its header (empty when it does not decode), and its pixels,
// decoded at the size of the box unless that is too large to keep (then at most the
// picture's own size, stretched while drawn).
struct PreparedPicture {
    QSize decoded;
    QImage image;
    bool scaled = false;
};
// Decodes a picture element's picture at its box size as drawing it would, for printing:
// runs on any thread, so pictures can be made ready ahead of the thread that
// prints. The pictures of the last few pages are kept in a small cache of their own
// (about 16 MiB), so a picture repeated on many cards is decoded once. Empty for
// other elements.
PreparedPicture PreparePictureDrawing(const CardElement& element);
// How many picture files were decoded for drawing and printing since the program
// state was reset: the drawing keeps what it decoded, so drawing a card again, at
// any zoom or after an undo, decodes nothing.
qint64 PicturesDecodedForDrawing();
// The bytes PreparePictureDrawing decodes: the prepared picture when there is one.
const QByteArray& PreparedPictureBytes(const CardElement& element);

// Keeps, for drawing bytes (a picture of its own size own) into a box of that size,
// what a decode of them would give, made by make at the size that decode would have,
// so that the drawing which shows the picture decodes nothing: for a picture just
// made in memory and written as those bytes. Nothing is kept for a box drawn
// stretched. Any thread.
void KeepDrawnPicture(const QByteArray& bytes, QSize own, QSize box, const std::function<QImage(QSize at)>& make);

// The picture of a picture element ready to draw into its box, from the cache or
// made now (and kept).
PreparedPicture SharedPicture(const CardElement& element);
// The pictures of the given picture elements ready to draw, in their order: those
// kept from an earlier drawing as they are, the others (all of them on a card just
// opened) made at once on every core, each picture file once for all the boxes it is
// drawn in, and waited for: for printing, saving and other work on the pool, never
// for the window thread (KeptPictures).
std::vector<PreparedPicture> ReadyPictures(const std::vector<const CardElement*>& elements);
// The pictures of the given picture elements as the window thread draws them now, in
// their order, with nothing decoded, drawn or waited for: the picture kept for the
// box; else the largest decode of the picture kept, stretched over the box (not
// scaled); else none (nothing of the picture kept yet: drawn as nothing, as an insert
// shows a picture while it decodes; or a picture that does not decode). The pictures
// lacking are made on the pool, one job a picture file for the boxes it lacks, and
// the areas of those elements are repainted on the current canvas once they land
// (RepaintCardArea), then drawn as ReadyPictures draws them. A job for the same
// picture still under way serves when it makes those boxes; otherwise a job for its
// boxes and the new ones takes its place and its DecodeWanted is dropped. Window
// thread.
std::vector<PreparedPicture> KeptPictures(const std::vector<const CardElement*>& elements);
// Whether some picture asked of the pool, by KeptPictures or by a window
// (keptpictures.h), has not landed yet.
bool PicturesBeingDrawn();
// No one waits for the pictures KeptPictures asked any more (the card closed): a job
// no window waits for either has its DecodeWanted dropped, and nothing of it lands.
// The program state reset ends every job.
void DropPicturesBeingDrawn();
// The same for the pictures KeptPictures asked whose bytes no picture element of card
// holds any more (the element deleted, undone past or given another picture): a
// drawing child making one of them is ended. Each drawing of the card from what is
// kept calls it first. Window thread.
void DropPicturesGoneFrom(const ElementVector& card);

// Makes the picture of a picture element (its Data, whatever its prepared picture)
// ready to draw into its box on the global pool, as SharedPicture would make it here,
// and then runs landed(whether it decodes) on the window thread: a photo of tens of
// M pixels takes the pool a good part of a second, and the window goes on meanwhile.
// The picture is kept as SharedPicture keeps it, so the paint that shows it next
// decodes nothing. Lands as RunOnPoolThenLand lands (PoolWorkLanding meanwhile).
// Window thread.
void ReadyPictureOnPool(const CardElement& element, std::function<void(bool drawn)> landed);
// What makes a picture ready on the pool, installed by tests (one that waits keeps a
// picture pending); empty: SharedPicture. A job of KeptPictures calls it (for its
// first box, under the job's DecodeWanted) before it makes its pictures, and so does
// a picture effect with its result. The program state reset takes it away.
using PoolDrawingJob = std::function<PreparedPicture(const CardElement& plain)>;
InstalledHook<PoolDrawingJob>& PoolDrawingJobHook();
