/*
 * Checks the sales client against a fake backend that plays back prepared replies and records what
 * it receives. A test registers a reply for a verb and path, waits for one service call, then
 * compares the recorded request and the value or exception that came out. The backend's last
 * request is overwritten by the next call, so it has to be read straight after the call it belongs
 * to. Registering a path again changes its reply, which lets one test walk through several reply
 * shapes. Much of the file guards one distinction: an empty result is not the same as a reply that
 * failed or could not be read.
 */
#include <QTest>

#include <qcoro/qcorotask.h>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {
const QString kGet = QStringLiteral("GET");
const QString kPost = QStringLiteral("POST");

using Fixture = vok::test::ServiceFixture<VentasService>;

// A one-sale page of a three-page list. Only current_page follows the argument; the total stays
// 21, so tests can recognise the meta block by it.
Json page(int current = 1) {
    return {{"data", Json::array({{{"id", 1}, {"total", 10.0}}})},
            {"meta", {{"current_page", current}, {"last_page", 3}, {"total", 21}}}};
}

// Turns the outcome of a call into text that can be compared. A call that wrongly succeeds yields
// "<no error>", which makes the comparison fail with a readable message. Exceptions not derived
// from std::exception pass through.
template <class F>
QString errorText(F&& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}
}  // namespace

