#pragma once

#include <sys/types.h>

// While it lives, every write of the program's files fails as a full disk (or another error) does,
// after the given number of bytes went through.
class CFailingWrites
{
public:
    CFailingWrites(long long bytesBeforeFailure, int error);
    ~CFailingWrites();
    CFailingWrites(const CFailingWrites&) = delete;
    CFailingWrites& operator=(const CFailingWrites&) = delete;
};
