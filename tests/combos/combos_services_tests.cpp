/*
 * Checks how the combos and catalogue services turn calls into HTTP requests and replies into
 * JSON, with a fake backend and no screen. Each test registers replies, runs a service call to its
 * end with wait, then compares the result and the recorded request. Reads are strict and throw
 * when the reply lacks the shape they need, while writes accept a successful status with any of
 * the bodies tried and give an empty object when there is none to return. Request bodies are
 * compared byte by byte, so key order and number format are part of what is tested.
 */
#include <QTest>

#include "models/json_readers.h"

#include "core/http_client.h"
#include "services/catalogo_service.h"
#include "services/combos_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::ServiceFixture;
using vok::test::wait;

namespace {

// Builds a handler that answers with exactly these bytes, which allows an empty body or a bare
// text. The body and status are captured by value because the handler runs long after this
// function has returned.
auto rawReply(QByteArray body, int status = 200) {
    return [body, status](const RecordedRequest&) {
        FakeResponse r;
        r.status = status;
        r.body = body;
        return r;
    };
}

}  // namespace

// Each test has its own fixture, so lastRequest and the request count speak only of that test's
// calls.
class CombosServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listRepliesAreNormalised_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("list");
        const QByteArray three = R"([{"id":1},{"id":2},{"id":3}])";
        // Both list paths go through the same replies, since the two methods must treat them
        // alike. The path is part of the row name to keep the names distinct and show which method
        // failed.
        for (const QString& path : {QStringLiteral("/combos"), QStringLiteral("/pos/combos")}) {
            const QByteArray p = path.toUtf8();
            QTest::newRow(p + ", bare array") << path << three << three;
            // A list wrapped in "data" comes out the same as a bare one, so callers see a single
            // shape.
            QTest::newRow(p + ", data array") << path << QByteArray(R"({"data":[{"id":1},{"id":2},{"id":3}]})") << three;
            // Empty: a reply that holds no list fails the read, never "no combos".
            QTest::newRow(p + ", data an object") << path << QByteArray(R"({"data":{"id":1}})") << QByteArray();
            QTest::newRow(p + ", text") << path << QByteArray(R"("nada")") << QByteArray();
            QTest::newRow(p + ", empty body") << path << QByteArray() << QByteArray();
            // Elements go on unchecked: the callers skip what is not an object.
            QTest::newRow(p + ", a number kept") << path << QByteArray(R"([{"id":1},7])") << QByteArray(R"([{"id":1},7])");
        }
    }
    void listRepliesAreNormalised() {
        QFETCH(QString, path);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, list);
        ServiceFixture<CombosService> f;
        f.backend.on("GET", path, rawReply(reply));
        // An empty expected list marks the rows that must throw; a reply with no combos would be
        // written "[]" instead. The exact exception type is checked, which separates an unreadable
        // reply from an HTTP failure.
        if (list.isEmpty()) {
            if (path == "/combos") QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->listarCombos()));
            else QVERIFY_THROWS_EXCEPTION(JsonReadError, wait(f.service->listarCombosPos()));
            return;
        }
        const Json got = wait(path == "/combos" ? f.service->listarCombos() : f.service->listarCombosPos());
        QCOMPARE(got, Json::parse(list.toStdString()));
        QCOMPARE(f.backend.lastRequest().path, path);
        // Neither list call adds query parameters; a filter added to the request would fail here.
        QCOMPARE(f.backend.lastRequest().rawQuery, QString());
    }

    void readAndSavesGoToTheirPaths() {
        ServiceFixture<CombosService> f;
        f.backend.onJson("GET", "/combos/:id", {{"id", 5}, {"name", "Pizza Duo"}});
        f.backend.onJson("POST", "/combos/store", {{"id", 6}});
        // An update is a POST to its own path with the id at the end, not a PUT on the combo.
        f.backend.onJson("POST", "/combos/update/:id", {{"message", "ok"}});
        QCOMPARE(wait(f.service->obtenerCombo(5))["name"], Json("Pizza Duo"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/combos/5"));

        // A null and a real zero are in the body on purpose. They must leave as null and 0.0:
        // dropping the empty description or writing 0 would change the bytes compared below.
        const Json body = Json::parse(R"({"name":"Promo","description":null,"discount_value":0.0,"items":[]})");
        QCOMPARE(wait(f.service->crearCombo(body))["id"], Json(6));
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("POST"));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"name":"Promo","description":null,"discount_value":0.0,"items":[]})"));
        QVERIFY(f.backend.lastRequest().header("Content-Type").startsWith("application/json"));

        QCOMPARE(wait(f.service->actualizarCombo(8, body))["message"], Json("ok"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/combos/update/8"));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"name":"Promo","description":null,"discount_value":0.0,"items":[]})"));
    }

    // A read needs an object; a 2xx to a save is the combo stored whatever its body, and a
    // refusal reaches the caller. Nothing is sent twice.
    void readNeedsAnObjectSavesTakeAny2xx_data() {
        // One reply and status serve the read and both saves in a row. "stored" tells only what
        // the saves should do; the read fails in every row, since no row has a successful status
        // together with an object.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stored");
        QTest::newRow("array") << QByteArray("[{}]") << 200 << true;
        QTest::newRow("text") << QByteArray("\"x\"") << 200 << true;
        QTest::newRow("empty body") << QByteArray() << 200 << true;
        QTest::newRow("not found") << QByteArray(R"({"message":"x"})") << 404 << false;
        QTest::newRow("unprocessable") << QByteArray(R"({"message":"x"})") << 422 << false;
    }
    void readNeedsAnObjectSavesTakeAny2xx() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, stored);
        ServiceFixture<CombosService> f;
        f.backend.on("GET", "/combos/:id", rawReply(reply, status));
        f.backend.on("POST", "/combos/store", rawReply(reply, status));
        f.backend.on("POST", "/combos/update/:id", rawReply(reply, status));
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerCombo(1)));
        if (stored) {
            // A body that is no object is not passed on: "[{}]", a text and an empty body all come
            // back as {}. Callers can look up a key such as "message" without checking the type
            // first.
            QCOMPARE(wait(f.service->crearCombo(Json::object())), Json::object());
            QCOMPARE(wait(f.service->actualizarCombo(1, Json::object())), Json::object());
        } else {
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->crearCombo(Json::object())));
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->actualizarCombo(1, Json::object())));
        }
        // One read and two saves make 3. A save repeated after an error could store the combo
        // twice, so a retry would be a fault even if it succeeded.
        QCOMPARE(f.backend.requests().size(), 3);  // nothing retried
    }

    void deleteGivesTheObjectOrAnEmptyMap_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QByteArray>("result");
        QTest::newRow("object") << QByteArray(R"({"message":"Combo desactivado"})")
                                << QByteArray(R"({"message":"Combo desactivado"})");
        QTest::newRow("empty body") << QByteArray() << QByteArray("{}");
        // Even a non-empty array becomes {}, so its content is lost; only an object's fields, such
        // as the message the combos screen shows, reach the caller.
        QTest::newRow("array") << QByteArray("[1]") << QByteArray("{}");
    }
    void deleteGivesTheObjectOrAnEmptyMap() {
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, result);
        ServiceFixture<CombosService> f;
        f.backend.on("DELETE", "/combos/:id", rawReply(reply));
        QCOMPARE(wait(f.service->eliminarCombo(4)), Json::parse(result.toStdString()));
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("DELETE"));
        QCOMPARE(f.backend.lastRequest().path, QStringLiteral("/combos/4"));
    }

    // A 422 must throw and not come back as an object holding "message", or the caller would take
    // the refusal for a finished delete and show its text as a success.
    void deleteErrorPropagates() {
        ServiceFixture<CombosService> f;
        f.backend.on("DELETE", "/combos/:id", rawReply(R"({"message":"No"})", 422));
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->eliminarCombo(4)));
    }
};

