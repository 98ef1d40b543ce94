#pragma once
#include "shell/state.h" // compat: remove when paper adopts
