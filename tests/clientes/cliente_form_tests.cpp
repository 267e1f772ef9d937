/*
 * Drives the create and edit screens for customers against a fake backend, and checks what they
 * show, what they refuse and what they post. Formulario sets up a small tree of countries,
 * departments and cities, opens one of the screens and waits for its `loaded` signal; its helpers
 * then pick options and save as a user would, each waiting for the signal that ends the step.
 * Failures and delays meant for the first load must be set on the backend before the screen is
 * opened. Other cases check the error texts by themselves, the photo preview, and a screen deleted
 * while a request is still running.
 */
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "clientes_fixture.h"
#include "core/api_client.h"
#include "engine/plugin_registry.h"
#include "productos_ventas/abonar_fixture.h"
#include "screens/clientes/cliente_form_screen.h"
#include "screens/clientes/clientes_formato.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"
#include "widgets/searchable_select_field.h"

using clientes_test::Fixture;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

// Lets the enum be a column of a test table: addColumn and QFETCH carry values in a QVariant,
// which needs the type declared to the meta-type system.
Q_DECLARE_METATYPE(HttpError::Kind)

namespace {

// Makes a real image of 8 by 8 pixels, so it decodes like a user's file and yet is far smaller
// than the preview heights checked below, which therefore come from scaling.
QByteArray png() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QByteArray out;
    QBuffer b(&out);
    // QImage writes through the device, and the bytes land in `out` because the buffer was built
    // on it.
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// The address tree the cases rely on: country 1 has departments 8 and 5, country 2 has department
// 20, department 8 has city 80 and department 20 has city 200.
struct Formulario : Fixture {
    ClienteFormScreen* screen = nullptr;
    // Owned by the plugin registry once the constructor has handed it over, so it may be used only
    // until the registry is cleared.
    abono_test::FakeFileSelector* files = nullptr;
    // Honduras comes second and in capitals, so a form that took the first country, or compared
    // the name by exact case, would be found out.
    explicit Formulario(QByteArray paises = R"([{"id":2,"name":"Guatemala"},{"id":1,"name":"HONDURAS"}])") {
        backend.on("GET", "/geo/paises", [paises](const RecordedRequest&) {
            FakeResponse r;
            r.body = paises;
            return r;
        });
        // Department 5 has no name on purpose; the form has to show a fallback text for it.
        backend.onJson("GET", "/geo/1/departamentos", Json::parse(R"([{"id":8,"name":"Francisco Morazán"},{"id":5}])"));
        backend.onJson("GET", "/geo/2/departamentos", Json::parse(R"([{"id":20,"name":"Guatemala"}])"));
        backend.onJson("GET", "/geo/8/ciudades", Json::parse(R"([{"id":80,"name":"Tegucigalpa"}])"));
        backend.onJson("GET", "/geo/20/ciudades", Json::parse(R"([{"id":200,"name":"Ciudad de Guatemala"}])"));
        backend.onJson("POST", "/clientes/store", {{"cliente", {{"id", 50}}}}, 201);
        backend.onJson("POST", "/clientes/update/:id", {{"message", "ok"}});
        auto picker = std::make_unique<abono_test::FakeFileSelector>();
        // The plain pointer is taken before the move, which leaves `picker` empty.
        files = picker.get();
        vok::engine::PluginRegistry::instance().add(std::move(picker));
    }
    // The registry is shared by the whole process, so a file selector left in it would still be
    // there for the next case.
    ~Formulario() { vok::engine::PluginRegistry::instance().clear(); }
    bool crear(int width = 1100) {
        screen = new CrearClienteScreen(*service);
        // The spy must exist before the screen is shown, or a `loaded` sent during show would be
        // missed.
        QSignalSpy loaded(screen, &ClienteFormScreen::loaded);
        if (!show(screen, width)) return false;
        // `wait` sees only signals that come after it starts, so the count is looked at first;
        // otherwise an early `loaded` would cost five seconds and read as a failure.
        return loaded.count() > 0 || loaded.wait(5000);
    }
    bool editar(const Json& cliente, int status = 200, int width = 1100) {
        // The status lets a case serve a failing record. `loaded` is expected then too, so a true
        // result says that loading ended and not that the fields were filled.
        backend.onJson("GET", "/clientes/4", cliente, status);
        // The id 4 matches the route above and the update path that the cases look for.
        screen = new EditarClienteScreen(*service, 4);
        QSignalSpy loaded(screen, &ClienteFormScreen::loaded);
        if (!show(screen, width)) return false;
        return loaded.count() > 0 || loaded.wait(5000);
    }
    // Picks a type as the user does, in its searchable picker.
    bool escoger(SearchableSelectField* field, int value) {
        // The field must have its picker open before the dialog can be asked for.
        field->openPicker();
        SearchableSelectDialog* d = field->openDialog();
        if (!d) return false;
        // The dialog lists indexes into the field's options, so a row number is not an option
        // value: the value is looked up through the index, and the row is what gets picked.
        for (int i = 0; i < d->listedOptions().size(); ++i)
            if (field->options()[d->listedOptions()[i]].value == value) {
                d->pickRow(i);
                return field->value() == std::optional<qint64>(value);
            }
        return false;
    }
    // For the address fields. Picking a country or department loads the list below it, so this
    // waits for `lookupDone`; a city has no list below and returns at once. Picking a department
    // right after a country without that wait would search an unfinished list.
    bool elegir(SearchableSelectField* field, int value) {
        QSignalSpy done(screen, &ClienteFormScreen::lookupDone);
        field->openPicker();
        SearchableSelectDialog* d = field->openDialog();
        if (!d) return false;
        int row = -1;
        for (int i = 0; i < d->listedOptions().size(); ++i)
            if (field->options()[d->listedOptions()[i]].value == value) row = i;
        // The value is not on offer, for instance because the list above it was never chosen.
        if (row < 0) return false;
        d->pickRow(row);
        return field == screen->ciudadField() || done.wait(5000);
    }
    // The signal also ends a save that the form's own checks have stopped, so true means the
    // attempt is over and not that anything was stored. On a disabled button the click does
    // nothing, and this returns false after five seconds.
    bool guardar() {
        QSignalSpy ended(screen, &ClienteFormScreen::saveEnded);
        screen->guardarButton()->click();
        return ended.count() > 0 || ended.wait(5000);
    }
    // Gives the newest POST to the path. At least one must have been sent, because `last()` may
    // not be called on an empty list.
    RecordedRequest posted(const QString& path) const { return backend.requestsTo("POST", path).last(); }
};

// A stored customer with awkward values: a blank document type, a credit written as text, "true"
// as text, and a balance that is no number. The form refuses to save that balance, so cases that
// expect a save put a number in its place first.
Json registro() {
    return Json::parse(R"({"id":4,"nombre":"Ana","dni":"0801","tipo_dni":" ","email":"ana@x.hn","telefono":"","rtn":"9",
      "tipo_cliente":"Empresa","mayorista":"true","puntos":12,"credito":"12.5","saldo":"abc",
      "direccion_predeterminada":{"direccion":"Col. Palmira","pais":{"id":1,"name":"Honduras"},
        "departamento":{"id":8,"name":"Francisco Morazán"},"ciudad":{"id":80,"name":"Tegucigalpa"}}})");
}

}  // namespace

