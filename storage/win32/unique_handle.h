#pragma once

#include <windows.h>

#include <memory>

namespace saihan {

struct HandleCloser {
    void operator()(HANDLE handle) const
    {
        if (handle && handle != INVALID_HANDLE_VALUE)
            ::CloseHandle(handle);
    }
};

// A kernel handle, closed with its owner; empty when the call that made it failed.
using UniqueHandle = std::unique_ptr<void, HandleCloser>;

inline UniqueHandle adopt(HANDLE handle)
{
    return UniqueHandle(handle == INVALID_HANDLE_VALUE ? nullptr : handle);
}

} // namespace saihan
