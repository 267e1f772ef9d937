// The demo shop's branches as the branch screens read them: the fixture's branches with
// their CAI in each shape the backend sends (one object, a list, a list without code or
// deadline, none), and one branch read on its own at the top level of the reply.
#include "demo_business.h"

#include "support/backend/fake_backend.h"

namespace vok::devbackend {

void registerDemoSucursales(test::FakeBackend& backend) {
    test::FakeResource& res = backend.resource(QStringLiteral("sucursales"));
    res.wrapSingleInData = false;
    const Json cais[] = {
        Json::parse(R"({"id":1,"cai":"35A2B1-C4D5E6-F7A8B9-C0D1E2-F3A4B5-67","fecha_limite":"2026-12-31",
            "prefijo":"000-001-01-","numero_inicial":"00000001","numero_final":"00005000","numero_actual":"00001234",
            "estado":"activo"})"),
        Json::parse(R"([{"id":2,"codigo":"9F8E7D-6C5B4A-392817-0F1E2D-3C4B5A-69","fecha_limite":"2027-03-15",
            "prefijo":"000-002-01-","numero_inicial":1,"numero_final":2500,"numero_actual":87,"estado":"activo"},
            {"id":3,"codigo":"11AA22-BB33CC-44DD55-EE66FF-778899-00","fecha_limite":"2025-06-30",
            "prefijo":"000-002-01-","numero_inicial":1,"numero_final":1000,"numero_actual":1000,"estado":"vencido"}])"),
    };
    for (size_t i = 0; i < res.rows.size() && i < std::size(cais); ++i) res.rows[i]["cai"] = cais[i];
    const long long base = static_cast<long long>(res.rows.size());
    res.rows.push_back({{"id", base + 1},
                        {"nombre", "Sucursal La Ceiba"},
                        {"direccion", "Av. San Isidro, La Ceiba"},
                        {"telefono", "2443-9080"},
                        {"email", nullptr},
                        {"cai", Json::parse(R"([{"prefijo":"000-003-01-"},{"prefijo":"000-003-02-"},{"estado":"pendiente"}])")}});
    res.rows.push_back({{"id", base + 2},
                        {"nombre", "Bodega Comayagüela"},
                        {"direccion", "Barrio Concepción, Comayagüela"},
                        {"telefono", "2225-4410"},
                        {"email", "bodega@demo.hn"},
                        {"cai", nullptr}});
    res.nextId = base + 3;
}

}  // namespace vok::devbackend