class ClienteFormTest : public QObject {
    Q_OBJECT
private slots:
    void createChoosesHondurasInAnyCase() {
        Formulario f;
        QVERIFY(f.crear());
        QCOMPARE(f.screen->titleLabel()->text(), QStringLiteral("Nuevo Cliente"));
        QCOMPARE(f.screen->state().pais, std::optional<qint64>(1));
        QCOMPARE(f.screen->paisField()->shownText(), QStringLiteral("HONDURAS"));
        // The country chosen by default loads its departments by itself, and just once.
        QCOMPARE(f.gets("/geo/1/departamentos").size(), 1);
        QTRY_COMPARE(f.screen->departamentoField()->options().size(), 2);
        // This is department 5, which came without a name.
        QCOMPARE(f.screen->departamentoField()->options()[1].nombre, QStringLiteral("Departamento"));
        QCOMPARE(f.screen->tipoClienteField()->shownText(), QStringLiteral("Persona"));
        QCOMPARE(f.screen->tipoDniField()->shownText(), QStringLiteral("DNI"));
        QVERIFY(f.screen->dosColumnas());
        QVERIFY(!f.screen->verFotoAction()->isVisible());
        // "Honduras del Norte" only begins with the name looked for. The whole name has to match,
        // so no country is chosen and, as the request count shows, no departments are asked for.
        Formulario g(R"([{"id":2,"name":"Guatemala"},{"id":3,"name":"Honduras del Norte"}])");
        QVERIFY(g.crear());
        QVERIFY(!g.screen->state().pais);
        QCOMPARE(g.backend.requests().size(), 1);
    }

