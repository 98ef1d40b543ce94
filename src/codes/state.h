#pragma once
// Program-wide state of the codes subsystem.
#include "codes/qrmaker.h"

// The QR maker the QR dialog binds to its own control each time it opens; it keeps
// that binding until the control goes away.
extern QrControlWrapper gQrMaker;
