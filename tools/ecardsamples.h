#pragma once
#include <QDir>

// Writes the sample electronic cards (*.vte) into folder; false when one fails.
bool WriteECardSamples(const QDir& folder);
