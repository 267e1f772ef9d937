/*
 * Checks the employee view, from the helpers that format money and dates to the whole screen over
 * a scripted reply, and then the routes that build the related screens. The helpers are called
 * directly with small records, while the screen tests open the view through one fixture and wait
 * for its load to end before reading labels. Table-driven tests pair each `_data` slot with the
 * slot of the same name. The route tests use a signed-in router instead, since the path and the
 * session decide what the screens start with.
 */
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/http_client.h"
#include "screens/rrhh/asistencias/asistencias_screens.h"
#include "screens/rrhh/empleados/ver_empleado_screen.h"
#include "screens/rrhh/planillas/planillas_screens.h"
#include "screens/rrhh/vacaciones/vacaciones_screens.h"
#include "services/empleados_service.h"
#include "support/json_metatype.h"
#include "support/screen_fixture.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "widgets/choice_field.h"
#include "widgets/chip_paint.h"
#include "widgets/remote_photo.h"

namespace {

// The employee view over a reply for "/empleados/5".
struct VerEmpleadoRun {
    // An empty set of permissions: the view and its six quick actions do not depend on the user's
    // keys here.
    vok::test::ScreenFixture<EmpleadosService> f{{}};
    VerEmpleadoScreen* s = nullptr;
    explicit VerEmpleadoRun(const Json& reply, int status = 200) {
        // Registered before the screen is opened, so the first read already finds its reply.
        f.backend.onJson("GET", "/api/empleados/5", reply, status);
        s = f.open(new VerEmpleadoScreen(*f.service, 5));
    }
    // True once loading has ended, whether it worked or not; the failed-load test waits on it as
    // well.
    bool loaded() const { return !s->isLoading(); }
};

}  // namespace

