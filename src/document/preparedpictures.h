#pragma once
// Prepared pictures made away from the window thread.
//
// A picture's prepared picture (ProcessedPicture) follows from its Data, Opacity and
// Rotation, at a size its box needs (PreparedPictureSizes). When a commit changes one of them, the new prepared picture is
// made on the global thread pool while the window goes on; until it is ready the
// element keeps what it has (its previous prepared picture, or its Data) and is
// drawn from that. The finished picture is stored on the window thread into every
// copy of the card that waits for it (gElements and the undo snapshots taken
// meanwhile), and the element's area is repainted through the one repaint path.
//
// Requests for the same element coalesce: a request whose element has moved on to
// newer inputs is dropped (before it starts, or between its steps), and a result
// only ever lands on copies that hold exactly its inputs, so an older result never
// replaces a newer one.
//
// A prepared picture starts from its picture decoded at the size its box needs: the
// decode of a large photo costs more than the rest of the work, so it is made once
// for a slider's steps, and made ahead for the picture selected (PrepareSourceAhead).
//
// Whatever takes the card's pictures out of the designer (save, print, the batches,
// copy) first has every prepared picture the card waits for made (AwaitPreparedPictures
// in the shell), so it never takes a stale or missing one.
#include "document/element.h"

// Brings the prepared picture of element index (1-based) of gElements in line with
// its inputs after a change; before is the element as it was. A plain picture (no
// effect) drops any it has (one read from a file included) and is drawn from Data.
// Same Data, Opacity and Rotation: it keeps its prepared picture and nothing is
// made, unless its box grew past what that picture covers (PreparedSizeCovers).
// Otherwise the prepared picture is asked of the pool (or taken at once when one of
// these inputs was made lately, at least as large as the box needs). An index
// outside 1..count does nothing.
void UpdatePreparedPicture(int index, const CardElement& before);
// The same without knowing what the element was: its prepared picture is made
// afresh (on the pool) when it has an effect, dropped when it has none.
void RequestPreparedPicture(int index);
// Asks the pool again for every element of gElements still waiting for its prepared
// picture: after an undo or redo restored a card whose snapshot was taken while
// one was being made and later dropped.
void RequestMissingPreparedPictures();
// Makes ahead, on the pool, the decode that the prepared picture of element index
// (1-based) of gElements starts from in its box, when its picture is decoded smaller
// than its own size for it (a large photo), and keeps it with the few made lately:
// the first fade or turn after a slider's release then starts from pixels already
// decoded instead of decoding the photo again. For the picture selected, and again
// after each change (UpdatePreparedPicture). Nothing when it was asked for last with
// the same bytes and box, or the element is no picture.
void PrepareSourceAhead(int index);
// Whether the decode PrepareSourceAhead asked for last is still on its way.
bool DecodingAhead();
// Waits for every prepared picture gElements is waiting for (those not started are
// made at once, on every core) and stores each in gElements and the undo snapshots.
// Cheap when nothing is waiting. The thread that owns the card, like everything here;
// the program's windows never wait so (a preparation may draw a drawing for seconds):
// they start them all at once (StartPreparedPicturesNow) and go on answering until
// none is pending (AwaitPreparedPictures in the shell).
void FinishPreparedPictures();
// Starts on the pool every prepared picture gElements waits for that has not started,
// whatever the pool's share of preparations; each is stored as it lands.
void StartPreparedPicturesNow();
// Whether some element of gElements is still waiting for its prepared picture.
bool PreparedPicturesPending();
// How many prepared pictures the pool has finished so far in this run (measures
// how well requests coalesce).
int PreparedPicturesMade();
