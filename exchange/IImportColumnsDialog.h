#pragma once

#include "exchange/ImportApply.h"
#include "exchange/ImportPreview.h"

#include <QString>

// What the import dialog shows and what the user chose in it.
struct SImportChoice
{
    QString path;
    EPluMode mode = EPluMode::Pricing;
    SImportPreview preview;
    SColumnMapping mapping; // the guess going in, the choice coming out
    EImportHow how = EImportHow::Replace;
    bool decimalComma = false;
    SCsvFormat csvFormat; // text files: the code page and separator chosen (0 and null: as found)
    bool remember = true;
};

// The dialog in which the user chooses a file's columns before it is imported. The window answers it with
// its dialog; tests answer it with a preset choice.
class IImportColumnsDialog
{
public:
    virtual ~IImportColumnsDialog() = default;
    // False when the user cancelled.
    virtual bool Choose(SImportChoice& choice) = 0;
};
