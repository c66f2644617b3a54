#pragma once

#include <QString>

#include <optional>

class IPrompt;

// Before a download that follows one which failed at resumeRow (0-based; below 1 when there is nothing to go on
// from) on the same port: asks whether to continue at that row or start from the first, naming the port. The row to
// start at, or nothing when the user cancelled and no download should start.
std::optional<int> AskFirstRow(IPrompt& prompt, int resumeRow, const QString& port);
