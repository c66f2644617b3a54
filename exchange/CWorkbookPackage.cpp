#include "exchange/CWorkbookPackage.h"

#include "app/StringTable.h"
#include "exchange/CXmlSaxParser.h"

#include <QFile>

#include <zip.h>

#include <limits>
#include <memory>

namespace {

// Parts are unpacked and parsed this much at a time.
constexpr size_t kChunk = size_t(64) << 10;

// A zip archive whose bytes contradict what it says of them.
class CZipDamage : public std::runtime_error
{
public:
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
    const QString described = size > quint64(std::numeric_limits<qint64>::max())
                                  ? MessageString(StringId::MoreThan4Gigabytes)
                                  : DescribeByteCount(qint64(size));
    return MessageString(StringId::ZipPartOversized).arg(QString::fromUtf8(name), described, DescribeByteCount(limit));
}

} // namespace

bool EndsWith(std::string_view text, std::string_view end)
{
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

CWorkbookPackage::CWorkbookPackage(const SImportLimits& limits)
    : m_limits(limits)
{
}

CWorkbookPackage::~CWorkbookPackage()
{
    if (m_archive)
        zip_discard(m_archive);
}

bool CWorkbookPackage::Open(const QString& path)
{
    m_error.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = file.errorString();
        return false;
    }
    int code = ZIP_ER_OK;
    m_archive = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_archive) {
        m_error = MessageString(code == ZIP_ER_NOZIP ? StringId::ZipNotAnArchive : StringId::ZipDamagedPlain);
        return false;
    }
    // The directory's declarations are checked before any part is unpacked.
    m_error = CheckDeclarations(file.size());
    return m_error.isEmpty();
}

QString CWorkbookPackage::CheckDeclarations(qint64 fileSize) const
{
    const zip_int64_t count = zip_get_num_entries(m_archive, 0);
    zip_stat_t largest;
    zip_stat_init(&largest);
    largest.size = 0;
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t entry;
        if (zip_stat_index(m_archive, zip_uint64_t(i), ZIP_FL_ENC_RAW, &entry) != 0)
            return MessageString(StringId::ZipDamagedPlain);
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

quint64 CWorkbookPackage::DeclaredSize(const std::string& name) const
{
    zip_stat_t entry;
    return zip_stat(m_archive, name.c_str(), ZIP_FL_ENC_RAW, &entry) == 0 ? entry.size : 0;
}

bool CWorkbookPackage::Unpack(const std::string& name, bool required,
                              const std::function<void(const char*, size_t)>& take) const
{
    const zip_int64_t index = zip_name_locate(m_archive, name.c_str(), ZIP_FL_ENC_RAW);
    if (index < 0) {
        if (required)
            throw CPackageError(MessageString(StringId::PartMissing).arg(Name(name)));
        return false;
    }
    zip_stat_t entry;
    if (zip_stat_index(m_archive, zip_uint64_t(index), ZIP_FL_ENC_RAW, &entry) != 0)
        throw CZipDamage(MessageString(StringId::ZipPartNotUnpacked).arg(Name(name)));
    // A stored part is its own unpacked bytes: two sizes that differ leave its end in doubt.
    if (entry.comp_method == ZIP_CM_STORE && entry.comp_size != entry.size)
        throw CZipDamage(MessageString(StringId::ZipStoredSizes)
                             .arg(Name(name), QString::number(entry.comp_size), QString::number(entry.size)));
    if (entry.comp_method != ZIP_CM_STORE && entry.comp_method != ZIP_CM_DEFLATE)
        throw CPackageError(MessageString(StringId::PartPackedUnknown).arg(Name(name)));
    const std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> file(zip_fopen_index(m_archive, zip_uint64_t(index), 0),
                                                                 &zip_fclose);
    if (!file)
        throw CZipDamage(MessageString(StringId::ZipPartNotUnpacked).arg(Name(name)));
    // libzip checks the checksum when the part ends; the size is held to its declaration here, chunk by chunk,
    // so that a part that unpacks to more is stopped as soon as it does.
    std::unique_ptr<char[]> chunk(new char[kChunk]);
    quint64 unpacked = 0;
    for (;;) {
        const zip_int64_t read = zip_fread(file.get(), chunk.get(), kChunk);
        if (read == 0)
            break;
        if (read < 0) {
            const bool whole =
                unpacked == entry.size && zip_error_code_zip(zip_file_get_error(file.get())) == ZIP_ER_CRC;
            throw CZipDamage(
                MessageString(whole ? StringId::ZipPartChecksum : StringId::ZipPartNotUnpacked).arg(Name(name)));
        }
        unpacked += quint64(read);
        if (unpacked > entry.size)
            throw CZipDamage(MessageString(StringId::ZipPartUnpacksMore).arg(Name(name), QString::number(entry.size)));
        take(chunk.get(), size_t(read));
    }
    if (unpacked < entry.size)
        throw CZipDamage(MessageString(StringId::ZipPartUnpacksFewer)
                             .arg(Name(name), QString::number(unpacked), QString::number(entry.size)));
    return true;
}

QByteArray CWorkbookPackage::Part(const std::string& name, bool required) const
{
    QByteArray bytes;
    Unpack(name, required, [&](const char* data, size_t size) { bytes.append(data, qsizetype(size)); });
    return bytes;
}

bool CWorkbookPackage::ParseXmlPart(const std::string& name, bool required, IXmlHandler& handler) const
{
    CXmlSaxParser parser(handler);
    quint64 size = 0;
    const bool found = Unpack(name, required, [&](const char* data, size_t length) {
        parser.Parse(data, length);
        size += length;
    });
    if (!found)
        return false;
    if (size == 0)
        throw CPackageError(MessageString(StringId::PartEmpty).arg(Name(name)));
    parser.Finish();
    if (const std::optional<SXmlFault>& fault = parser.Fault())
        throw CPackageError(MessageString(StringId::XmlFaultAt)
                                .arg(MessageString(fault->what), QString::number(fault->byte), Name(name)));
    if (parser.HandlerFailure())
        std::rethrow_exception(parser.HandlerFailure());
    return true;
}

bool ReadWorkbookPackage(const QString& path, const SImportLimits& limits, const QString& format,
                         const std::function<void(const CWorkbookPackage&)>& read, QString& error)
{
    CWorkbookPackage package(limits);
    if (!package.Open(path)) {
        error = MessageString(StringId::NotAWorkbook).arg(format, package.ErrorString());
        return false;
    }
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
