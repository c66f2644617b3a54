/*
 * Maps the encoding selector to the code page for text fields, and turns a cell into a field's
 * bytes. The cell is cut to the field's code units and bytes, control characters become spaces,
 * and the cut and lacking flags report what changed.
 */
#include "download/TextCodePage.h"

#include "app/CodePage.h"

#include <QString>

#include <algorithm>

int TextCodePageForEncoding(int encodingIndex, int languageLcid)
{
    switch (encodingIndex) {
    case 0:
        // With the default entry, the listed language ids give 950 or 936, and any other language
        // gives 65001.
        switch (languageLcid) {
        case 1028:
        case 3076:
        case 5124: return 950;
        case 2052:
        case 4100: return 936;
        default: return 65001;
        }
    case 1: return 936;
    case 2: return 950;
    case 3: return 65001;
    // Any other index, such as -1 for no entry, gives 0.
    default: return 0;
    }
}

STextFieldBytes EncodeTextField(QStringView cell, int units, int width, int codePage)
{
    QStringView taken = cell.left(units);
    // Half of a surrogate pair is no character: it stays out with its other half.
    if (taken.size() < cell.size() && !taken.isEmpty() && taken.back().isHighSurrogate() &&
        cell[taken.size()].isLowSurrogate())
        taken.chop(1);
    // Each control character is replaced one unit for one unit, so the text keeps the length of
    // taken. The cut test below therefore still compares like lengths.
    const auto isControl = [](QChar c) { return c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F); };
    // Most texts hold no control character and are converted without a copy.
    QString withSpaces;
    QStringView text = taken;
    if (std::any_of(taken.begin(), taken.end(), isControl)) {
        withSpaces = taken.toString();
        std::replace_if(withSpaces.begin(), withSpaces.end(), isControl, QLatin1Char(' '));
        text = withSpaces;
    }
    const CodePage::SEncoded encoded = CodePage::EncodeReported(text, codePage, width);
    STextFieldBytes field;
    field.bytes = encoded.bytes;
    // The field counts as cut when units were dropped before encoding, or when the encoder stopped
    // short of the text for lack of width. For example, 10 units may be taken while only 8 fit in
    // the bytes.
    field.cut = taken.size() < cell.size() || encoded.unitsEncoded < text.size();
    field.lacking = encoded.replaced;
    return field;
}

int InvisibleCharacter(QStringView text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x200B && u <= 0x200F) || u == 0x2028 || u == 0x2029 || u == 0xFEFF)
            return u;
    }
    return -1;
}
