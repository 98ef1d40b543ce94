#pragma once
// Program-wide state. Every subsystem keeps its g variables in its own state file
// and registers one function that gives them their start values. ResetProgramState
// runs all of them: start-up calls it, and so does every test fixture.

using StateResetFn = void (*)();

// Registers a reset function; returns true so it can initialise a static.
bool RegisterStateReset(StateResetFn fn);
void ResetProgramState();
