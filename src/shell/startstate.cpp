/*
 * Defines the start-up windows' template folders and splash opacity, and registers a reset that
 * empties and zeroes them.
 */
#include "shell/startstate.h"

#include "platform/programstate.h"

QString gPaperTemplateRoot;
QString gECardTemplateRoot;
QString gTemplatePath;
int32_t gSplashAlpha = 0;

static void ResetStartState()
{
    gPaperTemplateRoot.clear();
    gECardTemplateRoot.clear();
    gTemplatePath.clear();
    gSplashAlpha = 0;
}

[[maybe_unused]] static const bool kRegistered = RegisterStateReset(&ResetStartState);