    void createSendsTheStoreForm() {
        Formulario f;
        QVERIFY(f.crear());
        // Name and address are typed with blanks around them, to see that both are trimmed before
        // sending.
        f.screen->nombreEdit()->setText("  Ana López ");
        f.screen->direccionEdit()->setPlainText(" Col. Palmira ");
        // The department goes first, because its pick is what loads the cities.
        QVERIFY(f.elegir(f.screen->departamentoField(), 8));
        QVERIFY(f.elegir(f.screen->ciudadField(), 80));
        QVERIFY(f.guardar());
        const RecordedRequest r = f.posted("/clientes/store");
        // The customer type goes as shown: "Persona" until another is picked.
        QCOMPARE(r.partNames(), QStringList({"nombre", "tipo_dni", "tipo_cliente", "mayorista", "puntos", "direccion"}));
        QCOMPARE(r.partText("tipo_cliente"), QStringLiteral("Persona"));
        QCOMPARE(r.partText("nombre"), QStringLiteral("Ana López"));
        // The whole address travels as JSON text in a single form part, with the ids as numbers.
        QCOMPARE(r.partText("direccion"),
                 QStringLiteral(R"({"direccion":"Col. Palmira","pais":1,"departamento":8,"ciudad":80,"predeterminada":true})"));
        QCOMPARE(f.toast(), QStringLiteral("Cliente registrado"));
        QCOMPARE(f.nav.gone, QStringList({"/clientes"}));
    }

    // What the type combos show is what is sent, however they were changed (keyboard or
    // code as well as a click); an edit keeps a stored type the combo does not list.
    void theTypesShownAreSent_data() {
        QTest::addColumn<bool>("editing");
        QTest::addColumn<QString>("storedCliente");
        QTest::addColumn<int>("pickCliente");  // -1: left as shown
        QTest::addColumn<int>("pickDni");
        QTest::addColumn<QString>("tipoCliente");
        QTest::addColumn<QString>("tipoDni");
        // Picks are option values: for the customer type 0 is "Persona" and 1 "Empresa"; for the
        // document 1 is "Pasaporte" and 2 "Carnet de Extranjero".
        QTest::newRow("create, changed by keyboard") << false << "" << 1 << 1 << "Empresa" << "Pasaporte";
        // The record's document type is a single blank, which shows as "DNI" and is therefore sent
        // as "DNI".
        QTest::newRow("edit, stored type") << true << "Empresa" << -1 << -1 << "Empresa" << "DNI";
        QTest::newRow("edit, changed") << true << "Empresa" << 0 << 2 << "Persona" << "Carnet de Extranjero";
        QTest::newRow("edit, a type the combo does not list") << true << "Gobierno" << -1 << -1 << "Gobierno" << "DNI";
    }
    void theTypesShownAreSent() {
        QFETCH(bool, editing);
        QFETCH(QString, storedCliente);
        QFETCH(int, pickCliente);
        QFETCH(int, pickDni);
        QFETCH(QString, tipoCliente);
        QFETCH(QString, tipoDni);
        Formulario f;
        Json c = registro();
        c["tipo_cliente"] = storedCliente.toStdString();
        // The record's "abc" would stop the save before anything is posted.
        c["saldo"] = "5";
        QVERIFY(editing ? f.editar(c) : f.crear());
        // A new form has none of the required fields yet; the edit form gets them from the record.
        if (!editing) {
            f.screen->nombreEdit()->setText("Ana");
            f.screen->direccionEdit()->setPlainText("Col. Palmira");
            QVERIFY(f.elegir(f.screen->departamentoField(), 8));
            QVERIFY(f.elegir(f.screen->ciudadField(), 80));
        }
        if (pickCliente >= 0) QVERIFY(f.escoger(f.screen->tipoClienteField(), pickCliente));
        if (pickDni >= 0) QVERIFY(f.escoger(f.screen->tipoDniField(), pickDni));
        QVERIFY(f.guardar());
        const RecordedRequest r = f.posted(editing ? QStringLiteral("/clientes/update/4") : QStringLiteral("/clientes/store"));
        QCOMPARE(r.partText("tipo_cliente"), tipoCliente);
        QCOMPARE(r.partText("tipo_dni"), tipoDni);
    }

