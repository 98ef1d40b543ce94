#include "ecard/runtime/runtime.h"

#include "ecard/runtime/publishdirwindow.h"

void RegisterECardRuntime()
{
    RegisterPublishDirectoryWindows();
}
