/*
 * Drives the screens that create and edit an employee against a fake backend, and checks what they
 * show, what they send and how they report failures. A fixture registers the backend's answers and
 * a fake file selector, opens a screen and waits for it to load; tests then fill in fields, press
 * save and read the recorded requests, toasts and field errors. Answers that differ from the
 * defaults must be registered before the request they serve. Two smaller tests need no screen: one
 * for photo addresses and one for the linking banner.
 */
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QCalendarWidget>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "core/honduras_clock.h"
#include "core/api_client.h"
#include "core/foto_url.h"
#include "engine/plugin_registry.h"
#include "productos_ventas/abonar_fixture.h"
#include "screens/rrhh/empleados/empleado_form_screens.h"
#include "screens/rrhh/empleados/empleados_texto.h"
#include "services/empleados_service.h"
#include "support/screen_fixture.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "utils/image_service.h"
#include "widgets/choice_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/remote_photo.h"
#include "widgets/vinculacion_info_banner.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::formParts;

namespace {

// Encodes the picture in memory so that no image file is needed. The same bytes serve as a photo
// to pick and as a photo the backend returns.
QByteArray empleadoPng(QColor color = Qt::red) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(color);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// The second user is bare text instead of a map, to check that the list shows such an entry as it
// stands.
const Json kEmpleadoTablas = {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}})},
                              {"usuarios", Json::array({{{"id", 9}, {"name", "Luis"}}, "libre"})},
                              {"departamentos", Json::array()}};

// A complete stored record that agrees with the lookup tables on branch 3 and user 9. It is
// returned by value, so a test can blank one key without affecting the others. The state is not
// the "Activo" that a new employee gets, so a form that ignored the record would be noticed.
Json empleadoRegistro() {
    return {{"id", 4},          {"nombre", "Ana"},           {"apellido", "Reyes"},
            {"dni", "0801"},    {"email", "ana@demo.hn"},    {"telefono", "9999"},
            {"fecha_ingreso", "2024-01-15"}, {"fecha_nacimiento", "1990-05-02"}, {"direccion", "Col. Palmira"},
            {"salario_base", 15000.5}, {"comision", nullptr}, {"observaciones", "nota"},
            {"estado", "Suspendido"}, {"sucursal", {{"id", 3}, {"nombre", "Centro"}}},
            {"usuario", {{"id", 9}, {"nombre", "Luis"}}}, {"foto", nullptr}};
}

// Everything a test needs to work with one open form. The plugin registry is shared by the whole
// process, so the fixture empties it when it ends and the fake selector does not reach the next
// test.
struct EmpleadoForm : vok::test::ScreenFixture<EmpleadosService> {
    EmpleadoFormScreen* screen = nullptr;
    abono_test::FakeFileSelector* files = nullptr;
    EmpleadoForm() : ScreenFixture({"empleados.crear", "empleados.editar"}) {
        backend.onJson("GET", "/api/empleados/foraneas", kEmpleadoTablas);
        backend.onJson("POST", "/api/empleados/store", {{"message", "ok"}}, 201);
        backend.onJson("POST", "/api/empleados/update/4", {{"message", "ok"}});
        // Ownership of the selector moves to the registry, so files is a bare pointer kept to set
        // the path later. It is valid only while the registry holds the object.
        auto picker = std::make_unique<abono_test::FakeFileSelector>();
        files = picker.get();
        vok::engine::PluginRegistry::instance().add(std::move(picker));
    }
    ~EmpleadoForm() { vok::engine::PluginRegistry::instance().clear(); }
    // Returns true once loading has ended, or false after 5 seconds. A load that ended in an error
    // also gives true, so tests of that case check loadFailed() as well.
    bool abrir(EmpleadoFormScreen* s, int width = 1000) {
        screen = open(s, width);
        return QTest::qWaitFor([this] { return !screen->isLoading(); }, 5000);
    }
    bool crear(int width = 1000) { return abrir(new CrearEmpleadoScreen(*service), width); }
    // The record's answer is registered before the screen opens, because opening it starts the
    // request. A status other than 200 makes the load fail.
    bool editar(const Json& registro = empleadoRegistro(), int status = 200) {
        backend.onJson("GET", "/api/empleados/4", {{"data", registro}}, status);
        return abrir(new EditarEmpleadoScreen(*service, 4));
    }
    // Fills in what saving requires and leaves the e-mail, commission and user alone. The blanks
    // around the name and the decimal comma in the salary are there to be cleaned up by the form.
    void llenar() {
        for (const auto& [clave, texto] : std::initializer_list<std::pair<const char*, const char*>>{
                 {"nombre", " Ana "}, {"apellido", "Reyes"}, {"identidad", "0801"}, {"telefono", "9999"},
                 {"fecha_ingreso", "2024-01-15"}, {"fecha_nacimiento", "1990-05-02"}, {"direccion", "Col. Palmira"},
                 {"salario_base", "1500,50"}})
            screen->lineEdit(clave)->setText(QString::fromUtf8(texto));
        screen->choice("sucursal_id")->setValue("3");
    }
    // Presses save and returns the requests posted to the path, an empty list if the form's checks
    // stopped it. The short fixed wait lets the save begin; without it, isSaving() could still be
    // false and the second wait would end at once.
    QList<RecordedRequest> guardados(const QString& path) {
        screen->saveButton()->click();
        QTest::qWait(100);
        (void)QTest::qWaitFor([this] { return !screen->isSaving(); }, 5000);
        return posts(path);
    }
    bool pickFoto(const QString& name, const QByteArray& bytes) {
        // Static, so the picked files stay on disk after this call returns, until the program
        // ends.
        static QTemporaryDir dir;
        const QString path = dir.filePath(name);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly)) return false;
        out.write(bytes);
        // Closed before the click so that the bytes are on disk when the form reads them.
        out.close();
        files->path = path;
        // The spy must exist before the click. The signal may come during the click itself, and
        // wait() sees only later emissions, so the count is looked at first.
        QSignalSpy toast(screen, &EmpleadoFormScreen::fotoElegida);
        screen->fotoButton()->click();
        return toast.count() > 0 || toast.wait(3000);
    }
};

}  // namespace