// Covers the catalogue settings: reading them, saving them and sending the catalogue again.
class CatalogoServiceTest : public QObject {
    Q_OBJECT
private slots:
    void readGivesTheReplyObject() {
        ServiceFixture<CatalogoService> f;
        // The reply has a "data" key that is null and an id sent as text. Both must come back
        // untouched: unlike the combo lists, this read does not unwrap "data" and leaves
        // conversion to the caller.
        f.backend.onJson("GET", "/catalogo/configuracion",
                         Json::parse(R"({"data":null,"plantillas":[{"id":"2","nombre":"Clásica"}]})"));
        const Json got = wait(f.service->obtenerConfiguracion());
        QCOMPARE(got, Json::parse(R"({"data":null,"plantillas":[{"id":"2","nombre":"Clásica"}]})"));
        QCOMPARE(f.backend.lastRequest().method, QStringLiteral("GET"));
        QCOMPARE(f.backend.lastRequest().rawQuery, QString());
    }

    void saveSendsTheTwelveKeysInOrder() {
        ServiceFixture<CatalogoService> f;
        f.backend.onJson("POST", "/catalogo/configuracion", {{"sync", {{"success", true}}}});
        // Sets only the colours and the four flags. The other six values stay unset and must be
        // sent as null rather than left out, so the body has twelve keys whatever is filled in.
        ConfiguracionCatalogo blank;
        blank.colorPrimario = "#112233";
        blank.colorSecundario = "#AABBCC";
        blank.mostrarPrecios = true;
        blank.mostrarStock = false;
        blank.aceptarPedidosWhatsapp = false;
        blank.activo = true;
        QCOMPARE(wait(f.service->actualizarConfiguracion(blank))["sync"]["success"], Json(true));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"catalogo_plantilla_id":null,"nombre_tienda":null,"slug_tienda":null,)"
                            R"("descripcion":null,"color_primario":"#112233","color_secundario":"#AABBCC",)"
                            R"("mostrar_precios":true,"mostrar_stock":false,"aceptar_pedidos_whatsapp":false,)"
                            R"("whatsapp":null,"mensaje_bienvenida":null,"activo":true})"));

        // Starts from the first settings, fills in the six unset values and turns three flags
        // round, so that each flag except mostrar_precios is seen both as true and as false. The
        // colours stay the same.
        ConfiguracionCatalogo full = blank;
        full.catalogoPlantillaId = 3;
        full.nombreTienda = "Pulpería Ñ";
        full.slugTienda = "pulperia";
        full.descripcion = " sin recortar ";
        full.whatsapp = "+504 9999-0000";
        full.mensajeBienvenida = "Hola";
        full.mostrarStock = true;
        full.aceptarPedidosWhatsapp = true;
        full.activo = false;
        wait(f.service->actualizarConfiguracion(full));
        QCOMPARE(f.backend.lastRequest().body,
                 QByteArray(R"({"catalogo_plantilla_id":3,"nombre_tienda":"Pulpería Ñ","slug_tienda":"pulperia",)"
                            R"("descripcion":" sin recortar ","color_primario":"#112233","color_secundario":"#AABBCC",)"
                            R"("mostrar_precios":true,"mostrar_stock":true,"aceptar_pedidos_whatsapp":true,)"
                            R"("whatsapp":"+504 9999-0000","mensaje_bienvenida":"Hola","activo":false})"));
    }

    void resendPostsWithoutABody() {
        ServiceFixture<CatalogoService> f;
        // "success": false inside a successful reply is not an error to the service. It returns
        // the object, and the caller has to read "sync" to learn that the resend did not work.
        f.backend.onJson("POST", "/catalogo/configuracion/reenviar-catalogo-vok",
                         {{"sync", {{"success", false}, {"message", "Servicio caído"}}}});
        QCOMPARE(wait(f.service->reenviarCatalogoVok())["sync"]["message"], Json("Servicio caído"));
        const RecordedRequest r = f.backend.lastRequest();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, QStringLiteral("/catalogo/configuracion/reenviar-catalogo-vok"));
        // Truly empty, not "{}" or "null".
        QVERIFY(r.body.isEmpty());
    }

    // The settings read needs an object; a 2xx to the save or the resend is a stored
    // write whatever its body (no sync outcome to tell); a failure reaches the caller.
    void readNeedsAnObjectWritesTakeAny2xx_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("stored");
        QTest::newRow("array") << QByteArray("[]") << 200 << true;
        QTest::newRow("text") << QByteArray("\"ok\"") << 200 << true;
        QTest::newRow("empty body") << QByteArray() << 200 << true;
        QTest::newRow("server error") << QByteArray(R"({"message":"x"})") << 500 << false;
    }
    void readNeedsAnObjectWritesTakeAny2xx() {
        QFETCH(QByteArray, reply);
        QFETCH(int, status);
        QFETCH(bool, stored);
        ServiceFixture<CatalogoService> f;
        // The read and the save share one path and differ only in the method, so each needs its
        // own handler.
        f.backend.on("GET", "/catalogo/configuracion", rawReply(reply, status));
        f.backend.on("POST", "/catalogo/configuracion", rawReply(reply, status));
        f.backend.on("POST", "/catalogo/configuracion/reenviar-catalogo-vok", rawReply(reply, status));
        QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->obtenerConfiguracion()));
        if (stored) {
            // Default settings are enough here, as only the handling of the reply matters. The
            // result is {} without "sync", so a caller must not expect that key after each
            // successful write.
            QCOMPARE(wait(f.service->actualizarConfiguracion({})), Json::object());
            QCOMPARE(wait(f.service->reenviarCatalogoVok()), Json::object());
        } else {
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->actualizarConfiguracion({})));
            QVERIFY_THROWS_EXCEPTION(std::exception, wait(f.service->reenviarCatalogoVok()));
        }
    }
};

// Both classes carry Q_OBJECT in a .cpp, so the .moc include has to follow them; without it their
// meta-object code is missing and the program does not link. The one include serves both.
VOK_TEST(CombosServiceTest)
VOK_TEST(CatalogoServiceTest)
#include "combos_services_tests.moc"
