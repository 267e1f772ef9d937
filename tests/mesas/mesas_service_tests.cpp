/*
 * Checks MesasService without a screen, along with the multipart forms that mesa_form builds for
 * its writes. A service test sets a reply on the fake backend, runs the call to its end with
 * vok::test::wait, then looks at the value or exception it gives and at the recorded request. The
 * list call checks the shape of its reply and throws when it finds no tables, while the single
 * read hands its reply on as it came. HTTP failures come out as HttpError with the status. Paths
 * here have no /api prefix, unlike those in the screen tests.
 */
#include <QTest>

#include "models/json_readers.h"

#include "core/http_client.h"
#include "screens/mesas/mesa_form.h"
#include "services/mesas_service.h"
#include "support/backend/fake_backend.h"
#include "support/screen_fixture.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;


namespace {
using MesasServiceFixture = vok::test::ServiceFixture<MesasService>;
}  // namespace

class MesasServiceTest : public QObject {
    Q_OBJECT
private slots:
    void listSendsTheSearchOnlyWhenThereIsOne_data() {
        QTest::addColumn<QString>("busqueda");
        QTest::addColumn<QString>("query");
        // With no search the query must be wholly empty, without even a bare "busqueda=".
        QTest::newRow("none") << QString() << QString();
        // The raw query is compared before decoding, so this fixes the space as %20 and not as a
        // plus sign.
        QTest::newRow("text") << "Terraza 1" << "busqueda=Terraza%201";
    }
    void listSendsTheSearchOnlyWhenThereIsOne() {
        QFETCH(QString, busqueda);
        QFETCH(QString, query);
        MesasServiceFixture f;
        f.backend.onJson("GET", "/mesas", Json::array());
        vok::test::wait(f.service->obtenerMesas(busqueda));
        const RecordedRequest r = f.backend.lastRequest();
        QCOMPARE(r.path, QStringLiteral("/mesas"));
        QCOMPARE(r.rawQuery, query);
    }

