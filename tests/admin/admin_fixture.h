#pragma once

#include <QTest>

#include "support/screen_fixture.h"
#include "widgets/table_cards_view.h"

namespace admin_test {

// The window width that gives `view` exactly `width` pixels (the screen's margins around it).
template <class Fixture>
void widenViewTo(Fixture& f, QWidget* view, int width) {
    QTRY_VERIFY(view->width() > 0);
    const int margin = f.window->width() - view->width();
    f.window->resize(width + margin, f.window->height());
    QTRY_COMPARE(view->width(), width);
}

// Each request's raw body posted to `path`.
template <class Fixture>
QList<QByteArray> bodiesTo(const Fixture& f, const QString& path) {
    QList<QByteArray> out;
    for (const auto& r : f.posts(path)) out << r.body;
    return out;
}

}  // namespace admin_test
