#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QObject>
// QCOMPARE of JSON values weighs every overload of the comparison, the qfloat16 one
// included, which needs the complete type.
#include <QtCore/qfloat16.h>
#include <QString>

namespace vok::test {

struct TestClassEntry {
    QString name;
    std::function<std::unique_ptr<QObject>()> make;
};

std::vector<TestClassEntry>& testClasses();

// The part of a long walk one run takes, from the command line: `--shard=K/N` runs the
// Kth of N parts (counted from 1), `--mode=NAME` one mode of the walk's only. A walk gives
// item i of its list to part i mod N, and every mode of an item runs in the item's part,
// so that a mode is a column of the same part, never a walk of its own.
struct WalkShard {
    int index = 0;  // from 0
    int count = 1;
    QString mode;  // empty: every mode
    bool takes(qsizetype item) const { return item % count == index; }
    bool first() const { return index == 0; }
    bool runsMode(const QString& name) const { return mode.isEmpty() || mode == name; }
};
WalkShard& walkShard();

template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        testClasses().push_back({QString::fromLatin1(name), [] { return std::make_unique<T>(); }});
    }
};

}  // namespace vok::test

// Registers a Qt Test class of this executable; CTest runs each class on its own.
#define VOK_TEST(Class) static ::vok::test::Registrar<Class> vok_test_registrar_##Class(#Class);
