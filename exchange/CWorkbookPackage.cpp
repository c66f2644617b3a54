/*
 * Opens a workbook's zip package with libzip and hands out its parts, either whole as bytes or
 * streamed into an XML SAX parser. Open checks the central directory before anything is unpacked:
 * no entry may claim a compressed size larger than the file, and the largest declared unpacked
 * size must be within the import limit. CPartReader wraps one open entry and holds every read to
 * the declared size, so a short, long or checksum-failing part becomes a CZipDamage. Open must
 * succeed before DeclaredSize, Part or ParseXmlPart are called, since all of them use m_archive.
 * ReadWorkbookPackage opens the package, runs the caller's reader and turns each kind of failure
 * into one message.
 */
#include "exchange/CWorkbookPackage.h"

#include "app/StringTable.h"
#include "exchange/CXmlSaxParser.h"

#include <QFile>

#include <zip.h>

#include <limits>
#include <memory>

namespace {

// Parts are unpacked this much at a time where the XML parser does not set the pace.
constexpr size_t kChunk = size_t(64) << 10;

// A zip archive whose bytes contradict what it says of them.
class CZipDamage : public std::runtime_error
{
public:
    // The detail is wrapped in the ZipDamaged template; ReadWorkbookPackage catches this type
    // separately and reports it as "not a workbook" rather than "not a readable workbook".
    explicit CZipDamage(const QString& what)
        : std::runtime_error(MessageString(StringId::ZipDamaged).arg(what).toStdString())
    {
    }
};

QString Name(const std::string& name)
{
    return QString::fromStdString(name);
}

QString Oversized(const char* name, quint64 size, qint64 limit)
{
    // DescribeByteCount takes a qint64, so a size beyond qint64's range cannot be passed to it and
    // a fixed message is used in its place.
    const QString described = size > quint64(std::numeric_limits<qint64>::max())
                                  ? MessageString(StringId::MoreThan4Gigabytes)
                                  : DescribeByteCount(qint64(size));
    return MessageString(StringId::ZipPartOversized).arg(QString::fromUtf8(name), described, DescribeByteCount(limit));
}

} // namespace

// True for an empty end, and false whenever text is shorter than end; for example "xl/sheet1.xml"
// ends with ".xml".
bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

CWorkbookPackage::CWorkbookPackage(const SImportLimits& limits)
    : m_limits(limits)
{
}

// The archive is opened read-only, so discarding it closes it without writing anything back.
CWorkbookPackage::~CWorkbookPackage()
{
    if (m_archive)
        zip_discard(m_archive);
}

bool CWorkbookPackage::Open(const QString& path)
{
    m_error.clear();
    QFile file(path);
    // QFile is opened first for Qt's own error text and for the file size that CheckDeclarations
    // measures claims against; libzip opens the same path again on its own.
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    int code = ZIP_ER_OK;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_archive) {
        // ZIP_ER_NOZIP separates a file that is no zip archive at all from an archive libzip could
        // not read.
        m_error = MessageString(code == ZIP_ER_NOZIP ? StringId::ZipNotAnArchive : StringId::ZipDamagedPlain);
        return false;
    }
    // The directory's declarations are checked before any part is unpacked.
    m_error = CheckDeclarations(file.size());
    // When the archive opened but its declarations fail, m_archive stays set and the destructor
    // discards it.
    return m_error.isEmpty();
}

