// The balance view with a megabyte of data: the record's `datos` printed indented and laid
// into the view's plain-text box (`BM_BalanceDatos1MB`), and the whole view screen reading
// the record from a loopback backend (`BM_VerBalance1MB`).
// A journal entry of 50 lines over a chart of 5,000 accounts: the lines editor opened
// with its choices (`BM_AsientoEditor50x5000`), the whole edit form read from a loopback
// backend (25 pages of accounts, then the entry: `BM_EditarAsiento50x5000`), and a
// keystroke in an amount with the totals redrawn, with and without the next frame painted.
#include <memory>
#include <string>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include "core/http_client.h"
#include "screens/contabilidad/balance_datos.h"
#include "screens/contabilidad/asiento_datos.h"
#include "screens/contabilidad/asiento_lineas_editor.h"
#include "screens/contabilidad/asientos_screens.h"
#include "screens/contabilidad/balances_screens.h"
#include "services/asientos_service.h"
#include "services/balances_service.h"
#include "services/cuentas_contables_service.h"
#include "support/backend/fake_backend.h"

namespace {

// About a megabyte once printed: accounts with figures and texts beyond ASCII.
Json contaBenchRecord() {
    Json cuentas = Json::array();
    // Index 3 has a balance of 4.5 and the movements [3, 4]; the nested array adds further levels
    // of indentation to the printed text.
    for (int i = 0; i < 9000; ++i)
        cuentas.push_back({{"cuenta", "Cuenta de años " + std::to_string(i)},
                           {"saldo", i * 1.5},
                           {"movimientos", Json::array({i, i + 1})}});
    return {{"id", 1}, {"tipo", "Balance general"}, {"fecha", "2026-12-31"}, {"datos", {{"cuentas", cuentas}}}};
}

void BM_BalanceDatos1MB(benchmark::State& state) {
    // Built once, outside the loop, so the passes time the printing, the laying out and the
    // painting, not the making of the record.
    const Json record = contaBenchRecord();
    QPlainTextEdit box;
    box.setReadOnly(true);
    // Without wrapping, each line of the text stays one row, and its layout does not depend on the
    // width of the box.
    box.setLineWrapMode(QPlainTextEdit::NoWrap);
    box.resize(1000, 400);
    box.show();
    qint64 chars = 0;
    for (auto _ : state) {
        const QString text = balance_datos::texto(record);
        box.setPlainText(text);
        benchmark::DoNotOptimize(box.viewport()->grab());
        // Length in UTF-16 units, as QString counts it, not in bytes.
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
        // A new screen in each pass, so that the record is requested, decoded and shown from
        // nothing; its destruction at the end of the pass is timed too.
        VerBalanceScreen screen(service, 1);
        screen.resize(1280, 720);
        screen.show();
        while (!screen.hasRecord()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        benchmark::DoNotOptimize(screen.grab());
    }
}
BENCHMARK(BM_VerBalance1MB)->Unit(benchmark::kMillisecond);

constexpr int kAsientoCuentas = 5000;
constexpr int kAsientoLineas = 50;

// The chart of accounts, with ids from 1. The code splits the id by hundreds, which keeps it
// unique: 4321 becomes "1.43.21" and 5 becomes "1.0.5".
Json asientoBenchCuentas() {
    Json out = Json::array();
    for (int i = 1; i <= kAsientoCuentas; ++i)
        out.push_back({{"id", i},
                       {"codigo", "1." + std::to_string(i / 100) + "." + std::to_string(i % 100)},
                       {"nombre", "Cuenta contable de prueba " + std::to_string(i)},
                       {"tipo", "Activo"},
                       {"nivel", 3},
                       {"activa", true}});
    return out;
}

// An entry that balances: even lines carry 125.5 in debe and odd ones in haber, 25 of each, so
// both sides add up to 3,137.5. The step of 97 spreads the accounts over the chart without
// repeating one, from id 1 to 1 + 49 x 97 = 4754.
Json asientoBenchRegistro() {
    Json detalles = Json::array();
    for (int i = 0; i < kAsientoLineas; ++i)
        detalles.push_back({{"id", 100 + i},
                            {"cuenta_contable_id", 1 + (i * 97) % kAsientoCuentas},
                            {"debe", i % 2 == 0 ? 125.5 : 0.0},
                            {"haber", i % 2 == 0 ? 0.0 : 125.5},
                            {"descripcion", "Línea " + std::to_string(i + 1)}});
    return {{"id", 1}, {"fecha", "2026-03-31"}, {"descripcion", "Cierre del mes"}, {"tipo", "Cierre"}, {"detalles", detalles}};
}

void BM_AsientoEditor50x5000(benchmark::State& state) {
    const Json cuentas = asientoBenchCuentas();
    // The saved lines are extracted once, outside the timing.
    const Json lineas = asiento_datos::lineasGuardadas(asientoBenchRegistro());
    for (auto _ : state) {
        QScrollArea window;
        window.setWidgetResizable(true);
        window.resize(1280, 720);
        auto* editor = new AsientoLineasEditor();
        // Turning the accounts into choices happens inside the loop, so its cost for 5,000
        // accounts is part of the result.
        editor->setCuentas(asientos_screens::opcionesCuentas(cuentas));
        editor->setLineas(lineas);
        // The scroll area takes ownership here, so the editor is deleted with the window at the
        // end of each pass.
        window.setWidget(editor);
        window.show();
        benchmark::DoNotOptimize(window.grab());
    }
    state.counters["lines"] = kAsientoLineas;
    state.counters["choices"] = kAsientoCuentas;
}
BENCHMARK(BM_AsientoEditor50x5000)->Unit(benchmark::kMillisecond);

// The edit form over a loopback backend with the chart and the entry.
struct AsientoBenchBackend {
    // The services are declared after the client and the backend so that they are destroyed before
    // them. Windows opened on this struct must be declared after it, to close while the services
    // still exist.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<AsientosService> asientos;
    std::unique_ptr<CuentasContablesService> cuentas;
    AsientoBenchBackend() {
        backend.start();
        // Seeded as a resource rather than given as one fixed reply, so the form can read the
        // chart page by page.
        backend.resource(QStringLiteral("cuentas-contables")).seed(asientoBenchCuentas());
        backend.onJson("GET", "/api/asientos/1", {{"data", asientoBenchRegistro()}});
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        asientos = std::make_unique<AsientosService>(*client);
        cuentas = std::make_unique<CuentasContablesService>(*client);
    }
    // Returns once the screen stops loading, whether or not the entry came. The window needs to be
    // a fresh one, as a widget takes a single layout, and it owns the screen: the pointer is good
    // only while the window lives.
    EditarAsientoScreen* open(QWidget& window) {
        window.resize(1280, 720);
        auto* layout = new QVBoxLayout(&window);
        auto* screen = new EditarAsientoScreen(*asientos, *cuentas, 1);
        layout->addWidget(screen);
        window.show();
        while (screen->isLoading()) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        return screen;
    }
};

void BM_EditarAsiento50x5000(benchmark::State& state) {
    AsientoBenchBackend b;
    for (auto _ : state) {
        // The backend is kept between passes but the window is not, so each pass reads the chart
        // and the entry again.
        QWidget window;
        EditarAsientoScreen* screen = b.open(window);
        benchmark::DoNotOptimize(window.grab());
        // The end of loading does not prove success, so the count of lines is checked; a mismatch
        // marks the run as failed instead of reporting the time of an incomplete form.
        if (screen->lineas()->count() != kAsientoLineas) state.SkipWithError("the entry did not load");
    }
}
BENCHMARK(BM_EditarAsiento50x5000)->Unit(benchmark::kMillisecond);

// The body of both keystroke benchmarks. The form is opened once, before the loop, so loading it
// is not timed.
void asientoTeclaMonto(benchmark::State& state, bool painted) {
    AsientoBenchBackend b;
    QWidget window;
    EditarAsientoScreen* screen = b.open(window);
    // Index 25 is an odd line, saved with 0 in debe and 125.5 in haber, so typing here changes the
    // debe total.
    QLineEdit* debe = screen->lineas()->debeEdit(kAsientoLineas / 2);
    QLabel* totales = screen->lineas()->totalesLabel();
    int n = 0;
    for (auto _ : state) {
        // Cycles from 125.0 to 125.9 so that no two passes in a row write the same text, which
        // QLineEdit would not signal as a change.
        debe->setText(QStringLiteral("125.") + QString::number(n++ % 10));
        // Read straight after the edit, without running the event loop, so only work done directly
        // by the change is counted when nothing is painted.
        benchmark::DoNotOptimize(totales->text());
        if (painted) benchmark::DoNotOptimize(window.grab());
    }
    state.counters["lines"] = kAsientoLineas;
}
void BM_AsientoAmountKeystroke(benchmark::State& state) { asientoTeclaMonto(state, false); }
void BM_AsientoAmountKeystrokePainted(benchmark::State& state) { asientoTeclaMonto(state, true); }
// Reported in microseconds, while the painted variant, which renders the whole window in each
// pass, is reported in milliseconds.
BENCHMARK(BM_AsientoAmountKeystroke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AsientoAmountKeystrokePainted)->Unit(benchmark::kMillisecond);

}  // namespace
