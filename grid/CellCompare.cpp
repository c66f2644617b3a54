/*
 * Reads cell texts as keys of a column sort type and orders them. MakeSortKey reads a text once as
 * a number, a date or text, and marks it missing when it holds none. CompareSortKeys and
 * SortsBefore order the keys, and both put missing keys last; SortsBefore keeps them last also in
 * descending order. SortKeyValue gives a key as a QVariant for the grid's sort role, and
 * CompareCells builds and compares two keys in one call. ReadCellDate is the date reader the date
 * keys use.
 */
#include "grid/CellCompare.h"

#include "app/TextNumbers.h"
#include "grid/GridRecords.h"

#include <QLocale>

#include <cstdlib>

namespace {

template <typename T>
int ThreeWay(T a, T b)
{
    // Only operator< is used, so this works for bool too: ThreeWay(false, true) is -1, which puts
    // a present key before a missing one.
    return a < b ? -1 : (b < a ? 1 : 0);
}

// Both are dates: a text that is none is a missing key.
int CompareDates(qint64 left, qint64 right)
{
    // Dates less than half a second apart are the same.
    const qint64 difference = right - left;
    // With left 1000 and right 1400 the difference is 400, so the dates are equal. With right 1600
    // it is 600, and left sorts first (-1).
    if (std::llabs(difference) < 500)
        return 0;
    return difference > 0 ? -1 : 1;
}

} // namespace

QDateTime ReadCellDate(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // The ISO date-time is tried first so that a time part is kept. A bare date fails here and is
    // read at the next step as the start of that day.
    QDateTime value = QDateTime::fromString(trimmed, Qt::ISODate);
    if (value.isValid())
        return value;
    const QDate date = QDate::fromString(trimmed, Qt::ISODate);
    if (date.isValid())
        return date.startOfDay();
    // The locale's short format is tried only after both ISO forms fail, so an ISO text is never
    // read by the locale.
    const QLocale locale = QLocale::system();
    value = locale.toDateTime(trimmed, QLocale::ShortFormat);
    if (value.isValid())
        return value;
    const QDate localDate = locale.toDate(trimmed, QLocale::ShortFormat);
    return localDate.isValid() ? localDate.startOfDay() : QDateTime();
}

SCellSortKey MakeSortKey(const QString& text, int sortType)
{
    SCellSortKey key;
    switch (sortType) {
    case CST_INTEGER: {
        const TextNumbers::SIntegerCell cell = TextNumbers::ReadIntegerCell(text);
        key.missing = cell.reading == TextNumbers::ECellReading::NotANumber;
        key.integer = cell.value;
        break;
    }
    case CST_REAL: {
        const TextNumbers::SDecimalCell cell = TextNumbers::ReadDecimalCell(text);
        key.missing = cell.reading == TextNumbers::ECellReading::NotANumber;
        key.real = cell.value;
        break;
    }
    case CST_DATE: {
        const QDateTime date = ReadCellDate(text);
        // msecs stays empty for a text that is no date, so SortKeyValue gives an invalid value for
        // it.
        if (date.isValid())
            key.msecs = date.toMSecsSinceEpoch();
        key.missing = !date.isValid();
        break;
    }
    default:
        key.text = text;
        // Only a text that is truly empty is missing; a text of spaces is kept and compared as
        // text.
        key.missing = text.isEmpty();
        break;
    }
    return key;
}

int CompareSortKeys(const SCellSortKey& a, const SCellSortKey& b, int sortType)
{
    // A missing a gives ThreeWay(true, false) = 1, so it sorts after b. Two missing keys give 0.
    // Past this test both keys are present, so both date keys hold msecs.
    if (a.missing || b.missing)
        return ThreeWay(a.missing, b.missing);
    switch (sortType) {
    case CST_INTEGER: return ThreeWay(a.integer, b.integer);
    case CST_REAL: return ThreeWay(a.real, b.real);
    case CST_DATE: return CompareDates(*a.msecs, *b.msecs);
    // The compare result is negated, so an ascending sort of this type runs from Z to A.
    case CST_TEXT_REVERSED: return -QString::compare(a.text, b.text, Qt::CaseSensitive);
    case CST_TEXT:
    default: return QString::compare(a.text, b.text, Qt::CaseSensitive);
    }
}

bool SortsBefore(const SCellSortKey& a, const SCellSortKey& b, int sortType, bool ascending)
{
    // Missing keys are handled before the order is applied, so they stay last in a descending sort
    // as well. When a is missing the result is false, and when only b is missing it is true.
    if (a.missing || b.missing)
        return !a.missing && b.missing;
    const int result = CompareSortKeys(a, b, sortType);
    // Descending tests result > 0 instead of swapping the keys, so equal keys give false both ways
    // and a stable sort keeps their order.
    return ascending ? result < 0 : result > 0;
}

QVariant SortKeyValue(const SCellSortKey& key, int sortType)
{
    if (key.missing)
        return QVariant();
    switch (sortType) {
    case CST_INTEGER: return QVariant::fromValue(key.integer);
    case CST_REAL: return key.real;
    case CST_DATE: return key.msecs ? QVariant::fromValue(*key.msecs) : QVariant();
    default: return key.text;
    }
}

int CompareCells(const QString& a, const QString& b, int sortType)
{
    return CompareSortKeys(MakeSortKey(a, sortType), MakeSortKey(b, sortType), sortType);
}
