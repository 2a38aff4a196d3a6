#pragma once
// Blocking without freezing: a server request (or any slow work) runs on a worker thread while a local
// event loop keeps the windows painting and the timers running; the pointer shows the busy cursor, and
// no user input (keys, mouse, wheel, touch, a click on the close box) reaches any widget until the work
// is done; such input is held and delivered afterwards, as a blocked program would receive it. The call
// returns the work's result, or rethrows its exception, to the caller in order.
//
// Timers keep firing meanwhile: a caller whose timer handlers must not run during the request stops
// them first. The work must not touch widgets; it runs off the GUI thread.

#include <exception>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace zandrel {

// Runs `work` on a worker thread and waits as described above. Without a QApplication, or when called
// off the GUI thread, it simply runs `work` in place.
void RunResponsiveVoid(const std::function<void()>& work);

template <typename Work>
auto RunResponsive(Work&& work) -> std::invoke_result_t<Work&>
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        RunResponsiveVoid([&] { work(); });
    } else {
        std::optional<Result> result;
        RunResponsiveVoid([&] { result.emplace(work()); });
        return std::move(*result);
    }
}

}  // namespace zandrel
