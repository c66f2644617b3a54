#include "app/TextNumbers.h"

#include <QString>

#include <charconv>
#include <limits>
#include <string>

namespace TextNumbers {
namespace {

bool IsSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

bool IsDigit(QStringView text, qsizetype i)
{
    return i < text.size() && text[i].unicode() >= u'0' && text[i].unicode() <= u'9';
}

qsizetype SkipSpace(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    return i;
}

bool IsSign(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'));
}

bool IsSeparator(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == QLatin1Char('.') || text[i] == QLatin1Char(','));
}

// The value of the decimal digit of another script (full-width, Arabic-Indic, ...) at i, taking
// *units code units, or -1.
int OtherDigitAt(QStringView text, qsizetype i, int* units)
{
    char32_t ucs = text[i].unicode();
    *units = 1;
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
        ucs = QChar::surrogateToUcs4(text[i], text[i + 1]);
        *units = 2;
    }
    if (ucs < 0x80 || QChar::category(ucs) != QChar::Number_DecimalDigit)
        return -1;
    return QChar::digitValue(ucs);
}

bool HasOtherDigits(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        int units = 1;
        if (text[i].unicode() >= 0x80 && OtherDigitAt(text, i, &units) >= 0)
            return true;
    }
    return false;
}

// The text with every decimal digit of another script replaced by its ASCII digit.
QString WithAsciiDigits(QStringView text)
{
    QString ascii;
    ascii.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        int units = 1;
        const int digit = OtherDigitAt(text, i, &units);
        if (digit >= 0)
            ascii += QChar(u'0' + digit);
        else
            ascii += text.mid(i, units);
        i += units;
    }
    return ascii;
}

qsizetype SkipDigits(QStringView text, qsizetype i)
{
    while (IsDigit(text, i))
        ++i;
    return i;
}

// Whether the digits of text[begin, end) are all zeros (an integer part that cannot hold thousands).
bool AllZeros(QStringView text, qsizetype begin, qsizetype end)
{
    for (qsizetype i = begin; i < end; ++i) {
        if (text[i] != QLatin1Char('0'))
            return false;
    }
    return true;
}

// Whether the separator at i, with the integer digits [integerBegin, i) before it, can also be read as
// a separator of thousands.
bool SeparatesThousands(QStringView text, qsizetype integerBegin, qsizetype i)
{
    const qsizetype fractionEnd = SkipDigits(text, i + 1);
    if (fractionEnd - (i + 1) != 3 || AllZeros(text, integerBegin, i))
        return false;
    if (text[i] == QLatin1Char(','))
        return true;
    // A point followed by three digits is a decimal point, unless another separator and digits follow.
    return IsSeparator(text, fractionEnd) && IsDigit(text, fractionEnd + 1);
}

bool IsApostrophe(QStringView text, qsizetype i)
{
    return i < text.size() && (text[i] == QLatin1Char('\'') || text[i].unicode() == 0x2019);
}

// Whether more digits follow the number that ends at `end`, behind a mark that groups digits to some
// readers: a run of spaces of any kind, an apostrophe, a point, a comma or a dash.
bool DigitsGoOn(QStringView text, qsizetype end)
{
    if (end >= text.size())
        return false;
    if (text[end].isSpace()) {
        qsizetype i = end;
        while (i < text.size() && text[i].isSpace())
            ++i;
        return IsDigit(text, i);
    }
    const bool mark = IsApostrophe(text, end) || IsSeparator(text, end) || text[end] == QLatin1Char('-');
    return mark && IsDigit(text, end + 1);
}

// Where an exponent that starts at i ends ("e5", "E-2"); i when there is none.
qsizetype ExponentEnd(QStringView text, qsizetype i)
{
    if (i >= text.size() || (text[i] != QLatin1Char('e') && text[i] != QLatin1Char('E')))
        return i;
    const qsizetype digits = IsSign(text, i + 1) ? i + 2 : i + 1;
    return IsDigit(text, digits) ? SkipDigits(text, digits) : i;
}

// Where the decimal number whose integer digits start at `begin` ends: digits, a point or a decimal
// comma with digits, an exponent.
qsizetype DecimalEnd(QStringView text, qsizetype begin)
{
    qsizetype i = SkipDigits(text, begin);
    if (IsSeparator(text, i) && IsDigit(text, i + 1))
        i = SkipDigits(text, i + 1);
    return ExponentEnd(text, i);
}

bool IsHexDigit(QStringView text, qsizetype i)
{
    if (i >= text.size())
        return false;
    const char16_t c = text[i].unicode();
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// "0x10": a hexadecimal prefix after the single integer digit 0 at begin.
bool HexPrefix(QStringView text, qsizetype begin, qsizetype end)
{
    return end == begin + 1 && text[begin] == QLatin1Char('0') && end < text.size() &&
           (text[end] == QLatin1Char('x') || text[end] == QLatin1Char('X')) && IsHexDigit(text, end + 1);
}

} // namespace

