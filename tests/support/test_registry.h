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

template <class T>
struct Registrar {
    explicit Registrar(const char* name) {
        testClasses().push_back({QString::fromLatin1(name), [] { return std::make_unique<T>(); }});
    }
};

}  // namespace vok::test

// Registers a Qt Test class of this executable; CTest runs each class on its own.
#define VOK_TEST(Class) static ::vok::test::Registrar<Class> vok_test_registrar_##Class(#Class);