// Checking only the largest declared unpacked size is enough, because if it fits the limit every
// other part does too; for example, with a 100 MB limit and parts of 3 MB and 120 MB, the 120 MB
// part is named.
QString CWorkbookPackage::CheckDeclarations(qint64 fileSize) const
{
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    zip_stat_t largest;
    zip_stat_init(&largest);
    // Starting at zero means any non-empty entry replaces it; with no entries, or only empty ones,
    // the limit check passes.
    largest.size = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t entry;
        if (zip_stat_index(m_archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &entry) != 0)
            return MessageString(StringId::ZipDamagedPlain);
        // The compressed bytes of a part lie inside the file, so a compressed size above the
        // file's size cannot be true.
        if (entry.comp_size > quint64(fileSize))
            return MessageString(StringId::ZipDamaged)
                .arg(MessageString(StringId::ZipPartClaimsMore).arg(QString::fromUtf8(entry.name)));
        if (entry.size > largest.size)
            largest = entry;
    }
    if (largest.size > quint64(m_limits.maxPartBytes))
        return Oversized(largest.name, largest.size, m_limits.maxPartBytes);
    return QString();
}

// A part declared empty also gives 0, so callers cannot tell it from a missing part by this value
// alone.
quint64 CWorkbookPackage::DeclaredSize(const std::string& name) const
{
    zip_stat_t entry;
    return zip_stat(m_archive, name.c_str(), ZIP_FL_ENC_RAW, &entry) == 0 ? entry.size : 0;
}

// A part as it unpacks: libzip checks its checksum when it ends; its size is held to the declaration here,
// read by read, so that a part that unpacks to more is stopped as soon as it does.
class CWorkbookPackage::CPartReader
{
public:
    // The file is null when zip_fopen_index failed; the constructor throws before any read can use
    // it.
    CPartReader(const std::string& name, zip_file_t* file, quint64 size)
        : m_name(name)
        , m_file(file, &zip_fclose)
        , m_size(size)
    {
        if (!m_file)
            throw CZipDamage(MessageString(StringId::ZipPartNotUnpacked).arg(Name(name)));
    }

    // Throws CZipDamage.
    size_t Read(char* into, size_t size)
    {
        const zip_int64_t read = zip_fread(m_file.get(), into, size);
        if (read < 0) {
            // An error after exactly the declared number of bytes, flagged as ZIP_ER_CRC, means
            // all the data came but its checksum did not match; any other error is reported as a
            // part that could not be unpacked.
            const bool whole =
                m_unpacked == m_size && zip_error_code_zip(zip_file_get_error(m_file.get())) == ZIP_ER_CRC;
            throw CZipDamage(
                MessageString(whole ? StringId::ZipPartChecksum : StringId::ZipPartNotUnpacked).arg(Name(m_name)));
        }
        m_unpacked += quint64(read);
        // The running total is checked after every read; for example, with 1000 bytes declared, a
        // read that brings the total to 1064 throws at once.
        if (m_unpacked > m_size)
            throw CZipDamage(MessageString(StringId::ZipPartUnpacksMore).arg(Name(m_name), QString::number(m_size)));
        // A zero-byte read is the end of the part; ending below the declared size is a short part,
        // while ending exactly at it returns 0 to tell callers to stop.
        if (read == 0 && m_unpacked < m_size)
            throw CZipDamage(MessageString(StringId::ZipPartUnpacksFewer)
                                 .arg(Name(m_name), QString::number(m_unpacked), QString::number(m_size)));
        return size_t(read);
    }

    // Reads what is left, for its size and checksum.
    void ReadToEnd()
    {
        // Draining to the final zero-byte read triggers the short-part check here and lets libzip
        // check the checksum at the end.
        std::unique_ptr<char[]> chunk(new char[kChunk]);
        while (Read(chunk.get(), kChunk) > 0) {
        }
    }

    quint64 Unpacked() const { return m_unpacked; }

private:
    std::string m_name;
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> m_file;
    quint64 m_size;
    quint64 m_unpacked = 0;
};