class EmpleadoFormTest : public QObject {
    Q_OBJECT
private slots:
    // The create body: amounts read the Honduran way, no user part without a user, the photo typed.
    void createBody() {
        EmpleadoForm f;
        QVERIFY(f.crear());
        QCOMPARE(f.screen->title(), QStringLiteral("Crear Empleado"));
        f.llenar();
        // Together with the salary this covers both meanings of a comma: before three digits it
        // groups thousands, so "15,000" is 15000, while in "1500,50" it marks the decimals and
        // gives 1500.50.
        f.screen->lineEdit("comision")->setText(" 15,000 ");
        QVERIFY(f.pickFoto("cara.png", empleadoPng()));
        // The toast reports the size of the bytes the form holds, so the expected text is computed
        // from those and not from the PNG passed in.
        const QByteArray picked = f.screen->extra().fotoBytes;
        QCOMPARE(f.lastToast(), QStringLiteral("Imagen cargada: %1 KB").arg(picked.size() / 1024.0, 0, 'f', 2));
        QCOMPARE(f.screen->fotoNombreLabel()->text(), QStringLiteral("cara.png"));
        const auto sent = f.guardados("/api/empleados/store");
        QCOMPARE(sent.size(), 1);
        const QStringList parts = formParts(sent.first());
        QVERIFY(parts.contains("nombre=Ana"));
        QVERIFY(parts.contains("salario_base=1500.50"));
        QVERIFY(parts.contains("comision=15000"));
        QVERIFY(parts.contains("sucursal_id=3"));
        // No step chose a state, so this is the value a new employee starts with.
        QVERIFY(parts.contains("estado=Activo"));
        // On creation an unset user or e-mail is left out of the body altogether, whereas the edit
        // form sends the empty value.
        QVERIFY(!sent.first().part("usuario_id"));
        QVERIFY(!sent.first().part("email"));
        QCOMPARE(sent.first().part("foto")->fileName, QStringLiteral("cara.png"));
        QCOMPARE(sent.first().part("foto")->contentType, QStringLiteral("image/png"));
        QCOMPARE(f.lastToast(), QStringLiteral("Empleado creado correctamente"));
        QCOMPARE(f.nav.gone, QStringList{"/empleados"});
    }

