/*
 * Picks the first row of a download that follows a failed one. It asks only when there is a row
 * past the first to resume from.
 */
#include "download/ResumeQuestion.h"

#include "app/IPrompt.h"
#include "app/StringTable.h"

std::optional<int> AskFirstRow(IPrompt& prompt, int resumeRow, const QString& port)
{
    // A resume row of 0 or less leaves nothing to skip, so there is no question and the download
    // starts at 0.
    if (resumeRow < 1)
        return 0;
    const QString row = QString::number(resumeRow + 1);
    const QStringList answers = {MessageString(StringId::ResumeContinue).arg(row),
                                 MessageString(StringId::ResumeFromFirst)};
    switch (prompt.AskChoice(ApplicationCaption(), MessageString(StringId::ResumeQuestion).arg(port, row), answers,
                             IPrompt::EIcon::Information)) {
    case 0: return resumeRow;
    case 1: return 0;
    // Any other answer, such as a dismissed prompt, means no download starts.
    default: return std::nullopt;
    }
}
