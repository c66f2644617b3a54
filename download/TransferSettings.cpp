/*
 * Reads and writes the Transfer dialog's retry count and answer timeout through CSettings.
 */
#include "download/TransferSettings.h"

#include "app/CSettings.h"

#include <algorithm>

STransferSettings ReadTransferSettings(const CSettings& settings)
{
    STransferSettings values;
    values.retries = settings.ReadInt(ESetting::Retries);
    values.ackTimeoutMs = settings.ReadInt(ESetting::AckTimeout);
    return values;
}

void WriteTransferSettings(CSettings& settings, const STransferSettings& values)
{
    // Values are clamped before they are stored, so 12 retries are stored as 9 and a 50 ms timeout
    // as 100.
    settings.WriteInt(ESetting::Retries, std::clamp(values.retries, 0, STransferSettings::kMaxRetries));
    settings.WriteInt(ESetting::AckTimeout, std::clamp(values.ackTimeoutMs, STransferSettings::kMinTimeoutMs,
                                                       STransferSettings::kMaxTimeoutMs));
}
