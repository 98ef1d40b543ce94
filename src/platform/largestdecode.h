#pragma once
// A picture decoded whole for a program that keeps it at its own size: as large as
// the decode budget holds.
#include <QByteArray>
#include <QImage>

// The upright picture the bytes hold, through the one decoder (DecodePictureBytes):
// at its own size, or, where its decode at that size would pass the decode budget, at
// the largest size of its shape that the budget holds (a PNG, read row by row and
// averaged to the size; the other kinds are asked for their own size, so past the
// budget they are refused). A null image as DecodePictureBytes gives one.
QImage DecodeLargestWithinBudget(const QByteArray& bytes);
