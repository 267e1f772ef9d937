#pragma once

#include <QByteArray>
#include <QString>

#include "models/json_readers.h"
#include "core/json.h"

namespace record_tests {

inline Json parse(const QByteArray& text) { return Json::parse(text.toStdString()); }

// Runs `read` and tells whether it refused the input with a JsonReadError; any other
// exception escapes and fails the test.
template <class F>
bool refuses(F&& read, QString* message = nullptr) {
    try {
        read();
    } catch (const JsonReadError& e) {
        if (message) *message = e.text();
        return true;
    }
    return false;
}

inline QStringList keysOf(const Json& object) {
    QStringList out;
    for (auto it = object.begin(); it != object.end(); ++it) out << QString::fromStdString(it.key());
    return out;
}

}  // namespace record_tests

// QCOMPARE cannot take Json (it converts to every type QTest knows); compare and show both.
#define QCOMPARE_JSON(actual, expected)                                                              \
    do {                                                                                             \
        const Json vok_a_ = (actual);                                                                \
        const Json vok_e_ = (expected);                                                              \
        QVERIFY2(vok_a_ == vok_e_, qPrintable(QStringLiteral("got %1, expected %2")                  \
                                                  .arg(QString::fromStdString(vok_a_.dump()),        \
                                                       QString::fromStdString(vok_e_.dump()))));     \
    } while (false)
