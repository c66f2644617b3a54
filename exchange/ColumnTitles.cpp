/*
 * Finds the table field that a header title names, using two hash tables keyed by normalized
 * title. One table holds the layouts' own column titles in seven languages; the other holds fixed
 * common titles from till and merchandise systems. Add keeps the first field stored under a key,
 * so the order of insertion settles clashes. FieldOfTitle tries the layout table before the common
 * one, then refuses the hit if it belongs to the other mode, is Sr.No. or is a field the layout
 * lacks.
 */
#include "exchange/ColumnTitles.h"

#include "app/StringTable.h"

#include <QHash>

#include <vector>

namespace ColumnTitles {
namespace {

// The languages of the column titles: English, German, Spanish, French, Italian, Simplified and
// Traditional Chinese.
constexpr int kTitleLanguages[] = {9, 7, 10, 12, 16, 2052, 3076};

// A title's field; a price names the value column of the pricing layout only, a weight that of the
// counting layout only.
struct STitleField
{
    EPluField field;
    // None means the title counts in either mode.
    std::optional<EPluMode> onlyIn;
};

// What till and merchandise systems call the data of a column.
struct SCommonTitles
{
    STitleField field;
    std::vector<const char16_t*> titles;
};

// Both mean UnitValue and differ only in onlyIn, so a pricing file's "Weight" column gives none,
// not the value column.
constexpr STitleField kPrice{EPluField::UnitValue, EPluMode::Pricing};
constexpr STitleField kWeight{EPluField::UnitValue, EPluMode::Counting};

const SCommonTitles kCommonTitles[] = {
    {{EPluField::PluNo, std::nullopt},
     {u"PLU", u"PLU-Nr", u"PLU Nummer", u"Artikelnr", u"Art.-Nr.", u"Item", u"Item No", u"Code", u"Code article",
      u"N° article", u"Código", u"Codice", u"货号", u"貨號"}},
    {kPrice,
     {u"Preis", u"VK", u"VK-Preis", u"Verkaufspreis", u"Price", u"Sales price", u"Prix", u"Prix de vente", u"Prix TTC",
      u"Precio", u"Prezzo", u"单价", u"價格", u"售价", u"售價"}},
    {kWeight, {u"Gewicht", u"Weight", u"Poids", u"Peso", u"重量"}},
    {{EPluField::GoodsId, std::nullopt},
     {u"EAN", u"EAN13", u"EAN-Code", u"GTIN", u"Barcode", u"Code-barres", u"Código de barras", u"Codice a barre",
      u"条码", u"條碼"}},
    {{EPluField::GoodsName, std::nullopt},
     {u"Bezeichnung", u"Artikelbezeichnung", u"Name", u"Description", u"Désignation", u"Libellé", u"Descripción",
      u"Descrizione", u"品名", u"名稱", u"商品名称", u"商品名稱"}},
    {{EPluField::ExpirationDays, std::nullopt},
     {u"Haltbarkeit", u"MHD (Tage)", u"Shelf life", u"DLC (jours)", u"Caducidad (días)", u"Scadenza (giorni)",
      u"保质期", u"保質期"}},
};

using CTitleTable = QHash<QString, STitleField>;

// A title already in the table keeps its field: the first one named wins.
void Add(CTitleTable& table, const QString& title, STitleField field)
{
    const QString key = Normalized(title);
    // Titles that normalize to nothing, such as punctuation only or an empty loaded string, are
    // skipped, so none can claim the empty key.
    if (!key.isEmpty() && !table.contains(key))
        table.insert(key, field);
}

CTitleTable LayoutTitles()
{
    CTitleTable table;
    // Counting is read with limits on so that the Hi and Lo titles enter the table. Pricing comes
    // first, so a title shared by both layouts keeps pricing's entry.
    const std::vector<SPluField>* layouts[] = {&PluLayout::Fields(EPluMode::Pricing, ELimitMode::Off),
                                               &PluLayout::Fields(EPluMode::Counting, ELimitMode::On)};
    for (const std::vector<SPluField>* fields : layouts) {
        for (const SPluField& field : *fields) {
            // The value column is recognised by its title id: the unit price title marks it
            // pricing-only and the unit weight title counting-only.
            const STitleField titleField{field.field, field.titleId == StringId::UnitPrice    ? kPrice.onlyIn
                                                      : field.titleId == StringId::UnitWeight ? kWeight.onlyIn
                                                                                              : std::nullopt};
            for (const int lcid : kTitleLanguages)
                Add(table, LoadString(field.titleId, lcid), titleField);
        }
    }
    return table;
}

CTitleTable CommonTitles()
{
    CTitleTable table;
    for (const SCommonTitles& common : kCommonTitles) {
        for (const char16_t* title : common.titles)
            Add(table, QString::fromUtf16(title), common.field);
    }
    return table;
}

} // namespace

QString Normalized(QStringView title)
{
    // NFKD splits an accented letter into its base letter and a combining mark. The mark is not a
    // letter or number, so the loop drops it along with spaces and punctuation.
    const QString decomposed = title.toString().normalized(QString::NormalizationForm_KD);
    QString key;
    key.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        if (c.isLetterOrNumber())
            key += c.toCaseFolded();
    }
    return key;
}

std::optional<EPluField> FieldOfTitle(QStringView title, EPluMode mode)
{
    // Both tables are built once, on the first call, and read only afterwards.
    static const CTitleTable kLayout = LayoutTitles();
    static const CTitleTable kCommon = CommonTitles();
    const QString key = Normalized(title);
    auto found = kLayout.constFind(key);
    // The common titles are consulted only on a miss, so they never override the program's own
    // column titles.
    if (found == kLayout.constEnd()) {
        found = kCommon.constFind(key);
        if (found == kCommon.constEnd())
            return std::nullopt;
    }
    const STitleField& named = found.value();
    if (named.onlyIn && *named.onlyIn != mode)
        return std::nullopt;
    // ColumnOf is asked with limits on, so Hi and Lo pass in counting even while the table's
    // limits are off.
    if (named.field == EPluField::SrNo || PluLayout::ColumnOf(mode, ELimitMode::On, named.field) < 0)
        return std::nullopt;
    return named.field;
}

} // namespace ColumnTitles
