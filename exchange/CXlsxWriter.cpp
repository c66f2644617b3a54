/*
 * Writes an .xlsx file through libxlsxwriter in its constant-memory mode. The constructor creates
 * the workbook, AddSheet sets the worksheet that later WriteCellText calls write into, and Save
 * closes the workbook, which writes the file and ends the writer's use. Each failure leaves a
 * message in m_error. Creating and closing run with standard error sent to /dev/null, so the
 * library's own messages do not reach the user.
 */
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
    // Standard error is one descriptor for the whole process, so the mutex is held for the
    // object's whole life. The flush sends anything already buffered to the real standard error
    // first.
    CLibraryMessagesSilenced()
        : m_lock(Mutex())
    {
        std::fflush(stderr);
        m_saved = ::dup(STDERR_FILENO);
        const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Standard error is redirected only when the old descriptor was saved, so the destructor
        // can always restore it.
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
    // These system errors get the file-writing text for that reason. Any other error, or none,
    // gets the general message.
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

CXlsxWriter::CXlsxWriter(const QString& path)
{
    const QByteArray encodedPath = QFile::encodeName(path);
    lxw_workbook_options options = {};
    // In constant-memory mode libxlsxwriter flushes each row once a later row is written, so cells
    // have to come in row order.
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
    // Without a workbook the constructor has already set m_error.
    m_sheet = workbook_add_worksheet(m_workbook, name.toUtf8().constData());
    if (!m_sheet) {
        m_error = MessageString(StringId::WriterSheetNotAdded).arg(name);
        return false;
    }
    return true;
}

bool CXlsxWriter::WriteCellText(int row, int column, QStringView text)
{
    // Text is escaped only when NeedsXlsxEscaping finds something to escape.
    const QByteArray utf8 = NeedsXlsxEscaping(text) ? EscapeXlsxText(text).toUtf8() : text.toUtf8();
    const lxw_error error =
        worksheet_write_string(m_sheet, lxw_row_t(row), lxw_col_t(column), utf8.constData(), nullptr);
    if (error != LXW_NO_ERROR) {
        // The message gives the row and column 1-based.
        m_error = MessageString(StringId::WriterCellFailed).arg(row + 1).arg(column + 1).arg(LibraryReason(error));
        return false;
    }
    return true;
}

bool CXlsxWriter::Save()
{
    if (!m_workbook)
        return false;
    // errno is cleared so that a value left by an earlier call is not taken as the library's
    // reason.
    errno = 0;
    lxw_error error = LXW_NO_ERROR;
    {
        const CLibraryMessagesSilenced silenced;
        error = workbook_close(m_workbook);
    }
    const int systemError = errno;
    // workbook_close frees the workbook whether or not it succeeds, so the pointer is cleared to
    // keep the destructor from freeing it again. A second Save then returns false.
    m_workbook = nullptr;
    m_sheet = nullptr;
    if (error != LXW_NO_ERROR) {
        m_error = SaveFailureReason(systemError);
        return false;
    }
    return true;
}
