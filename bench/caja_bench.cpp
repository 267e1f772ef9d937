// The cash tickets the register screens write on every preview and print: an
// administrator's closing ticket with every summary section, and the money-count receipt
// of a count in every denomination. Both should stay well under 50 ms.

#include <benchmark/benchmark.h>

#include <QDateTime>

#include "screens/flujo_caja/flujo_caja_ticket_lineas.h"
#include "screens/flujo_caja/recibo_conteo.h"
#include "utils/conteo_dinero.h"

namespace {

// Amounts come both as numbers and as text with a thousands comma, so the ticket has to read the
// two forms. The figures agree with each other: 1,500.00 opening + 7,045.25 cash - 180 expenses =
// 8,365.25 expected, and the difference of -15 gives the closing 8,350.25.
Json benchFlujoCerrado() {
    return Json::parse(R"({
      "id": 120, "caja": {"id": 1, "nombre": "Caja Principal"}, "estado": "Cerrada",
      "saldo_inicial": "1,500.00", "saldo_final": 8350.25, "efectivo_total": 4200,
      "created_at": "2025-03-14T13:05:00.000000Z", "closed_at": "2025-03-14T23:40:00Z",
      "resumen": {"efectivo_esperado": "8,365.25", "diferencia_efectivo": -15, "efectivo_total": 7045.25,
                  "transferencia_total": "2,100.00", "tarjeta_total": 1380.5, "total_cobrado": 10525.75,
                  "total_ventas": 11200, "ventas_contado_total": 9000, "ventas_credito_total": "2,200.00",
                  "gastos_total": 180, "gastos_efectivo_total": 180, "compras_total": "1,250.00",
                  "compras_efectivo_total": 0}})");
}

void BM_CierreAdministrador(benchmark::State& state) {
    flujo_caja_ticket::EntradaTicket e;
    e.tipo = FlujoCajaTicketTipo::cierre;
    e.flujoId = 120;
    e.isAdmin = true;
    e.flujo = benchFlujoCerrado();
    // The clock is taken once, outside the loop, so every pass builds the ticket from the same
    // input and only the building is timed.
    const flujo_caja_ticket::Reloj reloj = flujo_caja_ticket::relojDelSistema();
    for (auto _ : state) benchmark::DoNotOptimize(flujo_caja_ticket::_buildPdf(e, reloj));
}
BENCHMARK(BM_CierreAdministrador)->Unit(benchmark::kMillisecond);

void BM_ReciboConteo(benchmark::State& state) {
    ContarDineroResult r;
    // Seven pieces of every denomination, so none is left out of the receipt for a zero count.
    for (const Denominacion& d : denominaciones()) r.cantidades.emplace_back(d.clave, 7);
    // The key is itself the face value as text: one that reads as 100 adds 700 to the total.
    for (const auto& [clave, n] : r.cantidades) r.total += leerDineroTexto(clave) * static_cast<double>(n);
    const QDateTime ahora = QDateTime::currentDateTime();
    // Composing the lines and writing the PDF are both timed; the count above is not.
    for (auto _ : state)
        benchmark::DoNotOptimize(pdfReciboConteo(lineasReciboConteo(r, QStringLiteral("Ana"), ahora)));
}
BENCHMARK(BM_ReciboConteo)->Unit(benchmark::kMillisecond);

}  // namespace