    // Checks that stop the save before anything is sent.
    void createChecks_data() {
        QTest::addColumn<QString>("salario");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("sucursal");
        QTest::addColumn<QString>("message");  // under the field, or the toast
        // In "1,5,0" the commas fit neither reading, decimals nor groups of three, so the amount
        // is refused instead of guessed.
        QTest::newRow("stray commas") << "1,5,0" << "" << true << "Número inválido";
        QTest::newRow("empty salary") << "" << "" << true << "Requerido";
        QTest::newRow("bad email") << "100" << "ana@x" << true << "Email inválido";
        QTest::newRow("no branch") << "100" << "" << false << "Selecciona una sucursal";
    }
    void createChecks() {
        QFETCH(QString, salario);
        QFETCH(QString, email);
        QFETCH(bool, sucursal);
        QFETCH(QString, message);
        EmpleadoForm f;
        QVERIFY(f.crear());
        f.llenar();
        f.screen->lineEdit("salario_base")->setText(salario);
        f.screen->lineEdit("email")->setText(email);
        // A null value takes back the branch that llenar() had chosen.
        if (!sucursal) f.screen->choice("sucursal_id")->setValue(Json());
        QVERIFY(f.guardados("/api/empleados/store").isEmpty());
        // The message may stand under either field or in the toast, so all three are collected,
        // after the save attempt has produced them. On a failure the joined text shows what did
        // appear.
        const QStringList shown = {f.screen->row("salario_base")->error(), f.screen->row("email")->error(), f.lastToast()};
        QVERIFY2(shown.contains(message), qPrintable(shown.join(" | ")));
    }

    // The edit form: the record, "Ninguno" first, an emptied e-mail sent empty, the linked user named.
    void editBody() {
        EmpleadoForm f;
        QVERIFY(f.editar());
        QCOMPARE(f.backend.requestsTo("GET", "/api/empleados/foraneas").first().rawQuery, QStringLiteral("empleado_id=4"));
        QCOMPARE(f.screen->lineEdit("identidad")->text(), QStringLiteral("0801"));
        // The stored number is shown as it is, without a second decimal, and goes back as the same
        // 15000.5 when it is not touched.
        QCOMPARE(f.screen->lineEdit("salario_base")->text(), QStringLiteral("15000.5"));
        QCOMPARE(f.screen->choice("estado")->currentText(), QStringLiteral("Suspendido"));
        QCOMPARE(f.screen->choice("sucursal_id")->currentText(), QStringLiteral("Centro"));
        // "Ninguno" is put before the two users from the table, so the bare text "libre" is at
        // index 2.
        ChoiceField* usuario = f.screen->choice("usuario_id");
        QCOMPARE(usuario->itemText(0), QStringLiteral("Ninguno"));
        QCOMPARE(usuario->itemText(2), QStringLiteral("libre"));
        QCOMPARE(usuario->currentText(), QStringLiteral("Luis"));
        QCOMPARE(f.screen->nota("usuario_id")->text(), QStringLiteral("Actualmente vinculado: Luis"));
        QVERIFY(!f.screen->sinUsuariosLabel()->isVisible());
        // Emptying the e-mail and choosing the empty user must still produce both parts, so that
        // the request says they were cleared. Leaving them out would look the same as never
        // mentioning them.
        f.screen->lineEdit("email")->clear();
        usuario->setValue("");
        const auto sent = f.guardados("/api/empleados/update/4");
        QCOMPARE(sent.size(), 1);
        const QStringList parts = formParts(sent.first());
        QVERIFY(parts.contains("email="));
        QVERIFY(parts.contains("usuario_id="));
        QVERIFY(parts.contains("estado=Suspendido"));
        QVERIFY(parts.contains("salario_base=15000.5"));
        QVERIFY(!sent.first().part("tipo_identidad"));
        QCOMPARE(f.lastToast(), QStringLiteral("Empleado actualizado correctamente"));
    }

    // No users and none linked: the orange line; a failed load refuses to save.
    void editWithoutUsersAndFailedLoad() {
        EmpleadoForm f;
        // Replaces the fixture's tables before the form opens. The users arrive as text instead of
        // a list, which must count as having none.
        f.backend.onJson("GET", "/api/empleados/foraneas", {{"sucursales", Json::array()}, {"usuarios", "x"}});
        Json r = empleadoRegistro();
        r["usuario"] = nullptr;
        QVERIFY(f.editar(r));
        QVERIFY(f.screen->sinUsuariosLabel()->isVisible());
        QCOMPARE(f.screen->nota("usuario_id")->text(), QStringLiteral("Solo usuarios sin empleado asignado"));
        QCOMPARE(f.screen->choice("usuario_id")->currentText(), QStringLiteral("Ninguno"));

        EmpleadoForm g;
        // True here means only that loading ended; the 500 itself shows in the error toast and in
        // loadFailed().
        QVERIFY(g.editar({{"message", "Fallo"}}, 500));
        QVERIFY(g.lastToastIsError());
        QVERIFY(g.screen->loadFailed());
        // The fields are filled in so that a missing value cannot be the reason that nothing is
        // sent.
        g.llenar();
        QVERIFY(g.guardados("/api/empleados/update/4").isEmpty());
    }

