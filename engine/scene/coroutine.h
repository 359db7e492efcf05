// coroutine.h — picks the C++20 coroutine header each compiler ships.
//
// g++ has <coroutine>; the web toolchain's clang 14 has only <experimental/coroutine>. Engine
// code names the types through eng::coro.
#pragma once

#if __has_include(<coroutine>) && defined(__cpp_impl_coroutine)
#include <coroutine>
namespace eng::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace eng::coro
#else
#include <experimental/coroutine>
namespace eng::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace eng::coro
#endif
