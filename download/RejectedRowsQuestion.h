#pragma once

class CRowChecks;
class IPrompt;

// Before a download: rows the scale cannot be sent (the grid's red marks) would each stop it. When there are any
// from the first row on, the user is told how many and which comes first, and chooses to go there, or to send the
// other rows and have these listed at the end.
struct SRejectedRowsAnswer
{
    enum class EChoice
    {
        NoneRejected, // nothing to ask: the download starts as it is
        GoToFirst,    // no download: the first rejected cell is wanted
        SendOthers,   // the download passes over the rejected rows
        Cancel,
    };

    EChoice choice = EChoice::NoneRejected;
    int row = -1;    // the first rejected row
    int column = -1; // its rejected cell
};

SRejectedRowsAnswer AskAboutRejectedRows(IPrompt& prompt, const CRowChecks& checks, int firstRow);
