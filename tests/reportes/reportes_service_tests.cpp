/*
 * Checks that each ReportesService call sends the expected GET, hands back the JSON reply and
 * reports bad replies in the right way. Every data row makes its own ServiceFixture, so backend,
 * service and request log start fresh each time. A test registers its reply on the backend first,
 * runs the call to its end with wait, then reads the recorded request. The query rows carry their
 * calls in the table itself, while the failure rows carry an index into the shared list of
 * reports.
 */
#include <QTest>

#include <functional>

#include "core/http_client.h"
#include "services/reportes_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

using ReporteCall = std::function<QCoro::Task<Json>(ReportesService&)>;

// The six report calls, each with its path.
struct ReporteRow {
    const char* name;
    QString path;
    // Takes the service as an argument because the list is built before the fixture that holds the
    // service exists.
    ReporteCall call;
};

// Builds the list anew on each call, in a fixed order. failures_data stores only positions and
// failures looks them up again, so both must see the same order; the single rows there also name
// positions 0 to 3, detalles to ganancias. Reordering would point them at other reports.
QList<ReporteRow> reporteRows() {
    return {
        {"detalles", QStringLiteral("/reportes/detalles-ventas"),
         [](ReportesService& s) { return s.obtenerDetallesVentas("2025-03-25", "2025-03-31"); }},
        {"facturas", QStringLiteral("/reportes/ventas-facturas"),
         [](ReportesService& s) { return s.obtenerVentasFacturas("2025-03-25", "2025-03-31"); }},
        {"egresos", QStringLiteral("/reportes/compras-gastos"),
         [](ReportesService& s) { return s.obtenerComprasGastos("2025-03-25", "2025-03-31"); }},
        {"ganancias", QStringLiteral("/reportes/ganancias"),
         [](ReportesService& s) { return s.obtenerGanancias("2025-03-25", "2025-03-31"); }},
        {"saldo", QStringLiteral("/reportes/clientes-saldo-favor"),
         [](ReportesService& s) { return s.obtenerClientesSaldoFavor("  Ana "); }},
        {"balance", QStringLiteral("/reportes/balance-ingredientes-productos"),
         [](ReportesService& s) { return s.obtenerBalanceIngredientesProductos("", "", "all"); }},
    };
}

QString reporteFailure(ServiceFixture<ReportesService>& f, const ReporteCall& call) {
    try {
        wait(call(*f.service));
    } catch (const HttpError& e) {
        // Handlers are tried in order, so this one has to come before the std::exception one to
        // report the status even if HttpError derives from it.
        return QStringLiteral("HttpError %1").arg(e.status);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<none>");
}

}  // namespace

// Lets a ReporteCall travel through QTest's data table, whose columns hold metatypes. The macro
// has to stand outside the unnamed namespace and before the first addColumn or QFETCH that uses
// the type.
Q_DECLARE_METATYPE(ReporteCall)

