#pragma once

#include <QStringList>

#include "router/navigator.h"

namespace vok::test {

// Records where a screen navigates instead of going there. `history` says whether a
// way back exists; `pops` counts the steps back taken.
class RecordingNavigator : public Navigator {
public:
    QStringList gone;
    bool history = false;
    int pops = 0;
    void go(const QString& l, const QVariant& = {}) override { gone << l; }
    void push(const QString& l, const QVariant& = {}) override { gone << l; }
    bool canPop() const override { return history; }
    void pop() override { ++pops; }
    QString currentLocation() const override { return gone.isEmpty() ? QString() : gone.last(); }
};

}  // namespace vok::test
