/*
 * Defines the codes subsystem's program-wide state and registers one reset that returns it all to
 * the starting values.
 */
#include "codes/state.h"

#include "platform/programstate.h"

QrControlWrapper gQrMaker;
int32_t gQrColour = 0;
int32_t gQrPreviewTicks = 0;
int32_t gBarcodeWidthWarned = 0;
int32_t gBarcodeLengthWarned = 0;

static void ResetCodesState()
{
    gQrMaker = QrControlWrapper();
    gQrColour = 0;
    gQrPreviewTicks = 0;
    gBarcodeWidthWarned = 0;
    gBarcodeLengthWarned = 0;
}

// Registering during static initialization puts this reset in place before any code runs it.
[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetCodesState);
