#pragma once

#include <QString>

// Files the program reads whole or opens for itself are regular files: a pipe would wait for a writer
// for ever, a device (/dev/zero) would never end, a folder holds no table. Links are followed.
namespace RegularFile {

// Why the path is not a regular file ("it is a pipe (FIFO), not a file"); empty when it is one, or when
// nothing is there (opening it then says why).
QString NotRegularReason(const QString& path);

// Opens the path with the open(2) flags, without blocking on a pipe or a device and only when it is a
// regular file; the descriptor, or -1 with the reason in *reason.
int Open(const QString& path, int flags, QString* reason = nullptr);

// A failed write, flush or close in the program's words: "the disk is full", "permission denied", or
// the system's text for the error.
QString WriteFailureText(int error);

} // namespace RegularFile
