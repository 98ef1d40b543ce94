#pragma once
// Program-wide state of the test run: the run-time copies of the components and the
// page shown.
#include <QList>
#include <cstdint>

#include "ecard/designer/component.h"

// One entry per designer component, in stacking order; control is the run-time copy.
extern QList<CardComponent> gRuntimeComponents;
extern int32_t gRunPage;      // 1-based
extern int32_t gRunPageCount; // pages of the card when the run was built