    void createChecksBeforeSending() {
        Formulario f;
        // At 700 pixels the fields stand in one column, while the default width of 1100 gives two.
        QVERIFY(f.crear(700));
        QVERIFY(!f.screen->dosColumnas());
        // Emptied points are an error and are not taken as 0.
        f.screen->puntosEdit()->clear();
        // The attempt ends, so this is true, although the three checks below stop it.
        QVERIFY(f.guardar());
        QCOMPARE(f.screen->nombreRow()->error(), QStringLiteral("Requerido"));
        QCOMPARE(f.screen->puntosRow()->error(), QStringLiteral("Inválido"));
        QCOMPARE(f.screen->direccionRow()->error(), QStringLiteral("Requerido"));
        f.screen->nombreEdit()->setText("Ana");
        // Points may be negative and have decimals: with "-2.5" the error on their row is gone at
        // the end of this case.
        f.screen->puntosEdit()->setText("-2.5");
        f.screen->direccionEdit()->setPlainText("X");
        QVERIFY(f.elegir(f.screen->departamentoField(), 8));
        QVERIFY(f.elegir(f.screen->ciudadField(), 80));
        // A new country clears department and city; the save then stops at the address check.
        QVERIFY(f.elegir(f.screen->paisField(), 2));
        QVERIFY(!f.screen->state().departamento && !f.screen->state().ciudad);
        QVERIFY(f.screen->departamentoField()->shownText().isEmpty());
        // The cities belonged to the old department, so their list goes along with the choice.
        QCOMPARE(f.screen->ciudadField()->options().size(), 0);
        QVERIFY(f.guardar());
        QCOMPARE(f.toast(), QStringLiteral("Seleccione País, Departamento y Ciudad"));
        QVERIFY(f.backend.requestsTo("POST", "/clientes/store").isEmpty());
        QVERIFY(f.screen->puntosRow()->error().isEmpty());
    }

    void editFillsFromTheRecord() {
        Formulario f;
        QVERIFY(f.editar(registro()));
        ClienteFormScreen* s = f.screen;
        QCOMPARE(s->titleLabel()->text(), QStringLiteral("Editar Cliente"));
        QCOMPARE(s->nombreEdit()->text(), QStringLiteral("Ana"));
        QCOMPARE(s->tipoDniField()->shownText(), QStringLiteral("DNI"));
        QCOMPARE(s->tipoClienteField()->shownText(), QStringLiteral("Empresa"));
        // The text "true" reads as set: an edit must not send a wholesale customer back as "0".
        QVERIFY(s->mayoristaCheck()->isChecked());
        QCOMPARE(s->puntosEdit()->text(), QStringLiteral("12"));
        // Amounts that can be read are shown with two decimals, so "12.5" becomes "12.50".
        QCOMPARE(s->creditoEdit()->text(), QStringLiteral("12.50"));
        // An amount that cannot be read is shown as it was stored. Turning it into 0 would hide it
        // and let a save overwrite it.
        QCOMPARE(s->saldoEdit()->text(), QStringLiteral("abc"));
        // The record says "Honduras" and the list "HONDURAS": the field shows the name from the
        // list, found by the record's id.
        QCOMPARE(s->paisField()->shownText(), QStringLiteral("HONDURAS"));
        QCOMPARE(s->departamentoField()->shownText(), QStringLiteral("Francisco Morazán"));
        QCOMPARE(s->ciudadField()->shownText(), QStringLiteral("Tegucigalpa"));
        QCOMPARE(s->direccionEdit()->toPlainText(), QStringLiteral("Col. Palmira"));
        QVERIFY(s->guardarButton()->isEnabled());
        QCOMPARE(s->guardarButton()->text(), QStringLiteral("Guardar Cambios"));
        // "abc" as the balance is refused.
        QVERIFY(f.guardar());
        QCOMPARE(s->saldoRow()->error(), QStringLiteral("Inválido"));
        // Both amounts are made negative to show the difference: a balance below zero is refused,
        // a credit of -100 is accepted.
        s->saldoEdit()->setText("-1");
        s->creditoEdit()->setText("-100");
        QVERIFY(f.guardar());
        QCOMPARE(s->saldoRow()->error(), QStringLiteral("No puede ser negativo"));
        QVERIFY(s->creditoRow()->error().isEmpty());
        QVERIFY(f.backend.requestsTo("POST", "/clientes/update/4").isEmpty());
    }

