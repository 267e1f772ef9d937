// The sale documents of a 500-line sale: the totals, the sale ticket's lines and the
// kitchen ticket's lines, as the invoice screen recomputes them after an option change;
// and what printing builds: a 500-line ticket's ESC/POS bytes and the preview PDF of a
// 100-line sale with its kitchen page.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QString>

#include "documents/factura_documento.h"
#include "documents/sale_ticket_lines.h"
#include "printing/escpos_bytes.h"
#include "printing/factura_carta_pdf.h"
#include "printing/print_preview_pdf.h"
#include "printing/recibo_pos_pdf.h"

namespace {

Json benchVenta(int lineas) {
    Json detalles = Json::array();
    for (int i = 0; i < lineas; ++i) {
        Json d = {{"cantidad", (i % 4) + 1},
                  {"precio", i % 3 == 0 ? Json(std::to_string(10 + i) + ",50") : Json(12.75 + i)},
                  {"producto",
                   {{"nombre", "Producto de prueba número " + std::to_string(i)},
                    {"codigo_barra", "750100" + std::to_string(1000 + i)},
                    {"precio", 20.0 + i},
                    {"descripcion", "<p>Descripción de la línea</p><br>con <b>detalle</b> &amp; notas"},
                    {"impuestos", {{"id", i % 2 + 1}, {"nombre", i % 2 ? "ISV 18" : "ISV"},
                                   {"porcentaje", i % 2 ? 18 : 15}, {"activo", true}}}}},
                  {"nota", i % 5 == 0 ? "sin cebolla\nbien cocido" : ""}};
        if (i % 50 == 0) d["es_envio"] = true;
        if (i % 40 == 0) d["is_combo_line"] = "1";
        detalles.push_back(std::move(d));
    }
    return {{"id", 12},
            {"tipo_documento", "Factura"},
            {"numero_factura", "000-001-01-00000123"},
            {"fecha", "2024-03-05T18:30:00Z"},
            {"propina", 10},
            {"cliente", {{"nombre", "Cliente de prueba"}, {"rtn", "08011990123456"}}},
            {"sucursal", {{"nombre", "Centro"}, {"direccion", "Calle 1"}}},
            {"usuario", {{"name", "Cajero"}}},
            {"detalles", detalles},
            {"pagos", Json::array({{{"metodo", "Efectivo"}, {"monto", 1000}, {"monto_entregado", 2000}},
                                   {{"metodo", "Tarjeta"}, {"monto", 500}}})},
            {"cai", {{"cai", "ABC"}, {"numero_inicial", 1}, {"numero_final", 5000}}}};
}

void BM_SaleDocuments500(benchmark::State& state) {
    DocumentPrintOptions o;
    o.showDescripcion = true;
    const FacturaDocumento doc(Json{{"venta", benchVenta(500)}, {"empresa", {{"razon_social", "Empresa"}}}}, o);
    for (auto _ : state) {
        const FacturaTotals t = doc._facturaTotals();
        const EscPosLines sale = buildEscPosPreviewLines(doc);
        const EscPosLines cocina = kitchen::buildKitchenEscPosPreviewLines(doc);
        benchmark::DoNotOptimize(t.total);
        benchmark::DoNotOptimize(sale.size() + cocina.size());
    }
}
BENCHMARK(BM_SaleDocuments500)->Unit(benchmark::kMillisecond);

void BM_Totals500(benchmark::State& state) {
    const FacturaDocumento doc(Json{{"venta", benchVenta(500)}});
    for (auto _ : state) benchmark::DoNotOptimize(doc._facturaTotals().total);
}
BENCHMARK(BM_Totals500)->Unit(benchmark::kMillisecond);

void BM_TicketBytes500(benchmark::State& state) {
    const FacturaDocumento doc(Json{{"venta", benchVenta(500)}, {"empresa", {{"razon_social", "Empresa"}}}});
    for (auto _ : state) benchmark::DoNotOptimize(escpos::buildEscPosTicketBytes(doc, true, 6).size());
}
BENCHMARK(BM_TicketBytes500)->Unit(benchmark::kMillisecond);

void BM_PreviewPdf100WithKitchen(benchmark::State& state) {
    DocumentPrintOptions o;
    o.autoPrintKitchenTicket = true;
    const FacturaDocumento doc(Json{{"venta", benchVenta(100)}, {"empresa", {{"razon_social", "Empresa"}}}}, o);
    for (auto _ : state) benchmark::DoNotOptimize(print_preview::buildPrintPreviewPdf(doc).size());
}
BENCHMARK(BM_PreviewPdf100WithKitchen)->Unit(benchmark::kMillisecond);

// The 75 mm receipt PDF of a 100-line sale (no logo): rebuilt with the print preview on
// every option change of the invoice screen.
void BM_ReciboPosPdf100(benchmark::State& state) {
    DocumentPrintOptions o;
    o.showDescripcion = true;
    const FacturaDocumento doc(Json{{"venta", benchVenta(100)}, {"empresa", {{"razon_social", "Empresa"}}}}, o);
    for (auto _ : state) benchmark::DoNotOptimize(recibo_pos::buildPdf(doc, QByteArray()).size());
}
BENCHMARK(BM_ReciboPosPdf100)->Unit(benchmark::kMillisecond);

// The letter invoice of a 200-line sale, converted to another currency, from a decoded
// record: what every switch and currency change on its screen builds again.
void BM_FacturaCartaPdf200(benchmark::State& state) {
    factura_carta::Entrada in;
    in.record = Json{{"venta", benchVenta(200)},
                     {"empresa", {{"razon_social", "Empresa"}, {"rtn", "08019000000001"}, {"direccion", "Calle 1"}}}};
    in.moneda = {{"id", 2}, {"nombre", "Dólar"}, {"simbolo", "$"}, {"codigo", "USD"}, {"tasa_cambio", 0.04}};
    in.showDescripcion = true;
    in.accent = QColor(0x4B, 0x00, 0x82);
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray pdf = factura_carta::buildPdf(in);
        size = pdf.size();
        benchmark::DoNotOptimize(size);
    }
}
BENCHMARK(BM_FacturaCartaPdf200)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    // The PDF's fonts need a GUI application; no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