class ReportesServiceTest : public QObject {
    Q_OBJECT
private slots:
    // The raw query each call sends, and the reply handed back unchanged.
    void queries_data() {
        QTest::addColumn<QString>("path");
        // Each lambda below is wrapped in ReporteCall because operator<< takes the type of its
        // operand, and QTest requires that to match the column's type.
        QTest::addColumn<ReporteCall>("call");
        QTest::addColumn<QString>("rawQuery");
        QTest::newRow("detalles") << QStringLiteral("/reportes/detalles-ventas")
                                  << ReporteCall([](ReportesService& s) { return s.obtenerDetallesVentas("2025-03-25", "2025-03-31"); })
                                  << QStringLiteral("fecha_desde=2025-03-25&fecha_hasta=2025-03-31");
        QTest::newRow("facturas") << QStringLiteral("/reportes/ventas-facturas")
                                  << ReporteCall([](ReportesService& s) { return s.obtenerVentasFacturas("2025-03-01", "2025-03-01"); })
                                  << QStringLiteral("fecha_desde=2025-03-01&fecha_hasta=2025-03-01");
        QTest::newRow("egresos") << QStringLiteral("/reportes/compras-gastos")
                                 << ReporteCall([](ReportesService& s) { return s.obtenerComprasGastos("2024-05-01", "2024-05-31"); })
                                 << QStringLiteral("fecha_desde=2024-05-01&fecha_hasta=2024-05-31");
        // Dates go as the caller gives them, unchecked.
        QTest::newRow("ganancias") << QStringLiteral("/reportes/ganancias")
                                   << ReporteCall([](ReportesService& s) { return s.obtenerGanancias("x", ""); })
                                   << QStringLiteral("fecha_desde=x&fecha_hasta=");
        QTest::newRow("saldo trimmed") << QStringLiteral("/reportes/clientes-saldo-favor")
                                       << ReporteCall([](ReportesService& s) { return s.obtenerClientesSaldoFavor("  Ana "); })
                                       << QStringLiteral("q=Ana");
        // Blanks trim to nothing, and the q parameter is then left out instead of being sent
        // empty.
        QTest::newRow("saldo blanks") << QStringLiteral("/reportes/clientes-saldo-favor")
                                      << ReporteCall([](ReportesService& s) { return s.obtenerClientesSaldoFavor("   "); })
                                      << QString();
        QTest::newRow("saldo empty") << QStringLiteral("/reportes/clientes-saldo-favor")
                                     << ReporteCall([](ReportesService& s) { return s.obtenerClientesSaldoFavor(""); })
                                     << QString();
        // The ñ goes as its UTF-8 bytes C3 B1, each percent-encoded, and the space as %20. The
        // ampersand must become %26, as a bare one would end the q value and start another
        // parameter.
        QTest::newRow("saldo encoded") << QStringLiteral("/reportes/clientes-saldo-favor")
                                       << ReporteCall([](ReportesService& s) { return s.obtenerClientesSaldoFavor("Peña & Hijos"); })
                                       << QStringLiteral("q=Pe%C3%B1a%20%26%20Hijos");
        // Both "all" and an empty branch leave sucursal_id out, while "3" is sent. The two dates
        // stay in the query even when empty, unlike q.
        QTest::newRow("balance all") << QStringLiteral("/reportes/balance-ingredientes-productos")
                                     << ReporteCall([](ReportesService& s) { return s.obtenerBalanceIngredientesProductos("", "", "all"); })
                                     << QStringLiteral("fecha_desde=&fecha_hasta=");
        QTest::newRow("balance empty branch")
            << QStringLiteral("/reportes/balance-ingredientes-productos")
            << ReporteCall([](ReportesService& s) { return s.obtenerBalanceIngredientesProductos("2025-01-01", "2025-01-31", ""); })
            << QStringLiteral("fecha_desde=2025-01-01&fecha_hasta=2025-01-31");
        QTest::newRow("balance branch") << QStringLiteral("/reportes/balance-ingredientes-productos")
                                        << ReporteCall([](ReportesService& s) { return s.obtenerBalanceIngredientesProductos("", "", "3"); })
                                        << QStringLiteral("fecha_desde=&fecha_hasta=&sucursal_id=3");
    }
    void queries() {
        QFETCH(QString, path);
        QFETCH(ReporteCall, call);
        QFETCH(QString, rawQuery);
        ServiceFixture<ReportesService> f;
        // The keys are out of alphabetical order and the numbers are an integer and 2.0, so
        // sorting or a number conversion on the way changes the dumped text.
        const Json reply = {{"z", 1}, {"a", {{"b", 2.0}}}};
        f.backend.onJson("GET", path, reply);
        const Json got = wait(call(*f.service));
        QCOMPARE(got.dump(), reply.dump());  // order and number kinds kept
        QCOMPARE(f.backend.requests().size(), 1);
        const auto req = f.backend.lastRequest();
        QCOMPARE(req.method, QStringLiteral("GET"));
        QCOMPARE(req.path, path);
        QCOMPARE(req.rawQuery, rawQuery);
        QVERIFY(req.body.isEmpty());
    }

    // Replies that are no object fail with the report's text; HTTP errors pass through.
    void failures_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("failure");
        const QString invalid = QStringLiteral("Respuesta inválida del reporte");
        const QList<ReporteRow> rows = reporteRows();
        for (int i = 0; i < rows.size(); ++i) {
            const QByteArray n = rows[i].name;
            QTest::newRow(n + " array") << i << QByteArray("[{\"a\":1}]") << QByteArray("application/json") << 200 << invalid;
            QTest::newRow(n + " 500") << i << QByteArray("{\"message\":\"x\"}") << QByteArray("application/json") << 500
                                      << QStringLiteral("HttpError 500");
        }
        QTest::newRow("text") << 0 << QByteArray("ok") << QByteArray("text/plain") << 200 << invalid;
        QTest::newRow("empty body") << 1 << QByteArray() << QByteArray("application/json") << 200 << invalid;
        QTest::newRow("null") << 2 << QByteArray("null") << QByteArray("application/json") << 200 << invalid;
        // The body is an array too, yet the status is what gets reported: the HTTP error wins over
        // the check of the reply's shape.
        QTest::newRow("404") << 3 << QByteArray("[]") << QByteArray("application/json") << 404 << QStringLiteral("HttpError 404");
    }
    void failures() {
        QFETCH(int, row);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, contentType);
        QFETCH(int, status);
        QFETCH(QString, failure);
        // Copied, not bound by reference: at() refers into the temporary list, which is gone after
        // this statement.
        const ReporteRow r = reporteRows().at(row);
        ServiceFixture<ReportesService> f;
        f.backend.on("GET", r.path, [=](const vok::test::RecordedRequest&) {
            vok::test::FakeResponse out;
            out.status = status;
            out.body = body;
            out.contentType = contentType;
            return out;
        });
        QCOMPARE(reporteFailure(f, r.call), failure);
        QCOMPARE(f.backend.requests().size(), 1);  // no retry
    }

    // An empty object is a valid report.
    void emptyObjectIsAReport() {
        ServiceFixture<ReportesService> f;
        // The object has no content yet is accepted, whereas an empty body, null and an array fail
        // in failures_data: the reply's type decides, not how much it holds.
        f.backend.onJson("GET", "/reportes/ganancias", Json::object());
        QCOMPARE(wait(f.service->obtenerGanancias("a", "b")), Json::object());
    }
};

VOK_TEST(ReportesServiceTest)
#include "reportes_service_tests.moc"