    void editSendsTheUpdateWithClearedFields() {
        Formulario f;
        Json c = registro();
        c["saldo"] = "5";
        // The text "1" must read as a wholesale customer too, just like "true".
        c["mayorista"] = "1";
        QVERIFY(f.editar(c));
        QVERIFY(f.screen->mayoristaCheck()->isChecked());
        f.screen->emailEdit()->clear();
        f.screen->creditoEdit()->setText("-100");
        QVERIFY(f.guardar());
        const RecordedRequest r = f.posted("/clientes/update/4");
        // Only the credit changed: the balance and points read when the form opened stay out,
        // so a sale or points earned meanwhile are not overwritten.
        QCOMPARE(r.partNames(), QStringList({"nombre", "dni", "tipo_dni", "email", "tipo_cliente", "mayorista", "rtn",
                                             "credito", "direccion"}));
        // An emptied field is sent as an empty part, so that the stored email is cleared. The
        // comparison cannot tell an empty part from an absent one, so it is the list of names
        // above that proves it was sent.
        QCOMPARE(r.partText("email"), QString());
        QCOMPARE(r.partText("credito"), QStringLiteral("-100"));
        QVERIFY(!r.part("saldo") && !r.part("puntos"));
        QCOMPARE(r.partText("mayorista"), QStringLiteral("1"));
        QCOMPARE(f.toast(), QStringLiteral("Cliente actualizado"));
        QCOMPARE(f.nav.gone, QStringList({"/clientes"}));
    }

    void aFailedRecordLoadKeepsSaveDisabled() {
        Formulario f;
        QVERIFY(f.editar({{"message", "No encontrado"}}, 404));
        QVERIFY(f.toast().startsWith(QStringLiteral("Error cargando cliente: ")));
        QVERIFY(!f.screen->showsBusy());
        // Nothing was read, so the fields keep their starting values. Saving them would overwrite
        // the real points and balance, which is why the button must stay disabled.
        QCOMPARE(f.screen->puntosEdit()->text(), QStringLiteral("0"));
        QCOMPARE(f.screen->saldoEdit()->text(), QStringLiteral("0.00"));
        QVERIFY(!f.screen->guardarButton()->isEnabled());
        // Called directly because a click on a disabled button does nothing; the save itself has
        // to refuse as well.
        f.screen->guardar();
        // A request that must not happen sends no signal, so the case gives it a little time to
        // show up.
        QTest::qWait(50);
        QVERIFY(f.backend.requestsTo("POST", "/clientes/update/4").isEmpty());
    }

    // The address lists that fail are told under the address fields with "Reintentar";
    // until they load the form cannot save, and the retry lists them.
    void failedAddressListsKeepSaveOff_data() {
        QTest::addColumn<bool>("edicion");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("texto");
        // The text shown is a fixed opening followed by the `message` of the failed reply, "Caído"
        // in each row.
        QTest::newRow("create, countries") << false << "/geo/paises" << "Error cargando países: Caído";
        QTest::newRow("create, departments") << false << "/geo/1/departamentos" << "Error cargando departamentos: Caído";
        QTest::newRow("edit, countries") << true << "/geo/paises" << "Error cargando países: Caído";
        // Department 8 comes from the record; when its cities fail while the form is being filled,
        // the text speaks of the address as a whole.
        QTest::newRow("edit, cities") << true << "/geo/8/ciudades" << "Error cargando la dirección: Caído";
    }
    void failedAddressListsKeepSaveOff() {
        QFETCH(bool, edicion);
        QFETCH(QString, path);
        QFETCH(QString, texto);
        Formulario f;
        // Set before the form is opened, because opening it starts the reads.
        f.backend.setStatus("GET", path, 500, {{"message", "Caído"}});
        QVERIFY(edicion ? f.editar(registro()) : f.crear());
        QTRY_VERIFY(f.screen->direccionRetryBar()->isVisible());
        QCOMPARE(f.screen->direccionRetryBar()->error(), texto);
        QVERIFY(!f.screen->guardarButton()->isEnabled());
        if (edicion) QCOMPARE(f.screen->nombreEdit()->text(), QStringLiteral("Ana"));  // the record loaded
        // Puts the fixture's own replies back, so that the retry can succeed.
        f.backend.clearOverrides();
        f.screen->direccionRetryBar()->retryButton()->click();
        QTRY_VERIFY(!f.screen->direccionRetryBar()->isVisible());
        QTRY_VERIFY(f.screen->guardarButton()->isEnabled());
        QVERIFY(f.screen->paisField()->options().size() == 2);
        // The retry must go on down the lists and not stop at the one that failed: an edit ends
        // with the one city of department 8, a new form with the two departments of country 1.
        if (edicion) QTRY_COMPARE(f.screen->state().ciudades.size(), size_t(1));
        else QTRY_COMPARE(f.screen->state().departamentos.size(), size_t(2));
    }