// Qt Test runs the private slots one by one and feeds sellers from the rows of sellers_data. The
// slots that call the service build their own fixture, so no route or recorded request carries
// over between them.
class VentasServiceTest : public QObject {
    Q_OBJECT
private slots:
    // Filters left at their defaults still send tipo_saldo=all, while the empty search sends no
    // key at all. Comparing the complete key list catches any extra parameter.
    void listDefaultsToTipoSaldoAll() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/ventas"), page(3));
        const Json r = vok::test::wait(f.service->obtenerVentas(QString(), 3));
        QCOMPARE(r["meta"]["current_page"], Json(3));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.queryKeys(), QStringList({"page", "tipo_saldo"}));
        QCOMPARE(req.queryValue("page"), QStringLiteral("3"));
        QCOMPARE(req.queryValue("tipo_saldo"), QStringLiteral("all"));

        // Clearing the default is how a caller asks for no balance filter: the key disappears
        // instead of being sent empty, leaving only page.
        VentasService::FiltrosVentas sinSaldo;
        sinSaldo.tipoSaldo.clear();
        vok::test::wait(f.service->obtenerVentas(QString(), 1, sinSaldo));
        QCOMPARE(f.backend.lastRequest().queryKeys(), QStringList({"page"}));
    }

    // Sets every filter this test knows and fixes both the key names and their order. The method's
    // own search text travels as busqueda, second after page.
    void listSendsEveryGivenFilter() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/ventas"), page());
        VentasService::FiltrosVentas filtros;
        filtros.sucursal = QStringLiteral("2");
        filtros.vendedor = QStringLiteral("7");
        filtros.estado = QStringLiteral("Facturada");
        filtros.fechaDesde = QStringLiteral("2024-05-01");
        filtros.fechaHasta = QStringLiteral("2024-05-31");
        // This filter is a number in the struct and becomes the text "44" in the query.
        filtros.clienteId = 44;
        filtros.tipoSaldo = QStringLiteral("pendiente");
        filtros.tipoRegistro = QStringLiteral("apartado");
        vok::test::wait(f.service->obtenerVentas(QStringLiteral("ana maría"), 2, filtros));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.queryKeys(), QStringList({"page", "busqueda", "sucursal", "vendedor", "estado", "fecha_desde",
                                               "fecha_hasta", "cliente_id", "tipo_saldo", "tipo_registro"}));
        // The recorded value is compared after decoding, so the blank and the accented letter must
        // survive the encoding of the address.
        QCOMPARE(req.queryValue("busqueda"), QStringLiteral("ana maría"));
        QCOMPARE(req.queryValue("cliente_id"), QStringLiteral("44"));
        QCOMPARE(req.queryValue("tipo_registro"), QStringLiteral("apartado"));
    }

    // A well-formed page under status 201 is still refused, although 201 is a success code
    // elsewhere. The second half checks that a 404 keeps its status and body for the caller.
    void listAcceptsOnlyStatus200() {
        Fixture f;
        f.backend.on(kGet, QStringLiteral("/ventas"), [](const RecordedRequest&) { return FakeResponse::json(page(), 201); });
        QCOMPARE(errorText([&] { vok::test::wait(f.service->obtenerVentas(QString(), 1)); }), QStringLiteral("Error HTTP 201"));

        f.backend.on(kGet, QStringLiteral("/ventas/producto/:id"),
                     [](const RecordedRequest&) { return FakeResponse::json({{"message", "No existe"}}, 404); });
        try {
            vok::test::wait(f.service->obtenerVentasPorProducto(1, 9));
            QFAIL("expected an HTTP error");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 404);
            QCOMPARE(e.body["message"], Json("No existe"));
        }
    }

    // The page comes first and the product second: (2, 15) must give /ventas/producto/15 with
    // page=2. Swapped arguments would show up in both comparisons.
    void salesOfAProduct() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/ventas/producto/:id"), page(2));
        const Json r = vok::test::wait(f.service->obtenerVentasPorProducto(2, 15));
        QCOMPARE(r["meta"]["total"], Json(21));
        const RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.path, QStringLiteral("/ventas/producto/15"));
        QCOMPARE(req.rawQuery, QStringLiteral("page=2"));

        // A page that is not an object is refused rather than handed on.
        f.backend.onJson(kGet, QStringLiteral("/ventas/producto/:id"), Json::array());
        // Only the word "Map" is looked for, so the rest of the message is free to change.
        QVERIFY(errorText([&] { vok::test::wait(f.service->obtenerVentasPorProducto(1, 15)); }).contains("Map"));
    }

    // The balance arrives as text and must leave as the same text: "150.50" read as a number would
    // lose its last zero. The invoice keeps its nesting, with the sale still under venta.
    void oneSaleAndInvoiceComeBackAsReceived() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/ventas/:id"), {{"id", 5}, {"saldo_pendiente", "150.50"}});
        f.backend.onJson(kGet, QStringLiteral("/ventas/factura/:id"), {{"empresa", Json::object()}, {"venta", {{"id", 5}}}});
        QCOMPARE(vok::test::wait(f.service->obtenerVenta(5))["saldo_pendiente"], Json("150.50"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/5"));
        QCOMPARE(vok::test::wait(f.service->obtenerFactura(5))["venta"]["id"], Json(5));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/factura/5"));
    }

    // A list is accepted bare or under vendedores, and an empty one is a valid count of 0. A list
    // under data is refused, unlike the branches in lookups, and so are an object under vendedores
    // and plain text.
    void sellers_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("count");  // -1: a failed read, never "no sellers"
        QTest::newRow("under vendedores") << QByteArray(R"({"vendedores":[{"usuario_id":1,"nombre":"A","apellido":"B"}]})") << 200 << 1;
        QTest::newRow("bare list") << QByteArray(R"([{"usuario_id":1},{"usuario_id":2}])") << 200 << 2;
        QTest::newRow("none") << QByteArray(R"([])") << 200 << 0;
        QTest::newRow("under data") << QByteArray(R"({"data":[{"usuario_id":1}]})") << 200 << -1;
        QTest::newRow("vendedores not a list") << QByteArray(R"({"vendedores":{"a":1}})") << 200 << -1;
        QTest::newRow("text") << QByteArray(R"("x")") << 200 << -1;
        QTest::newRow("server error") << QByteArray(R"({"message":"boom"})") << 500 << -1;
    }
    void sellers() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(int, count);
        Fixture f;
        // The row's bytes are parsed and sent again as JSON with the row's status. Everything is
        // captured by value, so the handler does not depend on the variables of the slot.
        f.backend.on(kGet, QStringLiteral("/ventas/vendedores"), [=](const RecordedRequest&) {
            return FakeResponse::json(Json::parse(reply.toStdString()), status);
        });
        std::exception_ptr error;
        // The failure lands in the pointer and the result is optional, so one call covers both
        // kinds of row without a try block.
        const std::optional<Json> list = QCoro::waitFor(vok::test::catching(f.service->listarVendedores(QString()), error));
        // This comparison has to come before the list is read. It leaves the slot when the outcome
        // is not the expected one, so the optional is only dereferenced after a call without
        // error.
        QCOMPARE(bool(error), count < 0);
        if (count >= 0) QCOMPARE(int(list->size()), count);
        const RecordedRequest req = f.backend.lastRequest();
        QVERIFY(req.hasQuery("sucursal"));  // sent even when empty
        // An absent key would also read as empty text, which is why the presence of the key is
        // checked separately first.
        QCOMPARE(req.queryValue("sucursal"), QString());
    }

    // Tables and branches follow different rules. Tables must arrive as an object and are returned
    // whole, while branches may be a bare list or a list under data and are returned as the list
    // alone.
    void lookups() {
        Fixture f;
        // Tables: a reply that is no map, or a failure, reaches the caller, never "no tables".
        f.backend.onJson(kGet, QStringLiteral("/mesas"), Json::array({{{"id", 1}}}));
        std::exception_ptr error;
        QCoro::waitFor(vok::test::catching(f.service->obtenerMesas(), error));
        QVERIFY(error);
        QVERIFY(f.backend.lastRequest().rawQuery.isEmpty());
        // The data key is still there in the result, so callers unpack the tables themselves.
        f.backend.onJson(kGet, QStringLiteral("/mesas"), {{"data", Json::array({{{"id", 1}}})}});
        QCOMPARE(vok::test::wait(f.service->obtenerMesas())["data"].size(), size_t(1));
        f.backend.setStatus(kGet, QStringLiteral("/mesas"), 500);
        // The pointer still holds the failure of the first call. Without this reset the check
        // below would pass even if the 500 went unnoticed.
        error = nullptr;
        QCoro::waitFor(vok::test::catching(f.service->obtenerMesas(), error));
        QVERIFY(error);

        f.backend.onJson(kGet, QStringLiteral("/gastos/sucursales"), Json::array({{{"id", 1}}, {{"id", 2}}}));
        QCOMPARE(vok::test::wait(f.service->obtenerSucursales()).size(), size_t(2));
        f.backend.onJson(kGet, QStringLiteral("/gastos/sucursales"), {{"data", Json::array()}});
        // An empty() check alone would not do, because a null JSON value also counts as empty.
        // Both checks together prove that it is a list with nothing in it.
        QVERIFY(vok::test::wait(f.service->obtenerSucursales()).is_array());
        QVERIFY(vok::test::wait(f.service->obtenerSucursales()).empty());
        // Branches that do not read are a failed read, never "no branches".
        f.backend.onJson(kGet, QStringLiteral("/gastos/sucursales"), Json("<html>"));
        QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerSucursales()));
        // A failure is told, not read as a list without branches.
        f.backend.setStatus(kGet, QStringLiteral("/gastos/sucursales"), 500);
        QVERIFY_THROWS_EXCEPTION(HttpError, vok::test::wait(f.service->obtenerSucursales()));
    }

    // Orders are accepted under data or as a bare list, and the result is the list in both cases.
    // An object under data is a read failure, even though it looks like a single order.
    void kitchenOrders() {
        Fixture f;
        // A reply of another shape is no empty kitchen: it reaches the caller as a failure.
        f.backend.onJson(kGet, QStringLiteral("/ventas/cocina"), {{"data", {{"id", 1}}}});
        // The flag records that the exact type was thrown. A call that returned normally would
        // leave it false and fail the check after the block.
        bool unreadable = false;
        try {
            vok::test::wait(f.service->obtenerOrdenesCocina());
        } catch (const JsonReadError&) {
            unreadable = true;
        }
        QVERIFY(unreadable);
        f.backend.onJson(kGet, QStringLiteral("/ventas/cocina"), {{"data", Json::array({{{"id", 1}}})}});
        QCOMPARE(vok::test::wait(f.service->obtenerOrdenesCocina()).size(), size_t(1));
        f.backend.onJson(kGet, QStringLiteral("/ventas/cocina"), Json::array({{{"id", 1}}, {{"id", 2}}}));
        QCOMPARE(vok::test::wait(f.service->obtenerOrdenesCocina()).size(), size_t(2));
        f.backend.setStatus(kGet, QStringLiteral("/ventas/cocina"), 500);
        bool threw = false;
        try {
            vok::test::wait(f.service->obtenerOrdenesCocina());
        } catch (const HttpError& e) {
            // Both the type and the status count: an HttpError with another status leaves the flag
            // false.
            threw = e.status == 500;
        }
        QVERIFY(threw);
    }

    // The status tells the kitchen's state change: a 2xx without an object body is an
    // empty map, no error.
    void kitchenStateChangeIsToldByItsStatus() {
        // Two replies without an object are tried: a 204 with no body and the plain text OK, which
        // is not valid JSON. Both must give {} and not a parse error.
        Fixture f;
        f.backend.on(kPost, QStringLiteral("/ventas/:id/estado-cocina"),
                     [](const RecordedRequest&) { return FakeResponse::empty(204); });
        QCOMPARE(vok::test::wait(f.service->actualizarEstadoCocina(4, QStringLiteral("Listo"))), Json::object());
        f.backend.on(kPost, QStringLiteral("/ventas/:id/estado-cocina"),
                     [](const RecordedRequest&) { return FakeResponse::text("OK"); });
        QCOMPARE(vok::test::wait(f.service->actualizarEstadoCocina(4, QStringLiteral("Listo"))), Json::object());
    }

    // The sale id is given as text and goes into the path as it is. Only a bare list is accepted
    // here; the same list under data ends in the fixed message compared at the end, unlike the
    // kitchen orders.
    void history() {
        Fixture f;
        f.backend.onJson(kGet, QStringLiteral("/ventas/:id/history"),
                         Json::array({{{"id", 3}, {"cambios_hechos", {{"total", 10}}}, {"modificado_por", "Ana"},
                                       {"creado_en", "2024-05-01T10:00:00Z"}}}));
        const auto list = vok::test::wait(f.service->listarHistorial(QStringLiteral("12")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/12/history"));
        // A wrong size leaves the slot here, before the first entry is read from the list.
        QCOMPARE(int(list.size()), 1);
        QCOMPARE(list[0].modificadoPor, QStringLiteral("Ana"));
        f.backend.onJson(kGet, QStringLiteral("/ventas/:id/history"), {{"data", Json::array()}});
        QCOMPARE(errorText([&] { vok::test::wait(f.service->listarHistorial(QStringLiteral("12"))); }),
                 QStringLiteral("Respuesta invalida del servidor"));
    }

    // Sends each change to a backend that accepts everything, so a wrong path gives no error by
    // itself. It is the comparison after the call that catches it.
    void changesPostToTheirPaths() {
        Fixture f;
        f.backend.on(QStringLiteral("*"), QStringLiteral("*"),
                     [](const RecordedRequest&) { return FakeResponse::json({{"ok", true}}); });
        vok::test::wait(f.service->agregarVenta({{"cliente_id", 1}}));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/store"));
        // Naming the type selects the JSON form of editarVenta; the call further down passes a
        // MultipartForm to the other one.
        vok::test::wait(f.service->editarVenta(4, Json{{"a", 1}}));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/update/4"));
        MultipartForm form;
        form.addField(QStringLiteral("cliente_id"), QStringLiteral("3"));
        vok::test::wait(f.service->editarVenta(4, form));
        // The form must travel as multipart parts, since the field is read back from a part by its
        // name and not from a JSON body.
        QCOMPARE(f.backend.lastRequest().partText("cliente_id"), QStringLiteral("3"));
        vok::test::wait(f.service->facturar(4, Json::object()));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/facturar/4"));
        vok::test::wait(f.service->ajustarPagos(4, {{"pagos", Json::array()}}));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/ajuste/4"));

        vok::test::wait(f.service->anularVenta(4, QStringLiteral("Cliente desistió")));
        RecordedRequest req = f.backend.lastRequest();
        QCOMPARE(req.path, QStringLiteral("/ventas/4/anular"));
        QCOMPARE(req.body, QByteArray(R"({"notas":"Cliente desistió"})"));
        vok::test::wait(f.service->actualizarNotasVenta(4, QStringLiteral("x")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/4/notas"));
        vok::test::wait(f.service->eliminarVenta(4));
        // Reading, noted in oneSaleAndInvoiceComeBackAsReceived, uses the same path /ventas/4
        // pattern, so only the verb sets deletion apart.
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("DELETE"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/4"));

        const Json cocina = vok::test::wait(f.service->actualizarEstadoCocina(4, QStringLiteral("Entregado")));
        // When the reply does have an object body it is passed on, and the empty map is used only
        // for replies without one.
        QCOMPARE(cocina["ok"], Json(true));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"estado_cocina":"Entregado"})"));

        // The caller passes just the list; the service wraps it under items before sending it.
        vok::test::wait(f.service->checkCombos(Json::array({{{"product_id", 3}, {"quantity", 2}}})));
        req = f.backend.lastRequest();
        QCOMPARE(req.path, QStringLiteral("/pos/check-combos"));
        QCOMPARE(req.body, QByteArray(R"({"items":[{"product_id":3,"quantity":2}]})"));

        vok::test::wait(f.service->abonar(4, Json{{"pagos", Json::array({{{"metodo", "Efectivo"}, {"monto", 150.0}}})}}));
        req = f.backend.lastRequest();
        QCOMPARE(req.path, QStringLiteral("/ventas/4/abonar"));
        // The amount keeps its decimal point: 150.0 must not shrink to 150 or become text.
        QCOMPARE(req.body, QByteArray(R"({"pagos":[{"metodo":"Efectivo","monto":150.0}]})"));
    }

    // Ids past 32 bits reach the path whole: a narrowed id would change or delete another sale.
    void idsPast32BitsKeepTheirDigits() {
        Fixture f;
        f.backend.on(QStringLiteral("*"), QStringLiteral("*"),
                     [](const RecordedRequest&) { return FakeResponse::json({{"ok", true}}); });
        // Cut to 32 bits this id would become 5, since 4294967301 - 4294967296 = 5, and the calls
        // below would reach sale 5. Any int along the way from argument to path would show up as
        // that short number.
        const qint64 id = 4294967301;  // 2^32 + 5
        vok::test::wait(f.service->eliminarVenta(id));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/4294967301"));
        vok::test::wait(f.service->anularVenta(id, QStringLiteral("x")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/4294967301/anular"));
        // The empty object selects the JSON form of the edit, so the form variant is not covered
        // by this check.
        vok::test::wait(f.service->editarVenta(id, Json::object()));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/update/4294967301"));
        vok::test::wait(f.service->facturar(id, Json::object()));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/facturar/4294967301"));
        vok::test::wait(f.service->actualizarEstadoCocina(id, QStringLiteral("Entregado")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/4294967301/estado-cocina"));
        vok::test::wait(f.service->releaseEditLock(id, QStringLiteral("t")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/4294967301/edit-lock/release"));
    }

    // A lock held by somebody else comes back as 409. The caller needs the status to tell this
    // case from other failures and the server's message to show who is in the way.
    void conflictKeepsStatusAndMessage() {
        Fixture f;
        f.backend.setStatus(kPost, QStringLiteral("/ventas/:id/edit-lock/heartbeat"), 409,
                            {{"message", "La venta está siendo editada por otro usuario"}});
        try {
            vok::test::wait(f.service->heartbeatEditLock(8, QStringLiteral("tok")));
            QFAIL("expected a conflict");
        } catch (const HttpError& e) {
            QCOMPARE(e.status, 409);
            QCOMPARE(e.body["message"], Json("La venta está siendo editada por otro usuario"));
        }
    }

    // The three lock calls share one rule for the token: it is trimmed, and if nothing is left the
    // key is omitted and the body is {}. An empty token is thus never sent as if it were a real
    // one.
    void editLockBodies() {
        Fixture f;
        // The last path segment is a wildcard too, so one reply serves acquire, heartbeat and
        // release. The path comparisons are what tells them apart.
        f.backend.on(kPost, QStringLiteral("/ventas/:id/edit-lock/:op"), [](const RecordedRequest&) {
            return FakeResponse::json({{"lock", {{"token", "abc"}, {"expires_at", "2024-05-01T10:00:00Z"}}}});
        });
        // Blanks and the line break around the token are removed, so "  abc \n" is sent as "abc".
        // The reply is returned with its lock object intact.
        const Json lock = vok::test::wait(f.service->acquireEditLock(8, QStringLiteral("  abc \n")));
        QCOMPARE(lock["lock"]["token"], Json("abc"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/8/edit-lock/acquire"));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"edit_lock_token":"abc"})"));
        // Leaving the argument out has the same effect as passing only blanks: a lock is requested
        // without naming an earlier token.
        vok::test::wait(f.service->acquireEditLock(8));
        QCOMPARE(f.backend.lastRequest().body, QByteArray("{}"));
        vok::test::wait(f.service->acquireEditLock(8, QStringLiteral("   ")));
        QCOMPARE(f.backend.lastRequest().body, QByteArray("{}"));
        vok::test::wait(f.service->heartbeatEditLock(8, QStringLiteral(" t ")));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/8/edit-lock/heartbeat"));
        QCOMPARE(f.backend.lastRequest().body, QByteArray(R"({"edit_lock_token":"t"})"));
        // Releasing without a token still sends the request, with an empty object as its body, and
        // does not skip the call.
        vok::test::wait(f.service->releaseEditLock(8, QString()));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/ventas/8/edit-lock/release"));
        QCOMPARE(f.backend.lastRequest().body, QByteArray("{}"));
    }
};

VOK_TEST(VentasServiceTest)
#include "ventas_service_tests.moc"
