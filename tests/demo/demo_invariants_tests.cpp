/*
 * Checks that the demo data behind the fake backend holds together as one business: what one
 * endpoint tells must agree with the others. initTestCase loads the demo, starts the server and
 * keeps the main lists and a thirty-day range in members; the slots compare these, or lists read
 * anew, with reports, documents and counts. Later slots also create records, so their order
 * matters: Qt Test runs them as declared, and the cash sale and the kitchen come last. Many checks
 * collect their mismatches in `wrong` and fail once, naming them together.
 */
#include <QDate>
#include <QHttpMultiPart>
#include <QNetworkRequest>
#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>
#include <QTimeZone>

#include <cmath>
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
    // The loop ends at the last page the reply names or at a bare list. Page 50 is the limit for a
    // reply that never names an end; at 100 rows a page that is 5,000 rows.
    for (int page = 1; page <= 50; ++page) {
        // The path may already carry a filter, as in /api/productos?sucursal=1. The paging is then
        // joined with "&", since a second "?" would become part of the filter's value.
        const QString sep = path.contains(QLatin1Char('?')) ? QStringLiteral("&") : QStringLiteral("?");
        const Json reply = demotest::adminGet(backend, path + sep + QStringLiteral("page=%1&per_page=100").arg(page));
        if (reply.is_array()) {
            out.insert(out.end(), reply.begin(), reply.end());
            break;
        }
        const Json data = reply.value("data", Json::array());
        out.insert(out.end(), data.begin(), data.end());
        const Json meta = reply.value("meta", Json::object());
        // last_page is looked for in "meta" first and then beside "data". A reply that has neither
        // counts as a single page.
        if (page >= meta.value("last_page", reply.value("last_page", 1))) break;
    }
    return out;
}

// Amounts come as numbers or as texts, so 171 and "171.00" both give 171. Null, other types and
// unreadable text give 0, which means that two absent amounts would compare as equal; several
// checks therefore also demand a sum or a count above zero.
double invNumber(const Json& v) {
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return QString::fromStdString(v.get<std::string>()).toDouble();
    return 0.0;
}
// A missing key, null and a number all give an empty text, so callers can compare without asking
// first. An id sent as a number can't be read this way; the checks take ids with value or
// invNumber.
std::string invText(const Json& row, const char* key) {
    const auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}
// A relation that is null or no object gives an empty name and no exception, so it can be used in
// the messages about broken records.
QString invName(const Json& ref) {
    return ref.is_object() ? QString::fromStdString(invText(ref, "nombre")) : QString();
}

// A request of the demo administrator to `target`.
QNetworkRequest invRequest(vok::test::FakeBackend& backend, const QString& target) {
    // The writes below all go out with these headers. What they leave behind is therefore the
    // administrator's, which the balance log's check of the signer and the cash sale's check of
    // the register depend on.
    QNetworkRequest req(QUrl(backend.baseUrl() + target));
    req.setRawHeader("Authorization", "Bearer dev-token-admin");
    req.setRawHeader("X-Tenant", "demo");
    req.setRawHeader("Accept", "application/json");
    return req;
}

// The reply's JSON once it has come (discarded when it is not JSON), and its status.
Json invAnswer(QNetworkReply* reply, int* status = nullptr) {
    // A local event loop turns the asynchronous reply into a blocking call. The test for
    // isFinished is needed because a finished reply does not emit the signal again, and the loop
    // would then never quit.
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished()) loop.exec();
    // When no HTTP answer came, the attribute is empty and the status becomes 0, which differs
    // from each status the tests expect.
    if (status) *status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray answer = reply->readAll();
    reply->deleteLater();
    return Json::parse(answer.constData(), answer.constData() + answer.size(), nullptr, false);
}

// A JSON POST of the demo administrator.
Json invPost(vok::test::FakeBackend& backend, const QString& target, const Json& body, int* status = nullptr) {
    // The manager owns its replies and is destroyed when this function returns. That works because
    // invAnswer waits for the reply and reads it completely before then.
    QNetworkAccessManager nam;
    QNetworkRequest req = invRequest(backend, target);
    req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    return invAnswer(nam.post(req, QByteArray::fromStdString(body.dump())), status);
}

// The same as a form of text fields, as the purchase form sends it.
Json invPostForm(vok::test::FakeBackend& backend, const QString& target, const QList<QPair<QString, QString>>& fields) {
    QNetworkAccessManager nam;
    auto* form = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : fields) {
        QHttpPart part;
        // Each pair becomes one text part. Numbers travel as text, and so does a list such as the
        // "detalles" of a purchase, as JSON inside a single field. Qt adds the multipart content
        // type and its boundary when the form is posted.
        part.setHeader(QNetworkRequest::ContentDispositionHeader, QStringLiteral("form-data; name=\"%1\"").arg(name));
        part.setBody(value.toUtf8());
        form->append(part);
    }
    QNetworkReply* reply = nam.post(invRequest(backend, target), form);
    // The body is read from `form` while the request runs, so the form must live as long as the
    // reply. As the reply's child it is deleted together with it.
    form->setParent(reply);
    return invAnswer(reply);
}

// Sums of the same amounts can differ in the last binary digits: 0.1 + 0.2 gives
// 0.30000000000000004, which this rounds to 0.3. Both sides of a comparison have to pass through
// it before == can be used.
double invCents(double v) { return std::round(v * 100) / 100; }

// A stored moment ("…Z" or with an offset) in UTC; invalid for none.
QDateTime invMoment(const Json& row, const char* key) {
    // An invalid result has a meaning of its own: the cash count check reads an absent "closed_at"
    // as a flow that is still open.
    const QDateTime t = QDateTime::fromString(QString::fromStdString(invText(row, key)), Qt::ISODate);
    return t.isValid() ? t.toUTC() : t;
}

// The figures of a cash flow's count, as the count screen reads them.
Json invConteo(vok::test::FakeBackend& backend, const Json& flujo) {
    // A reply without "resumen" gives an empty object, whose figures the cash count check then
    // reads as 0.
    return demotest::adminGet(backend, QStringLiteral("/api/flujo-caja/conteo/%1").arg(flujo.value("id", 0LL)))
        .value("resumen", Json::object());
}

