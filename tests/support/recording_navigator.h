#pragma once

#include <memory>
#include <vector>

#include <QStringList>
#include <QWidget>

#include "router/navigator.h"

namespace vok::test {

// Records where a screen navigates instead of going there. `history` says whether a
// way back exists; `pops` counts the steps back taken. Pages pushed ready-built are kept
// (and owned) in `pages`, latest last.
class RecordingNavigator : public Navigator {
public:
    QStringList gone;
    bool history = false;
    int pops = 0;
    std::vector<std::unique_ptr<QWidget>> pages;
    void go(const QString& l, const QVariant& = {}) override { gone << l; }
    void push(const QString& l, const QVariant& = {}) override { gone << l; }
    void pushPage(QWidget* page) override { pages.emplace_back(page); }
    bool canPop() const override { return history; }
    void pop() override { ++pops; }
    QString currentLocation() const override { return gone.isEmpty() ? QString() : gone.last(); }

    // The latest pushed page when it is a T, else null.
    template <class T>
    T* lastPage() const {
        return pages.empty() ? nullptr : qobject_cast<T*>(pages.back().get());
    }
};

}  // namespace vok::test
