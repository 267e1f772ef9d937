#pragma once

#include <exception>
#include <optional>

#include <qcoro/qcorotask.h>

// QCoro::waitFor never returns when the awaited task throws (its event loop is left
// running), so the tests wait through a wrapper that catches and rethrows.
namespace vok::test {

template <class T>
QCoro::Task<std::optional<T>> catching(QCoro::Task<T> task, std::exception_ptr& error) {
    try {
        co_return co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    co_return std::nullopt;
}

inline QCoro::Task<bool> catchingVoid(QCoro::Task<void> task, std::exception_ptr& error) {
    try {
        co_await task;
    } catch (...) {
        error = std::current_exception();
    }
    co_return true;
}

template <class T>
T wait(QCoro::Task<T>&& task) {
    if constexpr (std::is_void_v<T>) {
        std::exception_ptr error;
        QCoro::waitFor(catchingVoid(std::move(task), error));
        if (error) std::rethrow_exception(error);
    } else {
        std::exception_ptr error;
        auto result = QCoro::waitFor(catching<T>(std::move(task), error));
        if (error) std::rethrow_exception(error);
        return std::move(*result);
    }
}

}  // namespace vok::test
