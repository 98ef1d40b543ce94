#pragma once
// Registers the electronic card's run-time windows and operations with the shell's
// registry, so the designer reaches them by name: "SaveECardProject",
// "OpenECardProject", "TestRunFrameWindow" and the publish-directory windows.
void RegisterECardRuntime();
