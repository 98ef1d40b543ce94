#pragma once
// Program-wide state of the codes subsystem.
#include "codes/qrmaker.h"

// The QR maker the QR dialog binds to its own control each time it opens; it keeps
// that binding until the control goes away.
extern QrControlWrapper gQrMaker;

#include <cstdint>

// QR dialog: the code colour chosen (0x00BBGGRR, 0 black) and the preview timer's
// ticks since the last change.
extern int32_t gQrColour;
extern int32_t gQrPreviewTicks;

// Barcode dialog: whether the width advice and the data-length advice were shown
// since the dialog opened (1) or not (0).
extern int32_t gBarcodeWidthWarned;
extern int32_t gBarcodeLengthWarned;
