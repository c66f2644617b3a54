/*
 * Swaps CReplacingFile's write function for one that lets writes through until a byte budget is
 * spent, then fails each call with the chosen errno; the destructor clears the swap with nullptr.
 */
#include "support/FailingWrites.h"

#include "exchange/CReplacingFile.h"

#include <algorithm>
#include <cerrno>
#include <unistd.h>

namespace {

long long g_bytesLeft = 0;
int g_error = 0;

ssize_t FailingWrite(int fd, const void* bytes, size_t count)
{
    if (g_bytesLeft <= 0) {
        errno = g_error;
        return -1;
    }
    // A write that crosses the budget is cut short: with 10 bytes left, asking for 25 writes 10,
    // and the next call fails.
    const size_t allowed = std::min<size_t>(count, size_t(g_bytesLeft));
    const ssize_t written = ::write(fd, bytes, allowed);
    if (written > 0)
        g_bytesLeft -= written;
    return written;
}

} // namespace

CFailingWrites::CFailingWrites(long long bytesBeforeFailure, int error)
{
    g_bytesLeft = bytesBeforeFailure;
    g_error = error;
    CReplacingFile::SetWriteFunctionForTests(&FailingWrite);
}

CFailingWrites::~CFailingWrites()
{
    CReplacingFile::SetWriteFunctionForTests(nullptr);
}
