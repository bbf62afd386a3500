#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace saihan {

// An owner for a GDI or USER handle, given back by `destroy`.
template <auto destroy> struct HandleDeleter {
    template <class Handle> void operator()(Handle handle) const { destroy(handle); }
};
template <class Handle, auto destroy>
using Owned = std::unique_ptr<std::remove_pointer_t<Handle>, HandleDeleter<destroy>>;

using Font = Owned<HFONT, &::DeleteObject>;
using Icon = Owned<HICON, &::DestroyIcon>;
using Bitmap = Owned<HBITMAP, &::DeleteObject>;
using MemoryDc = Owned<HDC, &::DeleteDC>;

} // namespace saihan