std::unique_ptr<CWorkbookPackage::CPartReader> CWorkbookPackage::OpenPart(const std::string& name, bool required) const
{
    const zip_int64_t index = zip_name_locate(m_archive, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        if (required)
            throw CPackageError(MessageString(StringId::PartMissing).arg(Name(name)));
        return nullptr;
    }
    zip_stat_t entry;
    if (zip_stat_index(m_archive, zip_uint64_t(index), ZIP_FL_ENC_RAW, &entry) != 0)
        throw CZipDamage(MessageString(StringId::ZipPartNotUnpacked).arg(Name(name)));
    // A stored part is its own unpacked bytes: two sizes that differ leave its end in doubt.
    if (entry.comp_method == ZIP_CM_STORE && entry.comp_size != entry.size)
        throw CZipDamage(MessageString(StringId::ZipStoredSizes)
                             .arg(Name(name), QString::number(entry.comp_size), QString::number(entry.size)));
    // Only stored and deflated parts are read; any other method is a package error rather than
    // damage.
    if (entry.comp_method != ZIP_CM_STORE && entry.comp_method != ZIP_CM_DEFLATE)
        throw CPackageError(MessageString(StringId::PartPackedUnknown).arg(Name(name)));
    // zip_fopen_index may return null, in which case the CPartReader constructor throws
    // CZipDamage.
    return std::make_unique<CPartReader>(name, zip_fopen_index(m_archive, zip_uint64_t(index), 0), entry.size);
}

// Reads until Read returns 0; the total cannot exceed the declared size, and Open has already held
// that size to the limit.
QByteArray CWorkbookPackage::Part(const std::string& name, bool required) const
{
    QByteArray bytes;
    if (const std::unique_ptr<CPartReader> part = OpenPart(name, required)) {
        std::unique_ptr<char[]> chunk(new char[kChunk]);
        while (const size_t read = part->Read(chunk.get(), kChunk))
            bytes.append(chunk.get(), qsizetype(read));
    }
    return bytes;
}

bool CWorkbookPackage::ParseXmlPart(const std::string& name, bool required, IXmlHandler& handler) const
{
    const std::unique_ptr<CPartReader> part = OpenPart(name, required);
    if (!part)
        return false;
    CXmlSaxParser parser(handler);
    // The parser pulls bytes through this callback; a CZipDamage thrown by Read is kept by the
    // parser as its read failure rather than escaping here.
    parser.Parse([&](char* into, size_t size) { return part->Read(into, size); });
    // A damaged part is reported before what its XML gives, also when the parser stopped early.
    if (parser.ReadFailure())
        std::rethrow_exception(parser.ReadFailure());
    // The parser may stop early, so the rest is still read; a part whose damage or size mismatch
    // lies after that point fails here.
    part->ReadToEnd();
    if (part->Unpacked() == 0)
        throw CPackageError(MessageString(StringId::PartEmpty).arg(Name(name)));
    if (const std::optional<SXmlFault>& fault = parser.Fault())
        throw CPackageError(MessageString(StringId::XmlFaultAt)
                                .arg(MessageString(fault->what), QString::number(fault->byte), Name(name)));
    if (parser.HandlerFailure())
        std::rethrow_exception(parser.HandlerFailure());
    return true;
}

// When Open fails, its ErrorString is reported under the "not a workbook" message, and read is
// never called.
bool ReadWorkbookPackage(const QString& path, const SImportLimits& limits, const QString& format,
                         const std::function<void(const CWorkbookPackage&)>& read, QString& error)
{
    CWorkbookPackage package(limits);
    if (!package.Open(path)) {
        error = MessageString(StringId::NotAWorkbook).arg(format, package.ErrorString());
        return false;
    }
    // CPackageError and CZipDamage both derive from std::runtime_error, so their handlers must
    // come before the std::exception one or they would never be reached.
    try {
        read(package);
        return true;
    } catch (const CPackageError& failure) {
        error = MessageString(StringId::NotAReadableWorkbook).arg(format, QString::fromUtf8(failure.what()));
    } catch (const CZipDamage& failure) {
        error = MessageString(StringId::NotAWorkbook).arg(format, QString::fromUtf8(failure.what()));
    } catch (const std::exception& failure) {
        error = MessageString(StringId::NotAReadableWorkbookBecause).arg(format, QString::fromUtf8(failure.what()));
    }
    return false;
}