qint64 ReadLeadingInteger(QStringView text)
{
    if (HasOtherDigits(text))
        return ReadLeadingInteger(WithAsciiDigits(text));
    qsizetype i = SkipSpace(text);
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    quint64 magnitude = 0;
    constexpr quint64 kLimit = quint64(std::numeric_limits<qint64>::max());
    for (; IsDigit(text, i); ++i) {
        magnitude = magnitude * 10 + quint64(text[i].unicode() - u'0');
        if (magnitude > kLimit + 1) {
            magnitude = kLimit + 1;
            while (IsDigit(text, i + 1))
                ++i;
        }
    }
    if (negative)
        return magnitude > kLimit ? std::numeric_limits<qint64>::min() : -qint64(magnitude);
    return magnitude > kLimit ? std::numeric_limits<qint64>::max() : qint64(magnitude);
}

double ReadLeadingDecimal(QStringView text)
{
    if (HasOtherDigits(text))
        return ReadLeadingDecimal(WithAsciiDigits(text));
    qsizetype i = SkipSpace(text);
    std::string number;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    bool anyDigit = false;
    for (; IsDigit(text, i); ++i, anyDigit = true)
        number += char(text[i].unicode());
    if (i < text.size() && text[i] == QLatin1Char('.')) {
        number += '.';
        for (++i; IsDigit(text, i); ++i, anyDigit = true)
            number += char(text[i].unicode());
    }
    if (!anyDigit)
        return 0.0;
    if (i < text.size() && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        qsizetype j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
            exponent += char(text[j].unicode());
            ++j;
        }
        if (IsDigit(text, j)) {
            for (; IsDigit(text, j); ++j)
                exponent += char(text[j].unicode());
            number += exponent;
        }
    }
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        // Too large: the sign decides; too small: zero.
        const bool huge = number.find('e') != std::string::npos && number.find("e-") == std::string::npos;
        if (huge || number.find('e') == std::string::npos)
            return number[0] == '-' ? -std::numeric_limits<double>::infinity()
                                    : std::numeric_limits<double>::infinity();
        return 0.0;
    }
    return value;
}

SIntegerCell ReadIntegerCell(QStringView text)
{
    if (HasOtherDigits(text))
        return ReadIntegerCell(WithAsciiDigits(text));
    qsizetype i = SkipSpace(text);
    if (IsSign(text, i))
        ++i;
    SIntegerCell cell;
    if (!IsDigit(text, i))
        return cell;
    const qsizetype begin = i;
    const qsizetype end = SkipDigits(text, begin);
    if (text.mid(end).startsWith(QLatin1Char(',')) && SeparatesThousands(text, begin, end))
        cell.reading = ECellReading::Ambiguous;
    else if (IsSeparator(text, end) && IsDigit(text, end + 1))
        cell.reading = ECellReading::NotWhole;
    else if (DigitsGoOn(text, end))
        cell.reading = ECellReading::Ambiguous;
    else if (ExponentEnd(text, end) != end || HexPrefix(text, begin, end))
        cell.reading = ECellReading::NotWhole;
    else
        cell.reading = ECellReading::Number;
    if (cell.reading == ECellReading::Number)
        cell.value = ReadLeadingInteger(text);
    return cell;
}

SDecimalCell ReadDecimalCell(QStringView text)
{
    if (HasOtherDigits(text))
        return ReadDecimalCell(WithAsciiDigits(text));
    qsizetype i = SkipSpace(text);
    const qsizetype numberBegin = i;
    if (IsSign(text, i))
        ++i;
    const qsizetype integerBegin = i;
    i = SkipDigits(text, i);
    const bool integerDigits = i > integerBegin;
    SDecimalCell cell;
    if (integerDigits && IsSeparator(text, i) && SeparatesThousands(text, integerBegin, i)) {
        cell.reading = ECellReading::Ambiguous;
        return cell;
    }
    if (DigitsGoOn(text, DecimalEnd(text, integerBegin))) {
        cell.reading = ECellReading::Ambiguous;
        return cell;
    }
    if (integerDigits && text.mid(i).startsWith(QLatin1Char(',')) && IsDigit(text, i + 1)) {
        // The same number with a point, and what follows it, read as every other cell is read.
        QString withPoint = text.mid(numberBegin).toString();
        withPoint[i - numberBegin] = QLatin1Char('.');
        cell.reading = ECellReading::Number;
        cell.value = ReadLeadingDecimal(withPoint);
        return cell;
    }
    const bool fractionDigits = text.mid(i).startsWith(QLatin1Char('.')) && IsDigit(text, i + 1);
    if (!integerDigits && !fractionDigits)
        return cell;
    cell.reading = ECellReading::Number;
    cell.value = ReadLeadingDecimal(text);
    return cell;
}

} // namespace TextNumbers