    void listReadsTheTablesOutOfTheReply_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<Json>("tables");
        // A stray among the tables is left out; a list of nothing else fails the read.
        const Json t = Json::array({{{"id", 1}}, "x"});
        // What is left of t once the stray text "x" is dropped. The bare list and the one under
        // "data" must both give this.
        const Json tablas = Json::array({{{"id", 1}}});
        QTest::newRow("bare list") << t << tablas;
        QTest::newRow("data list") << Json({{"data", t}}) << tablas;
        // Both entries are strays. As nothing usable remains in a list that was not empty, this is
        // a failed read and not an empty result.
        QTest::newRow("numbers and texts") << Json::array({1, "dos"}) << Json();
        // Null: a reply that holds no list fails the read, never "Sin mesas".
        QTest::newRow("data not a list") << Json({{"data", "x"}}) << Json();
        QTest::newRow("object without data") << Json({{"mesas", t}}) << Json();
        QTest::newRow("text") << Json("ok") << Json();
    }
    void listReadsTheTablesOutOfTheReply() {
        QFETCH(Json, reply);
        QFETCH(Json, tables);
        MesasServiceFixture f;
        f.backend.onJson("GET", "/mesas", reply);
        // A null `tables` marks the rows whose read must throw; they have no value to compare, so
        // the test ends here.
        if (tables.is_null()) {
            // The reply itself arrives with success, so the failure is a JsonReadError about its
            // content and not an HttpError.
            QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(f.service->obtenerMesas(QString())));
            return;
        }
        QCOMPARE(vok::test::wait(f.service->obtenerMesas(QString())), tables);
    }

    void readGivesTheReplyAndFailuresRaise() {
        MesasServiceFixture f;
        // obtenerMesa does not check the shape: even a plain text comes back unchanged, so its
        // caller has to cope with a reply that is no object.
        f.backend.onJson("GET", "/mesas/7", "no es un objeto");
        QCOMPARE(vok::test::wait(f.service->obtenerMesa(7)), Json("no es un objeto"));
        f.backend.setStatus("GET", "/mesas/8", 404, {{"message", "No existe"}});
        // The flag stays false both when nothing is thrown and when the status is another one, so
        // either case fails the test.
        bool raised = false;
        try {
            vok::test::wait(f.service->obtenerMesa(8));
        } catch (const HttpError& e) {
            raised = e.status == 404;
        }
        QVERIFY(raised);
    }

    void writesPostTheirForm_data() {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("path");
        QTest::newRow("create") << false << "/mesas/store";
        // An update is a POST too, with the id in the path; 12 matches the id given to editarMesa
        // below.
        QTest::newRow("update") << true << "/mesas/update/12";
    }
    void writesPostTheirForm() {
        QFETCH(bool, edit);
        QFETCH(QString, path);
        MesasServiceFixture f;
        f.backend.onJson("POST", path, {{"message", "ok"}});
        // The values are nombre, capacidad, comentarios and estado, in that order. With no estado
        // set, the form has no such part, so three parts are expected below.
        const mesa_form::Valores v{"T1", "4", "x", std::nullopt};
        const Json reply = edit ? vok::test::wait(f.service->editarMesa(12, mesa_form::multipart(v)))
                                : vok::test::wait(f.service->agregarMesa(mesa_form::multipart(v)));
        QCOMPARE(reply, Json({{"message", "ok"}}));
        const RecordedRequest r = f.backend.lastRequest();
        QCOMPARE(r.method, QStringLiteral("POST"));
        QCOMPARE(r.path, path);
        QVERIFY(r.header("content-type").startsWith("multipart/form-data"));
        QCOMPARE(vok::test::formParts(r), QStringList({"nombre=T1", "capacidad=4", "comentarios=x"}));

        // The same path now refuses the save. The caller must get the 422 as an exception, not as
        // an ordinary reply holding a message.
        f.backend.setStatus("POST", path, 422, {{"message", "El nombre ya existe"}});
        bool raised = false;
        try {
            if (edit) vok::test::wait(f.service->editarMesa(12, mesa_form::multipart(v)));
            else vok::test::wait(f.service->agregarMesa(mesa_form::multipart(v)));
        } catch (const HttpError& e) {
            raised = e.status == 422;
        }
        QVERIFY(raised);
    }

    // Which fields a save sends: the create form leaves empty ones out; the edit form
    // sends a loaded capacity or comment the user emptied as an empty field.
    void formFields_data() {
        QTest::addColumn<QStringList>("values");  // nombre, capacidad, comentarios, estado ("" for none)
        QTest::addColumn<QStringList>("loaded");  // empty: the create form
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("create, name only") << QStringList{"Terraza 1", "", "", ""} << QStringList()
                                           << QStringList{"nombre=Terraza 1"};
        // The capacity is passed on as typed: "4 sillas" is neither refused nor cut to 4 when the
        // form is built.
        QTest::newRow("create, capacity as typed") << QStringList{"T", "4 sillas", "junto a la puerta", ""}
                                                   << QStringList()
                                                   << QStringList{"nombre=T", "capacidad=4 sillas",
                                                                  "comentarios=junto a la puerta"};
        // estado goes between capacidad and comentarios, although it is the last of the values.
        QTest::newRow("edit, all in order") << QStringList{"T1", "4", "x", "Ocupada"}
                                            << QStringList{"T1", "4", "x", "Ocupada"}
                                            << QStringList{"nombre=T1", "capacidad=4", "estado=Ocupada", "comentarios=x"};
        // The loaded capacity "4" is now empty, so "capacidad=" is sent to clear it; leaving the
        // part out would not tell the server of the change. The comment "x" is treated alike.
        QTest::newRow("edit, emptied fields go empty") << QStringList{"T1", "", "", "Ocupada"}
                                                       << QStringList{"T1", "4", "x", "Ocupada"}
                                                       << QStringList{"nombre=T1", "capacidad=", "estado=Ocupada",
                                                                      "comentarios="};
        // Empty before and empty now means there is nothing to clear, so the parts are left out.
        QTest::newRow("edit, fields empty before stay out") << QStringList{"T1", "", "", ""}
                                                            << QStringList{"T1", "", "", ""}
                                                            << QStringList{"nombre=T1"};
    }
    void formFields() {
        QFETCH(QStringList, values);
        QFETCH(QStringList, loaded);
        QFETCH(QStringList, parts);
        // Each list must have four entries, as l[3] is read in any case. An empty fourth one
        // becomes an unset estado.
        const auto valores = [](const QStringList& l) {
            return mesa_form::Valores{l[0], l[1], l[2], l[3].isEmpty() ? std::nullopt : std::optional<QString>(l[3])};
        };
        const mesa_form::Valores cargados = loaded.isEmpty() ? mesa_form::Valores{} : valores(loaded);
        // A null second argument selects the create form's rules. For an edit, the pointer leads
        // to the loaded values that the new ones are compared with.
        const MultipartForm form = mesa_form::multipart(valores(values), loaded.isEmpty() ? nullptr : &cargados);
        QStringList got;
        for (const auto& p : form.parts()) {
            // These are plain fields; a file name would turn a part into an upload.
            QVERIFY(p.fileName.isEmpty());
            got << p.name + QLatin1Char('=') + QString::fromUtf8(p.data);
        }
        QCOMPARE(got, parts);
    }
};
VOK_TEST(MesasServiceTest)

#include "mesas_service_tests.moc"
