// How long the sales-by-attribute report takes to show 5,000 rows: the reply decoded and
// the result table filled and painted, alone and through the panel against a loopback
// backend. And the combos: a quantity keystroke in a form of 20 lines over 5,000 products,
// a search keystroke over 2,000 combos of 10 items.
#include <QApplication>
#include <QLineEdit>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>
#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "router/fake_session.h"
#include "screens/catalogo/atributos/ventas_por_atributos_panel.h"
#include "screens/catalogo/combos/combo_form_screen.h"
#include "screens/catalogo/combos/combo_item_card.h"
#include "screens/catalogo/combos/combos_screen.h"
#include "services/combos_service.h"
#include "services/productos_service.h"
#include "services/reportes_service.h"
#include "support/backend/fake_backend.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

constexpr int kReporteRows = 5000;

const std::string& reportBytes() {
    static const std::string bytes = [] {
        Json rows = Json::array();
        for (int i = 0; i < kReporteRows; ++i)
            rows.push_back({{"producto", "Producto " + std::to_string(i)},
                            {"categoria", "Bebidas"},
                            {"marca", "Maya"},
                            {"cantidad_vendida", i % 17},
                            {"total_vendido", 12.5 * i},
                            {"atributos", Json::array({{{"nombre", "Color"}, {"valor", "Rojo"}},
                                                       {{"nombre", "Talla"}, {"valor", "M"}}})}});
        return Json{{"data", rows},
                    {"resumen", {{"productos", kReporteRows}, {"ventas_distintas", 900}, {"unidades_vendidas", 40000},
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
    state.counters["rows"] = kReporteRows;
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

void waitUntil(const std::function<bool()>& done) {
    while (!done()) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// One keystroke in a quantity field of a 20-line combo over 5,000 point-of-sale products:
// the line, the preview and every line's figures updated, the next frame painted. A picker
// whose key did not change must not be rebuilt ("pickers_rebuilt" stays 0).
void BM_ComboFormQuantityKeystroke(benchmark::State& state) {
    vok::test::FakeBackend backend;
    backend.start();
    backend.setApiPrefix(QString());
    Json productos = Json::array();
    for (int i = 1; i <= 5000; ++i)
        productos.push_back({{"id", i}, {"nombre", "Producto " + std::to_string(i)}, {"precio", 10.5 + i % 50}});
    backend.onJson("GET", "/productos/productosPOS", Json{{"productos", productos}});
    Json items = Json::array();
    for (int i = 0; i < 20; ++i)
        items.push_back({{"product_id", 1 + i * 250}, {"quantity", 1 + i % 3}, {"combo_unit_price", nullptr}});
    backend.onJson("GET", "/combos/1", Json{{"id", 1}, {"name", "Grande"}, {"discount_type", "fixed"},
                                            {"discount_value", 25}, {"items", items}});
    HttpClient http(backend.baseUrl());
    CombosService combos(http);
    ProductosService productosService(http);
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    auto* screen = new ComboFormScreen(combos, productosService, 1);
    col->addWidget(screen);
    window.resize(1280, 720);
    window.show();
    waitUntil([screen] { return !screen->state().loading; });
    QCoreApplication::processEvents();
    QLineEdit* quantity = screen->cards()[10]->quantityEdit();
    SearchableSelectField* firstPicker = screen->cards()[0]->picker();
    int n = 0;
    for (auto _ : state) {
        quantity->setText(n++ % 2 ? QStringLiteral("3") : QStringLiteral("2"));
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = double(screen->cards().size());
    state.counters["pickers_rebuilt"] = screen->cards()[0]->picker() == firstPicker ? 0 : 1;
}
BENCHMARK(BM_ComboFormQuantityKeystroke)->Unit(benchmark::kMillisecond);

// One search keystroke over 2,000 combos of 10 items: the list filtered, the summaries of
// the shown rows computed and the table painted.
void BM_CombosSearchKeystroke(benchmark::State& state) {
    vok::test::FakeBackend backend;
    backend.start();
    backend.setApiPrefix(QString());
    Json list = Json::array();
    for (int c = 0; c < 2000; ++c) {
        Json items = Json::array();
        for (int i = 0; i < 10; ++i)
            items.push_back({{"product_id", i + 1}, {"quantity", 1 + i % 2},
                             {"combo_unit_price", i % 4 == 0 ? Json(12.5) : Json(nullptr)},
                             {"product", {{"nombre", "Producto " + std::to_string(i)}, {"precio", 20 + i}}}});
        list.push_back({{"id", c + 1}, {"name", (c % 3 ? "Combo " : "Pizza ") + std::to_string(c)},
                        {"description", "Promoción de la semana"}, {"discount_type", c % 2 ? "fixed" : "percentage"},
                        {"discount_value", 10}, {"is_active", true}, {"is_limited_time", false}, {"items", items}});
    }
    backend.onJson("GET", "/combos", list);
    HttpClient http(backend.baseUrl());
    CombosService combos(http);
    FakeSession session;
    session.keys = {"combos.ver", "combos.crear", "combos.editar", "combos.eliminar"};
    QWidget window;
    auto* col = new QVBoxLayout(&window);
    auto* screen = new CombosScreen(combos, session);
    col->addWidget(screen);
    window.resize(1280, 720);
    window.show();
    waitUntil([screen] { return !screen->state().loading; });
    const QString queries[] = {QStringLiteral("pizza"), QStringLiteral("pizz"), QStringLiteral("combo 1"),
                               QString()};
    int n = 0;
    for (auto _ : state) {
        screen->searchField()->setText(queries[n++ % 4]);
        benchmark::DoNotOptimize(window.grab());
    }
    state.counters["combos"] = double(screen->state().combos.size());
}
BENCHMARK(BM_CombosSearchKeystroke)->Unit(benchmark::kMillisecond);

}  // namespace
