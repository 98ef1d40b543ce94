#pragma once
// The electronic card's project files and test run, reached by name through the
// shell's registry: "SaveECardProject", "OpenECardProject", "TestRunFrameWindow".
void RegisterECardRuntime();
