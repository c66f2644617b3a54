/*
 * Asks the user what to do about rows from firstRow on that cannot be sent. The prompt's answer
 * becomes a choice, together with the first rejected row and its rejected cell. With no rejected
 * rows it returns NoneRejected without prompting.
 */
#include "download/RejectedRowsQuestion.h"

#include "app/IPrompt.h"
#include "app/StringTable.h"
#include "download/CRowChecks.h"

SRejectedRowsAnswer AskAboutRejectedRows(IPrompt& prompt, const CRowChecks& checks, int firstRow)
{
    SRejectedRowsAnswer answer;
    const std::vector<int> rejected = checks.RejectedRows(firstRow);
    if (rejected.empty())
        return answer;
    answer.row = rejected.front();
    answer.column = checks.Check(answer.row).rejectedColumn;
    // Rows are shown 1-based, so row index 4 is named "5". The reason quoted is the first rejected
    // row's.
    const QString row = QString::number(answer.row + 1);
    const QString question = MessageString(StringId::RejectedRowsQuestion)
                                 .arg(MessageNumber(qint64(rejected.size())), row, checks.Check(answer.row).reason);
    const QStringList answers{MessageString(StringId::GoToRejectedRow).arg(row),
                              MessageString(StringId::SendOtherRows)};
    switch (prompt.AskChoice(ApplicationCaption(), question, answers, IPrompt::EIcon::Warning)) {
    case 0: answer.choice = SRejectedRowsAnswer::EChoice::GoToFirst; break;
    case 1: answer.choice = SRejectedRowsAnswer::EChoice::SendOthers; break;
    // Any answer other than the two buttons, such as closing the prompt, counts as Cancel.
    default: answer.choice = SRejectedRowsAnswer::EChoice::Cancel; break;
    }
    return answer;
}