class VerEmpleadoScreenTest : public QObject {
    Q_OBJECT
private slots:
    void salary_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("number") << Json(15000) << "L 15,000.00";
        // The comma is taken as a thousands separator: "15,000.5" is read as 15000.5 and shown
        // with two decimals.
        QTest::newRow("text with a comma") << Json("15,000.5") << "L 15,000.50";
        QTest::newRow("rounded") << Json(1234567.891) << "L 1,234,567.89";
        // The sign goes after the currency mark, next to the digits.
        QTest::newRow("negative") << Json(-2500) << "L -2,500.00";
        // Never a zero that was not sent.
        QTest::newRow("no number") << Json("abc") << "-";
        // 1e308 is still a finite double, but a hundred times it is not, so it cannot be counted
        // in cents and shows as a dash.
        QTest::newRow("beyond cents") << Json(1e308) << "-";
        QTest::newRow("empty") << Json("") << "-";
        // The test puts this value under `salario_base`, so the key is there and holds null.
        QTest::newRow("missing") << Json() << "-";
    }
    void salary() {
        QFETCH(Json, value);
        QFETCH(QString, shown);
        QCOMPARE(ver_empleado::salario(Json{{"salario_base", value}}), shown);
    }
    void dates_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("shown");
        QTest::newRow("iso") << Json("1990-05-01") << "01/05/1990";
        // Read day first, so this is 5 January, and both parts are padded to two digits.
        QTest::newRow("day first with dashes") << Json("5-1-1990") << "05/01/1990";
        // A year of two digits is not completed to a century; the text is shown as it came.
        QTest::newRow("two-digit year") << Json("01/05/90") << "01/05/90";
        QTest::newRow("missing") << Json() << "-";
    }
    void dates() {
        QFETCH(Json, value);
        QFETCH(QString, shown);
        QCOMPARE(ver_empleado::fecha(Json{{"fecha_nacimiento", value}}, "fecha_nacimiento"), shown);
    }

    void header_data() {
        QTest::addColumn<Json>("record");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QColor>("color");
        // The state is matched by exact case for its colour: "activo" gets the blue-grey, while
        // "Activo" in the next row gets the green. The chip keeps the text as sent in both.
        QTest::newRow("lower-case state, user as text")
            << Json::parse(R"({"nombre":"Ana","apellido":"Reyes","usuario":"u1","estado":"activo"})") << "Ana Reyes"
            << "Usuario: u1" << "activo" << chip_colors::azulGris();
        // The blank between name and surname stays when the name is missing, so the label starts
        // with it. A user object without a name gives a dash, not its id.
        QTest::newRow("surname only, user object without name")
            << Json::parse(R"({"apellido":"López","usuario":{"id":3},"estado":"Activo"})") << " López" << "Usuario: -"
            << "Activo" << chip_colors::verde();
        // An empty state counts as missing, and a record without name or surname gets "Sin
        // nombre".
        QTest::newRow("nothing") << Json::parse(R"({"estado":""})") << "Sin nombre" << "Usuario: -" << "Sin estado"
                                 << chip_colors::azulGris();
        QTest::newRow("suspended") << Json::parse(R"({"nombre":"Luis","usuario":{"name":"Caja"},"estado":"Suspendido"})")
                                   << "Luis" << "Usuario: Caja" << "Suspendido" << chip_colors::naranja();
    }
    void header() {
        QFETCH(Json, record);
        QFETCH(QString, name);
        QFETCH(QString, user);
        QFETCH(QString, chip);
        QFETCH(QColor, color);
        // The record comes wrapped in `data` here and bare in the tests below, so the screen has
        // to accept both forms.
        VerEmpleadoRun run({{"data", record}});
        QTRY_VERIFY(run.loaded());
        QCOMPARE(run.s->nameLabel()->text(), name);
        QCOMPARE(run.s->usuarioLabel()->text(), user);
        QCOMPARE(run.s->chip()->text(), chip);
        QCOMPARE(run.s->chipColor(), color);
        // None of the records has an identity or a branch, so both labels fall back to the dash.
        QCOMPARE(run.s->identidadLabel()->text(), QStringLiteral("Identidad: -"));
        QCOMPARE(run.s->sucursalLabel()->text(), QStringLiteral("Sucursal: -"));
    }

    // The rows, the photo only when one is stored, and the quick actions going (not
    // stacking) to their paths with the route's id.
    void rowsPhotoAndActions() {
        // The record's id, 99, differs on purpose from the 5 in the route. The paths checked below
        // would show 99 if the actions took their id from the reply.
        VerEmpleadoRun run(Json::parse(R"({"id":99,"nombre":"María","dni":"0801","sucursal":{"nombre":"Centro"},
            "telefono":"9988-1122","salario_base":"18500","fecha_ingreso":"2023-02-01T10:00:00Z","foto":"maria.jpg"})"));
        QTRY_VERIFY(run.loaded());
        QCOMPARE(run.s->identidadLabel()->text(), QStringLiteral("Identidad: 0801"));
        QCOMPARE(run.s->sucursalLabel()->text(), QStringLiteral("Sucursal: Centro"));
        QCOMPARE(run.s->valor("Teléfono"), QStringLiteral("9988-1122"));
        QCOMPARE(run.s->valor("Email"), QStringLiteral("-"));
        QCOMPARE(run.s->valor("Salario base"), QStringLiteral("L 18,500.00"));
        // Only the day of the timestamp is shown; the time is dropped.
        QCOMPARE(run.s->valor("Fecha de ingreso"), QStringLiteral("01/02/2023"));
        QCOMPARE(run.s->valor("Fecha de nacimiento"), QStringLiteral("-"));
        // isVisibleTo asks whether the photo would show if the screen did, so the answer does not
        // hang on the state of the window.
        QVERIFY(run.s->foto()->isVisibleTo(run.s));
        QCOMPARE(run.s->foto()->boxSize(), QSize(160, 160));
        // Only the end of the address is compared, which leaves the server's base address out of
        // the test.
        QVERIFY(run.s->foto()->url().endsWith(QStringLiteral("/imagenes/maria.jpg")));
        QStringList names, paths;
        // All the buttons can be clicked in one pass, as the fixture records the navigation and
        // the screen stays open. `gone` then lists the paths in the order of the buttons.
        for (QPushButton* b : run.s->acciones()) {
            names << b->accessibleName();
            b->click();
        }
        QCOMPARE(names, QStringList({"Contratos", "Asistencias", "Vacaciones", "Nuevo contrato", "Nueva asistencia",
                                     "Nueva vacación"}));
        QCOMPARE(run.f.nav.gone,
                 QStringList({"/contratos?empleado_id=5", "/asistencias?empleado_id=5", "/vacaciones?empleado_id=5",
                              "/contratos/nuevo?empleado_id=5", "/asistencias/nuevo?empleado_id=5",
                              "/vacaciones/nuevo?empleado_id=5"}));
        QVERIFY(run.f.nav.pushed.isEmpty());
        run.s->backButton()->click();
        QCOMPARE(run.f.nav.gone.last(), QStringLiteral("/empleados"));
    }
    // An empty file name counts as no photo: the block is hidden and has no address to load.
    void noPhotoNoBlock() {
        VerEmpleadoRun run(Json::parse(R"({"nombre":"José","foto":""})"));
        QTRY_VERIFY(run.loaded());
        QVERIFY(!run.s->foto()->isVisibleTo(run.s));
        QVERIFY(run.s->foto()->url().isEmpty());
    }

    void failedLoad_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("status");
        QTest::newRow("error status") << Json{{"message", "No existe"}} << 404;
        // A reply with status 200 fails too when it holds a list of two where one record is
        // expected.
        QTest::newRow("a list") << Json::array({1, 2}) << 200;
    }
    // "Empleado no encontrado" with the error in place; "Reintentar" reads again.
    void failedLoad() {
        QFETCH(Json, reply);
        QFETCH(int, status);
        VerEmpleadoRun run(reply, status);
        QTRY_VERIFY(run.loaded());
        QVERIFY(run.f.lastToast().startsWith(QStringLiteral("Error al cargar empleado: ")));
        QVERIFY(run.s->notFoundLabel()->isVisible());
        QCOMPARE(run.s->notFoundLabel()->text(), QStringLiteral("Empleado no encontrado"));
        // The error in the page repeats the toast word for word, prefix included.
        QCOMPARE(run.s->errorLabel()->text(), run.f.lastToast());
        // Registering the same method and path again replaces the failing reply, so the retry is
        // answered with a good record.
        run.f.backend.onJson("GET", "/api/empleados/5", Json::parse(R"({"nombre":"Ana"})"));
        run.s->retryButton()->click();
        QTRY_COMPARE(run.s->nameLabel()->text(), QStringLiteral("Ana"));
        QVERIFY(run.s->nameLabel()->isVisible());
    }
};