    // The edit form's failed record read: its error and "Reintentar" in place of the
    // fields; the retry fills them.
    void aFailedRecordReadIsRetried() {
        Formulario f;
        QVERIFY(f.editar({{"message", "Sin base"}}, 500));
        QCOMPARE(f.screen->failedPage()->isVisible(), true);
        // The button is searched for by its text among the children of the failure page.
        QAbstractButton* retry = nullptr;
        for (QAbstractButton* b : f.screen->failedPage()->findChildren<QAbstractButton*>())
            if (b->text() == QStringLiteral("Reintentar")) retry = b;
        QVERIFY(retry);
        QVERIFY(!f.screen->guardarButton()->isVisible());
        // The route must hold the good record before the click, since the retry reads the same
        // path again.
        f.backend.replaceJson("GET", "/clientes/4", registro());
        QSignalSpy loaded(f.screen, &ClienteFormScreen::loaded);
        retry->click();
        QVERIFY(loaded.wait(5000));
        QCOMPARE(f.screen->nombreEdit()->text(), QStringLiteral("Ana"));
        QVERIFY(f.screen->guardarButton()->isVisible() && f.screen->guardarButton()->isEnabled());
    }

    void editWithoutAddressStartsEmpty() {
        Formulario f;
        QVERIFY(f.editar({{"id", 4}, {"nombre", "Ana"}, {"direccion_predeterminada", nullptr}}));
        // Honduras is preselected only for a new customer. Here the address stays empty, so that a
        // save cannot store a country nobody chose.
        QVERIFY(!f.screen->state().pais);
        QVERIFY(f.gets("/geo/1/departamentos").isEmpty());
        f.screen->direccionEdit()->setPlainText("X");
        // The record supplies the name and the address line has just been typed, so the missing
        // places are what is left to stop the save.
        QVERIFY(f.guardar());
        QCOMPARE(f.toast(), QStringLiteral("Seleccione País, Departamento y Ciudad"));
    }

    void failedSaveShowsTheFriendlyText() {
        Formulario f;
        // The balance's message is blank and must be skipped; otherwise the user would read a
        // label with nothing after it.
        f.backend.onJson("POST", "/clientes/update/:id", {{"errors", {{"saldo", {"   "}}, {"email", {"m"}}}}}, 422);
        QVERIFY(f.editar(registro()));
        // Replaces "abc", which the form would refuse before asking the backend.
        f.screen->saldoEdit()->setText("1");
        QVERIFY(f.guardar());
        QCOMPARE(f.toast(), QStringLiteral("Email: m"));
        // After a failed save the screen stays open with its typed values, and the button is
        // enabled for another try.
        QVERIFY(f.nav.gone.isEmpty());
        QVERIFY(f.screen->guardarButton()->isEnabled());
        QCOMPARE(f.screen->nombreEdit()->text(), QStringLiteral("Ana"));
    }

