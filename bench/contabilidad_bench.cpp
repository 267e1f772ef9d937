// The balance view with a megabyte of data: the record's `datos` printed indented and laid
// into the view's plain-text box (`BM_BalanceDatos1MB`), and the whole view screen reading
// the record from a loopback backend (`BM_VerBalance1MB`).
#include <QApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "screens/contabilidad/balance_datos.h"
#include "screens/contabilidad/balances_screens.h"
#include "services/balances_service.h"
#include "support/backend/fake_backend.h"

namespace {

// About a megabyte once printed: accounts with figures and texts beyond ASCII.
Json contaBenchRecord() {
    Json cuentas = Json::array();
    for (int i = 0; i < 9000; ++i)
        cuentas.push_back({{"cuenta", "Cuenta de años " + std::to_string(i)},
                           {"saldo", i * 1.5},
                           {"movimientos", Json::array({i, i + 1})}});
    return {{"id", 1}, {"tipo", "Balance general"}, {"fecha", "2026-12-31"}, {"datos", {{"cuentas", cuentas}}}};
}

void BM_BalanceDatos1MB(benchmark::State& state) {
    const Json record = contaBenchRecord();
    QPlainTextEdit box;
    box.setReadOnly(true);
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.resize(1000, 400);
    box.show();
    qint64 chars = 0;
    for (auto _ : state) {
        const QString text = balance_datos::texto(record);
        box.setPlainText(text);
        benchmark::DoNotOptimize(box.viewport()->grab());
        chars = text.size();
    }
    state.counters["chars"] = double(chars);
}
BENCHMARK(BM_BalanceDatos1MB)->Unit(benchmark::kMillisecond);

void BM_VerBalance1MB(benchmark::State& state) {
    vok::test::FakeBackend backend;
    backend.start();
    backend.setApiPrefix(QString());
    backend.onJson("GET", "/balances/1", contaBenchRecord());
    HttpClient http(backend.baseUrl());
    BalancesService service(http);
    for (auto _ : state) {
        VerBalanceScreen screen(service, 1);
        screen.resize(1280, 720);
        screen.show();
        while (!screen.hasRecord()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        benchmark::DoNotOptimize(screen.grab());
    }
}
BENCHMARK(BM_VerBalance1MB)->Unit(benchmark::kMillisecond);

}  // namespace