// The new routes build their screens with the query's employee and the session's user.
class RrhhRutasRegistrosTest : public QObject {
    Q_OBJECT
private slots:
    void attendanceListOfAnEmployee() {
        // The router is given just the permission that the route under test calls for.
        vok::test::SignedInRouter r({"asistencias.ver"});
        r.backend.onJson("GET", "/api/asistencias", Json::array());
        auto* s = r.screenIn<AsistenciasScreen>(r.open("/asistencias?empleado_id=5"));
        QVERIFY(s);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->filtroEmpleadoLabel()->text(), QStringLiteral("Filtrado por empleado: #5"));
        // An `empleado_id` that is not a number is ignored: the list opens unfiltered and has no
        // filter card.
        auto* u = r.screenIn<AsistenciasScreen>(r.open("/asistencias?empleado_id=abc"));
        QVERIFY(u);
        QVERIFY(!u->filtroEmpleadoCard());
    }
    void vacationFormForAnEmployee() {
        vok::test::SignedInRouter r({"vacaciones.crear"});
        r.backend.onJson("GET", "/api/empleados", {{"data", Json::parse(R"([{"id":5,"nombre":"E5"}])")}});
        auto* s = r.screenIn<CrearVacacionScreen>(r.open("/vacaciones/nuevo?empleado_id=5"));
        QVERIFY(s);
        QTRY_VERIFY(!s->isLoading());
        // The query's text "5" arrives in the form as the number 5 and selects the employee from
        // the reply above.
        QCOMPARE(s->choice("empleado_id")->value(), Json(5));
    }
    // No replies are registered here, since only the type of screen built for each path is
    // checked, not what it loads.
    void editFormsAndViews() {
        vok::test::SignedInRouter r({"asistencias.editar", "vacaciones.ver", "planillas.ver", "empleados.ver"});
        QVERIFY(r.screenIn<EditarAsistenciaScreen>(r.open("/asistencias/editar/4")));
        QVERIFY(r.screenIn<VerVacacionScreen>(r.open("/vacaciones/ver/4")));
        QVERIFY(r.screenIn<VerPlanillaScreen>(r.open("/planillas/ver/4")));
        QVERIFY(r.screenIn<VerEmpleadoScreen>(r.open("/empleados/ver/4")));
    }
    // The responsible user is the signed-in one.
    void payrollOfTheSignedInUser() {
        vok::test::SignedInRouter r({"planillas.crear"});
        r.backend.onJson("POST", "/api/planillas/store", {{"id", 8}});
        auto* s = r.screenIn<CrearPlanillaScreen>(r.open("/planillas/nuevo"));
        QVERIFY(s);
        // Only the dates are filled in. The type "Mensual" and the state "Borrador" in the body
        // are the form's starting values, and `usuario_id` 1 comes from the session.
        s->setFecha("fecha_inicio", QDate(2024, 5, 1));
        s->setFecha("fecha_fin", QDate(2024, 5, 31));
        s->saveButton()->click();
        QTRY_COMPARE(r.backend.requestsTo("POST", "/api/planillas/store").size(), 1);
        QCOMPARE(r.backend.requestsTo("POST", "/api/planillas/store")[0].body,
                 QByteArray(R"({"fecha_inicio":"2024-05-01","fecha_fin":"2024-05-31","tipo":"Mensual",)"
                            R"("estado":"Borrador","usuario_id":1})"));
    }
};

// Both classes are registered one by one, and the single moc file below serves the two of them.
VOK_TEST(VerEmpleadoScreenTest)
VOK_TEST(RrhhRutasRegistrosTest)

#include "rrhh_ver_empleado_tests.moc"
