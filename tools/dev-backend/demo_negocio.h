#pragma once

#include <vector>

#include <QDate>

#include "core/json.h"

namespace vok::test {
class FakeBackend;
}  // namespace vok::test

namespace vok::devbackend {

// The one business every module of the demo tells about: its company record, its
// branches, suppliers and fiscal ranges, read from one place so that no screen names a
// company, branch or supplier the others do not have.

// Today in Honduras (UTC−6): the demo's recent dates are counted back from it.
QDate demoHoy();

// A number as records carry it (an amount, a quantity, an id), or its text ("350.00"); 0
// for anything else.
double demoNumero(const Json& value);

// Moves every date of `value` (texts that start "yyyy-MM-dd") by the months from
// `year`-`month` to the current month, a month's last day to the target month's last:
// records written for one month show as this month's.
void demoAlMesActual(Json& value, int year, int month);

// The company record as the company screen last saved it (the fixture's at start).
Json demoEmpresa(test::FakeBackend& backend);
void demoGuardarEmpresa(test::FakeBackend& backend, const Json& empresa);
// The heading documents and reports carry: the company's legal name, RTN and address.
Json demoEncabezadoEmpresa(test::FakeBackend& backend);

// A branch of the shop as a record embeds it ({id, nombre}); null for none.
Json demoSucursalRef(test::FakeBackend& backend, const Json& id);

// The supplier register, the one list the suppliers screen, purchases and expenses name.
const Json& demoProveedoresIniciales();
// A supplier as a record embeds it ({id, nombre, categoria}); null for none.
Json demoProveedorRef(const Json& id);

// The expenses as the expenses list has them (demo_gastos.cpp), which the reports and the
// dashboard sum.
std::vector<Json>& demoGastosRegistrados(test::FakeBackend& backend);
// The purchases as the purchases list has them (demo_compras.cpp).
std::vector<Json>& demoComprasRegistradas(test::FakeBackend& backend);

// The branches' CAI ranges as the fiscal screen lists them (one active per branch, one
// expired), deadlines counted from today.
Json demoCaiRangosIniciales();
// The active range of a branch (its invoices' CAI); null when it has none.
Json demoCaiActivo(long long sucursalId);

}  // namespace vok::devbackend
