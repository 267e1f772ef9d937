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

// The demo's taxes ({id, nombre, porcentaje, activo}), the ones products name by `impuesto_id`.
const Json& demoImpuestos();

}  // namespace vok::devbackend
