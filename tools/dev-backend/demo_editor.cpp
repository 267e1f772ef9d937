// The sale editor's edit lock: one holder per sale, renewed for a minute at a time (the
// sale's updates and invoicing are the sales' own, the supplies handed out with a sale
// the supplies').

#include <QDateTime>

#include "demo_business.h"
#include "core/honduras_clock.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

using test::FakeBackend;
using test::FakeResponse;
using test::RecordedRequest;

namespace {

Json demoEditorLock(const QString& venta) {
    return {{"lock",
             {{"token", ("demo-" + venta).toStdString()},
              {"expires_at", HondurasClock::nowUtc().addSecs(60).toString(Qt::ISODate).toStdString()}}}};
}

}  // namespace

void registerEditorDemo(FakeBackend& backend) {
    for (const char* step : {"acquire", "heartbeat"})
        backend.on(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/edit-lock/") + QLatin1String(step),
                   [](const RecordedRequest& r) { return FakeResponse::json(demoEditorLock(r.params.value("id"))); });
    backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/ventas/:id/edit-lock/release"), {{"message", "Liberada"}});
}

}  // namespace vok::devbackend
