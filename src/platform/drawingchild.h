#pragma once
// Platform's own: the drawing child (bin/emfdecode) that draws EMF and SVG pictures
// for the one decoder (DecodePictureBytes), each child under limits of its own: its
// processor time, its address space and, for a child that waits rather than computes,
// the clock. Several children run at once, at most DrawingChildrenAtOnce, each taking
// its place in the order asked; one whose picture is no longer wanted (its asker
// dropped its DecodeWanted, decodewanted.h) stops waiting for a place, and a child
// running for it is killed, within kDrawingChildPollMilliseconds. Nothing outside
// platform includes this but tests and benchmarks.
#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QtGlobal>
#include <functional>

#include "platform/programstate.h"

// How many drawing children run at once: half the cores, at least two, so that
// drawings never take every core from the decodes beside them.
int DrawingChildrenAtOnce();
// How often a thread waiting for a place, or for its child, checks whether its
// picture is still wanted.
inline constexpr int kDrawingChildPollMilliseconds = 20;

// A place among the drawing children that run at once, held for as long as the object
// lives. Taken in the order asked: none is passed by one asked after it. Waits for it
// while the picture being made on this thread is still wanted (DecodeStillWanted);
// won() is false once it is not. The room of the decode budget that a drawing's
// pixels hold is taken only once the place is won, so no decode holding room waits
// for a child.
class DrawingChildPlace {
public:
    DrawingChildPlace();
    ~DrawingChildPlace();
    DrawingChildPlace(const DrawingChildPlace&) = delete;
    DrawingChildPlace& operator=(const DrawingChildPlace&) = delete;

    bool won() const { return won_; }

private:
    bool won_ = false;
};

// Children running and threads waiting for a place at this moment (tests, benchmarks).
int DrawingChildrenRunning();
int DrawingChildrenWaiting();
// Told of each child as it starts, on the thread that runs it, with its process id;
// installed by tests.
using DrawingChildStarted = std::function<void(qint64 processId)>;
InstalledHook<DrawingChildStarted>& DrawingChildStartedHook();

// The EMF drawn by a child in a place of its own, as the PNG it writes read back;
// null when the drawing fails, passes its bounds or is no longer wanted.
QImage RenderEmf(const QByteArray& bytes);
// An SVG drawn by the child, in place (won), stretched to size as Qt's SVG reader
// draws it at a scaled size: premultiplied, its pixels written straight into the
// picture. Qt's painter hands large fills to the global thread pool and waits for
// them, so a drawing made here could wait for pool threads that wait for decode room;
// the child has a pool of its own. A null image when the drawing fails or is no longer
// wanted.
QImage DrawSvgInChild(const DrawingChildPlace& place, const QByteArray& bytes, QSize size);
