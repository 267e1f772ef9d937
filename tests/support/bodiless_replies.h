#pragma once

// The 2xx replies to a write that carry no record. Each is a stored write: a form tells it
// stored, sends once and goes where a success goes.

#include <iterator>

#include <QTest>

#include "support/backend/fake_backend.h"

namespace vok::test {

inline const char* const kBodilessReplyNames[] = {"204 empty", "200 OK text", "200 array", "200 HTML"};
inline constexpr int kBodilessReplyCount = int(std::size(kBodilessReplyNames));

inline FakeResponse bodilessReply(int kind) {
    switch (kind) {
    case 0: return FakeResponse::empty(204);
    case 1: return FakeResponse::text("OK", 200);
    case 2: return FakeResponse::json(Json::array({1, 2, 3}), 200);
    default: break;
    }
    return FakeResponse::text("<html><body>Guardado</body></html>", 200, "text/html");
}

// A data table of one `reply` column, a row per bodiless reply.
inline void addBodilessReplyRows() {
    QTest::addColumn<int>("reply");
    for (int r = 0; r < kBodilessReplyCount; ++r) QTest::addRow("%s", kBodilessReplyNames[r]) << r;
}

}  // namespace vok::test
