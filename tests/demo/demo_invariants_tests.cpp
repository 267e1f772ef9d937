#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <map>

#include "demo_business.h"
#include "documents/factura_documento.h"
#include "documents/factura_totals.h"
#include "support/backend/fake_backend.h"
#include "support/demo_walk.h"
#include "support/test_registry.h"

namespace {

// Every row of a paged list ("data" with "meta.last_page"), or of a bare list.
std::vector<Json> invAll(vok::test::FakeBackend& backend, const QString& path) {
    std::vector<Json> out;
    for (int page = 1; page <= 50; ++page) {
        const QString sep = path.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
        const Json reply = demotest::adminGet(backend, path + sep + QStringLiteral("page=%1&per_page=100").arg(page));
        if (reply.is_array()) {
            out.insert(out.end(), reply.begin(), reply.end());
            break;
        }
        const Json data = reply.value("data", Json::array());
        out.insert(out.end(), data.begin(), data.end());
        const Json meta = reply.value("meta", Json::object());
        if (page >= meta.value("last_page", reply.value("last_page", 1))) break;
    }
    return out;
}

double invNumber(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}
std::string invText(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}
QString invName(const Json& ref) {
    return ref.is_object() ? QString::fromStdString(invText(ref, "nombre")) : QString();
}

// A record's day in Honduras (UTC−6): a bare date as it is.
QDate invDay(const Json& row) {
    const QString f = QString::fromStdString(invText(row, "fecha"));
    if (f.size() == 10) return QDate::fromString(f, Qt::ISODate);
    QDateTime t = QDateTime::fromString(f, Qt::ISODate);
    t.setTimeZone(QTimeZone::utc());
    return t.addSecs(-6 * 3600).date();
}

}  // namespace

// The demo is one business: every record names what the other screens list, every
// document and report carries the company's own name and RTN, the invoices carry their
// branch's CAI, and the reports and the dashboard add up the lists' own records.
class DemoInvariantsTest : public QObject {
    Q_OBJECT
    vok::test::FakeBackend backend_;
    Json empresa_;
    std::vector<Json> ventas_, sucursales_, cais_, gastos_, compras_, proveedores_, clientes_, productos_;
    QDate desde_, hasta_;

