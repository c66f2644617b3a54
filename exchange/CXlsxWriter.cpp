#include "exchange/CXlsxWriter.h"

#include "app/RegularFile.h"
#include "app/StringTable.h"
#include "exchange/XlsxTextEscapes.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <mutex>
#include <unistd.h>
#include <xlsxwriter.h>

#if defined(__ELF__)
#include <dlfcn.h>
#include <zlib.h>
#endif

namespace {

QString LibraryReason(lxw_error error)
{
    return QString::fromUtf8(lxw_strerror(error));
}

// libxlsxwriter prints "[ERROR]" lines of its own on standard error when a file cannot be written; the
// user gets the program's message instead, so standard error points at /dev/null during its calls.
class CLibraryMessagesSilenced
{
public:
    CLibraryMessagesSilenced()
        : m_lock(Mutex())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (m_saved >= 0 && null >= 0)
            ::dup2(null, STDERR_FILENO);
        if (null >= 0)
            ::close(null);
    }
    ~CLibraryMessagesSilenced()
    {
        std::fflush(stderr);
        if (m_saved >= 0) {
            ::dup2(m_saved, STDERR_FILENO);
            ::close(m_saved);
        }
    }
    CLibraryMessagesSilenced(const CLibraryMessagesSilenced&) = delete;
    CLibraryMessagesSilenced& operator=(const CLibraryMessagesSilenced&) = delete;

private:
    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }

    std::lock_guard<std::mutex> m_lock;
    int m_saved = -1;
};

// Why the library could not save, in the program's words: the system's reason when it left one.
QString SaveFailureReason(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
    case EACCES:
    case EPERM:
    case EROFS:
    case EIO:
    case EFBIG: return RegularFile::WriteFailureText(systemError);
    default: return MessageString(StringId::WriterWorkbookNotCreated);
    }
}

} // namespace

#if defined(__ELF__)
// libxlsxwriter compresses every part at zlib's default level and offers no choice. For a long table
// that is two thirds of the time a save takes; the fastest level saves in half the time for a file a
// fifth larger. The workbook library is the only user of the zip library in the program, and this
// definition takes the place of the zip library's own for it: the call is passed on unchanged but for
// the level.
//
// Declared as the zip library (minizip 1.1) declares it, whose header the program does not need: the
// call has C linkage, so only the types' sizes matter, and the file information is passed on untouched.
extern "C" int zipOpenNewFileInZip4_64(void* file, const char* filename, const void* zipfi,
                                       const void* extrafield_local, uInt size_extrafield_local,
                                       const void* extrafield_global, uInt size_extrafield_global, const char* comment,
                                       int method, int level, int raw, int windowBits, int memLevel, int strategy,
                                       const char* password, uLong crcForCrypting, uLong versionMadeBy, uLong flagBase,
                                       int zip64)
{
    using OpenFunction = decltype(&zipOpenNewFileInZip4_64);
    static const auto zipLibraryOpen = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, "zipOpenNewFileInZip4_64"));
    constexpr int kZipInternalError = -104; // the zip library's ZIP_INTERNALERROR
    if (!zipLibraryOpen)
        return kZipInternalError;
    if (method == Z_DEFLATED && level == Z_DEFAULT_COMPRESSION)
        level = Z_BEST_SPEED;
    return zipLibraryOpen(file, filename, zipfi, extrafield_local, size_extrafield_local, extrafield_global,
                          size_extrafield_global, comment, method, level, raw, windowBits, memLevel, strategy, password,
                          crcForCrypting, versionMadeBy, flagBase, zip64);
}
#endif

CXlsxWriter::CXlsxWriter(const QString& path)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    const CLibraryMessagesSilenced silenced;
    m_workbook = workbook_new_opt(encodedPath.constData(), &options);
    if (!m_workbook)
        m_error = MessageString(StringId::WriterWorkbookNotCreated);
}

CXlsxWriter::~CXlsxWriter()
{
    if (m_workbook)
        lxw_workbook_free(m_workbook); // not saved: freed without writing
}

bool CXlsxWriter::AddSheet(const QString& name)
{
    if (!m_workbook)
        return false;
    m_sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
    if (!m_sheet) {
        m_error = MessageString(StringId::WriterSheetNotAdded).arg(name);
        return false;
    }
    return true;
}

bool CXlsxWriter::WriteCellText(int row, int column, QStringView text)
{
    const QByteArray utf8 = NeedsXlsxEscaping(text) ? EscapeXlsxText(text).toUtf8() : text.toUtf8();
    const lxw_error error =
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr);
    if (error != LXW_NO_ERROR) {
        m_error = MessageString(StringId::WriterCellFailed).arg(row + 1).arg(column + 1).arg(LibraryReason(error));
        return false;
    }
    return true;
}

bool CXlsxWriter::Save()
{
    if (!m_workbook)
        return false;
    errno = 0;
    lxw_error error = LXW_NO_ERROR;
    {
        const CLibraryMessagesSilenced silenced;
        error = workbook_close(m_workbook);
    }
    const int systemError = errno;
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (error != LXW_NO_ERROR) {
        m_error = SaveFailureReason(systemError);
        return false;
    }
    return true;
}