// A record's day in Honduras (UTC−6): a bare date as it is.
QDate invDay(const Json& row, const char* key = "fecha") {
    const QString f = QString::fromStdString(invText(row, key));
    // Ten characters are a date without a time, such as 2024-03-01, and must not be moved to
    // another day by the shift below.
    if (f.size() == 10) return QDate::fromString(f, Qt::ISODate);
    QDateTime t = QDateTime::fromString(f, Qt::ISODate);
    // The clock time is declared to be UTC, so a text without a zone is not taken in the zone of
    // the machine. Six hours off then give the local day: 2024-03-02T03:00:00Z is 21:00 on 1 March
    // in Honduras.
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
    // The members from here on are filled once by initTestCase and not refreshed. The lists are
    // thus the demo as it was before a slot wrote to it; a check that has to see a new record
    // calls invAll again.
    Json empresa_;
    std::vector<Json> ventas_, sucursales_, cais_, gastos_, compras_, proveedores_, clientes_, productos_;
    // Both are days in Honduras and both belong to the range.
    QDate desde_, hasta_;

    // Gives for example fecha_desde=2024-03-01&fecha_hasta=2024-03-30. The question mark is left
    // to the callers.
    QString rangeQuery() const {
        return QStringLiteral("fecha_desde=%1&fecha_hasta=%2")
            .arg(desde_.toString(Qt::ISODate), hasta_.toString(Qt::ISODate));
    }
    // A row without a readable "fecha" has an invalid date, which sorts before any valid one and
    // so falls outside the range.
    bool inRange(const Json& row) const {
        const QDate d = invDay(row);
        return d >= desde_ && d <= hasta_;
    }
    // The id and the name must both match, so a known id under another name is a fault, just like
    // a known name under another id. Null is not listed either; callers for which a relation is
    // optional have to skip null before they ask.
    static bool listed(const std::vector<Json>& list, const Json& ref) {
        if (!ref.is_object()) return false;
        for (const Json& r : list)
            if (r.value("id", Json()) == ref.value("id", Json()) && invText(r, "nombre") == invText(ref, "nombre"))
                return true;
        return false;
    }
    // A line the demo can take back: the first customer with a sale left to return in a
    // branch, the product of its first line and its price; zeros when there is none.
    struct LineaDevolvible {
        // Zero means that nothing was found. The callers test customer, product and price before
        // they use the line.
        long long cliente = 0, sucursal = 0, producto = 0;
        double precio = 0;
    };
    // The server is asked again on each call, since a return changes what is left for the next
    // one. The search goes customer by customer and branch by branch in list order and stops at
    // the first pair that has a sale.
    LineaDevolvible lineaDevolvible() {
        for (const Json& c : clientes_)
            for (const Json& s : sucursales_) {
                const Json ventas = demotest::adminGet(backend_, QStringLiteral("/api/devoluciones/ventas?cliente_id=%1&sucursal_id=%2")
                                                                     .arg(c.value("id", 0LL)).arg(s.value("id", 0LL)));
                if (!ventas.is_array() || ventas.empty()) continue;
                // The first line of the first sale is taken by index, so a sale offered for return
                // is expected to have at least one line.
                const Json linea = ventas[0]["detalles"][0];
                return {c.value("id", 0LL), s.value("id", 0LL), static_cast<long long>(invNumber(linea["producto_id"])),
                        invNumber(linea["precio"])};
            }
        return {};
    }
    // The administrator's return of `cantidad` units of the line, dated today.
    Json devolverLinea(const LineaDevolvible& l, double cantidad, int* status) {
        // The credit is the quantity times the price in whole cents: 2 units at 12.35 give 24.70.
        // The quantity is not limited here, so that a caller can ask for more than is left and
        // read the refusal from `status`.
        return invPost(backend_, QStringLiteral("/api/devoluciones/store"),
                       {{"sucursal_id", l.sucursal}, {"cliente_id", l.cliente}, {"fecha", hasta_.toString(Qt::ISODate).toStdString()},
                        {"motivo", "Producto dañado"},
                        {"detalles", Json::array({{{"producto_id", l.producto}, {"cantidad", cantidad},
                                                   {"monto_saldo", invCents(cantidad * l.precio)}}})}},
                       status);
    }
    // A customer's balance log, newest first, as the customer screen reads it.
    Json bitacoraDeSaldo(long long cliente) {
        // Entry 0 is the latest move, and theBalanceLogEndsAtTheBalance reads just that entry
        // after each of its writes.
        return demotest::adminGet(backend_, QStringLiteral("/api/clientes/%1/history").arg(cliente));
    }

    // The invoiced sales of the list in the range (what the reports count).
    std::vector<Json> facturadas() const {
        // Works on the lists read at the start, so sales made by later slots do not count. The
        // type of document is not looked at: the tax report checks narrow the result to "Factura"
        // themselves, while the dashboard takes it whole.
        std::vector<Json> out;
        for (const Json& v : ventas_)
            if (invText(v, "estado") == "Facturada" && inRange(v)) out.push_back(v);
        return out;
    }

private slots:
    // Qt Test calls this once before the other slots and skips them when it fails. The loader
    // reports trouble as text, so comparing with an empty string prints the reason. The data is
    // loaded before the server starts to answer.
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
        // An empty list would let loops below run zero times and pass without checking anything,
        // so the run stops here instead.
        for (const auto* list : {&ventas_, &sucursales_, &cais_, &gastos_, &compras_, &proveedores_, &clientes_, &productos_})
            QVERIFY(!list->empty());
        // The range the report screens open on: the last thirty days.
        hasta_ = QDateTime::currentDateTimeUtc().addSecs(-6 * 3600).date();
        // 29 days and not 30, because both ends count: when today is 30 March the range starts on
        // 1 March.
        desde_ = hasta_.addDays(-29);
    }

    void theCompanyIsOneOnEveryHeader() {
        const std::string razon = invText(empresa_, "razon_social");
        const std::string rtn = invText(empresa_, "rtn");
        // Two empty texts would agree as well, so the company's own data must be there before
        // anything is compared with it.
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
            // Other documents, and sales that have no invoice number yet, are passed over here.
            if (invText(v, "tipo_documento") != "Factura" || invText(v, "numero_factura").empty()) continue;
            ++invoices;
            const Json e = demotest::adminGet(backend_, QStringLiteral("/api/ventas/factura/%1").arg(v.value("id", 0LL)))
                               .value("empresa", Json::object());
            if (invText(e, "razon_social") != razon || invText(e, "rtn") != rtn)
                wrong << QStringLiteral("invoice %1: %2").arg(v.value("id", 0LL)).arg(QString::fromStdString(e.dump()));
        }
        // Makes sure that the filter above let enough through: at least six invoices have been
        // read and compared.
        QVERIFY(invoices > 5);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Each invoice's CAI is its branch's range on the CAI screen, its number inside it.
    void everyInvoiceCarriesItsBranchsCai() {
        QStringList wrong;
        for (const Json& v : ventas_) {
            if (invText(v, "tipo_documento") != "Factura" || invText(v, "numero_factura").empty()) continue;
            // The full invoice is fetched for each sale, because the range it prints is in the
            // "cai" block of that record.
            const Json venta = demotest::adminGet(backend_, QStringLiteral("/api/ventas/factura/%1").arg(v.value("id", 0LL)))["venta"];
            const Json cai = venta.value("cai", Json::object());
            const Json& suc = venta.contains("sucursal_id") ? venta["sucursal_id"] : Json();
            // An invoice that gives no whole number as its branch is counted to branch 1.
            const long long sucursal = suc.is_number_integer() ? suc.get<long long>() : 1;
            const QString numero = QString::fromStdString(invText(venta, "numero_factura"));
            bool found = false;
            // A branch can have more than one range, so the ranges are narrowed by branch and CAI
            // first, and a single match is enough.
            for (const Json& r : cais_) {
                if (r.value("sucursal_id", 0LL) != sucursal || invText(r, "cai") != invText(cai, "cai")) continue;
                const QString prefijo = QString::fromStdString(invText(r, "prefijo"));
                // What follows the prefix is the running number: with the prefix 000-001-01- the
                // invoice 000-001-01-00000042 gives 42. When the prefix is another one the value
                // means nothing, which is why startsWith is tested together with the bounds.
                const long long n = numero.mid(prefijo.size()).toLongLong();
                // Both bounds belong to the range. Of the stored deadline the first ten characters
                // are compared, its date, so a time after it does not matter.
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
            // The block is searched as text for the CAI, so the check holds whether the branch
            // gives one range or a list of them.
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
        // An invoice is written as its number and its total with two decimals, so comparing the
        // two sets finds invoices that are absent, extra or differently priced. Sets ignore the
        // order and merge repeated rows, whereas `total` adds up each row of the report.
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
        // The report's grand total has to be the sum of its own rows, rounded to cents.
        QCOMPARE(invNumber(reply["totales"]["total"]), std::round(total * 100) / 100);
    }

    // The tax report breaks every invoice down as the invoice prints it: taxable base
    // with shipping, discount, tax and total, from the invoice's own lines and taxes.
    void theTaxReportAgreesWithTheInvoicesLineByLine() {
        const Json reply = demotest::adminGet(backend_, QStringLiteral("/api/reportes/ventas-facturas?") + rangeQuery());
        // Keyed by the invoice number so that each sale finds its row. The report's order does not
        // matter.
        std::map<std::string, Json> filas;
        for (const Json& r : reply.value("detalle", Json::array())) filas[invText(r, "numero_factura")] = r;
        int comparadas = 0;
        for (const Json& v : facturadas()) {
            if (invText(v, "tipo_documento") != "Factura" || invText(v, "numero_factura").empty()) continue;
            const Json record =
                demotest::adminGet(backend_, QStringLiteral("/api/ventas/factura/%1").arg(v.value("id", 0LL)));
            // The expected figures come from the document class fed with the full invoice record,
            // not from the row of the sales list.
            const FacturaDocumento doc(record);
            const FacturaTotals t = doc._facturaTotals();
            const auto it = filas.find(invText(v, "numero_factura"));
            // Stops with the invoice number when the report has no row for it; without this the
            // iterator could not be used below.
            QVERIFY2(it != filas.end(), invText(v, "numero_factura").c_str());
            const Json& fila = it->second;
            // The report has one column for goods and shipping, so the two are added: a subtotal
            // of 100 with 15 of shipping must be reported as 115.00. The four figures form one
            // text, so a failure prints both breakdowns side by side.
            const QString esperado = QStringLiteral("%1 %2 %3 %4").arg(t.subtotal + t.envio, 0, 'f', 2)
                                         .arg(t.descuento, 0, 'f', 2).arg(t.isv, 0, 'f', 2).arg(t.total, 0, 'f', 2);
            const QString informado = QStringLiteral("%1 %2 %3 %4").arg(invNumber(fila["subtotal"]), 0, 'f', 2)
                                          .arg(invNumber(fila["descuento"]), 0, 'f', 2)
                                          .arg(invNumber(fila["impuesto"]), 0, 'f', 2)
                                          .arg(invNumber(fila["total"]), 0, 'f', 2);
            QCOMPARE(informado, esperado);
            ++comparadas;
        }
        // Without this the loop could pass over all the sales and the test would still succeed.
        QVERIFY(comparadas > 0);
    }

    // The dashboard's income is the sum of the listed sales, its expenses the sum of the
    // listed purchases and expenses, over the range it asks for.
    void theDashboardAddsUpTheLists() {
        const Json reply = demotest::adminGet(backend_, QStringLiteral("/api/dashboard/resumen?") + rangeQuery());
        double ventas = 0, egresos = 0, serie = 0;
        for (const Json& v : facturadas()) ventas += invNumber(v["total"]);
        // An expense counts by its day alone, while a purchase in the next loop must also not be
        // "Anulada".
        for (const Json& g : gastos_)
            if (inRange(g)) egresos += invNumber(g["monto"]);
        for (const Json& c : compras_)
            if (inRange(c) && invText(c, "estado") != "Anulada") egresos += invNumber(c["total"]);
        // The series splits the same income into points, so its sum has to come back to the
        // income. A sale left out of the points, or counted in two of them, would show here.
        for (const Json& p : reply["ventas"]["series"]) serie += invNumber(p["total"]);
        // Two zeros would agree with an empty dashboard, so both sides must have something to add
        // up.
        QVERIFY(ventas > 0 && egresos > 0);
        QCOMPARE(invNumber(reply["finanzas"]["ingresos"]), std::round(ventas * 100) / 100);
        QCOMPARE(invNumber(reply["finanzas"]["egresos"]), std::round(egresos * 100) / 100);
        QCOMPARE(std::round(serie * 100) / 100, std::round(ventas * 100) / 100);
        // The profit report counts the same records.
        const Json g = demotest::adminGet(backend_, QStringLiteral("/api/reportes/ganancias?") + rangeQuery());
        // The profit report is held to the sums built for the dashboard, so the two can't drift
        // apart from each other either.
        QCOMPARE(invNumber(g["total_ventas"]), std::round(ventas * 100) / 100);
        QCOMPARE(invNumber(g["total_egresos"]), std::round(egresos * 100) / 100);
    }

    // The goals' progress is what the listed invoiced sales reached in their window (their
    // total, their new customers, their units of the goal's product), and the assistant's
    // report, generated today, counts each priority customer's days since their last
    // listed sale.
    void theGoalsAndTheAssistantCountTheSales() {
        const Json metas = demotest::adminGet(backend_, QStringLiteral("/api/negocio-inteligente/metas")).value("metas", Json());
        QVERIFY(metas.is_array() && !metas.empty());
        // One counter for each kind of goal. At the end each must be above zero, or one of the
        // branches below would never have been checked.
        int ventasVistas = 0, clientesVistos = 0, productosVistos = 0;
        for (const Json& m : metas) {
            const QDate desde = QDate::fromString(QString::fromStdString(invText(m, "fecha_inicio")), Qt::ISODate);
            const QDate hasta = QDate::fromString(QString::fromStdString(invText(m, "fecha_fin")), Qt::ISODate);
            const double objetivo = invNumber(m["valor_objetivo"]), actual = invNumber(m["valor_actual"]);
            const QString nombre = QString::fromStdString(invText(m, "nombre"));
            // Progress is a percentage with one decimal. With 37 of 120 reached, 37 / 120 × 1000
            // is 308.33, which rounds to 308 and gives 30.8. A target of zero or less must report
            // 0, as there is nothing to divide by.
            QVERIFY2(invCents(invNumber(m["progreso"])) == (objetivo > 0 ? std::round(actual / objetivo * 1000) / 10 : 0),
                     qPrintable(nombre));
            // This works in one direction only: a goal called "Cumplida" needs at least 100, but
            // one that got there may still carry another state.
            QVERIFY2(invText(m, "estado") != "Cumplida" || invNumber(m["progreso"]) >= 100, qPrintable(nombre));
            if (invText(m, "tipo") == "clientes") {
                // The customers whose first invoiced sale falls in the window.
                std::map<long long, QDate> primera;
                // All the invoiced sales are read, not just those inside the window. A customer
                // who had already bought before it is not new, even with more sales inside.
                for (const Json& v : ventas_) {
                    const long long cliente = static_cast<long long>(invNumber(v.value("cliente_id", Json())));
                    // Keeps the earliest day for each customer, whatever the order of the list. Id
                    // 0, which stands for no customer sent, and id 1 are not counted as new
                    // customers.
                    if (invText(v, "estado") == "Facturada" && cliente > 1 && (!primera.count(cliente) || invDay(v) < primera[cliente]))
                        primera[cliente] = invDay(v);
                }
                double nuevos = 0;
                // The comparison adds 1 for a first day inside the window and 0 otherwise, with
                // both end days included.
                for (const auto& [cliente, d] : primera) nuevos += d >= desde && d <= hasta;
                QCOMPARE(actual, nuevos);
                ++clientesVistos;
            }
            const std::string tipo = invText(m, "tipo");
            // Goals of any other kind have had their progress and state checked above, and that is
            // all that is compared for them.
            if (tipo != "ventas" && tipo != "productos") continue;
            // The window's invoiced sales (of its branch): their totals, or the units of
            // the goal's product they sold.
            const double sucursal = invNumber(m.value("sucursal_id", Json()));
            const long long producto = static_cast<long long>(invNumber(m.value("producto_id", Json())));
            double total = 0;
            for (const Json& v : ventas_) {
                const QDate d = invDay(v);
                // A goal without a branch reads as branch 0 and takes the sales of all the
                // branches. Both days of the window count.
                if (invText(v, "estado") != "Facturada" || d < desde || d > hasta ||
                    (sucursal != 0 && invNumber(v["sucursal_id"]) != sucursal))
                    continue;
                // A "ventas" goal adds up money, a "productos" goal adds up units. With two sales
                // of 3 and 2 units of the product the latter reaches 5, and other products on the
                // same sales add nothing.
                if (tipo == "ventas") total += invNumber(v["total"]);
                else
                    for (const Json& l : v.value("detalles", Json::array()))
                        if (static_cast<long long>(invNumber(l.value("producto_id", Json()))) == producto)
                            total += invNumber(l["cantidad"]);
            }
            // Compared by hand instead of with QCOMPARE so that the message can name the goal that
            // is off.
            QVERIFY2(invCents(actual) == invCents(total),
                     qPrintable(QStringLiteral("%1: %2 against %3").arg(nombre).arg(actual).arg(total)));
            ++(tipo == "ventas" ? ventasVistas : productosVistos);
        }
        QVERIFY(ventasVistas > 0 && clientesVistos > 0 && productosVistos > 0);

        const Json reporte = demotest::adminGet(backend_, QStringLiteral("/api/negocio-inteligente/estado"))
                                 .value("reporte_hoy", Json::object());
        // The text carries no zone and is read by a fixed pattern. Its day has to be today's in
        // Honduras, or the days since the last sale below would be counted to another day than the
        // report's.
        const QDateTime generado =
            QDateTime::fromString(QString::fromStdString(invText(reporte, "fecha_generacion")), QStringLiteral("yyyy-MM-dd HH:mm"));
        QCOMPARE(generado.date(), hasta_);
        // Keyed by name, because the report's entries are matched by the text in "cliente". The
        // latest invoiced sale is kept for each name.
        std::map<std::string, QDate> ultima;
        for (const Json& v : ventas_) {
            const std::string cliente = invName(v.value("cliente", Json())).toStdString();
            if (invText(v, "estado") == "Facturada" && (!ultima.count(cliente) || invDay(v) > ultima[cliente]))
                ultima[cliente] = invDay(v);
        }
        const Json prioritarios = reporte.value("datos_crudos", Json::object()).value("clientes_prioritarios", Json::array());
        QVERIFY(!prioritarios.empty());
        for (const Json& p : prioritarios) {
            const auto it = ultima.find(invText(p, "cliente"));
            // A priority customer without an invoiced sale has no last day to count from, so the
            // name is reported here.
            QVERIFY2(it != ultima.end(), invText(p, "cliente").c_str());
            // Counts from the last sale to today: 27 March to 30 March gives 3, and a sale made
            // today gives 0.
            QCOMPARE(static_cast<qint64>(invNumber(p["dias_sin_compra"])), it->second.daysTo(hasta_));
        }
    }

    // Every branch, supplier, customer and product a record names is in its own list.
    void everyNamedRecordIsListed() {
        QStringList wrong;
        for (const Json& v : ventas_) {
            // contains is asked first because a key that is absent may not be indexed on a const
            // Json. A null branch is accepted, while a branch that is given must be in the list.
            if (v.contains("sucursal") && !v["sucursal"].is_null() && !listed(sucursales_, v["sucursal"]))
                wrong << QStringLiteral("sale %1 branch %2").arg(v.value("id", 0LL)).arg(invName(v["sucursal"]));
            if (v.contains("cliente") && v["cliente"].is_object() && !listed(clientes_, v["cliente"]))
                wrong << QStringLiteral("sale %1 customer %2").arg(v.value("id", 0LL)).arg(invName(v["cliente"]));
            for (const Json& d : v.value("detalles", Json::array()))
                if (d.contains("producto") && d["producto"].is_object() && !listed(productos_, d["producto"]))
                    wrong << QStringLiteral("sale %1 product %2").arg(v.value("id", 0LL)).arg(invName(d["producto"]));
        }
        for (const Json& g : gastos_) {
            // The three keys are indexed directly, so each expense has to send them, with null
            // where there is no branch, supplier or customer.
            if (!g["sucursal"].is_null() && !listed(sucursales_, g["sucursal"]))
                wrong << QStringLiteral("expense %1 branch %2").arg(g.value("id", 0LL)).arg(invName(g["sucursal"]));
            if (!g["proveedor"].is_null() && !listed(proveedores_, g["proveedor"]))
                wrong << QStringLiteral("expense %1 supplier %2").arg(g.value("id", 0LL)).arg(invName(g["proveedor"]));
            if (!g["cliente"].is_null() && !listed(clientes_, g["cliente"]))
                wrong << QStringLiteral("expense %1 customer %2").arg(g.value("id", 0LL)).arg(invName(g["cliente"]));
        }
        for (const Json& c : compras_) {
            // Unlike an expense, a purchase needs both relations. An absent one becomes null,
            // which `listed` rejects.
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
            // There is no list of ingredients in the members, so the one named is read by its id
            // and compared by name. The record may come under "data" or bare.
            auto ingrediente = [this](const Json& ref) {
                const Json r = demotest::adminGet(backend_, QStringLiteral("/api/ingredientes/%1").arg(ref.value("id", 0LL)));
                const Json record = r.contains("data") ? r["data"] : r;
                return invText(record, "nombre") == invText(ref, "nombre");
            };
            // The item's type decides where it must be found: "PRODUCTO" in the cached products,
            // anything else as an ingredient.
            if (item.is_object() && !(producto ? listed(productos_, item) : ingrediente(item)))
                wrong << QStringLiteral("damaged stock %1 item %2").arg(d.value("id", 0LL)).arg(invName(item));
            if (item.is_object() && item.value("proveedor", Json()).is_object() && !listed(proveedores_, item["proveedor"]))
                wrong << QStringLiteral("damaged stock %1 supplier %2").arg(d.value("id", 0LL)).arg(invName(item["proveedor"]));
        }
        // For entries that are matched by the text of their name, without an id to compare.
        auto named = [](const std::vector<Json>& list, const std::string& name) {
            for (const Json& r : list)
                if (invText(r, "nombre") == name) return true;
            return false;
        };
        const Json reporte = demotest::adminGet(backend_, QStringLiteral("/api/damaged-stock/reporte-productos?") + rangeQuery());
        for (const Json& r : reporte.value("data", Json::array())) {
            if (!named(productos_, invText(r, "producto_nombre")))
                wrong << QStringLiteral("damaged-stock report product %1").arg(QString::fromStdString(invText(r, "producto_nombre")));
            // A supplier name that is null is accepted, as a product does not have to have one.
            if (r.value("proveedor_nombre", Json()).is_string() && !named(proveedores_, invText(r, "proveedor_nombre")))
                wrong << QStringLiteral("damaged-stock report supplier %1").arg(QString::fromStdString(invText(r, "proveedor_nombre")));
        }
        // The customers' balance report and the assistant's priority customers name the
        // customers of the list.
        for (const Json& c : demotest::adminGet(backend_, QStringLiteral("/api/reportes/clientes-saldo-favor")).value("data", Json::array()))
            if (!listed(clientes_, c)) wrong << QStringLiteral("balance report customer %1").arg(invName(c));
        const Json asistente = demotest::adminGet(backend_, QStringLiteral("/api/negocio-inteligente/estado"));
        // The nested defaults let a reply without a report of today pass through as an empty list.
        // That the list is not empty is checked in theGoalsAndTheAssistantCountTheSales.
        for (const Json& p : asistente.value("reporte_hoy", Json::object()).value("datos_crudos", Json::object())
                                 .value("clientes_prioritarios", Json::array()))
            if (!named(clientes_, invText(p, "cliente")))
                wrong << QStringLiteral("priority customer %1").arg(QString::fromStdString(invText(p, "cliente")));
        for (const Json& o : invAll(backend_, QStringLiteral("/api/inventario-operativo")))
            if (o.value("proveedor", Json()).is_object() && !listed(proveedores_, o["proveedor"]))
                wrong << QStringLiteral("operational item %1 supplier %2").arg(o.value("id", 0LL)).arg(invName(o["proveedor"]));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Each register's count is its own records: of a branch's flows, the payments, sales
    // and expenses recorded while they were open, each counted once, by its method; what
    // the drawer must hold is the opening balance with the cash in and out.
    void theCashCountsAreTheRegistersRecords() {
        // The time during which one flow of a branch was open. An invalid `hasta` means that it
        // has not been closed.
        struct Ventana {
            long long sucursal;
            QDateTime desde, hasta;
        };
        std::vector<Ventana> ventanas;
        // Sums by branch and by figure: `contado` from the counts, `esperado` from the records
        // themselves. They are compared for a whole branch, since the open times of its flows may
        // overlap and the moment of a payment alone then does not tell which flow it belongs to.
        std::map<long long, std::map<std::string, double>> contado, esperado;
        const char* metodos[] = {"efectivo_total", "transferencia_total", "tarjeta_total", "total_cobrado", "gastos_total"};
        QStringList wrong;
        const std::vector<Json> flujos = invAll(backend_, QStringLiteral("/api/flujo-caja"));
        QVERIFY(flujos.size() >= 2);
        for (const Json& f : flujos) {
            const long long sucursal = f.value("sucursal_id", 0LL);
            ventanas.push_back({sucursal, invMoment(f, "created_at"), invMoment(f, "closed_at")});
            const Json r = invConteo(backend_, f);
            // Reads one figure of the count, with 0 for an absent one.
            const auto n = [&r](const char* k) { return invNumber(r.value(k, Json())); };
            const QString id = QString::number(f.value("id", 0LL));
            // An opening balance of 500 with 300 collected in cash, 50 of cash expenses and 100 of
            // cash purchases must give 650. Cards and transfers do not enter, as they never reach
            // the drawer.
            if (invCents(n("efectivo_esperado")) !=
                invCents(invNumber(f["saldo_inicial"]) + n("efectivo_total") - n("gastos_efectivo_total") - n("compras_efectivo_total")))
                wrong << QStringLiteral("flow %1: expected cash %2").arg(id).arg(n("efectivo_esperado"));
            // What was collected splits into three methods with nothing left over.
            if (invCents(n("total_cobrado")) != invCents(n("efectivo_total") + n("transferencia_total") + n("tarjeta_total")))
                wrong << QStringLiteral("flow %1: collected %2").arg(id).arg(n("total_cobrado"));
            if (invCents(n("total_ventas")) != invCents(n("ventas_contado_total") + n("ventas_credito_total")))
                wrong << QStringLiteral("flow %1: sales %2").arg(id).arg(n("total_ventas"));
            // Only a closed flow has a final balance to compare. With 650 expected and 640 in the
            // drawer the difference is −10: a shortage is negative.
            if (invText(f, "estado") == "Cerrada" &&
                invCents(n("diferencia_efectivo")) != invCents(invNumber(f["saldo_final"]) - n("efectivo_esperado")))
                wrong << QStringLiteral("flow %1: difference %2").arg(id).arg(n("diferencia_efectivo"));
            for (const char* k : metodos) contado[sucursal][k] += n(k);
        }
        // Answers true at the first flow that fits, so a record that falls into two overlapping
        // flows of a branch is still added once. Both end moments count, and a record without a
        // valid moment belongs to no flow.
        const auto abierta = [&ventanas](long long sucursal, const QDateTime& t) {
            for (const Ventana& v : ventanas)
                if (v.sucursal == sucursal && t.isValid() && t >= v.desde && (!v.hasta.isValid() || t <= v.hasta)) return true;
            return false;
        };
        // The sales are read anew so that they are as fresh as the counts read just above.
        for (const Json& v : invAll(backend_, QStringLiteral("/api/ventas"))) {
            const long long sucursal = v.value("sucursal_id", 0LL);
            if (invText(v, "estado") == "Anulada") continue;
            for (const Json& p : v.value("pagos", Json::array())) {
                if (!abierta(sucursal, invMoment(p, "created_at"))) continue;
                const std::string metodo = invText(p, "metodo");
                // Whatever is neither "Efectivo" nor "Tarjeta" is counted among the transfers.
                const char* k = metodo == "Efectivo" ? "efectivo_total" : metodo == "Tarjeta" ? "tarjeta_total"
                                                                                               : "transferencia_total";
                esperado[sucursal][k] += invNumber(p["monto"]);
                // Each payment is added twice on purpose: once under its method and once in the
                // overall sum, just as the count reports both.
                esperado[sucursal]["total_cobrado"] += invNumber(p["monto"]);
            }
        }
        for (const Json& g : invAll(backend_, QStringLiteral("/api/gastos")))
            if (abierta(g.value("sucursal_id", 0LL), invMoment(g, "created_at")))
                esperado[g.value("sucursal_id", 0LL)]["gastos_total"] += invNumber(g["monto"]);
        double tarjetas = 0, efectivo = 0;
        for (const auto& [sucursal, cifras] : contado) {
            // Indexing `esperado` creates a zero for a figure that no record touched. A count that
            // reports money without a record behind it therefore shows up as a mismatch and does
            // not stop the test.
            for (const char* k : metodos)
                if (invCents(cifras.at(k)) != invCents(esperado[sucursal][k]))
                    wrong << QStringLiteral("branch %1 %2: counted %3, recorded %4")
                                 .arg(sucursal).arg(QLatin1String(k)).arg(cifras.at(k)).arg(esperado[sucursal][k]);
            tarjetas += cifras.at("tarjeta_total");
            efectivo += cifras.at("efectivo_total");
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
        // Card and cash amounts must both occur somewhere, otherwise those figures would agree at
        // zero and prove nothing.
        QVERIFY(tarjetas > 0 && efectivo > 0);
    }

    // Every register's responsable is an active employee of the employee list, by the
    // same name.
    void everyRegisterIsRunByAnActiveEmployee() {
        const std::vector<Json> empleados = invAll(backend_, QStringLiteral("/api/empleados"));
        QVERIFY(!empleados.empty());
        QStringList wrong;
        for (const Json& c : invAll(backend_, QStringLiteral("/api/cajas"))) {
            const Json r = c.value("responsable", Json());
            // A register may have nobody in charge; it is then passed over.
            if (!r.is_object()) continue;
            // The employee's id is taken from "empleado_id" and, when that key is absent, from
            // "id". The name below has two possible keys in the same way.
            const long long id = static_cast<long long>(invNumber(r.value("empleado_id", r.value("id", Json()))));
            const std::string nombre = invText(r, "nombre").empty() ? invText(r, "name") : invText(r, "nombre");
            bool ok = false;
            // Kept for the message alone: the employee who has this id, even when the state or the
            // name does not fit, or null when there is none.
            Json suyo;
            for (const Json& e : empleados) {
                std::string completo = invText(e, "nombre");
                // The surname is added only when there is one, so a person with just a first name
                // does not get a trailing blank that would spoil the comparison.
                if (!invText(e, "apellido").empty()) completo += " " + invText(e, "apellido");
                if (e.value("id", 0LL) == id) suyo = e;
                // All three have to hold for the same employee: the id, the state "Activo" and the
                // full name.
                ok = ok || (e.value("id", 0LL) == id && invText(e, "estado") == "Activo" && completo == nombre);
            }
            if (!ok)
                wrong << QStringLiteral("register %1: %2, employee %3")
                             .arg(invName(c), QString::fromStdString(r.dump()), QString::fromStdString(suyo.dump()));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every user a record names (a sale's seller, a quotation's, an order's, an
    // opportunity's and a journal entry's user) is a user of the users list by the same
    // name, and every customer the CRM's records name is in the customers list.
    void everyPersonARecordNamesIsListed() {
        std::map<long long, std::string> usuarios;
        for (const Json& u : invAll(backend_, QStringLiteral("/api/users"))) usuarios[u.value("id", 0LL)] = invText(u, "name");
        QVERIFY(usuarios.size() >= 3);
        QStringList wrong;
        const auto usuario = [&](const QString& record, const Json& ref) {
            // A record without a user is accepted; a user that is given has to match by id and by
            // name.
            if (!ref.is_object()) return;
            const std::string nombre = invText(ref, "name").empty() ? invText(ref, "nombre") : invText(ref, "name");
            // The id goes through invNumber, so it may be sent as a number or as text. An absent
            // one becomes 0 and is then looked up like any other.
            const auto it = usuarios.find(static_cast<long long>(invNumber(ref.value("id", Json()))));
            if (it == usuarios.end() || it->second != nombre)
                wrong << record + QStringLiteral(" user ") + QString::fromStdString(ref.dump());
        };
        // A sale keeps its user under "vendedor", whereas the records of the next loop use
        // "usuario".
        for (const Json& v : invAll(backend_, QStringLiteral("/api/ventas")))
            usuario(QStringLiteral("sale %1").arg(v.value("id", 0LL)), v.value("vendedor", Json()));
        // The list's name is used both in the address and in the message, so adding another kind
        // of record that has a "usuario" takes just one more word here.
        for (const char* lista : {"cotizaciones", "pedidos", "oportunidades", "actividades", "asientos"})
            for (const Json& r : invAll(backend_, QStringLiteral("/api/") + QLatin1String(lista))) {
                const QString record = QStringLiteral("%1 %2").arg(QLatin1String(lista)).arg(r.value("id", 0LL));
                usuario(record, r.value("usuario", Json()));
                const Json cliente = r.value("cliente", Json());
                if (cliente.is_object() && !listed(clientes_, cliente))
                    wrong << record + QStringLiteral(" customer ") + invName(cliente);
            }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The chart of accounts keeps a cash account for each of the shop's branches and none
    // for a branch the shop does not have.
    void theCashAccountsAreTheBranches() {
        QSet<QString> sucursales, cajas;
        for (const Json& s : sucursales_) sucursales << invName(s);
        for (const Json& c : invAll(backend_, QStringLiteral("/api/cuentas-contables"))) {
            // A branch's cash account is known by its code under 1.1.01. together with a name that
            // begins with "Caja ". The two accounts that belong to no branch, "Caja general" and
            // "Caja chica", are excluded by name. mid(5) cuts off the five characters of "Caja ",
            // so "Caja Centro" leaves "Centro".
            const QString codigo = QString::fromStdString(invText(c, "codigo"));
            const QString nombre = invName(c);
            if (codigo.startsWith(QLatin1String("1.1.01.")) && nombre.startsWith(QLatin1String("Caja ")) &&
                nombre != QLatin1String("Caja general") && nombre != QLatin1String("Caja chica"))
                cajas << nombre.mid(5);
        }
        QCOMPARE(cajas, sucursales);
    }

    // Every employee a contract or a commission names is in the employee list by the same
    // name; a commission is on a listed sale, of a product of the catalogue, in the last
    // two months.
    void everyEmployeeARecordNamesIsListed() {
        // Holds each employee's full name by id, joined in the same way as the names of the
        // records below, so that the two texts can be compared directly.
        std::map<long long, std::string> empleados;
        for (const Json& e : invAll(backend_, QStringLiteral("/api/empleados"))) {
            std::string nombre = invText(e, "nombre");
            if (!invText(e, "apellido").empty()) nombre += " " + invText(e, "apellido");
            empleados[e.value("id", 0LL)] = nombre;
        }
        QStringList wrong;
        const auto empleado = [&](const QString& record, const Json& ref) {
            std::string nombre = invText(ref, "nombre");
            if (!invText(ref, "apellido").empty()) nombre += " " + invText(ref, "apellido");
            // A record without an employee is looked up as id 0 and not skipped, since contracts
            // and commissions are expected to name one.
            const auto it = empleados.find(ref.is_object() ? ref.value("id", 0LL) : 0);
            if (it == empleados.end() || it->second != nombre) wrong << record + QStringLiteral(" employee ") + QString::fromStdString(ref.dump());
        };
        const Json contratos = demotest::adminGet(backend_, QStringLiteral("/api/contratos")).value("data", Json::array());
        QVERIFY(!contratos.empty());
        for (const Json& c : contratos) empleado(QStringLiteral("contract %1").arg(c.value("id", 0LL)), c.value("empleado", Json()));
        QSet<long long> ventas;
        for (const Json& v : ventas_) ventas << v.value("id", 0LL);
        int deVenta = 0;
        for (const Json& m :
             demotest::adminGet(backend_, QStringLiteral("/api/movimientos-comisiones")).value("data", Json::array())) {
            const QString record = QStringLiteral("commission %1").arg(m.value("id", 0LL));
            empleado(record, m.value("empleado", Json()));
            // Two calendar months back up to today, both included: on 30 March a commission may be
            // dated from 30 January on.
            if (invDay(m) < hasta_.addMonths(-2) || invDay(m) > hasta_) wrong << record + QStringLiteral(" dated ") + invDay(m).toString();
            const Json venta = m.value("venta", Json());
            // A commission that belongs to no sale has had its employee and date checked and ends
            // here. `deVenta` makes sure that some do belong to one.
            if (!venta.is_object()) continue;
            ++deVenta;
            if (!ventas.contains(venta.value("id", 0LL))) wrong << record + QStringLiteral(" sale not listed");
            bool producto = false;
            // The product is matched by its name alone, so an id is not required in the
            // commission.
            for (const Json& p : productos_) producto = producto || invText(p, "nombre") == invText(m["producto"], "nombre");
            if (!producto) wrong << record + QStringLiteral(" product ") + invName(m["producto"]);
        }
        QVERIFY(deVenta > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The damaged-products report is the quarantine list's products of the range: the
    // same records (day, product, quantity, result) and totals that add them up.
    void theDamagedStockReportIsItsList() {
        const Json reporte =
            demotest::adminGet(backend_, QStringLiteral("/api/damaged-stock/reporte-productos?") + rangeQuery());
        // Sorted lists and not sets: a record that the report shows twice, or two equal records of
        // which it shows one, must count as a mismatch.
        QStringList informados, listados;
        double total = 0;
        // Both sides are written by the same function. The quantity gets two decimals, so 3 and
        // "3.00" give the same text.
        const auto fila = [](const QDate& dia, const std::string& producto, const Json& cantidad, const std::string& resultado) {
            return QStringLiteral("%1 %2 %3 %4")
                .arg(dia.toString(Qt::ISODate), QString::fromStdString(producto))
                .arg(invNumber(cantidad), 0, 'f', 2)
                .arg(QString::fromStdString(resultado));
        };
        for (const Json& r : reporte.value("data", Json::array())) {
            informados << fila(invDay(r, "created_at"), invText(r, "producto_nombre"), r["cantidad"], invText(r, "resultado"));
            total += invNumber(r["cantidad"]);
        }
        for (const Json& d : invAll(backend_, QStringLiteral("/api/damaged-stock"))) {
            // The range is applied to the day in Honduras on which the record was created, as
            // these rows are dated by "created_at". Records of ingredients are left out, since the
            // report covers products.
            const QDate dia = invDay(d, "created_at");
            if (invText(d, "item_type") == "PRODUCTO" && dia >= desde_ && dia <= hasta_)
                listados << fila(dia, invText(d, "item_nombre"), d["cantidad"], invText(d, "resultado"));
        }
        // The two replies need not come in the same order, so both are sorted before they are
        // compared.
        informados.sort();
        listados.sort();
        QVERIFY(!listados.isEmpty());
        QCOMPARE(informados, listados);
        const Json resumen = reporte.value("resumen", Json::object());
        // The cast gives both sides one type, which QCOMPARE requires.
        QCOMPARE(static_cast<qsizetype>(invNumber(resumen["total_registros"])), listados.size());
        QCOMPARE(invCents(invNumber(resumen["total_cantidad"])), invCents(total));
    }

    // Every date agrees with today in Honduras: no return is dated in the future, an
    // active subscription's next payment has not passed and its subscriber is a customer,
    // a quotation is "Vencida" exactly when its validity has run out (an open one within it).
    void everyDateAgreesWithToday() {
        QStringList wrong;
        for (const Json& d : invAll(backend_, QStringLiteral("/api/devoluciones")))
            if (invDay(d) > hasta_) wrong << QStringLiteral("return %1 dated %2").arg(d.value("id", 0LL)).arg(invDay(d).toString());
        for (const Json& s : invAll(backend_, QStringLiteral("/api/suscripciones-clientes"))) {
            // A payment due today is still in order; only a day before today is a fault for an
            // active subscription.
            if (invText(s, "estado") == "Activo" && invDay(s, "proximo_pago") < hasta_)
                wrong << QStringLiteral("active subscription %1 due %2").arg(s.value("id", 0LL)).arg(invDay(s, "proximo_pago").toString());
            if (!listed(clientes_, s.value("cliente", Json())))
                wrong << QStringLiteral("subscription %1 customer %2").arg(s.value("id", 0LL)).arg(invName(s.value("cliente", Json())));
        }
        int vencidas = 0;
        for (const Json& c : invAll(backend_, QStringLiteral("/api/cotizaciones"))) {
            // A quotation holds through its last day. One of 1 March with 15 days runs to 16 March
            // and has expired from 17 March on.
            const bool vencida = invDay(c).addDays(static_cast<qint64>(invNumber(c["validez"]))) < hasta_;
            const std::string estado = invText(c, "estado");
            // Checked both ways: "Vencida" needs a validity that has run out, and "Borrador" or
            // "Enviada" one that has not. Other states are left alone whatever their date.
            if ((estado == "Vencida" && !vencida) || ((estado == "Borrador" || estado == "Enviada") && vencida))
                wrong << QStringLiteral("quotation %1 of %2, %3 days: %4")
                             .arg(c.value("id", 0LL)).arg(invDay(c).toString()).arg(invNumber(c["validez"]))
                             .arg(QString::fromStdString(estado));
            vencidas += estado == "Vencida";
        }
        // At least one expired quotation must exist, or the first half of the rule would not have
        // been tried.
        QVERIFY(vencidas > 0);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The ingredient balance watches the ingredients of the list, branch by branch, with
    // the list's stock and minimum in the list's unit; its products are what the
    // invoiced sales of the range sold.
    void theIngredientBalanceIsTheIngredientsList() {
        const Json balance =
            demotest::adminGet(backend_, QStringLiteral("/api/reportes/balance-ingredientes-productos?") + rangeQuery());
        // Inside this slot `listed` is a list of texts and hides the class's function of the same
        // name.
        QStringList watched, listed;
        // An ingredient is written as branch, name, unit, stock and minimum. The amounts pass
        // through invNumber, so 5 and "5.00" give the same text on both sides.
        for (const Json& i : balance.value("ingredientes", Json::array()))
            watched << QStringLiteral("%1 %2 %3 %4 %5")
                           .arg(invNumber(i["sucursal_id"]))
                           .arg(QString::fromStdString(invText(i, "ingrediente")), QString::fromStdString(invText(i, "unidad")))
                           .arg(invNumber(i["existencias_actuales"]))
                           .arg(invNumber(i["stock_minimo"]));
        for (const Json& r : invAll(backend_, QStringLiteral("/api/ingredientes"))) {
            // A row of this list is the stock in one branch, with the ingredient itself nested
            // inside and its unit's symbol one level deeper. An ingredient kept in two branches
            // therefore gives two rows.
            const Json ing = r.value("ingrediente", Json::object());
            listed << QStringLiteral("%1 %2 %3 %4 %5")
                          .arg(invNumber(r["sucursal_id"]))
                          .arg(invName(ing), QString::fromStdString(invText(ing.value("unidades", Json::object()), "simbolo")))
                          .arg(invNumber(r["existencias"]))
                          .arg(invNumber(r["stock_minimo"]));
        }
        watched.sort();
        listed.sort();
        QVERIFY(!listed.isEmpty());
        QCOMPARE(watched, listed);
        double vendidos = 0, esperado = 0;
        for (const Json& p : balance.value("productos", Json::array())) vendidos += invNumber(p["cantidad_vendida"]);
        // Units are added, not money, and a line without a "producto_id" is left out. Only the
        // overall sum is compared, not each product.
        for (const Json& v : facturadas())
            for (const Json& d : v.value("detalles", Json::array()))
                if (d.contains("producto_id")) esperado += invNumber(d["cantidad"]);
        QCOMPARE(vendidos, esperado);
    }

    // Customers' e-mail addresses are plain ASCII, as a mail server takes them.
    void customerEmailsAreAscii() {
        QStringList wrong;
        for (const Json& c : clientes_) {
            const QString email = QString::fromStdString(invText(c, "email"));
            // The first character above 0x7F settles it, so an address is reported once however
            // many such characters it has.
            for (QChar ch : email)
                if (ch.unicode() > 0x7F) {
                    wrong << email;
                    break;
                }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // What a user creates is listed where the user looks for it, with what the list shows:
    // a new product (no stock yet) under its branch's filter, a purchase with its branch.
    void createdRecordsAreListedWithTheirNames() {
        // The price and the ids are sent as texts, and no stock is given. This is the case in
        // which a list filtered by branch could lose the product.
        const Json producto = invPost(backend_, QStringLiteral("/api/productos/store"),
                                      {{"nombre", "Producto creado"}, {"precio", "25"}, {"tipo", "Producto"},
                                       {"sucursal_id", "1"}, {"categoria_id", "1"}})
                                  .value("data", Json::object());
        const long long productoId = producto.value("id", 0LL);
        QVERIFY(productoId > 0);
        // First the whole list, then the filter of branch 1, in which the product was created.
        for (const QString& filtro : {QStringLiteral(""), QStringLiteral("?sucursal=1")}) {
            bool listado = false;
            for (const Json& p : invAll(backend_, QStringLiteral("/api/productos") + filtro))
                listado = listado || (p.value("id", 0LL) == productoId && invText(p, "nombre") == "Producto creado");
            QVERIFY2(listado, qPrintable(QStringLiteral("new product not under ") + filtro));
        }

        // The lines are JSON text inside one form field, and 1 × 171 agrees with the total of
        // 171.00. The date is today's, the last day of the cached range.
        const Json compra = invPostForm(backend_, QStringLiteral("/api/compras/store"),
                                        {{QStringLiteral("proveedor_id"), QStringLiteral("1")},
                                         {QStringLiteral("sucursal_id"), QStringLiteral("2")},
                                         {QStringLiteral("fecha"), hasta_.toString(Qt::ISODate)},
                                         {QStringLiteral("total"), QStringLiteral("171.00")},
                                         {QStringLiteral("detalles"),
                                          QStringLiteral(R"([{"producto_id":2,"cantidad":1,"precio":171}])")}})
                                .value("compra", Json::object());
        const long long compraId = compra.value("id", 0LL);
        QVERIFY(compraId > 0);
        bool listada = false;
        // Being in the list is not enough: the flag is set from the check of the branch, so a
        // purchase shown without a known branch fails as well.
        for (const Json& c : invAll(backend_, QStringLiteral("/api/compras")))
            if (c.value("id", 0LL) == compraId) listada = listed(sucursales_, c.value("sucursal", Json()));
        QVERIFY2(listada, qPrintable(QStringLiteral("purchase %1 without its branch").arg(compraId)));

        // The quotation form offers the customers of the list, and a saved quotation shows
        // its customer and user.
        QSet<QString> enLista, ofrecidos;
        // The customers are read again here, so that both sets show the same moment. A text of id
        // and name lets one comparison cover both.
        for (const Json& c : invAll(backend_, QStringLiteral("/api/clientes")))
            enLista << QStringLiteral("%1 %2").arg(c.value("id", 0LL)).arg(invName(c));
        for (const Json& c : demotest::adminGet(backend_, QStringLiteral("/api/cotizaciones/foraneas"))
                                 .value("clientes", Json::array()))
            ofrecidos << QStringLiteral("%1 %2").arg(c.value("id", 0LL)).arg(invName(c));
        QCOMPARE(ofrecidos, enLista);
        const Json cliente = clientes_.back();
        // Two units at 85 make the 170 that is given both as the line's subtotal and as the total.
        const Json cotizacion =
            invPost(backend_, QStringLiteral("/api/cotizaciones/store"),
                    {{"cliente_id", cliente["id"]}, {"fecha", hasta_.toString(Qt::ISODate).toStdString()}, {"validez", 15},
                     {"estado", "Borrador"}, {"moneda_id", 1}, {"tasa_cambio", 1}, {"total", 170}, {"notas", ""},
                     {"detalles", Json::array({{{"producto_id", 1}, {"cantidad", 2}, {"precio", 85}, {"subtotal", 170}}})}})
                .value("data", Json::object());
        bool cotizada = false;
        // The two defaults differ on purpose. If the save gave no id, −1 is compared with a row's
        // id or 0, so nothing matches and the flag stays false.
        for (const Json& r : invAll(backend_, QStringLiteral("/api/cotizaciones")))
            if (r.value("id", 0LL) == cotizacion.value("id", -1LL))
                cotizada = invName(r.value("cliente", Json())) == invName(cliente) &&
                           !invText(r.value("usuario", Json::object()), "name").empty();
        // A journal entry shows its state and its user.
        const std::vector<Json> cuentas = invAll(backend_, QStringLiteral("/api/cuentas-contables"));
        // The entry below needs two different accounts, one for each side.
        QVERIFY(cuentas.size() >= 2);
        // A balanced entry: 100 in "debe" on the first account and 100 in "haber" on the second.
        const Json asiento =
            invPost(backend_, QStringLiteral("/api/asientos/store"),
                    {{"fecha", hasta_.toString(Qt::ISODate).toStdString()}, {"descripcion", "Asiento creado"}, {"tipo", "Manual"},
                     {"detalles", Json::array({{{"cuenta_contable_id", cuentas[0]["id"]}, {"debe", 100}, {"haber", 0}},
                                               {{"cuenta_contable_id", cuentas[1]["id"]}, {"debe", 0}, {"haber", 100}}})}})
                .value("data", Json::object());
        bool asentado = false;
        for (const Json& r : invAll(backend_, QStringLiteral("/api/asientos")))
            if (r.value("id", 0LL) == asiento.value("id", -1LL)) {
                // The first line has to name its account, not just carry the id that was sent.
                const Json lineas = r.value("detalles", Json::array());
                asentado = !invText(r, "estado").empty() && !invText(r.value("usuario", Json::object()), "name").empty() &&
                           !lineas.empty() && !invName(lineas[0].value("cuenta", Json())).isEmpty();
            }
        QVERIFY2(asentado, qPrintable(QStringLiteral("journal entry %1 without state, user or accounts").arg(asiento.value("id", 0LL))));
        QVERIFY2(cotizada, qPrintable(QStringLiteral("quotation %1 without its customer or user").arg(cotizacion.value("id", 0LL))));
    }

    // A damaged-stock intake takes its units out of the branch's stock, in the intake's
    // picker and in the catalogue alike, and its record is in the quarantine list.
    void aDamagedIntakeTakesItsUnitsOutOfStock() {
        // The stock as the intake's picker gives it. −1 means that the product is not offered,
        // which the demand for at least one unit below turns into a failure.
        const auto existencias = [this](long long id) {
            for (const Json& i : demotest::adminGet(backend_, QStringLiteral("/api/damaged-stock/productos?q=")))
                if (i.value("id", 0LL) == id) return invNumber(i["existencias"]);
            return -1.0;
        };
        // The stock as the catalogue gives it, taken from branch 1 because the intake below is
        // made there. A product without a row for that branch gives −1.
        const auto enCatalogo = [this](long long id) {
            const Json p = demotest::adminGet(backend_, QStringLiteral("/api/productos/%1").arg(id));
            for (const Json& s : p.value("stocks_por_sucursal", Json::array()))
                if (invNumber(s.value("sucursal_id", Json())) == 1) return invNumber(s["existencias"]);
            return -1.0;
        };
        const long long id = 1;
        // Both figures are taken before the intake. They are not compared with each other, only
        // each with its own later value.
        const double antes = existencias(id), catalogo = enCatalogo(id);
        QVERIFY(antes >= 1 && catalogo >= 1);
        // The intake takes a single unit, so one in stock is enough for it to go through.
        const Json r = invPost(backend_, QStringLiteral("/api/damaged-stock/ingresar"),
                               {{"item_id", id}, {"item_type", "PRODUCTO"}, {"cantidad", 1}, {"sucursal_id", 1},
                                {"etapa", "RECIBIDO"}, {"notas", "Caja golpeada"}})
                           .value("data", Json::object());
        QVERIFY(r.value("id", 0LL) > 0);
        // From a stock of 12 each source must now show 11. Checking both shows that the picker and
        // the catalogue are moved by the same intake.
        QCOMPARE(existencias(id), antes - 1);
        QCOMPARE(enCatalogo(id), catalogo - 1);
        bool listado = false;
        for (const Json& d : invAll(backend_, QStringLiteral("/api/damaged-stock")))
            listado = listado || d.value("id", 0LL) == r.value("id", 0LL);
        QVERIFY(listado);
    }

    // A contract names its employee from the employee list by id: an employee created
    // now can be given a contract, which the contracts list shows under that employee's
    // name; a contract for an employee the list does not have is refused.
    void aContractNamesItsEmployeeFromTheList() {
        // A new employee is made so that the contract can't be satisfied by data that the demo
        // came with.
        const Json empleado = invPostForm(backend_, QStringLiteral("/api/empleados/store"),
                                          {{QStringLiteral("nombre"), QStringLiteral("Rosa")},
                                           {QStringLiteral("apellido"), QStringLiteral("Contratada")},
                                           {QStringLiteral("identidad"), QStringLiteral("0801-1999-77777")},
                                           {QStringLiteral("sucursal_id"), QStringLiteral("1")},
                                           {QStringLiteral("estado"), QStringLiteral("Activo")}})
                                  .value("data", Json::object());
        const long long empleadoId = empleado.value("id", 0LL);
        QVERIFY(empleadoId > 0);
        bool enLista = false;
        for (const Json& e : invAll(backend_, QStringLiteral("/api/empleados")))
            enLista = enLista || e.value("id", 0LL) == empleadoId;
        QVERIFY(enLista);
        // The two calls below differ only in the employee, so the refusal of the second can be put
        // down to the id.
        const auto contratar = [&](long long id, int* status) {
            return invPost(backend_, QStringLiteral("/api/contratos/store"),
                           {{"empleado_id", id}, {"puesto_id", 1}, {"moneda_id", 1},
                            {"fecha_inicio", hasta_.toString(Qt::ISODate).toStdString()}, {"salario", 13000},
                            {"tipo_contrato", "Indefinido"}, {"jornada", "Completa"}},
                           status);
        };
        int status = 0;
        const Json creado = contratar(empleadoId, &status).value("data", Json::object());
        // The status is checked as well as the list, because 201 is the answer to a record that
        // was created.
        QCOMPARE(status, 201);
        bool listado = false;
        for (const Json& c : demotest::adminGet(backend_, QStringLiteral("/api/contratos")).value("data", Json::array()))
            if (c.value("id", 0LL) == creado.value("id", -1LL)) {
                // The list has to give the name and the surname that were entered with the
                // employee, although the contract was sent with the id alone.
                const Json e = c.value("empleado", Json::object());
                listado = e.value("id", 0LL) == empleadoId && invText(e, "nombre") == "Rosa" &&
                          invText(e, "apellido") == "Contratada";
            }
        QVERIFY2(listado, qPrintable(QStringLiteral("contract %1 without its employee").arg(creado.value("id", 0LL))));
        // An id far away from those in use. Only the status of the answer matters here.
        contratar(987654, &status);
        QCOMPARE(status, 422);
    }

    // A return takes its units off what the customer's sales have left to return (the
    // return form's maximum) and gives the customer its credit, in the customer's record,
    // the customers list and the balance report; more than what is left is refused, and
    // voiding the return gives both back.
    void aReturnMovesTheReturnableQuantityAndTheCredit() {
        const LineaDevolvible linea = lineaDevolvible();
        const long long cliente = linea.cliente, sucursal = linea.sucursal, producto = linea.producto;
        const double precio = linea.precio;
        // Ends the slot with a plain message when the demo has nothing left to return, since the
        // zeros of an empty result can't be sent as a return.
        QVERIFY2(cliente && producto && precio > 0, "no customer has a sale to return");
        // Adds the product's units over all the returnable sales of this customer and branch, as
        // the product may be on more than one of them.
        const auto devolvible = [&] {
            double total = 0;
            for (const Json& v : demotest::adminGet(backend_, QStringLiteral("/api/devoluciones/ventas?cliente_id=%1&sucursal_id=%2")
                                                                  .arg(cliente).arg(sucursal)))
                for (const Json& l : v["detalles"])
                    if (static_cast<long long>(invNumber(l["producto_id"])) == producto) total += invNumber(l["cantidad"]);
            return total;
        };
        // The customer's balance in favour as each screen that shows it reads it.
        const auto saldos = [&] {
            // Three readings in a fixed order: the customer's record, the customers list and the
            // balance report. A customer absent from the list gives −1 and so fails, while one
            // absent from the report gives 0, which fits a customer without a balance.
            QList<double> out;
            out << invCents(invNumber(demotest::adminGet(backend_, QStringLiteral("/api/clientes/%1").arg(cliente))["saldo"]));
            double enLista = -1, enReporte = 0;
            for (const Json& c : invAll(backend_, QStringLiteral("/api/clientes")))
                if (c.value("id", 0LL) == cliente) enLista = invNumber(c["saldo"]);
            for (const Json& c : demotest::adminGet(backend_, QStringLiteral("/api/reportes/clientes-saldo-favor")).value("data", Json::array()))
                if (c.value("id", 0LL) == cliente) enReporte = invNumber(c["saldo"]);
            return out << invCents(enLista) << invCents(enReporte);
        };
        const double antes = devolvible();
        const QList<double> saldoAntes = saldos();
        // The three readings must agree before anything is changed. QList(3, x) is a list of three
        // times x.
        QCOMPARE(saldoAntes, QList<double>(3, saldoAntes[0]));
        const auto devolver = [&](double cantidad, int* status) {
            return devolverLinea(linea, cantidad, status);
        };
        int status = 0;
        const Json respuesta = devolver(1, &status);
        // The reply's body is the message, so a refused return tells its reason.
        QVERIFY2(status == 201, respuesta.dump().c_str());
        const Json creada = respuesta.value("devolucion", Json::object());
        QCOMPARE(devolvible(), antes - 1);
        // With a balance of 40.00 and a price of 85.00 all three readings must now be 125.00.
        QCOMPARE(saldos(), QList<double>(3, invCents(saldoAntes[0] + precio)));
        // A second return cannot take more than what is left.
        devolver(antes, &status);
        // If there were 5 units at first, 4 are left and 5 have been asked for, one too many. The
        // refused return must leave the units and the balance as they were.
        QCOMPARE(status, 422);
        QCOMPARE(devolvible(), antes - 1);
        QCOMPARE(saldos(), QList<double>(3, invCents(saldoAntes[0] + precio)));
        invPost(backend_, QStringLiteral("/api/devoluciones/anular/%1").arg(creada.value("id", 0LL)), Json::object(), &status);
        QCOMPARE(status, 200);
        // Voiding gives back exactly what the return took, so both are compared with the values
        // read at the start and not with a new calculation.
        QCOMPARE(devolvible(), antes);
        QCOMPARE(saldos(), saldoAntes);
    }

    // Every customer's balance log ends at its balance in favour: the newest entry that moved
    // the balance leads to it (no such entry: no balance); every entry is signed by a user
    // of the users list with that user's email, newest first and none dated in the future.
    // A return writes the move from the balance before to the balance after, its void the
    // move back, and a save of the customer form each move of the credit limit.
    void theBalanceLogEndsAtTheBalance() {
        std::map<std::string, std::string> correos;  // user's name → email
        for (const Json& u : invAll(backend_, QStringLiteral("/api/users"))) correos[invText(u, "name")] = invText(u, "email");
        QVERIFY(correos.size() >= 2);
        // Taken before the logs are read, as the limit that no entry may pass.
        const QDateTime ahora = QDateTime::currentDateTimeUtc();
        QStringList wrong;
        for (const Json& c : invAll(backend_, QStringLiteral("/api/clientes"))) {
            const long long id = c.value("id", 0LL);
            const QString cliente = QStringLiteral("customer %1").arg(id);
            const Json log = bitacoraDeSaldo(id);
            if (!log.is_array()) {
                wrong << cliente + QStringLiteral(" log is not a list");
                continue;
            }
            // Points at the newest entry that has "saldo" among its changes. It refers into `log`,
            // which lives until the end of this round of the loop, and is used before that.
            const Json* ultimo = nullptr;
            QDateTime siguiente;
            for (const Json& e : log) {
                const auto it = correos.find(invText(e, "modificado_por"));
                if (it == correos.end() || it->second != invText(e, "modificado_por_email"))
                    wrong << cliente + QStringLiteral(" signed by ") + QString::fromStdString(e.dump());
                const QDateTime t = invMoment(e, "creado_en");
                // `siguiente` is the entry read just before, which is the newer one, so this one
                // may not be later. Two entries with the same moment are accepted, as a single
                // save can write both.
                if (!t.isValid() || t > ahora || (siguiente.isValid() && t > siguiente))
                    wrong << cliente + QStringLiteral(" dated ") + QString::fromStdString(invText(e, "creado_en"));
                siguiente = t;
                // Only the first hit is kept. Entries that changed something else, such as the
                // credit limit, say nothing about the balance and are passed over.
                if (!ultimo && e.value("cambios_hechos", Json::object()).contains("saldo")) ultimo = &e;
            }
            const double saldo = invCents(invNumber(c["saldo"]));
            // Without such an entry the balance never moved, so the customer must have 0.
            const double despues = ultimo ? invCents(invNumber((*ultimo)["cambios_hechos"]["saldo"]["despues"])) : 0.0;
            if (despues != saldo)
                wrong << cliente + QStringLiteral(" balance %1, its log ends at %2").arg(saldo).arg(despues);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));

        // From here on the log is followed through four writes: a return, its void, a raised
        // credit limit and its way back. Each must add exactly one entry.
        const LineaDevolvible linea = lineaDevolvible();
        QVERIFY2(linea.cliente && linea.producto && linea.precio > 0, "no customer has a sale to return");
        const double saldo = invCents(invNumber(demotest::adminGet(backend_, QStringLiteral("/api/clientes/%1").arg(linea.cliente))["saldo"]));
        // The text of a move as the log keeps it, with the amounts as texts of two decimals:
        // {"antes":"40.00","despues":"125.00"}. Comparing texts also catches an amount stored as a
        // number.
        const auto movimiento = [](double antes, double despues) {
            return QString::fromStdString(Json{{"antes", QString::number(antes, 'f', 2).toStdString()},
                                               {"despues", QString::number(despues, 'f', 2).toStdString()}}
                                              .dump());
        };
        // A QCOMPARE that fails inside a lambda leaves the lambda, not the slot. The callers
        // therefore ask currentTestFailed after each call and return, so that no further write is
        // made on a log that is already off.
        const auto ultimaEntrada = [&](qsizetype entradas) {
            const Json log = bitacoraDeSaldo(linea.cliente);
            QCOMPARE(static_cast<qsizetype>(log.size()), entradas);
            QCOMPARE(QString::fromStdString(invText(log[0], "modificado_por")), QStringLiteral("Administrador Demo"));
        };
        // The length before the first write; the later ones are counted from it, up to four more.
        const qsizetype entradas = static_cast<qsizetype>(bitacoraDeSaldo(linea.cliente).size());
        int status = 0;
        const Json respuesta = devolverLinea(linea, 1, &status);
        QVERIFY2(status == 201, respuesta.dump().c_str());
        ultimaEntrada(entradas + 1);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QString::fromStdString(bitacoraDeSaldo(linea.cliente)[0]["cambios_hechos"]["saldo"].dump()),
                 movimiento(saldo, invCents(saldo + linea.precio)));
        invPost(backend_, QStringLiteral("/api/devoluciones/anular/%1").arg(respuesta["devolucion"].value("id", 0LL)), Json::object(),
                &status);
        QCOMPARE(status, 200);
        ultimaEntrada(entradas + 2);
        if (QTest::currentTestFailed()) return;
        // The void writes an entry of its own with the two amounts swapped. The entry of the
        // return stays in the log, which is why the count went up by two and not back.
        QCOMPARE(QString::fromStdString(bitacoraDeSaldo(linea.cliente)[0]["cambios_hechos"]["saldo"].dump()),
                 movimiento(invCents(saldo + linea.precio), saldo));

        // The customer form's save that raises the credit limit writes that move alone; the
        // one that puts it back, the move back.
        const Json registro = demotest::adminGet(backend_, QStringLiteral("/api/clientes/%1").arg(linea.cliente));
        const double credito = invCents(invNumber(registro["credito"]));
        // The name and the wholesale flag are sent back as they were read, so the credit limit is
        // the only value that changes with this save.
        const auto guardarCredito = [&](double valor) {
            return invPostForm(backend_, QStringLiteral("/api/clientes/update/%1").arg(linea.cliente),
                               {{QStringLiteral("nombre"), QString::fromStdString(invText(registro, "nombre"))},
                                {QStringLiteral("mayorista"), QString::number(registro.value("mayorista", 0))},
                                {QStringLiteral("credito"), QString::number(valor, 'f', 2)}});
        };
        guardarCredito(credito + 100);
        ultimaEntrada(entradas + 3);
        if (QTest::currentTestFailed()) return;
        // Here the whole of "cambios_hechos" is compared and not just its "credito", so any
        // further change noted by the save would fail the test.
        QCOMPARE(QString::fromStdString(bitacoraDeSaldo(linea.cliente)[0]["cambios_hechos"].dump()),
                 QStringLiteral(R"({"credito":%1})").arg(movimiento(credito, credito + 100)));
        guardarCredito(credito);
        ultimaEntrada(entradas + 4);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(QString::fromStdString(bitacoraDeSaldo(linea.cliente)[0]["cambios_hechos"].dump()),
                 QStringLiteral(R"({"credito":%1})").arg(movimiento(credito + 100, credito)));
    }

    // Last but one, since it adds to the records the other checks read: a cash sale the
    // administrator makes as "Factura con CAI" is stored as an invoice to be, takes the
    // next number of its branch's range (which the CAI list and the branch then show as
    // current) and is in the administrator's own register's count.
    void aCashSaleJustMadeIsInTheRegisterAndMovesTheCai() {
        const long long admin = 1;  // the demo administrator's user
        Json flujo;
        // A register is the administrator's when its person in charge has the administrator's user
        // id, which is another number than the employee's id. Its current flow is then asked for
        // by the register.
        for (const Json& c : invAll(backend_, QStringLiteral("/api/cajas")))
            if (c.value("responsable", Json()).is_object() && invNumber(c["responsable"].value("usuario_id", Json())) == admin)
                flujo = demotest::adminGet(backend_, QStringLiteral("/api/flujo-caja/actual?caja_id=%1").arg(c.value("id", 0LL)));
        QVERIFY2(flujo.is_object() && flujo.value("id", Json()).is_number(), "the administrator's register is not open");
        // The flow already holds other payments, so its count is read before and after the sale
        // and the rise is compared.
        const Json antes = invConteo(backend_, flujo);
        const long long sucursal = flujo.value("sucursal_id", 0LL);
        // Called before and after the sale, so it asks the server each time. Null means that the
        // branch has no active range.
        const auto rangoActivo = [this, sucursal] {
            for (const Json& r : demotest::adminGet(backend_, QStringLiteral("/api/cai")))
                if (r.value("sucursal_id", 0LL) == sucursal && invText(r, "estado") == "Activo") return r;
            return Json();
        };
        const Json rango = rangoActivo();
        QVERIFY(rango.is_object());

        // The sale is made in two steps: stored here as an order of one unit, then invoiced below,
        // which is when it gets its number. No price is sent; the total is taken from the reply.
        const Json guardada = invPost(backend_, QStringLiteral("/api/ventas/store"),
                                      {{"cliente_id", 2}, {"tipo_documento", "Factura"}, {"mesa_id", nullptr},
                                       {"items", Json::array({{{"producto_id", 2}, {"cantidad", 1}}})}})
                                  .value("venta", Json::object());
        const long long id = guardada.value("id", 0LL);
        QVERIFY(id > 0);
        QCOMPARE(invText(demotest::adminGet(backend_, QStringLiteral("/api/ventas/%1").arg(id)), "tipo_documento"),
                 std::string("Factura"));
        const double total = invNumber(guardada["total"]);
        QVERIFY(total > 0);
        // Paid in full and in cash, with the amount handed over equal to the amount due, so no
        // change plays a part in the count.
        const Json facturada =
            invPost(backend_, QStringLiteral("/api/ventas/facturar/%1").arg(id),
                    {{"cliente_id", 2}, {"condicion_pago", "Contado"},
                     {"pagos", Json::array({{{"metodo", "Efectivo"}, {"monto", total}, {"monto_entregado", total}}})}})
                .value("venta", Json::object());
        // "numero_actual" is the last number used, so the invoice gets the one after it, padded
        // with zeros to eight digits. After 41 comes the prefix followed by 00000042.
        const long long siguiente = static_cast<long long>(invNumber(rango["numero_actual"])) + 1;
        QCOMPARE(QString::fromStdString(invText(facturada, "numero_factura")),
                 QString::fromStdString(invText(rango, "prefijo")) + QStringLiteral("%1").arg(siguiente, 8, 10, QLatin1Char('0')));
        QCOMPARE(invText(facturada, "tipo_documento"), std::string("Factura"));
        // The CAI list has to show the new number as current at once, or the next invoice could be
        // given the same one.
        QCOMPARE(static_cast<long long>(invNumber(rangoActivo()["numero_actual"])), siguiente);
        const Json cai = demotest::adminGet(backend_, QStringLiteral("/api/sucursales/%1").arg(sucursal)).value("cai", Json());
        bool enSucursal = false;
        // The branch may give one range or a list of them. A single one is put into a list so that
        // the same loop reads both.
        for (const Json& c : cai.is_array() ? cai : Json::array({cai}))
            enSucursal = enSucursal || (static_cast<long long>(invNumber(c.value("numero_actual", Json()))) == siguiente);
        QVERIFY2(enSucursal, cai.dump().c_str());

        const Json despues = invConteo(backend_, flujo);
        // A cash sale counts as a payment in cash, as money collected, as a sale, as a sale on
        // "Contado" and as money in the drawer, so these five figures must each rise by its total.
        for (const char* k : {"efectivo_total", "total_cobrado", "total_ventas", "ventas_contado_total", "efectivo_esperado"})
            QVERIFY2(invCents(invNumber(despues[k])) == invCents(invNumber(antes[k]) + total),
                     qPrintable(QStringLiteral("%1: %2 before, %3 after a sale of %4")
                                    .arg(QLatin1String(k)).arg(invNumber(antes[k])).arg(invNumber(despues[k])).arg(total)));
    }

    // After the others, since every third look at the kitchen's board brings a new order
    // (a sale of the list): the kitchen receives the café's food, every item of every
    // order on its board, the newly arrived one included, a product of its "Cocina"
    // category.
    void theKitchenReceivesTheCafesFood() {
        long long cocina = 0;
        // The category is found by its name, so the check does not depend on the id it has in the
        // demo.
        for (const Json& c : invAll(backend_, QStringLiteral("/api/categorias")))
            if (invText(c, "nombre") == "Cocina") cocina = c.value("id", 0LL);
        QVERIFY(cocina > 0);
        std::map<long long, long long> categoria;
        // Products come from the list read at the start. One that is not in it gets category 0
        // when it is looked up below, and is then reported as not being kitchen food.
        for (const Json& p : productos_) categoria[p.value("id", 0LL)] = static_cast<long long>(invNumber(p["categoria_id"]));
        Json tablero;
        // Only the board of the third look is kept for the check. The first two are there to bring
        // the new order on, and their replies are overwritten.
        for (int vistazo = 0; vistazo < 3; ++vistazo) tablero = demotest::adminGet(backend_, QStringLiteral("/api/ventas/cocina"));
        const Json ordenes = tablero.value("data", Json::array());
        // A board that is nearly empty would prove little, so at least ten orders are required.
        QVERIFY(ordenes.size() >= 10);
        QStringList wrong;
        for (const Json& o : ordenes) {
            // An order without items would pass the loop below unseen, so it fails here.
            QVERIFY(!o.value("detalles", Json::array()).empty());
            for (const Json& d : o.value("detalles", Json::array())) {
                const long long producto = static_cast<long long>(invNumber(d.value("producto_id", Json())));
                if (categoria[producto] != cocina)
                    wrong << QStringLiteral("order %1: %2").arg(o.value("id", 0LL)).arg(invName(d.value("producto", Json())));
            }
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};
VOK_TEST(DemoInvariantsTest)

#include "demo_invariants_tests.moc"
