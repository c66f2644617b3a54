/*
 * Connects a simulated scale, a serial port line and a download session for whole-download tests.
 * The constructor records the session's progress and outcome into the public label fields. Start
 * clears those fields and fills in a missing device path from the scale. WaitForEnd runs the event
 * loop until the session stops and the port closes.
 */
#include "tools/CScaleLineRig.h"

#include "download/DownloadLabels.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

CScaleLineRig::CScaleLineRig(CPluTable& table, IPrompt& prompt, const SScaleOptions& options)
    : scale(options)
    , session(table, line, prompt)
{
    const auto show = [this](const QString& text) {
        label = text;
        labels << text;
    };
    // Using the session as the context object ties these connections to the session's lifetime.
    QObject::connect(&session, &CDownloadSession::progress, &session,
                     [show](int done, int total) { show(DownloadLabels::Progress(done, total)); });
    QObject::connect(&session, &CDownloadSession::finished, &session,
                     [this, show](bool success, int row, const QString& reason) {
                         show(DownloadLabels::Outcome(success));
                         toolTip = reason;
                         failedRow = success ? -1 : row;
                         // Snapshot of the answers sent so far, taken when the download finishes.
                         answeredAtEnd = scale.RecordsAnswered();
                     });
}

bool CScaleLineRig::StartScale(QString* error)
{
    return scale.Start(error);
}

bool CScaleLineRig::ReplaceScale(const SScaleOptions& options, QString* error)
{
    // The scale adopts the new options only when its next bytes arrive, and it keeps its CSV path
    // and modes.
    scale.Stop();
    scale.SetOptions(options);
    return scale.Start(error);
}

CDownloadSession::EStart CScaleLineRig::Start(int baudRate, int textCodePage, int retries)
{
    SDownloadRequest request;
    request.baudRate = baudRate;
    request.textCodePage = textCodePage;
    request.retries = retries;
    return Start(request);
}

CDownloadSession::EStart CScaleLineRig::Start(SDownloadRequest request)
{
    // Cleared so that the fields describe only the new download.
    label.clear();
    toolTip.clear();
    failedRow = -1;
    labels.clear();
    answeredAtEnd = -1;
    if (request.devicePath.isEmpty())
        request.devicePath = scale.DevicePath();
    return session.Start(request);
}

bool CScaleLineRig::WaitForEnd(int timeoutMs)
{
    QEventLoop loop;
    QTimer check;
    QElapsedTimer waited;
    waited.start();
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (HasEnded() || waited.elapsed() > timeoutMs)
            loop.quit();
    });
    // A 1 ms check ends the loop soon after the end or the time-out.
    check.start(1);
    loop.exec();
    return HasEnded();
}
