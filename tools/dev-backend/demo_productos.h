#pragma once

#include <QString>

#include "core/json.h"

namespace vok::test { class FakeBackend; }

namespace vok::devbackend {

// The demo shop's products and the sales that hold them: list, lookups, detail,
// movements, history, export, stock operations, sales of a product with payments on
// account, and the company logo ("logo-demo.png" of the fixture folder). Needs the
// fixture's branches and categories loaded first. Returns an error text, empty on success.
QString loadDemoProductos(test::FakeBackend& backend, const QString& fixturesDir);

// The category of what the café's kitchen prepares, and its menu: the products
// `kDemoMenuPrimero` to `kDemoMenuPrimero + kDemoMenuCount - 1` of the catalogue, which the
// kitchen's orders are made of.
inline constexpr int kDemoCategoriaCocina = 5;
inline constexpr long long kDemoMenuPrimero = 37;
inline constexpr int kDemoMenuCount = 5;

// The demo's taxes ({id, nombre, porcentaje, activo}), the ones products name by `impuesto_id`.
const Json& demoImpuestos();

}  // namespace vok::devbackend
