// How long the sales-by-attribute report takes to show 5,000 rows: the reply decoded and
// the result table filled and painted, alone and through the panel against a loopback
// backend.
#include <QApplication>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "screens/catalogo/atributos/ventas_por_atributos_panel.h"
#include "services/reportes_service.h"
#include "support/backend/fake_backend.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

constexpr int kRows = 5000;

const std::string& reportBytes() {
    static const std::string bytes = [] {
        Json rows = Json::array();
        for (int i = 0; i < kRows; ++i)
            rows.push_back({{"producto", "Producto " + std::to_string(i)},
                            {"categoria", "Bebidas"},
                            {"marca", "Maya"},
                            {"cantidad_vendida", i % 17},
                            {"total_vendido", 12.5 * i},
                            {"atributos", Json::array({{{"nombre", "Color"}, {"valor", "Rojo"}},
                                                       {{"nombre", "Talla"}, {"valor", "M"}}})}});
        return Json{{"data", rows},
                    {"resumen", {{"productos", kRows}, {"ventas_distintas", 900}, {"unidades_vendidas", 40000},
                                 {"total_vendido", 1.5e6}}}}
            .dump();
    }();
    return bytes;
}

void BM_ReporteFillAndPaint(benchmark::State& state) {
    RowsTableModel model;
    model.setColumns({{"Producto", [](const Json& r) { return QString::fromStdString(r.value("producto", "")); }},
                      {"Total", [](const Json& r) { return QString::fromStdString(r["total_vendido"].dump()); }}});
    QTableView view;
    view.setModel(&model);
    view.resize(1280, 720);
    view.show();
    for (auto _ : state) {
        Json reply = Json::parse(reportBytes());
        model.setRows(std::move(reply["data"]));
        benchmark::DoNotOptimize(view.viewport()->grab());
    }
    state.counters["rows"] = kRows;
}
BENCHMARK(BM_ReporteFillAndPaint)->Unit(benchmark::kMillisecond);

// The whole path: request, reply, summary chips, result table painted.
void BM_ReportePanel(benchmark::State& state) {
    vok::test::FakeBackend backend;
    backend.start();
    backend.setApiPrefix(QString());
    backend.on("POST", "/reportes/ventas-atributos", [](const vok::test::RecordedRequest&) {
        vok::test::FakeResponse r;
        r.body = QByteArray::fromStdString(reportBytes());
        return r;
    });
    HttpClient http(backend.baseUrl());
    ReportesService reportes(http);
    // As on the attributes screen: the panel grows to its whole table inside a scrolling
    // page, and only what is in the window is painted.
    QScrollArea window;
    window.resize(1280, 720);
    window.setWidgetResizable(true);
    auto* panel = new VentasPorAtributosPanel(reportes);
    window.setWidget(panel);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        QCoro::waitFor(panel->ejecutarReporte());
        benchmark::DoNotOptimize(window.grab());
    }
    state.counters["rows"] = double(panel->resultModel()->rowCount());
}
BENCHMARK(BM_ReportePanel)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
