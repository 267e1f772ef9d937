// Demo data of the chart of accounts and the journal entries: a chart of a few hundred
// accounts on four levels (more than one page of the forms' choices) and balanced
// entries over it.
#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "demo_business.h"
#include "support/backend/fake_backend.h"

namespace vok::devbackend {

namespace {

// Builds a chart of accounts and a set of journal entries in memory and serves both from the fake
// backend. The chart is made first: accounts get their id from their position and most leaf codes
// from their place in a list, and the entries then look accounts up by code. So the order of the
// names in the lists decides which account an entry lands on. Once seeded, the chart object is
// dropped; the handlers that store and update entries read accounts from the backend's own rows
// instead.
struct DemoCuentaGrupo {
    std::string codigo;
    std::string nombre;
    std::vector<std::string> hojas;
};

const std::vector<std::string>& demoSucursalesContables() {
    // The shop's own branches (the branch list's names).
    static const std::vector<std::string> s = {"Casa Matriz", "Sucursal San Pedro Sula"};
    return s;
}

// Inventories, sales and costs all take their leaves from this list, so one suffix means one
// category in all three: .002 is Bebidas in 1.1.04, 4.1.01 and 5.1.01. A name put in the middle
// would shift the later ones in each group.
const std::vector<std::string>& demoCategoriasContables() {
    static const std::vector<std::string> c = {"Abarrotes", "Bebidas",  "Lácteos",   "Carnes",      "Panadería", "Limpieza",
                                               "Higiene",   "Ferretería", "Papelería", "Electrónica", "Farmacia",  "Mascotas"};
    return c;
}

// Joins the two as they are, so the prefix must bring its own trailing space, as in "Clientes ".
// Order is kept, and with it the leaf numbers.
std::vector<std::string> demoConPrefijo(const std::string& prefijo, const std::vector<std::string>& nombres) {
    std::vector<std::string> out;
    for (const std::string& n : nombres) out.push_back(prefijo + n);
    return out;
}

// The chart, depth first: ids in that order, each account's parent by id.
class DemoCatalogo {
public:
    // Appends one account and returns its id for use as the parent of the next level, so a parent
    // must be added before its children. A padre of 0 marks a root and is stored as null, as is a
    // currency not given. A code added twice would leave two rows, with lookups finding the later
    // one.
    long long add(const std::string& codigo, const std::string& nombre, const char* tipo, int nivel, long long padre,
                  Json moneda = Json(), bool activa = true) {
        // The first account gets 1. cuenta() turns an id back into an index by taking 1 off, which
        // holds because rows are appended and never removed.
        const long long id = static_cast<long long>(rows_.size()) + 1;
        Json row = {{"id", id},       {"codigo", codigo}, {"nombre", nombre},
                    {"tipo", tipo},   {"nivel", nivel},   {"activa", activa},
                    {"cuenta_padre_id", padre > 0 ? Json(padre) : Json()}, {"moneda_id", moneda}};
        rows_.push_back(row);
        porCodigo_[codigo] = id;
        return id;
    }
    // A third-level group and its leaves, numbered "001", "002", …
    void grupo(const DemoCuentaGrupo& g, const char* tipo, long long padre) {
        const long long id = add(g.codigo, g.nombre, tipo, 3, padre);
        int n = 0;
        for (const std::string& hoja : g.hojas) {
            char num[8];
            std::snprintf(num, sizeof num, ".%03d", ++n);
            add(g.codigo + num, hoja, tipo, 4, id);
        }
    }
    // An unknown code throws std::out_of_range from at(), so a mistyped account in an entry stops
    // the set-up instead of giving an empty account. The reference points into the vector, and a
    // later add() may move the rows.
    const Json& cuenta(const std::string& codigo) const { return rows_[static_cast<size_t>(porCodigo_.at(codigo) - 1)]; }
    Json& cuentaEditable(const std::string& codigo) { return rows_[static_cast<size_t>(porCodigo_.at(codigo) - 1)]; }
    Json rows() const {
        Json out = Json::array();
        for (const Json& r : rows_) out.push_back(r);
        return out;
    }

private:
    std::vector<Json> rows_;
    std::map<std::string, long long> porCodigo_;
};

DemoCatalogo demoCatalogo() {
    DemoCatalogo c;
    const auto& sucursales = demoSucursalesContables();
    const auto& categorias = demoCategoriasContables();
    // Position counts here too: with three accounts a bank, the bank at index i holds leaves 3i +
    // 1 to 3i + 3. Index 3 gives .010 to .012, and .010 is the account that pays for the computer
    // equipment.
    const std::vector<std::string> bancos = {"Banco Atlántida", "BAC Credomatic", "Banpaís",  "Ficohsa",
                                             "Banco de Occidente", "Davivienda",   "Banrural", "Lafise"};

    const long long activo = c.add("1", "Activo", "Activo", 1, 0);
    const long long corriente = c.add("1.1", "Activo corriente", "Activo", 2, activo);
    // The two fixed boxes come first, so the branch ones are .003 and .004; the cash sales entry
    // uses .003.
    std::vector<std::string> cajas = {"Caja general", "Caja chica"};
    for (const std::string& s : sucursales) cajas.push_back("Caja " + s);
    c.grupo({"1.1.01", "Caja", cajas}, "Activo", corriente);
    // Bank accounts, the dollar ones in their currency.
    const long long bancosId = c.add("1.1.02", "Bancos", "Activo", 3, corriente);
    // Numbered here and not through grupo(), which passes neither a currency nor the active flag.
    // The counter sits outside both loops so that it runs on over the banks: 8 × 3 = 24 leaves,
    // .001 to .024.
    int n = 0;
    for (const std::string& b : bancos)
        for (const char* cuenta : {"cuenta de cheques", "cuenta de ahorro", "cuenta en dólares"}) {
            char num[8];
            std::snprintf(num, sizeof num, ".%03d", ++n);
            const bool dolares = std::string(cuenta) == "cuenta en dólares";
            // The dollar account of the seventh bank is added inactive: n = 6 × 3 + 3 = 21, so it
            // is 1.1.02.021.
            c.add(std::string("1.1.02") + num, b + " " + cuenta, "Activo", 4, bancosId, Json(dolares ? 2 : 1),
                  !(dolares && b == "Banrural"));
        }
    std::vector<std::string> cobrar = demoConPrefijo("Clientes ", sucursales);
    for (const char* x : {"Tarjetas de crédito por liquidar", "Anticipos a proveedores", "Préstamos a empleados",
                          "Documentos por cobrar"})
        cobrar.push_back(x);
    c.grupo({"1.1.03", "Cuentas por cobrar", cobrar}, "Activo", corriente);
    c.grupo({"1.1.04", "Inventarios", demoConPrefijo("Inventario de ", categorias)}, "Activo", corriente);
    c.grupo({"1.1.05", "Impuestos pagados por anticipado", {"ISV pagado", "Pagos a cuenta ISR", "Retenciones de ISR"}},
            "Activo", corriente);
    const long long noCorriente = c.add("1.2", "Activo no corriente", "Activo", 2, activo);
    c.grupo({"1.2.01", "Propiedad, planta y equipo",
             {"Terrenos", "Edificios", "Mobiliario y equipo", "Equipo de cómputo", "Vehículos", "Maquinaria"}},
            "Activo", noCorriente);
    c.grupo({"1.2.02", "Depreciación acumulada",
             {"Depreciación acumulada de edificios", "Depreciación acumulada de mobiliario",
              "Depreciación acumulada de equipo de cómputo", "Depreciación acumulada de vehículos",
              "Depreciación acumulada de maquinaria"}},
            "Activo", noCorriente);
    c.grupo({"1.2.03", "Activos intangibles", {"Software", "Licencias", "Marcas registradas"}}, "Activo", noCorriente);

    const long long pasivo = c.add("2", "Pasivo", "Pasivo", 1, 0);
    const long long pCorriente = c.add("2.1", "Pasivo corriente", "Pasivo", 2, pasivo);
    c.grupo({"2.1.01", "Proveedores",
             {"Distribuidora La Colonia", "Cervecería Hondureña", "Lácteos Sula", "Embotelladora La Reina",
              "Molinos de Honduras", "Café El Indio", "Industrias Sula", "Productos Alimenticios Maya",
              "Ferretería Lazarus", "Papelera Centroamericana", "Distribuidora Farmacéutica", "Plásticos del Norte",
              "Avícola San Juan", "Carnes del Valle", "Panificadora Bimbo", "Comercial Larach", "Importadora Diunsa",
              "Suministros Técnicos", "Agro Insumos Olancho", "Tecnología Global"}},
            "Pasivo", pCorriente);
    c.grupo({"2.1.02", "Impuestos por pagar",
             {"ISV por pagar", "ISR por pagar", "Retenciones por pagar", "Impuesto municipal por pagar"}},
            "Pasivo", pCorriente);
    c.grupo({"2.1.03", "Obligaciones laborales",
             {"Sueldos por pagar", "IHSS por pagar", "RAP por pagar", "INFOP por pagar", "Vacaciones por pagar",
              "Décimo tercer mes por pagar", "Décimo cuarto mes por pagar"}},
            "Pasivo", pCorriente);
    // Leaves are numbered by place in this short list, not by place in bancos: the bank at index 3
    // is .003 here and .004 in 2.2.01.
    c.grupo({"2.1.04", "Préstamos a corto plazo", demoConPrefijo("Préstamo ", {bancos[0], bancos[1], bancos[3], bancos[5]})},
            "Pasivo", pCorriente);
    const long long pNoCorriente = c.add("2.2", "Pasivo no corriente", "Pasivo", 2, pasivo);
    c.grupo({"2.2.01", "Préstamos bancarios a largo plazo",
             demoConPrefijo("Préstamo hipotecario ", {bancos[0], bancos[1], bancos[2], bancos[3]})},
            "Pasivo", pNoCorriente);
    c.grupo({"2.2.02", "Provisión de prestaciones laborales", {"Provisión de cesantía", "Provisión de preaviso"}},
            "Pasivo", pNoCorriente);

    const long long capital = c.add("3", "Capital", "Capital", 1, 0);
    const long long social = c.add("3.1", "Capital social", "Capital", 2, capital);
    c.grupo({"3.1.01", "Aportes de socios", {"Capital suscrito", "Capital pagado"}}, "Capital", social);
    const long long reservas = c.add("3.2", "Reservas", "Capital", 2, capital);
    c.grupo({"3.2.01", "Reserva legal", {"Reserva legal acumulada"}}, "Capital", reservas);
    const long long resultados = c.add("3.3", "Resultados", "Capital", 2, capital);
    c.grupo({"3.3.01", "Resultados acumulados", {"Utilidades acumuladas", "Resultado del ejercicio", "Pérdidas acumuladas"}},
            "Capital", resultados);

    const long long ingresos = c.add("4", "Ingresos", "Ingresos", 1, 0);
    const long long operativos = c.add("4.1", "Ingresos operativos", "Ingresos", 2, ingresos);
    c.grupo({"4.1.01", "Ventas", demoConPrefijo("Ventas de ", categorias)}, "Ingresos", operativos);
    c.grupo({"4.1.02", "Devoluciones y descuentos sobre ventas", {"Devoluciones sobre ventas", "Descuentos sobre ventas"}},
            "Ingresos", operativos);
    const long long otros = c.add("4.2", "Otros ingresos", "Ingresos", 2, ingresos);
    c.grupo({"4.2.01", "Ingresos financieros", {"Intereses ganados", "Diferencial cambiario a favor", "Otros ingresos"}},
            "Ingresos", otros);

    const long long gastos = c.add("5", "Gastos", "Gastos", 1, 0);
    const long long costo = c.add("5.1", "Costo de ventas", "Gastos", 2, gastos);
    c.grupo({"5.1.01", "Costo de mercadería vendida", demoConPrefijo("Costo de ", categorias)}, "Gastos", costo);
    const long long operacion = c.add("5.2", "Gastos de operación", "Gastos", 2, gastos);
    c.grupo({"5.2.01", "Sueldos y salarios", demoConPrefijo("Sueldos ", sucursales)}, "Gastos", operacion);
    c.grupo({"5.2.02", "Cargas sociales", {"IHSS patronal", "RAP patronal", "INFOP patronal"}}, "Gastos", operacion);
    c.grupo({"5.2.03", "Alquileres", demoConPrefijo("Alquiler ", sucursales)}, "Gastos", operacion);
    std::vector<std::string> servicios;
    // Branch outside, service inside: .001 to .003 belong to the first branch and .004 to .006 to
    // the second, so the electricity of both is .001 and .004, as the power bill entry has it.
    for (const std::string& s : sucursales)
        for (const char* x : {"Energía eléctrica ", "Agua potable ", "Teléfono e internet "}) servicios.push_back(x + s);
    c.grupo({"5.2.04", "Servicios públicos", servicios}, "Gastos", operacion);
    c.grupo({"5.2.05", "Mantenimiento",
             {"Mantenimiento de edificios", "Mantenimiento de vehículos", "Mantenimiento de equipo"}},
            "Gastos", operacion);
    c.grupo({"5.2.06", "Depreciaciones",
             {"Depreciación de edificios", "Depreciación de mobiliario", "Depreciación de equipo de cómputo",
              "Depreciación de vehículos", "Depreciación de maquinaria"}},
            "Gastos", operacion);
    c.grupo({"5.2.07", "Publicidad y mercadeo", {"Redes sociales", "Radio y televisión", "Material impreso"}}, "Gastos",
            operacion);
    c.grupo({"5.2.08", "Combustibles y viáticos", demoConPrefijo("Combustible ", sucursales)}, "Gastos", operacion);
    const long long financieros = c.add("5.3", "Gastos financieros", "Gastos", 2, gastos);
    c.grupo({"5.3.01", "Costos bancarios", {"Intereses pagados", "Comisiones bancarias", "Diferencial cambiario en contra"}},
            "Gastos", financieros);
    // An account closed for new entries.
    c.cuentaEditable("3.3.01.003")["activa"] = false;
    return c;
}

// Balanced entries over the chart: each line names its account and carries it embedded.
Json demoAsientos(const DemoCatalogo& c) {
    struct Linea {
        const char* cuenta;
        double debe, haber;
        const char* nota;
    };
    struct Asiento {
        const char* fecha;
        const char* descripcion;
        const char* tipo;
        const char* estado;
        std::vector<Linea> lineas;
    };
    // The balance rests on these numbers alone, as nothing below adds them up. In the January
    // payroll, 150000 + 72000 + 7770 + 3330 = 233100 in debit meets 15540 + 6660 + 210900 in
    // credit. Position matters as well: ids follow it, and the rent payment must stay fourth,
    // because its amounts are rewritten by index at the end.
    const std::vector<Asiento> asientos = {
        {"2026-01-01", "Asiento de apertura del ejercicio 2026", "Apertura", "Registrado",
         {{"1.1.01.001", 25000, 0, "Saldo inicial de caja"},
          {"1.1.02.001", 184500.75, 0, nullptr},
          {"1.1.04.001", 96250.25, 0, nullptr},
          {"1.2.01.002", 850000, 0, "Edificio de la sucursal central"},
          {"2.1.01.001", 0, 45200, nullptr},
          {"2.2.01.001", 0, 410000, nullptr},
          {"3.1.01.002", 0, 700551, "Capital pagado por los socios"}}},
        {"2026-01-05", "Compra de mercadería a crédito", "Manual", "Registrado",
         {{"1.1.04.002", 18400, 0, "Bebidas"}, {"1.1.05.001", 2760, 0, "ISV 15 %"}, {"2.1.01.002", 0, 21160, nullptr}}},
        {"2026-01-10", "Ventas del día en efectivo", "Automático", "Registrado",
         {{"1.1.01.003", 11500, 0, nullptr}, {"4.1.01.001", 0, 10000, nullptr}, {"2.1.02.001", 0, 1500, nullptr}}},
        {"2026-01-15", "Pago de alquiler de enero", "Manual", "Registrado",
         {{"5.2.03.001", 35000, 0, "Local Casa Matriz"}, {"1.1.02.001", 0, 35000, "Cheque 1045"}}},
        {"2026-01-31", "Planilla de enero", "Manual", "Registrado",
         {{"5.2.01.001", 150000, 0, nullptr},
          {"5.2.01.002", 72000, 0, nullptr},
          {"5.2.02.001", 7770, 0, nullptr},
          {"5.2.02.002", 3330, 0, nullptr},
          {"2.1.03.002", 0, 15540, "IHSS laboral y patronal"},
          {"2.1.03.003", 0, 6660, nullptr},
          {"1.1.02.004", 0, 210900, "Transferencia de planilla"}}},
        {"2026-01-31", "Depreciación del mes", "Ajuste", "Registrado",
         {{"5.2.06.001", 3541.67, 0, nullptr},
          {"5.2.06.004", 2083.33, 0, nullptr},
          {"1.2.02.001", 0, 3541.67, nullptr},
          {"1.2.02.004", 0, 2083.33, nullptr}}},
        {"2026-02-03", "Cobro a clientes de San Pedro Sula", "Manual", "Registrado",
         {{"1.1.02.007", 28750.5, 0, "Depósito"}, {"1.1.03.002", 0, 28750.5, nullptr}}},
        {"2026-02-10", "Pago de energía eléctrica", "Manual", "Borrador",
         {{"5.2.04.001", 8420.35, 0, nullptr}, {"5.2.04.004", 6310.1, 0, nullptr}, {"1.1.02.002", 0, 14730.45, nullptr}}},
        {"2026-02-14", "Publicidad de temporada", "Manual", "Registrado",
         {{"5.2.07.001", 4500, 0, "Campaña en redes sociales"}, {"5.2.07.003", 1800, 0, nullptr},
          {"1.1.01.002", 0, 6300, nullptr}}},
        {"2026-02-20", "Abono a préstamo hipotecario", "Manual", "Registrado",
         {{"2.2.01.001", 12500, 0, "Capital"}, {"5.3.01.001", 4100, 0, "Intereses"}, {"1.1.02.001", 0, 16600, nullptr}}},
        {"2026-02-28", "Ajuste por diferencial cambiario", "Ajuste", "Anulado",
         {{"1.1.02.003", 1250.4, 0, "Cuenta en dólares"}, {"4.2.01.002", 0, 1250.4, nullptr}}},
        {"2026-03-01", "Compra de equipo de cómputo", "Manual", "Registrado",
         {{"1.2.01.004", 42000, 0, "Tres computadoras para caja"}, {"1.1.05.001", 6300, 0, nullptr},
          {"1.1.02.010", 0, 48300, nullptr}}},
        {"2026-03-05", "Ventas con tarjeta por liquidar", "Automático", "Registrado",
         {{"1.1.03.003", 23000, 0, nullptr}, {"4.1.01.003", 0, 20000, nullptr}, {"2.1.02.001", 0, 3000, nullptr}}},
        {"2026-03-12", "Combustible de reparto", "Manual", "Borrador",
         {{"5.2.08.001", 2450.8, 0, nullptr}, {"5.2.08.002", 1975.2, 0, nullptr}, {"1.1.01.002", 0, 4426, nullptr}}},
        {"2026-03-31", "Cierre de resultados del trimestre", "Cierre", "Registrado",
         {{"4.1.01.001", 10000, 0, nullptr}, {"4.1.01.003", 20000, 0, nullptr}, {"3.3.01.002", 0, 30000, nullptr}}},
    };
    Json out = Json::array();
    long long id = 0;
    // Line ids run on across entries: the seven lines of the first get 101 to 107, and the next
    // entry starts at 108.
    long long lineaId = 100;
    for (const Asiento& a : asientos) {
        Json detalles = Json::array();
        for (const Linea& l : a.lineas) {
            const Json& cuenta = c.cuenta(l.cuenta);
            Json d = {{"id", ++lineaId},
                      {"cuenta_contable_id", cuenta["id"]},
                      {"cuenta", {{"id", cuenta["id"]}, {"codigo", cuenta["codigo"]}, {"nombre", cuenta["nombre"]}}},
                      {"debe", l.debe},
                      {"haber", l.haber}};
            // Both arms are Json so that a missing note becomes null; a Json string cannot be
            // built from a null pointer.
            d["descripcion"] = l.nota ? Json(l.nota) : Json();
            detalles.push_back(std::move(d));
        }
        // Ids start at 1, so of the 15 entries the 4th, 8th and 12th get the second user.
        ++id;
        // Some recorded by a user whose record names itself `nombre`.
        const Json usuario = id % 4 == 0 ? Json{{"id", 3}, {"nombre", "Supervisor Demo"}}
                                         : Json{{"id", 1}, {"name", "Administrador Demo"}};
        out.push_back({{"id", id},
                       {"fecha", a.fecha},
                       {"descripcion", a.descripcion},
                       {"tipo", a.tipo},
                       {"estado", a.estado},
                       {"usuario", usuario},
                       {"detalles", std::move(detalles)}});
    }
    // Decimal columns as some backends send them: amounts as numeric text.
    for (Json& d : out[3]["detalles"]) {
        // Reads the number before putting text in its place. The text is a fixed 35000.00, which
        // fits because index 3 is the rent entry with that amount on both sides: its first line
        // becomes "35000.00" / "0.00", its second the reverse.
        d["debe"] = d["debe"].get<double>() > 0 ? Json("35000.00") : Json("0.00");
        d["haber"] = d["haber"].get<double>() > 0 ? Json("35000.00") : Json("0.00");
    }
    return out;
}

}  // namespace

void registerDemoAsientos(test::FakeBackend& backend) {
    const DemoCatalogo catalogo = demoCatalogo();
    auto& cuentas = backend.resource(QStringLiteral("cuentas-contables"));
    cuentas.seed(catalogo.rows());
    // At 50 a page the 215 accounts fill four pages and leave 15 for a fifth.
    cuentas.perPage = 50;

    auto& asientos = backend.resource(QStringLiteral("asientos"));
    asientos.seed(demoAsientos(catalogo));
    asientos.perPage = 50;

    // A new entry is recorded ("Registrado") by the administrator, its lines naming their
    // accounts, as the list and the view show them.
    test::FakeBackend* b = &backend;
    // Shared by store and update. The lambdas capture copies, since they run after this function
    // has returned. Fields in the body replace those in the entry and fields left out stay; id,
    // usuario and estado are not taken from the body, so an update leaves a Borrador a Borrador.
    const auto aplicar = [b](Json& asiento, const Json& body) {
        for (const auto& [k, v] : body.items())
            if (k != "id" && k != "usuario" && k != "estado") asiento[k] = v;
        // Lines are replaced as a whole list, and a missing or null one becomes an empty array for
        // the loop below.
        if (!asiento["detalles"].is_array()) asiento["detalles"] = Json::array();
        long long n = 1;
        for (Json& d : asiento["detalles"]) {
            // value() throws on anything but an object, so other elements are stepped over and
            // take no number.
            if (!d.is_object()) continue;
            const Json id = d.value("cuenta_contable_id", Json());
            // An id sent as text, or one with no account, gives null here and so a null cuenta in
            // the line. Whatever account the client embedded is overwritten.
            const Json* cuenta = id.is_number_integer() ? b->resource(QStringLiteral("cuentas-contables")).find(id.get<long long>()) : nullptr;
            d["cuenta"] = cuenta ? Json{{"id", (*cuenta)["id"]}, {"codigo", (*cuenta)["codigo"]}, {"nombre", (*cuenta)["nombre"]}} : Json();
            // A line that has an id keeps it but still counts: in entry 16, if the first line has
            // an id and the second has none, the second gets 16 × 100 + 2 = 1602. The entry's own
            // id must therefore be set before aplicar runs.
            if (!d.contains("id")) d["id"] = asiento.value("id", 0LL) * 100 + n;
            ++n;
        }
    };
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/asientos/store"), [b, aplicar](const test::RecordedRequest& req) {
        test::FakeResource& res = b->resource(QStringLiteral("asientos"));
        // Lifts nextId above the largest id in use, so with the 15 seeded entries a new one gets
        // at least 16.
        for (const Json& r : res.rows) res.nextId = std::max(res.nextId, r.value("id", 0LL) + 1);
        Json asiento = {{"id", res.nextId++}, {"estado", "Registrado"}, {"usuario", {{"id", 1}, {"name", "Administrador Demo"}}}};
        // A missing body, or one that is not an object, counts as {}, which stores an entry with
        // no lines.
        aplicar(asiento, req.json && req.json->is_object() ? *req.json : Json::object());
        res.rows.push_back(asiento);
        return test::FakeResponse::json({{"message", "Asiento registrado"}, {"data", asiento}}, 201);
    });
    backend.on(QStringLiteral("POST"), QStringLiteral("/api/asientos/update/:id"), [b, aplicar](const test::RecordedRequest& req) {
        // The pointer leads to the stored row, so the change is made in place. Text that is no
        // number turns into 0, and since ids start at 1 it ends in the 404 below.
        Json* asiento = b->resource(QStringLiteral("asientos")).find(req.params.value(QStringLiteral("id")).toLongLong());
        if (!asiento) return test::FakeResponse::json({{"message", "Asiento no encontrado"}}, 404);
        aplicar(*asiento, req.json && req.json->is_object() ? *req.json : Json::object());
        return test::FakeResponse::json({{"message", "Asiento actualizado"}, {"data", *asiento}});
    });
}

}  // namespace vok::devbackend