    void friendlyErrors_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<HttpError::Kind>("kind");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("edicion");
        QTest::addColumn<QString>("text");
        using K = HttpError::Kind;
        // Of a list of messages only the first is shown.
        QTest::newRow("list message") << 422 << K::BadResponse << QByteArray(R"({"errors":{"email":["m","n"]}})") << false << "Email: m";
        QTest::newRow("saldo by key") << 422 << K::BadResponse << QByteArray(R"({"errors":{"saldo":["no vale"]}})") << true << "saldo: no vale";
        // The same error gets a label when editing and the bare key when creating, as the next row
        // shows.
        QTest::newRow("credito when editing") << 422 << K::BadResponse << QByteArray(R"({"errors":{"credito":"alto"}})") << true
                                              << "Límite de Crédito: alto";
        QTest::newRow("credito when creating") << 422 << K::BadResponse << QByteArray(R"({"errors":{"credito":"alto"}})") << false
                                               << "credito: alto";
        // A list with an empty text, a blank text, an empty list and a null hold nothing to show,
        // so the reply's own `message` is used.
        QTest::newRow("blanks then message") << 422 << K::BadResponse
                                             << QByteArray(R"({"errors":{"dni":[""],"rtn":"  ","x":[],"y":null},"message":"Revise"})")
                                             << false << "Revise";
        QTest::newRow("only blanks") << 422 << K::BadResponse << QByteArray(R"({"errors":{"dni":[" "]},"message":" "})") << false
                                     << "Revise los campos requeridos.";
        QTest::newRow("not an object") << 422 << K::BadResponse << QByteArray(R"(["x"])") << false << "Revise los campos requeridos.";
        QTest::newRow("401") << 401 << K::BadResponse << QByteArray("{}") << false << "Sesión expirada. Inicie sesión nuevamente.";
        QTest::newRow("403") << 403 << K::BadResponse << QByteArray("{}") << false << "No tiene permisos para realizar esta acción.";
        // Without an HTTP reply the status is 0, and the text follows from the kind of error. The
        // body is the JSON text null, because the test parses it in every row.
        QTest::newRow("time-out") << 0 << K::ReceiveTimeout << QByteArray("null") << false
                                  << "Tiempo de espera agotado. Verifique su conexión.";
        QTest::newRow("connect time-out") << 0 << K::ConnectionTimeout << QByteArray("null") << false
                                          << "Tiempo de espera agotado. Verifique su conexión.";
        QTest::newRow("refused") << 0 << K::ConnectionError << QByteArray("null") << false
                                 << "No se pudo conectar al servidor. Verifique su conexión.";
        // With no fixed text for the status, the error's own words are shown.
        QTest::newRow("other status") << 500 << K::BadResponse << QByteArray("{}") << false << "fallo 500";
    }
    void friendlyErrors() {
        QFETCH(int, status);
        QFETCH(HttpError::Kind, kind);
        QFETCH(QByteArray, body);
        QFETCH(bool, edicion);
        QFETCH(QString, text);
        // Every row carries the same message, so a row that expects another text proves that this
        // one was not used.
        HttpError e(kind, QStringLiteral("fallo 500"));
        e.status = status;
        e.body = Json::parse(body.toStdString());
        QCOMPARE(clientes::friendlyError(e, edicion), text);
        // An exception that is no HttpError is shown with its own text.
        QCOMPARE(clientes::friendlyError(std::runtime_error("otra"), edicion), QStringLiteral("otra"));
    }

    void aRealTimeoutAndRefusalReadAsFixedTexts() {
        // Relies on nothing listening on port 1 of this machine, so that the connection is refused
        // at once. The errors in this case come from the real client, where the table above builds
        // them by hand.
        HttpClient refused(QStringLiteral("http://127.0.0.1:1"));
        ClientesService s(refused);
        try {
            vok::test::wait(s.obtenerCliente(1));
            QFAIL("no failure");
        } catch (const std::exception& e) {
            QCOMPARE(clientes::friendlyError(e, true), QStringLiteral("No se pudo conectar al servidor. Verifique su conexión."));
        }
        Fixture f;
        // The request is taken and left open, so only the client's own time limits can end the
        // wait.
        f.backend.setNeverAnswer("POST", "/clientes/store");
        f.http->setTimeouts({2000, 2000, 300});
        try {
            vok::test::wait(f.service->agregarCliente(ClientesService::clienteForm({}, false)));
            QFAIL("no failure");
        } catch (const std::exception& e) {
            QCOMPARE(clientes::friendlyError(e, false), QStringLiteral("Tiempo de espera agotado. Verifique su conexión."));
        }
    }

    void pickedPhotoIsSentAndPreviewed() {
        Formulario f;
        QVERIFY(f.crear());
        // The directory and the file in it are removed when the slot ends, so the form has to read
        // the photo before that.
        QTemporaryDir dir;
        const QString path = dir.filePath("cara.png");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(png());
        // Closed before the pick, so that the bytes are on disk when the form reads them.
        out.close();
        f.files->path = path;
        f.screen->fotoButton()->click();
        QTRY_VERIFY(f.toast().startsWith(QStringLiteral("Foto cargada: ")));
        QVERIFY(f.toast().endsWith(QStringLiteral(" KB")));
        QCOMPARE(f.screen->fotoButton()->text(), QStringLiteral("cara.png"));
        QVERIFY(f.screen->previewLabel()->isVisible());
        // Measured independently of the screen's scale factor, so the height holds on high-density
        // displays too. The 8-pixel image has been enlarged to 140.
        QCOMPARE(f.screen->previewLabel()->pixmap().deviceIndependentSize().height(), 140.0);
        f.screen->nombreEdit()->setText("Ana");
        f.screen->direccionEdit()->setPlainText("X");
        QVERIFY(f.elegir(f.screen->departamentoField(), 8));
        QVERIFY(f.elegir(f.screen->ciudadField(), 80));
        QVERIFY(f.guardar());
        const RecordedRequest r = f.posted("/clientes/store");
        QCOMPARE(r.partNames().last(), QStringLiteral("foto"));
        QCOMPARE(r.part("foto")->fileName, QStringLiteral("cara.png"));
        // The photo part goes without a content type; only its file name tells the format.
        QVERIFY(r.part("foto")->contentType.isEmpty());
        QVERIFY(!r.part("foto")->data.isEmpty());
    }

    void aFileThatIsNoImageIsRefused() {
        Formulario f;
        QVERIFY(f.crear());
        QTemporaryDir dir;
        const QString path = dir.filePath("notas.png");
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        // The name ends in .png but the content is text, so the refusal must come from decoding
        // and not from the extension.
        out.write("no soy una imagen");
        out.close();
        f.files->path = path;
        f.screen->fotoButton()->click();
        QTRY_VERIFY(f.toast().startsWith(QStringLiteral("Error al cargar foto: ")));
        QVERIFY(f.toast().size() > QStringLiteral("Error al cargar foto: ").size());
        QVERIFY(f.screen->state().fotoBytes.isEmpty());
        // A cancelled pick changes nothing.
        f.files->path.clear();
        f.screen->fotoButton()->click();
        // No signal marks a cancelled pick, so the case waits briefly and then finds the button
        // with its first text.
        QTest::qWait(50);
        QCOMPARE(f.screen->fotoButton()->text(), QStringLiteral("Subir foto (jpeg/png/webp)"));
    }

    void storedPhotoPreviewGoesWithoutSessionHeadersElsewhere() {
        Formulario f;
        auto auth = vok::test::signedInAuth(f.backend, {"clientes.editar"});
        std::unique_ptr<HttpClient> client(ApiClient::createWithBaseUrl(*auth, f.backend.baseUrl()));
        ClientesService service(*client);
        // A full address on the same backend but outside /api, where the session's header must not
        // go.
        const QString foto = QStringLiteral("http://localhost:%1/fotos/c.png").arg(f.backend.port());
        f.backend.onJson("GET", "/api/geo/paises", Json::array());
        f.backend.onJson("GET", "/api/clientes/4", {{"id", 4}, {"foto", foto.toStdString()}});
        const QByteArray bytes = png();
        f.backend.on("GET", "/fotos/c.png", [bytes](const RecordedRequest&) { return FakeResponse::text(bytes, 200, "image/png"); });
        // Built by hand because `editar()` would use the fixture's own service, which has no
        // session.
        auto* screen = new EditarClienteScreen(service, 4);
        QSignalSpy preview(screen, &ClienteFormScreen::previewShown);
        f.show(screen);
        QVERIFY(preview.wait(5000));
        QCOMPARE(screen->previewUrl(), foto);
        QVERIFY(!screen->previewIsPlaceholder());
        // A stored photo is previewed 150 high, while a freshly picked one gets 140.
        QCOMPARE(screen->previewLabel()->pixmap().deviceIndependentSize().height(), 150.0);
        QVERIFY(!f.gets("/fotos/c.png").first().hasHeader("authorization"));
        // Shows that this client does send the header, so its absence above is not for want of a
        // session.
        QVERIFY(f.gets("/api/clientes/4").first().hasHeader("authorization"));
        QVERIFY(screen->verFotoAction()->isVisible());
    }

    void storedPhotoOnErrorShowsThePlaceholder() {
        Formulario f;
        Json c = registro();
        // A bare file name, which the form looks for under /imagenes/ of the backend.
        c["foto"] = "x.jpg";
        f.backend.onJson("GET", "/imagenes/x.jpg", {{"message", "no"}}, 404);
        f.backend.setDelay("GET", "/clientes/4", 10);
        f.backend.onJson("GET", "/clientes/4", c);
        auto* screen = new EditarClienteScreen(*f.service, 4);
        QSignalSpy preview(screen, &ClienteFormScreen::previewShown);
        f.show(screen);
        // The signal comes for the placeholder too, so it says that the preview is settled and not
        // that the photo was found.
        QVERIFY(preview.wait(5000));
        QCOMPARE(screen->previewUrl(), f.backend.baseUrl() + "/imagenes/x.jpg");
        QVERIFY(screen->previewIsPlaceholder());
        QVERIFY(screen->previewLabel()->isVisible());
    }

    void closedMidRequestChangesNothing() {
        Formulario f;
        f.backend.setDelay("GET", "/geo/paises", 300);
        auto* screen = new CrearClienteScreen(*f.service);
        f.show(screen);
        // Waits until the request has arrived, so that the screen is deleted while its reply is
        // still pending.
        QVERIFY(f.backend.waitForRequests(1));
        delete screen;
        // Longer than the delay of 300, so the late reply would have come in by now.
        QTest::qWait(400);
        QVERIFY(f.toast().isEmpty());
        // Still the one request: the reply did not go on to load the departments of a screen that
        // is gone.
        QCOMPARE(f.backend.requests().size(), 1);
    }
};

VOK_TEST(ClienteFormTest)
#include "cliente_form_tests.moc"
