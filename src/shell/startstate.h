#pragma once
// Program-wide state of the start-up windows: the template folders of the new-project
// dialogs, the template an electronic card was started from, and the splash's opacity.
#include <QString>
#include <cstdint>

extern QString gPaperTemplateRoot; // program folder + "/sample/vtb/": one sub-folder per category
extern QString gECardTemplateRoot; // program folder + "/sample/vte/": "*.vte" files
extern QString gTemplatePath;      // template an electronic card came from; empty for a blank card
extern int32_t gSplashAlpha;       // splash opacity 0..255 while it fades