    QString rangeQuery() const {
        return QStringLiteral("fecha_desde=%1&fecha_hasta=%2")
            .arg(desde_.toString(Qt::ISODate), hasta_.toString(Qt::ISODate));
    }
    bool inRange(const Json& row) const {
        const QDate d = invDay(row);
        return d >= desde_ && d <= hasta_;
    }
    static bool listed(const std::vector<Json>& list, const Json& ref) {
        if (!ref.is_object()) return false;
        for (const Json& r : list)
            if (r.value("id", Json()) == ref.value("id", Json()) && invText(r, "nombre") == invText(ref, "nombre"))
                return true;
        return false;
    }
    // The invoiced sales of the list in the range (what the reports count).
    std::vector<Json> facturadas() const {
        std::vector<Json> out;
        for (const Json& v : ventas_)
            if (invText(v, "estado") == "Facturada" && inRange(v)) out.push_back(v);
        return out;
    }

private slots:
    void initTestCase() {
        QCOMPARE(vok::devbackend::loadDemoBusiness(backend_, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        QVERIFY(backend_.start());
        empresa_ = demotest::adminGet(backend_, QStringLiteral("/api/empresa")).value("data", Json::object());
        ventas_ = invAll(backend_, QStringLiteral("/api/ventas"));
        sucursales_ = invAll(backend_, QStringLiteral("/api/sucursales"));
        cais_ = invAll(backend_, QStringLiteral("/api/cai"));
        gastos_ = invAll(backend_, QStringLiteral("/api/gastos"));
        compras_ = invAll(backend_, QStringLiteral("/api/compras"));
        proveedores_ = invAll(backend_, QStringLiteral("/api/proveedores"));
        clientes_ = invAll(backend_, QStringLiteral("/api/clientes"));
        productos_ = invAll(backend_, QStringLiteral("/api/productos"));
        for (const auto* list : {&ventas_, &sucursales_, &cais_, &gastos_, &compras_, &proveedores_, &clientes_, &productos_})
            QVERIFY(!list->empty());
        // The range the report screens open on: the last thirty days.
        hasta_ = QDateTime::currentDateTimeUtc().addSecs(-6 * 3600).date();
        desde_ = hasta_.addDays(-29);
    }

    void theCompanyIsOneOnEveryHeader() {
        const std::string razon = invText(empresa_, "razon_social");
        const std::string rtn = invText(empresa_, "rtn");
        QVERIFY(!razon.empty() && !rtn.empty());
        QStringList wrong;
        for (const char* report : {"/api/reportes/ventas-facturas", "/api/reportes/compras-gastos"}) {
            const Json e = demotest::adminGet(backend_, QString::fromLatin1(report) + QLatin1Char('?') + rangeQuery())
                               .value("empresa", Json::object());
            if (invText(e, "razon_social") != razon || invText(e, "rtn") != rtn)
                wrong << QString::fromLatin1(report) + QStringLiteral(": ") + QString::fromStdString(e.dump());
        }
        int invoices = 0;
        for (const Json& v : ventas_) {
            if (invText(v, "tipo_documento") != "Factura") continue;
            ++invoices;
            const Json e = demotest::adminGet(backend_, QStringLiteral("/api/ventas/factura/%1").arg(v.value("id", 0LL)))
                               .value("empresa", Json::object());
            if (invText(e, "razon_social") != razon || invText(e, "rtn") != rtn)
                wrong << QStringLiteral("invoice %1: %2").arg(v.value("id", 0LL)).arg(QString::fromStdString(e.dump()));
        }
        QVERIFY(invoices > 5);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Each invoice's CAI is its branch's range on the CAI screen, its number inside it.
    void everyInvoiceCarriesItsBranchsCai() {
        QStringList wrong;
        for (const Json& v : ventas_) {
            if (invText(v, "tipo_documento") != "Factura") continue;
            const Json venta = demotest::adminGet(backend_, QStringLiteral("/api/ventas/factura/%1").arg(v.value("id", 0LL)))["venta"];
            const Json cai = venta.value("cai", Json::object());
            const Json& suc = venta.contains("sucursal_id") ? venta["sucursal_id"] : Json();
            const long long sucursal = suc.is_number_integer() ? suc.get<long long>() : 1;
            const QString numero = QString::fromStdString(invText(venta, "numero_factura"));
            bool found = false;
            for (const Json& r : cais_) {
                if (r.value("sucursal_id", 0LL) != sucursal || invText(r, "cai") != invText(cai, "cai")) continue;
                const QString prefijo = QString::fromStdString(invText(r, "prefijo"));
                const long long n = numero.mid(prefijo.size()).toLongLong();
                found = found || (numero.startsWith(prefijo) && n >= r.value("numero_inicial", 0LL) &&
                        n <= r.value("numero_final", 0LL) &&
                        invText(r, "fecha_limite").substr(0, 10) == invText(cai, "fecha_limite"));
            }
            if (!found)
                wrong << QStringLiteral("sale %1 (branch %2, %3): %4")
                             .arg(v.value("id", 0LL))
                             .arg(sucursal)
                             .arg(numero, QString::fromStdString(cai.dump()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // The branch screens show the same ranges.
        for (const Json& s : sucursales_) {
            const Json detail = demotest::adminGet(backend_, QStringLiteral("/api/sucursales/%1").arg(s.value("id", 0LL)));
            const std::string shown = detail.value("cai", Json()).dump();
            for (const Json& r : cais_)
                if (r.value("sucursal_id", 0LL) == s.value("id", 0LL))
                    QVERIFY2(QString::fromStdString(shown).contains(QString::fromStdString(invText(r, "cai"))),
                             qPrintable(QString::fromStdString(shown)));
        }
    }

    // The tax report lists exactly the list's invoices of the range, with their totals.
    void theTaxReportListsTheSalesOfTheList() {
        const Json reply = demotest::adminGet(backend_, QStringLiteral("/api/reportes/ventas-facturas?") + rangeQuery());
        const Json detalle = reply.value("detalle", Json::array());
        QSet<QString> expected, shown;
        double total = 0;
        for (const Json& v : facturadas())
            if (invText(v, "tipo_documento") == "Factura")
                expected << QStringLiteral("%1 %2").arg(QString::fromStdString(invText(v, "numero_factura")))
                                .arg(invNumber(v["total"]), 0, 'f', 2);
        for (const Json& r : detalle) {
            shown << QStringLiteral("%1 %2").arg(QString::fromStdString(invText(r, "numero_factura")))
                         .arg(invNumber(r["total"]), 0, 'f', 2);
            total += invNumber(r["total"]);
        }
        QVERIFY(!expected.isEmpty());
        QCOMPARE(shown, expected);
        QCOMPARE(invNumber(reply["totales"]["total"]), std::round(total * 100) / 100);
    }

    // The tax report breaks every invoice down as the invoice prints it: taxable base
    // with shipping, discount, tax and total, from the invoice's own lines and taxes.
    void theTaxReportAgreesWithTheInvoicesLineByLine() {
        const Json reply = demotest::adminGet(backend_, QStringLiteral("/api/reportes/ventas-facturas?") + rangeQuery());
        std::map<std::string, Json> filas;
        for (const Json& r : reply.value("detalle", Json::array())) filas[invText(r, "numero_factura")] = r;
        int comparadas = 0;
        for (const Json& v : facturadas()) {
            if (invText(v, "tipo_documento") != "Factura") continue;
            const Json record =
                demotest::adminGet(backend_, QStringLiteral("/api/ventas/factura/%1").arg(v.value("id", 0LL)));
            const FacturaDocumento doc(record);
            const FacturaTotals t = doc._facturaTotals();
            const auto it = filas.find(invText(v, "numero_factura"));
            QVERIFY2(it != filas.end(), invText(v, "numero_factura").c_str());
            const Json& fila = it->second;
            const QString esperado = QStringLiteral("%1 %2 %3 %4").arg(t.subtotal + t.envio, 0, 'f', 2)
                                         .arg(t.descuento, 0, 'f', 2).arg(t.isv, 0, 'f', 2).arg(t.total, 0, 'f', 2);
            const QString informado = QStringLiteral("%1 %2 %3 %4").arg(invNumber(fila["subtotal"]), 0, 'f', 2)
                                          .arg(invNumber(fila["descuento"]), 0, 'f', 2)
                                          .arg(invNumber(fila["impuesto"]), 0, 'f', 2)
                                          .arg(invNumber(fila["total"]), 0, 'f', 2);
            QCOMPARE(informado, esperado);
            ++comparadas;
        }
        QVERIFY(comparadas > 0);
    }

    // The dashboard's income is the sum of the listed sales, its expenses the sum of the
    // listed purchases and expenses, over the range it asks for.
    void theDashboardAddsUpTheLists() {
        const Json reply = demotest::adminGet(backend_, QStringLiteral("/api/dashboard/resumen?") + rangeQuery());
        double ventas = 0, egresos = 0, serie = 0;
        for (const Json& v : facturadas()) ventas += invNumber(v["total"]);
        for (const Json& g : gastos_)
            if (inRange(g)) egresos += invNumber(g["monto"]);
        for (const Json& c : compras_)
            if (inRange(c) && invText(c, "estado") != "Anulada") egresos += invNumber(c["total"]);
        for (const Json& p : reply["ventas"]["series"]) serie += invNumber(p["total"]);
        QVERIFY(ventas > 0 && egresos > 0);
        QCOMPARE(invNumber(reply["finanzas"]["ingresos"]), std::round(ventas * 100) / 100);
        QCOMPARE(invNumber(reply["finanzas"]["egresos"]), std::round(egresos * 100) / 100);
        QCOMPARE(std::round(serie * 100) / 100, std::round(ventas * 100) / 100);
        // The profit report counts the same records.
        const Json g = demotest::adminGet(backend_, QStringLiteral("/api/reportes/ganancias?") + rangeQuery());
        QCOMPARE(invNumber(g["total_ventas"]), std::round(ventas * 100) / 100);
        QCOMPARE(invNumber(g["total_egresos"]), std::round(egresos * 100) / 100);
    }

    // Every branch, supplier, customer and product a record names is in its own list.
    void everyNamedRecordIsListed() {
        QStringList wrong;
        for (const Json& v : ventas_) {
            if (v.contains("sucursal") && !v["sucursal"].is_null() && !listed(sucursales_, v["sucursal"]))
                wrong << QStringLiteral("sale %1 branch %2").arg(v.value("id", 0LL)).arg(invName(v["sucursal"]));
            if (v.contains("cliente") && v["cliente"].is_object() && !listed(clientes_, v["cliente"]))
                wrong << QStringLiteral("sale %1 customer %2").arg(v.value("id", 0LL)).arg(invName(v["cliente"]));
            for (const Json& d : v.value("detalles", Json::array()))
                if (d.contains("producto") && d["producto"].is_object() && !listed(productos_, d["producto"]))
                    wrong << QStringLiteral("sale %1 product %2").arg(v.value("id", 0LL)).arg(invName(d["producto"]));
        }
        for (const Json& g : gastos_) {
            if (!g["sucursal"].is_null() && !listed(sucursales_, g["sucursal"]))
                wrong << QStringLiteral("expense %1 branch %2").arg(g.value("id", 0LL)).arg(invName(g["sucursal"]));
            if (!g["proveedor"].is_null() && !listed(proveedores_, g["proveedor"]))
                wrong << QStringLiteral("expense %1 supplier %2").arg(g.value("id", 0LL)).arg(invName(g["proveedor"]));
            if (!g["cliente"].is_null() && !listed(clientes_, g["cliente"]))
                wrong << QStringLiteral("expense %1 customer %2").arg(g.value("id", 0LL)).arg(invName(g["cliente"]));
        }
        for (const Json& c : compras_) {
            if (!listed(sucursales_, c.value("sucursal", Json())))
                wrong << QStringLiteral("purchase %1 branch %2").arg(c.value("id", 0LL)).arg(invName(c.value("sucursal", Json())));
            if (!listed(proveedores_, c.value("proveedor", Json())))
                wrong << QStringLiteral("purchase %1 supplier %2").arg(c.value("id", 0LL)).arg(invName(c.value("proveedor", Json())));
        }
        for (const Json& r : cais_)
            if (!listed(sucursales_, r.value("sucursal", Json())))
                wrong << QStringLiteral("CAI %1 branch").arg(r.value("id", 0LL));
        // Damaged stock: its items are the catalogue's products and ingredients, their
        // suppliers the shop's, in the quarantine list and in its report alike.
        for (const Json& d : invAll(backend_, QStringLiteral("/api/damaged-stock"))) {
            const Json item = d.value("item_data", Json());
            const bool producto = invText(d, "item_type") == "PRODUCTO";
            auto ingrediente = [this](const Json& ref) {
                const Json r = demotest::adminGet(backend_, QStringLiteral("/api/ingredientes/%1").arg(ref.value("id", 0LL)));
                const Json record = r.contains("data") ? r["data"] : r;
                return invText(record, "nombre") == invText(ref, "nombre");
            };
            if (item.is_object() && !(producto ? listed(productos_, item) : ingrediente(item)))
                wrong << QStringLiteral("damaged stock %1 item %2").arg(d.value("id", 0LL)).arg(invName(item));
            if (item.is_object() && item.value("proveedor", Json()).is_object() && !listed(proveedores_, item["proveedor"]))
                wrong << QStringLiteral("damaged stock %1 supplier %2").arg(d.value("id", 0LL)).arg(invName(item["proveedor"]));
        }
        auto named = [](const std::vector<Json>& list, const std::string& name) {
            for (const Json& r : list)
                if (invText(r, "nombre") == name) return true;
            return false;
        };
        const Json reporte = demotest::adminGet(backend_, QStringLiteral("/api/damaged-stock/reporte-productos?") + rangeQuery());
        for (const Json& r : reporte.value("data", Json::array())) {
            if (!named(productos_, invText(r, "producto_nombre")))
                wrong << QStringLiteral("damaged-stock report product %1").arg(QString::fromStdString(invText(r, "producto_nombre")));
            if (r.value("proveedor_nombre", Json()).is_string() && !named(proveedores_, invText(r, "proveedor_nombre")))
                wrong << QStringLiteral("damaged-stock report supplier %1").arg(QString::fromStdString(invText(r, "proveedor_nombre")));
        }
        // The customers' balance report and the assistant's priority customers name the
        // customers of the list.
        for (const Json& c : demotest::adminGet(backend_, QStringLiteral("/api/reportes/clientes-saldo-favor")).value("data", Json::array()))
            if (!listed(clientes_, c)) wrong << QStringLiteral("balance report customer %1").arg(invName(c));
        const Json asistente = demotest::adminGet(backend_, QStringLiteral("/api/negocio-inteligente/estado"));
        for (const Json& p : asistente.value("reporte_hoy", Json::object()).value("datos_crudos", Json::object())
                                 .value("clientes_prioritarios", Json::array()))
            if (!named(clientes_, invText(p, "cliente")))
                wrong << QStringLiteral("priority customer %1").arg(QString::fromStdString(invText(p, "cliente")));
        for (const Json& o : invAll(backend_, QStringLiteral("/api/inventario-operativo")))
            if (o.value("proveedor", Json()).is_object() && !listed(proveedores_, o["proveedor"]))
                wrong << QStringLiteral("operational item %1 supplier %2").arg(o.value("id", 0LL)).arg(invName(o["proveedor"]));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Customers' e-mail addresses are plain ASCII, as a mail server takes them.
    void customerEmailsAreAscii() {
        QStringList wrong;
        for (const Json& c : clientes_) {
            const QString email = QString::fromStdString(invText(c, "email"));
            for (QChar ch : email)
                if (ch.unicode() > 0x7F) {
                    wrong << email;
                    break;
                }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};
VOK_TEST(DemoInvariantsTest)

#include "demo_invariants_tests.moc"