    // Pairs stand side by side from 600 px of the form's own width.
    void pairs_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("row");
        QTest::newRow("599") << 599 << false;
        QTest::newRow("600") << 600 << true;
    }
    void pairs() {
        QFETCH(int, width);
        QFETCH(bool, row);
        EmpleadoForm f;
        // Narrower than the form's widest, so the form follows the window.
        QVERIFY(f.crear(660));
        // Measures what surrounds the form. Adding it to the wanted width makes the form itself
        // 599 or 600 pixels wide, whatever the margins are.
        const int margins = f.window->width() - f.screen->formBody()->width();
        f.window->resize(width + margins, 700);
        // The layout follows the resize through the event loop, so the width is awaited before the
        // pairs are examined.
        QTRY_COMPARE(f.screen->formBody()->width(), width);
        QCOMPARE(f.screen->parejaEnFila("salario_base"), row);
        QCOMPARE(f.screen->parejaEnFila("sucursal_id"), row);
    }

    // The create dates come from the calendar; the edit form's only while one is empty.
    void datePickers() {
        EmpleadoForm f;
        QVERIFY(f.crear());
        // Armed before the dialog is asked for: the timer fires from the event loop, finds the
        // open dialog among the top-level windows, checks its limits and accepts it. The latest
        // date allowed is 1 January five years after the current Honduran year.
        QTimer::singleShot(100, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DatePickerDialog*>(w)) {
                    QCOMPARE(d->calendar()->minimumDate(), QDate(1950, 1, 1));
                    QCOMPARE(d->calendar()->maximumDate(), QDate(HondurasClock::today().year() + 5, 1, 1));
                    d->acceptButton()->click();
                }
        });
        auto pick = f.screen->elegirFecha("fecha_ingreso");
        // Accepting without choosing a day gives today by the Honduran clock, which can differ
        // from the date of the machine running the test.
        QTRY_COMPARE(f.screen->lineEdit("fecha_ingreso")->text(), HondurasClock::today().toString("yyyy-MM-dd"));

        EmpleadoForm g;
        Json r = empleadoRegistro();
        // Only the birth date is missing, so one form offers both cases: a filled date that must
        // stay locked and an empty one that may be chosen.
        r["fecha_nacimiento"] = nullptr;
        QVERIFY(g.editar(r));
        QVERIFY(g.screen->lineEdit("fecha_ingreso")->isReadOnly());
        g.screen->saveButton()->click();
        QTRY_COMPARE(g.screen->row("fecha_nacimiento")->error(), QStringLiteral("Requerido"));
        bool opened = false;
        // Should the dialog open against expectations, the timer records it and closes it, so the
        // test fails on the flag instead of being left with an open dialog.
        QTimer::singleShot(100, [&opened] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DatePickerDialog*>(w)) {
                    opened = true;
                    d->acceptButton()->click();
                }
        });
        auto full = g.screen->elegirFecha("fecha_ingreso");
        // Longer than the timer's 100 ms, so the search for a dialog has taken place before the
        // flag is read.
        QTest::qWait(250);
        QVERIFY(!opened);
        QCOMPARE(g.screen->lineEdit("fecha_ingreso")->text(), QStringLiteral("2024-01-15"));
        QTimer::singleShot(100, [] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DatePickerDialog*>(w)) d->acceptButton()->click();
        });
        // The same form does open the calendar for the empty date, which shows that the refusal
        // above depends on the field and not on the screen.
        auto empty = g.screen->elegirFecha("fecha_nacimiento");
        QTRY_VERIFY(!g.screen->lineEdit("fecha_nacimiento")->text().isEmpty());
    }

    // A 422 names its field; anything else is worded by apiErrorMessage.
    void friendlyErrors_data() {
        QTest::addColumn<bool>("edicion");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("message");
        // The raw key "validation.unique" is replaced by readable text, and the field's label is
        // put in front.
        QTest::newRow("unique") << false << Json{{"errors", {{"identidad", {"validation.unique"}}}}}
                                << "Identidad: ya está registrado.";
        QTest::newRow("trimmed") << true << Json{{"errors", {{"telefono", {" formato malo "}}}}} << "Teléfono: formato malo";
        // A field without a label is shown by its key. The error is also plain text here instead
        // of a list, and both shapes must be understood.
        QTest::newRow("unlabelled") << false << Json{{"errors", {{"cargo", "falta"}}}} << "cargo: falta";
        // The user field has a label on the create form but not on the edit form, so the same
        // error reads differently in this row and the next.
        QTest::newRow("user on create") << false << Json{{"errors", {{"usuario_id", {"ocupado"}}}}} << "Usuario: ocupado";
        QTest::newRow("user on edit") << true << Json{{"errors", {{"usuario_id", {"ocupado"}}}}} << "usuario_id: ocupado";
        QTest::newRow("state on edit") << true << Json{{"errors", {{"estado", {"no"}}}}} << "Estado: no";
        // With no field errors at all, the general message is used, trimmed.
        QTest::newRow("message") << false << Json{{"errors", Json::object()}, {"message", " Datos "}} << "Datos";
        // An empty list has no text to show, so the e-mail's error is the one reported.
        QTest::newRow("skips empty") << false << Json{{"errors", {{"nombre", Json::array()}, {"email", {"malo"}}}}}
                                     << "Email: malo";
    }
    void friendlyErrors() {
        QFETCH(bool, edicion);
        QFETCH(Json, body);
        QFETCH(QString, message);
        EmpleadoForm f;
        const QString path = edicion ? "/api/empleados/update/4" : "/api/empleados/store";
        // Takes the place of the fixture's successful answer for the same path.
        f.backend.onJson("POST", path, body, 422);
        QVERIFY(edicion ? f.editar() : f.crear());
        // The values must pass the form's own checks, otherwise the save would stop before
        // reaching the backend's 422.
        f.llenar();
        QCOMPARE(f.guardados(path).size(), 1);
        QCOMPARE(f.lastToast(), message);
        // After a refusal the form stays open with what was typed.
        QVERIFY(f.nav.gone.isEmpty());
    }

    // A 422 whose body is no object falls back to apiErrorMessage; so does another failure.
    void otherFailures() {
        EmpleadoForm f;
        // The status is that of a validation error, but the body is HTML and not JSON, so there
        // are no field errors to read.
        f.backend.on("POST", "/api/empleados/store", [](const RecordedRequest&) {
            return FakeResponse::text("<html>error</html>", 422, "text/html");
        });
        QVERIFY(f.crear());
        f.llenar();
        QCOMPARE(f.guardados("/api/empleados/store").size(), 1);
        QVERIFY(f.lastToastIsError());
        QVERIFY(!f.lastToast().isEmpty());
        // The fallback's wording is left open here; it must have some text, and must not claim a
        // duplicate.
        QVERIFY(!f.lastToast().contains(QStringLiteral("ya está registrado")));
    }

    // A video is refused with the image service's text and the earlier photo stays.
    void videoKeepsThePhoto() {
        EmpleadoForm f;
        QVERIFY(f.crear());
        QVERIFY(f.pickFoto("cara.png", empleadoPng()));
        QTemporaryDir dir;
        const QString path = dir.filePath("clip.mp4");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The marker ftyp after four bytes is how an MP4 file begins, so content and extension
        // agree that this is a video.
        out.write("....ftypmp42");
        out.close();
        f.files->path = path;
        // Clicked directly, because pickFoto() waits for the signal of a chosen photo and here the
        // outcome to wait for is the error toast.
        f.screen->fotoButton()->click();
        QTRY_VERIFY(f.lastToastIsError());
        QCOMPARE(f.lastToast(), QStringLiteral("Error al cargar imagen: ") + ImageService::videoMessage());
        QCOMPARE(f.screen->extra().fotoNombre, QStringLiteral("cara.png"));
    }

    void photoAddresses_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("address");
        // Paths that already start with storage/ or imagenes/ are joined to the base as they are,
        // while a bare file name is looked up under imagenes/. A full https address is left alone,
        // and an empty path gives a picture among the assets, without a host.
        QTest::newRow("storage") << "storage/empleados/a.jpg" << "http://b/storage/empleados/a.jpg";
        QTest::newRow("imagenes") << "imagenes/a.png" << "http://b/imagenes/a.png";
        QTest::newRow("bare") << "a.png" << "http://b/imagenes/a.png";
        QTest::newRow("https") << "https://cdn.x/a.png" << "https://cdn.x/a.png";
        QTest::newRow("empty") << "" << "assets/images/imagen-01.png";
    }
    void photoAddresses() {
        QFETCH(QString, path);
        QFETCH(QString, address);
        QCOMPARE(fotoUrl("http://b", path), address);
    }

    // The stored photo through the page's client: a 404 shows the placeholder; another
    // host gets no session headers.
    void storedPhoto_data() {
        QTest::addColumn<bool>("otherHost");
        QTest::addColumn<int>("status");
        QTest::newRow("missing") << false << 404;
        QTest::newRow("other host") << true << 200;
    }
    void storedPhoto() {
        QFETCH(bool, otherHost);
        QFETCH(int, status);
        EmpleadoForm f;
        // A signed-in client is built for this test so that there are session headers to send; the
        // request's headers are what the last checks look at.
        auto auth = vok::test::signedInAuth(f.backend, {"empleados.editar"});
        std::unique_ptr<HttpClient> client(ApiClient::createWithBaseUrl(*auth, f.backend.baseUrl()));
        EmpleadosService service(*client);
        // Both cases reach the same fake backend. Addressing it as localhost makes the photo count
        // as coming from another host than the base address, without needing a second server.
        const QString foto = otherHost ? QStringLiteral("http://localhost:%1/fotos/a.png").arg(f.backend.port())
                                       : QStringLiteral("a.jpg");
        const QString served = otherHost ? QStringLiteral("/fotos/a.png") : QStringLiteral("/imagenes/a.jpg");
        Json r = empleadoRegistro();
        r["foto"] = foto.toStdString();
        f.backend.onJson("GET", "/api/empleados/4", {{"data", r}});
        const QByteArray png = empleadoPng();
        // The handler runs later, when the request arrives, so it takes copies of the bytes and
        // the status.
        f.backend.on("GET", served, [png, status](const RecordedRequest&) {
            return status == 200 ? FakeResponse::text(png, 200, "image/png") : FakeResponse::json({}, status);
        });
        auto* screen = new EditarEmpleadoScreen(service, 4);
        f.open(screen);
        QTRY_COMPARE(f.backend.requestsTo("GET", served).size(), 1);
        // The request being recorded does not mean that the picture is ready, so the test waits
        // until the photo is visible and its progress sign hidden.
        QTRY_VERIFY(screen->foto()->isVisible() && screen->foto()->progress()->isHidden());
        QCOMPARE(screen->foto()->isPlaceholder(), status != 200);
        // Photo and placeholder must have the same height of 150, although the served PNG is only
        // 16 pixels high. Device-independent units keep the check valid on scaled displays.
        QCOMPARE(screen->foto()->label()->pixmap().deviceIndependentSize().height(), 150.0);
        const RecordedRequest get = f.backend.requestsTo("GET", served).first();
        // The authorization header goes to the page's own host and must not reach another one,
        // where the tenant header must be absent as well.
        QCOMPARE(get.hasHeader("authorization"), !otherHost);
        if (otherHost) QVERIFY(!get.hasHeader("x-tenant"));
    }

    // The banner's five rows by exact variant; it offers no control.
    void banner_data() {
        QTest::addColumn<QString>("variant");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("icon");
        QTest::newRow("crear_usuario") << "crear_usuario" << "Vinculación con empleado" << "info";
        QTest::newRow("editar_usuario") << "editar_usuario" << "Empleado vinculado" << "badge";
        QTest::newRow("crear_empleado") << "crear_empleado" << "Vinculación con usuario" << "info";
        QTest::newRow("editar_empleado") << "editar_empleado" << "Usuario vinculado" << "person";
        // Names are compared with their case, so a capital letter is enough to fall back to the
        // general title, as the empty name does.
        QTest::newRow("capital") << "Crear_usuario" << "Vinculación requerida" << "info";
        QTest::newRow("empty") << "" << "Vinculación requerida" << "info";
    }
    void banner() {
        QFETCH(QString, variant);
        QFETCH(QString, title);
        QFETCH(QString, icon);
        // The banner is built on its own and never shown, since its texts depend on the variant
        // alone and need neither a screen nor a backend.
        VinculacionInfoBanner b(variant);
        QCOMPARE(b.title(), title);
        QCOMPARE(b.iconName(), icon);
        QVERIFY(!b.text().isEmpty());
        QVERIFY(b.findChildren<QAbstractButton*>().isEmpty());
    }
};
VOK_TEST(EmpleadoFormTest)

#include "empleado_form_tests.moc"
