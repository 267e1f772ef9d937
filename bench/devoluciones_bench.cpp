// The return form's customer picker over 5,000 customers: one keystroke refilters the
// loaded list on the spot (lower-cased name, RTN and phone) and repaints the list view.
// Meant to stay well under 10 ms.
#include <QApplication>
#include <QLineEdit>
#include <QListView>

#include <benchmark/benchmark.h>

#include "screens/devoluciones/seleccionar_cliente_dialog.h"

namespace {

constexpr int kClientes = 5000;

Json devolucionesClientes() {
    Json rows = Json::array();
    for (int i = 0; i < kClientes; ++i)
        rows.push_back({{"id", i + 1},
                        {"nombre", "Cliente Número " + std::to_string(i)},
                        {"rtn", i % 4 ? "0801" + std::to_string(19900000 + i) : ""},
                        {"telefono", "9" + std::to_string(1000000 + i * 7 % 9000000)}});
    return rows;
}

// Each keystroke alternates between a query that keeps about a tenth of the list and
// one that keeps a handful, so every iteration changes what is shown.
const char* const kConsultas[] = {"cliente número 4", "08011990123", "cliente número 49", "9100"};

void BM_FiltroClientes(benchmark::State& state) {
    ClientesFiltroModel model;
    model.setClientes(devolucionesClientes());
    size_t i = 0;
    for (auto _ : state) {
        model.filtrar(QString::fromUtf8(kConsultas[i++ % 4]));
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_FiltroClientes)->Unit(benchmark::kMillisecond);

void BM_TeclaEnSelectorDeClientes(benchmark::State& state) {
    SeleccionarClienteDialog dialog(devolucionesClientes());
    dialog.show();
    QCoreApplication::processEvents();
    size_t i = 0;
    for (auto _ : state) {
        dialog.searchField()->setText(QString::fromUtf8(kConsultas[i++ % 4]));
        benchmark::DoNotOptimize(dialog.list()->viewport()->grab());
    }
}
BENCHMARK(BM_TeclaEnSelectorDeClientes)->Unit(benchmark::kMillisecond);

}  // namespace
