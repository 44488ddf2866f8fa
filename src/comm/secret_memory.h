#pragma once
// Controller passwords pass through memory only for as long as an operation compares or writes them;
// afterwards their bytes are overwritten in a way the compiler may not leave out.
#include <cstddef>
#include <type_traits>

namespace comm {

template <typename T> void forgetSecret(T& value) {
    static_assert(std::is_trivially_copyable_v<T>);
    volatile unsigned char* bytes = reinterpret_cast<volatile unsigned char*>(&value);
    for (size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = 0;
}

} // namespace comm
