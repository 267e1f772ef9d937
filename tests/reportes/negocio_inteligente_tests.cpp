// The business goals and the growth assistant: what each screen asks when it opens, the
// goal cards, the goal form's body and checks, the branch filter of its employees, who may
// do what, and the assistant's usage, report, customers and generation.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/api_client.h"
#include "core/http_client.h"
#include "screens/negocio_inteligente/meta_form_dialog.h"
#include "screens/negocio_inteligente/metas_negocio_screen.h"
#include "screens/negocio_inteligente/negocio_inteligente_screen.h"
#include "screens/negocio_inteligente/negocio_valores.h"
#include "services/negocio_inteligente_service.h"
#include "shell/toast_host.h"
#include "support/recording_navigator.h"
#include "support/signed_in_router.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "support/wait_task.h"
#include "widgets/confirm_dialog.h"
#include "widgets/retry_bar.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::SignedInRouter;

namespace {

// A screen of the feature over its own service, in a window with its toasts.
template <class Screen>
struct NegocioFixture {
    // Members are destroyed in reverse order of declaration, so the service goes before the client
    // it was built on, and the client before the session in r. Keep this order when adding
    // members.
    SignedInRouter r;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<NegocioInteligenteService> service;
    // Owns the screen and the toast host as its Qt children, so resetting it deletes both.
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toasts;
    // The window deletes the screen, so this is a QPointer: it turns null at that moment instead
    // of dangling.
    QPointer<Screen> screen;

    // The client is made from the signed-in session and the service from the client, so the three
    // steps cannot be swapped. The navigator is installed before a test can call open(), so a
    // screen's navigation is recorded in nav.
    explicit NegocioFixture(const QStringList& keys) : r(keys) {
        client.reset(ApiClient::create(*r.auth));
        service = std::make_unique<NegocioInteligenteService>(*client);
        Navigator::setInstance(&nav);
    }
    // The toast log goes first because it was built on a host that the window owns. Deleting the
    // window deletes the screen while its service is still alive, and the posted deferred deletes
    // are then run by hand so that no leftover object outlives the client. The navigator is
    // cleared last, before nav itself is destroyed and would leave a dangling instance.
    ~NegocioFixture() {
        toasts.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Navigator::setInstance(nullptr);
    }
    // Takes over a screen made with new: adding it to the window's layout gives it the window as
    // parent. The returned pointer is therefore good until the fixture ends, and a test must not
    // delete it.
    Screen* open(Screen* s) {
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(s);
        toasts = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        window->show();
        screen = s;
        return s;
    }
    // Counts what the fake backend has recorded since the start or since the last clearRequests().
    // Zero proves that nothing was sent, but only once the code had time to send it.
    int requests(const char* method, const char* path) const {
        return int(r.backend.requestsTo(QString::fromLatin1(method), QString::fromLatin1(path)).size());
    }
    // Before open() there is no log yet, and the answer is an empty list.
    QStringList toastTexts() const { return toasts ? toasts->texts() : QStringList(); }
};

// One key for the whole feature: whoMayDoWhat expects it to allow creating, editing and deleting
// without the narrower keys.
const QStringList kTodo{QStringLiteral("negocio_inteligente.ver")};

// Builds one goal as the backend would send it. The percent is not worked out from 50 of 100:
// progreso is its own value, and it is a Json so that a test can pass text or a number out of
// range.
Json negocioMeta(int id, const Json& progreso, const char* color, const Json& extra = Json::object()) {
    Json m = {{"id", id}, {"nombre", "Meta " + std::to_string(id)}, {"tipo", "ventas"}, {"valor_objetivo", 100},
              {"valor_actual", 50}, {"progreso", progreso}, {"color_estado", color}, {"estado", "Activa"},
              {"fecha_inicio", "2025-01-01"}, {"fecha_fin", "2025-01-31"}};
    // Extra keys are written last, so they add to the defaults, as {"asignado_a": 9} does, or
    // replace one of the same name.
    for (const auto& [k, v] : extra.items()) m[k] = v;
    return m;
}

// The form is looked up among the screen's children, so null means it is not open. It opens and
// closes after replies arrive, which is why callers poll this with QTRY_VERIFY.
MetaFormDialog* negocioDialog(QWidget* screen) {
    return screen ? screen->findChild<MetaFormDialog*>() : nullptr;
}

// Collects the text of the labels at any depth, hidden ones too. It tells that a text exists, not
// that it can be seen; tests that care about that ask isVisibleTo().
QStringList negocioLabels(QWidget* root) {
    QStringList out;
    for (QLabel* l : root->findChildren<QLabel*>()) out << l->text();
    return out;
}

}  // namespace

// Qt Test runs the private slots one by one, and a slot ending in _data supplies the rows for the
// test of the same name. Each test builds its own backend and session, so none depends on what
// another left behind. A failed check returns from the slot, and the local fixture's destructor
// still cleans up.
class NegocioInteligenteTest : public QObject {
    Q_OBJECT
private slots:
    void openingAsksOnceAndEachVisitStartsAfresh() {
        SignedInRouter r(kTodo);
        r.backend.onJson("GET", "/api/negocio-inteligente/metas", {{"metas", Json::array({negocioMeta(1, 10, "rojo")})}});
        r.backend.onJson("GET", "/api/negocio-inteligente/estado", Json::object());
        auto* metas = r.screenIn<MetasNegocioScreen>(r.open(QStringLiteral("/negocio-inteligente/metas")));
        QVERIFY(metas);
        // The reply is handled only when the event loop runs, so the new screen starts with no
        // goals, and the retrying check after this one waits for the goal to arrive.
        QVERIFY(metas->state().metas.empty());
        QTRY_COMPARE(metas->state().metas.size(), size_t(1));
        // The shell around the page asks its own things; the page asks exactly one.
        auto asked = [&r] {
            QStringList paths;
            for (const RecordedRequest& q : r.backend.requests())
                if (q.path.startsWith(QLatin1String("/api/negocio-inteligente"))) paths << q.method + QLatin1Char(' ') + q.path;
            return paths;
        };
        // A pause before comparing gives a second, unwanted request time to show up; comparing at
        // once could pass too early.
        QTest::qWait(30);
        QCOMPARE(asked(), QStringList{QStringLiteral("GET /api/negocio-inteligente/metas")});
        // Forgets the goals request, so that the next comparison holds only what the assistant
        // asks.
        r.backend.clearRequests();
        auto* asistente = r.screenIn<NegocioInteligenteScreen>(r.open(QStringLiteral("/negocio-inteligente/asistente")));
        QVERIFY(asistente);
        // Not loading is also true of a screen that has yet to begin, so the wait asks for a
        // recorded request as well.
        QTRY_VERIFY(!asistente->state().cargando && !asked().isEmpty());
        QTest::qWait(30);
        QCOMPARE(asked(), QStringList{QStringLiteral("GET /api/negocio-inteligente/estado")});
        // A second visit is a new screen: it starts from an empty list.
        auto* again = r.screenIn<MetasNegocioScreen>(r.open(QStringLiteral("/negocio-inteligente/metas")));
        QVERIFY(again);
        QVERIFY(again->state().metas.empty());
    }

    // The text and the bar have different limits: the text is held between 0 and 999 percent, the
    // bar between 0 and 1. So 150 reads "150.0%" over a full bar, and 2000 reads "999.0%". Text
    // that is a number is read as one, other text counts as 0. The colour word matches in either
    // case, as "VERDE" and "verde" show, and an unknown word such as "azul" gets the grey-blue.
    void goalCardsHoldTheirPercentAndColour_data() {
        QTest::addColumn<Json>("progreso");
        QTest::addColumn<QString>("color");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<double>("barra");
        QTest::addColumn<QColor>("rgb");
        QTest::newRow("150") << Json(150) << "VERDE" << "150.0%" << 1.0 << QColor(0x2E, 0x7D, 0x32);
        QTest::newRow("-5") << Json(-5) << "amarillo" << "0.0%" << 0.0 << QColor(0xEF, 0x6C, 0x00);
        QTest::newRow("2000") << Json(2000) << "rojo" << "999.0%" << 1.0 << QColor(0xC6, 0x28, 0x28);
        QTest::newRow("abc") << Json("abc") << "azul" << "0.0%" << 0.0 << QColor(0x60, 0x7D, 0x8B);
        QTest::newRow("45.5 as text") << Json("45.5") << "verde" << "45.5%" << 0.455 << QColor(0x2E, 0x7D, 0x32);
    }
    void goalCardsHoldTheirPercentAndColour() {
        QFETCH(Json, progreso);
        QFETCH(QString, color);
        QFETCH(QString, texto);
        QFETCH(double, barra);
        QFETCH(QColor, rgb);
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas",
                           {{"metas", Json::array({negocioMeta(1, progreso, color.toUtf8().constData()), "basura"})}});
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        // The reply lists two entries, but "basura" is a plain string and not a goal object. It is
        // dropped without failing the load, which leaves one.
        QTRY_COMPARE(screen->state().metas.size(), size_t(1));
        QTRY_VERIFY(screen->body()->findChild<MetaProgressBar*>());
        auto* bar = screen->body()->findChild<MetaProgressBar*>();
        QCOMPARE(bar->fraction(), barra);
        QCOMPARE(bar->color(), rgb);
        QVERIFY(negocioLabels(screen->body()).contains(texto + QStringLiteral(" • Actual: 50.00 / Objetivo: 100.00")));
    }

    void aGoalIsSavedWithTheBackendsKeysInOrder() {
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas", {{"metas", Json::array()}});
        f.r.backend.onJson("GET", "/api/empleados/foraneas", {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}})}});
        f.r.backend.onJson("POST", "/api/negocio-inteligente/metas/store", {{"ok", true}});
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth, QDate(2025, 1, 10)));
        // Waits for the request as well as for the end of loading, since the loading flag alone
        // could be read before the load has begun.
        QTRY_VERIFY(!screen->state().cargando && f.requests("GET", "/api/negocio-inteligente/metas") == 1);
        QVERIFY(negocioLabels(screen->body()).contains(QStringLiteral("Aun no hay metas registradas.")));
        screen->nuevaButton()->click();
        QTRY_VERIFY(negocioDialog(screen));
        MetaFormDialog* d = negocioDialog(screen);
        QCOMPARE(d->windowTitle(), QStringLiteral("Nueva meta"));
        // The backend sent one branch; the other entry is the leading one, which stands for no
        // branch.
        QCOMPARE(d->sucursalCombo()->count(), 2);
        // Employees depend on the branch, so with none chosen their combo is off and the hint
        // takes its place.
        QVERIFY(!d->empleadoCombo()->isEnabled());
        QVERIFY(d->empleadoHint()->isVisibleTo(d));
        d->nombreField()->setText(QStringLiteral("X"));
        // Three kinds of refused target: a number with both a thousands point and a decimal comma,
        // a negative one, and text. guardar() ends at the check, so waiting for it returns with
        // the form still open.
        const char* invalid[] = {"1.500,50", "-3", "abc"};
        for (const char* bad : invalid) {
            d->objetivoField()->setText(QString::fromLatin1(bad));
            vok::test::wait(d->guardar());
            QVERIFY(negocioLabels(d).contains(QStringLiteral("Ingresa un valor valido")));
        }
        // A single comma is taken as the decimal sign: "1,5" goes out as 1.5 in the body compared
        // below.
        d->objetivoField()->setText(QStringLiteral("1,5"));
        // Without dates the red line shows and nothing goes out.
        vok::test::wait(d->guardar());
        QVERIFY(d->fechasError()->isVisibleTo(d));
        QCOMPARE(f.requests("POST", "/api/negocio-inteligente/metas/store"), 0);
        // Setting both dates takes the red line away at once, without another attempt to save.
        d->setFechas(QStringLiteral("2025-01-01"), QStringLiteral("2025-01-31"));
        QVERIFY(!d->fechasError()->isVisibleTo(d));
        QCOMPARE(d->inicioButton()->text(), QStringLiteral("Inicio: 2025-01-01"));
        d->confirmButton()->click();
        QTRY_COMPARE(f.requests("POST", "/api/negocio-inteligente/metas/store"), 1);
        // Compared byte for byte, so the order of the keys counts too. A new goal leaves out what
        // was not filled in: there is no valor_actual, branch or employee key, while an update
        // sends null for an emptied field.
        QCOMPARE(f.r.backend.requestsTo("POST", "/api/negocio-inteligente/metas/store").first().body,
                 QByteArray(R"({"nombre":"X","valor_objetivo":1.5,"tipo":"ventas","fecha_inicio":"2025-01-01",)"
                            R"("fecha_fin":"2025-01-31","estado":"Activa"})"));
        // Success has three effects, in whatever order they finish: the form closes, a toast
        // confirms, and the list is read a second time so that it can show the new goal.
        QTRY_VERIFY(!negocioDialog(screen));
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Meta creada correctamente.")));
        QTRY_COMPARE(f.requests("GET", "/api/negocio-inteligente/metas"), 2);
    }

    void anUpdateClearsWhatWasEmptiedAndAFailureKeepsTheForm() {
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas",
                           {{"metas", Json::array({negocioMeta(7, 20, "rojo", {{"asignado_a", 9}}) })}});
        // The goal carries only its employee's id, so the form needs a chain of reads: the
        // branches, then employee 9 to learn that the branch is 3, then the employees of that
        // branch.
        f.r.backend.onJson("GET", "/api/empleados/foraneas", {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}})}});
        f.r.backend.onJson("GET", "/api/empleados/9", {{"data", {{"id", 9}, {"sucursal", {{"id", 3}}}}}});
        f.r.backend.onJson("GET", "/api/empleados", {{"data", Json::array({{{"id", 9}, {"nombre", " Luis "}, {"apellido", "Paz"}}})}});
        f.r.backend.onJson("POST", "/api/negocio-inteligente/metas/update/7", {{"message", "Sin permiso"}}, 403);
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        QTRY_COMPARE(screen->state().metas.size(), size_t(1));
        screen->_abrirFormularioMeta(screen->state().metas[0]);
        QTRY_VERIFY(negocioDialog(screen));
        MetaFormDialog* d = negocioDialog(screen);
        // These checks do not wait, so the form must appear with its lookups finished and both
        // combos already set. The name " Luis " is trimmed before the surname is joined to it.
        QCOMPARE(d->sucursalCombo()->currentText(), QStringLiteral("Centro"));
        QCOMPARE(d->empleadoCombo()->currentText(), QStringLiteral("Luis Paz"));
        QCOMPARE(f.r.backend.requestsTo("GET", "/api/empleados").first().query.queryItemValue(QStringLiteral("per_page")),
                 QStringLiteral("200"));
        d->actualField()->clear();
        d->empleadoCombo()->setCurrentIndex(0);
        // QComboBox emits activated only when a user picks an entry, not when code sets the index.
        // The test emits it itself so that the form treats this as a choice.
        emit d->empleadoCombo()->activated(0);
        d->confirmButton()->click();
        QTRY_COMPARE(f.requests("POST", "/api/negocio-inteligente/metas/update/7"), 1);
        const Json body = *f.r.backend.requestsTo("POST", "/api/negocio-inteligente/metas/update/7").first().json;
        // An emptied field must be present and null. Leaving the key out would not tell the
        // backend that the value was cleared, so both parts are checked.
        QVERIFY(body.contains("valor_actual") && body["valor_actual"].is_null());
        QVERIFY(body.contains("asignado_a") && body["asignado_a"].is_null());
        // Refused: the form stays open with what was typed, usable again.
        QTRY_VERIFY(!d->saving());
        QVERIFY(negocioDialog(screen));
        QVERIFY(d->confirmButton()->isEnabled());
        QVERIFY(f.toastTexts().contains(QStringLiteral("Sin permiso")));
        // Closes the form that the refusal left open, before the fixture tears the screen down.
        d->reject();
    }

    // An edited goal goes to its own id, 64 bits whole; one read without an id is refused
    // with a message instead of being written to ".../update/0".
    void anEditGoesToTheGoalsOwnId_data() {
        QTest::addColumn<Json>("id");
        QTest::addColumn<QString>("path");  // empty: refused
        // This id is 2^40 + 1. Cut to 32 bits it would become 1, and the edit would go to another
        // goal, so the full number must appear in the path.
        QTest::newRow("above 2^40") << Json(1099511627777LL)
                                    << QStringLiteral("/api/negocio-inteligente/metas/update/1099511627777");
        QTest::newRow("no id") << Json() << QString();
        QTest::newRow("zero") << Json(0) << QString();
    }
    void anEditGoesToTheGoalsOwnId() {
        QFETCH(Json, id);
        QFETCH(QString, path);
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        Json meta = negocioMeta(1, 20, "rojo");
        // A null id in the row means a goal without the key at all, so the id that negocioMeta put
        // in is removed rather than set to null.
        if (id.is_null()) meta.erase("id");
        else meta["id"] = id;
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas", {{"metas", Json::array({meta})}});
        f.r.backend.onJson("GET", "/api/empleados/foraneas", {{"sucursales", Json::array()}});
        if (!path.isEmpty()) f.r.backend.onJson("POST", path, Json::object());
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        QTRY_COMPARE(screen->state().metas.size(), size_t(1));
        screen->_abrirFormularioMeta(screen->state().metas[0]);
        QTRY_VERIFY(negocioDialog(screen));
        MetaFormDialog* d = negocioDialog(screen);
        QTRY_VERIFY(d->confirmButton()->isEnabled());
        d->confirmButton()->click();
        if (!path.isEmpty()) {
            // The row with a valid id ends here; what follows is for the two refused rows.
            QTRY_COMPARE(f.r.backend.requestsTo("POST", path).size(), qsizetype(1));
            return;
        }
        QTRY_VERIFY(f.toastTexts().contains(MetaFormDialog::kMetaSinId));
        // Leaves time for a stray request before checking that no update path was called. A
        // missing id and an id of 0 are refused alike, and the form stays open.
        QTest::qWait(50);
        for (const RecordedRequest& r : f.r.backend.requests()) QVERIFY(!r.path.contains(QStringLiteral("/update/")));
        QVERIFY(negocioDialog(screen));
        d->reject();
    }

    void theBranchChosenLastFillsTheEmployees() {
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas", {{"metas", Json::array()}});
        f.r.backend.onJson("GET", "/api/empleados/foraneas",
                           {{"sucursales", Json::array({{{"id", 1}, {"nombre", "Norte"}}, {{"id", 2}}})}});
        // Answers by the branch asked for: branch 1 gives employee 11 after half a second, branch
        // 2 gives employee 22 at once. Choosing 1 and then 2 therefore makes the older request the
        // last to be answered.
        f.r.backend.on("GET", "/api/empleados", [](const RecordedRequest& req) {
            const bool norte = req.query.queryItemValue(QStringLiteral("sucursal_id")) == QLatin1String("1");
            FakeResponse resp = FakeResponse::json(
                {{"data", Json::array({{{"id", norte ? 11 : 22}, {"nombre", norte ? "Norteño" : ""}, {"apellido", ""}}})}});
            if (norte) resp.delayMs = 500;
            return resp;
        });
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        QTRY_VERIFY(!screen->state().cargando);
        screen->nuevaButton()->click();
        QTRY_VERIFY(negocioDialog(screen));
        MetaFormDialog* d = negocioDialog(screen);
        // A branch without a name is shown by its id. Index 0 is the entry for no branch, so
        // "Norte" is 1 and this one is 2.
        QCOMPARE(d->sucursalCombo()->itemText(2), QStringLiteral("Sucursal 2"));
        d->sucursalCombo()->setCurrentIndex(1);
        emit d->sucursalCombo()->activated(1);
        // Checked right after the signal with no wait: the busy sign and the disabled combo must
        // come at once, so that no employee can be picked from an outdated list.
        QVERIFY(d->empleadosBusy()->isVisibleTo(d));
        QVERIFY(!d->empleadoCombo()->isEnabled());
        d->sucursalCombo()->setCurrentIndex(2);
        emit d->sucursalCombo()->activated(2);
        // The busy sign follows the newest choice and goes away once branch 2 has been answered.
        QTRY_VERIFY(!d->empleadosBusy()->isVisibleTo(d));
        QTest::qWait(700);  // the first branch's slower reply arrives and changes nothing
        // One entry for nobody plus the single employee of branch 2, shown by id because both
        // names are empty. Nobody is preselected after a change of branch.
        QCOMPARE(d->empleadoCombo()->count(), 2);
        QCOMPARE(d->empleadoCombo()->itemText(1), QStringLiteral("Empleado 22"));
        QCOMPARE(d->empleadoCombo()->currentIndex(), 0);
        d->reject();
    }

    // Each row gives the keys of the session and which of the three actions they open. The edit
    // key alone is enough to load the goals, but brings neither creating nor deleting.
    void whoMayDoWhat_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("crear");
        QTest::addColumn<bool>("editar");
        QTest::addColumn<bool>("eliminar");
        QTest::newRow("the whole feature") << kTodo << true << true << true;
        QTest::newRow("viewing only") << QStringList{"negocio_inteligente.metas.ver"} << false << false << false;
        QTest::newRow("editing only") << QStringList{"negocio_inteligente.metas.editar"} << false << true << false;
    }
    void whoMayDoWhat() {
        QFETCH(QStringList, keys);
        QFETCH(bool, crear);
        QFETCH(bool, editar);
        QFETCH(bool, eliminar);
        NegocioFixture<MetasNegocioScreen> f(keys);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas", {{"metas", Json::array({negocioMeta(1, 10, "rojo")})}});
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        QTRY_COMPARE(screen->state().metas.size(), size_t(1));
        QTRY_VERIFY(!screen->state().cargando);
        // A user who may not create gets no button at all, so the accessor returns null; a caller
        // must test it before use.
        QCOMPARE(screen->nuevaButton() != nullptr, crear);
        QStringList names;
        // The buttons of a card are told apart by their accessible names, the action followed by
        // the goal's name. A forbidden action has no button in the card, not a disabled one.
        for (QPushButton* b : screen->body()->findChildren<QPushButton*>()) names << b->accessibleName();
        QCOMPARE(names.contains(QStringLiteral("Editar Meta 1")), editar);
        QCOMPARE(names.contains(QStringLiteral("Eliminar Meta 1")), eliminar);
    }

    void aSecondPressWhileTheFormPreparesOpensNothing() {
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas", {{"metas", Json::array({negocioMeta(1, 10, "rojo")})}});
        f.r.backend.onJson("GET", "/api/empleados/foraneas", {{"sucursales", Json::array()}});
        // The slow branches reply keeps the first call preparing while the second one is made.
        f.r.backend.setDelay("GET", "/api/empleados/foraneas", 300);
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        QTRY_COMPARE(screen->state().metas.size(), size_t(1));
        const Json meta = screen->state().metas[0];
        screen->_abrirFormularioMeta(meta);
        screen->_abrirFormularioMeta(meta);
        QTRY_VERIFY(negocioDialog(screen));
        // Waits longer than the 300 ms delay, so a second form would have had time to open. The
        // single branches request shows that the second call stopped before asking anything.
        QTest::qWait(400);
        QCOMPARE(screen->findChildren<MetaFormDialog*>().size(), 1);
        QCOMPARE(f.requests("GET", "/api/empleados/foraneas"), 1);
        negocioDialog(screen)->reject();
    }

    void deletingAsksFirstAndReloads() {
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas",
                           {{"metas", Json::array({negocioMeta(4, 10, "rojo"), {{"nombre", "Sin id"}}})}});
        f.r.backend.onJson("DELETE", "/api/negocio-inteligente/metas/4", {{"ok", true}});
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        QTRY_COMPARE(screen->state().metas.size(), size_t(2));
        // A goal without an id stays in the list but cannot be deleted: the call ends without
        // asking, which is why it can be waited for here.
        vok::test::wait(screen->_eliminarMeta(screen->state().metas[1]));
        QVERIFY(!screen->findChild<ConfirmDialog*>());
        // Not waited for, because this call finishes only after the dialog is answered, and the
        // answer is given further down.
        screen->_eliminarMeta(screen->state().metas[0]);
        QTRY_VERIFY(screen->findChild<ConfirmDialog*>());
        auto* ask = screen->findChild<ConfirmDialog*>();
        QVERIFY(negocioLabels(ask).contains(QStringLiteral("¿Seguro que deseas eliminar la meta \"Meta 4\"?")));
        ask->confirmButton()->click();
        QTRY_COMPARE(f.requests("DELETE", "/api/negocio-inteligente/metas/4"), 1);
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Meta eliminada correctamente.")));
        // The goal leaves the list through a new read from the backend, the second GET after the
        // one at opening.
        QTRY_COMPARE(f.requests("GET", "/api/negocio-inteligente/metas"), 2);
    }

    void aFailedFirstLoadSaysSoInPlace() {
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas", {{"message", "Caído"}}, 500);
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        QTRY_VERIFY(screen->state().error);
        // With a failed load the screen must not claim that there are no goals, since it does not
        // know.
        QVERIFY(!negocioLabels(screen->body()).contains(QStringLiteral("Aun no hay metas registradas.")));
        QPushButton* retry = nullptr;
        for (QPushButton* b : screen->body()->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Reintentar")) retry = b;
        QVERIFY(retry);
        // From here the same route answers well, so the retry button can recover. An empty list is
        // a valid answer and brings the "no goals" text that was absent before.
        f.r.backend.replaceJson("GET", "/api/negocio-inteligente/metas", {{"metas", Json::array()}});
        retry->click();
        QTRY_VERIFY(!screen->state().error && !screen->state().cargando);
        QVERIFY(negocioLabels(screen->body()).contains(QStringLiteral("Aun no hay metas registradas.")));
    }

    // A reply without its goals list is a failed read, not "no goals".
    void aReplyWithoutTheGoalsListIsAFailedRead_data() {
        QTest::addColumn<Json>("reply");
        QTest::newRow("empty object") << Json::object();
        QTest::newRow("null list") << Json{{"metas", nullptr}};
        QTest::newRow("text list") << Json{{"metas", "ninguna"}};
    }
    void aReplyWithoutTheGoalsListIsAFailedRead() {
        QFETCH(Json, reply);
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas", reply);
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        // The status is a success, yet a missing list, a null and a text all end as an error. Only
        // a real array counts, and an empty one is then shown as no goals.
        QTRY_VERIFY(screen->state().error && !screen->state().cargando);
        QCOMPARE(*screen->state().error, QStringLiteral("Respuesta inválida del servidor"));
        const QStringList labels = negocioLabels(screen->body());
        QVERIFY(!labels.contains(QStringLiteral("Aun no hay metas registradas.")));
        bool retry = false;
        for (QPushButton* b : screen->body()->findChildren<QPushButton*>()) retry |= b->text() == QLatin1String("Reintentar");
        QVERIFY(retry);
    }

    // Editing a goal, a failed read of its employee or of its branch's employees shows at
    // the employee field with "Reintentar" and keeps the form from saving (a branch
    // picked meanwhile would drop the employee); the retry brings the employee back.
    void aFailedEmployeeLookupBlocksTheEdit_data() {
        // The two lookups form a chain, the employee first and then the list of the branch, so
        // each row breaks one link.
        QTest::addColumn<QString>("failing");
        QTest::newRow("the goal's employee") << QStringLiteral("/api/empleados/9");
        QTest::newRow("the branch's employees") << QStringLiteral("/api/empleados");
    }
    void aFailedEmployeeLookupBlocksTheEdit() {
        QFETCH(QString, failing);
        NegocioFixture<MetasNegocioScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/metas",
                           {{"metas", Json::array({negocioMeta(7, 20, "rojo", {{"asignado_a", 9}})})}});
        f.r.backend.onJson("GET", "/api/empleados/foraneas",
                           {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"id", 4}, {"nombre", "Norte"}}})}});
        // The good replies are kept in variables because the failing one is put back later for the
        // retry.
        const Json empleado = {{"data", {{"id", 9}, {"sucursal", {{"id", 3}}}}}};
        const Json lista = {{"data", Json::array({{{"id", 9}, {"nombre", "Luis"}, {"apellido", "Paz"}}})}};
        f.r.backend.onJson("GET", "/api/empleados/9", empleado);
        f.r.backend.onJson("GET", "/api/empleados", lista);
        f.r.backend.replaceJson("GET", failing, {{"message", "Servicio caído"}}, 500);
        f.r.backend.onJson("POST", "/api/negocio-inteligente/metas/update/7", Json::object());
        auto* screen = f.open(new MetasNegocioScreen(*f.service, *f.r.auth));
        QTRY_COMPARE(screen->state().metas.size(), size_t(1));
        screen->_abrirFormularioMeta(screen->state().metas[0]);
        QTRY_VERIFY(negocioDialog(screen));
        MetaFormDialog* d = negocioDialog(screen);
        QVERIFY(d->empleadosFallo()->isVisibleTo(d));
        QVERIFY2(d->empleadosFallo()->error().contains(QStringLiteral("Servicio caído")), qPrintable(d->empleadosFallo()->error()));
        QVERIFY(!d->confirmButton()->isEnabled());
        // The form holds on to the goal's employee even though it could not be read, so the
        // failure alone does not unassign anyone.
        QCOMPARE(d->empleadoId(), QStringLiteral("9"));
        // When the employee itself could not be read, the branch is unknown and its combo is off.
        // In the other row the branch is known and only its list is missing, so this is not
        // asserted.
        if (failing == QLatin1String("/api/empleados/9")) QVERIFY(!d->sucursalCombo()->isEnabled());

        // The path ending in "/9" is the employee, the other is the list; each gets back its own
        // good reply.
        f.r.backend.replaceJson("GET", failing, failing.endsWith(QLatin1String("/9")) ? empleado : lista);
        d->empleadosFallo()->retryButton()->click();
        QTRY_VERIFY(!d->empleadosFallo()->hasError() && d->empleadoCombo()->isEnabled());
        QCOMPARE(d->sucursalCombo()->currentText(), QStringLiteral("Centro"));
        QCOMPARE(d->empleadoCombo()->currentText(), QStringLiteral("Luis Paz"));
        QVERIFY(d->confirmButton()->isEnabled());
        d->confirmButton()->click();
        QTRY_COMPARE(f.requests("POST", "/api/negocio-inteligente/metas/update/7"), 1);
        // The form gives the id as the text "9", but the body must carry it as a number.
        QCOMPARE((*f.r.backend.requestsTo("POST", "/api/negocio-inteligente/metas/update/7").first().json)["asignado_a"],
                 Json(9));
    }

    // Only a real JSON true switches generation on; the text "true" and the number 1 do not.
    void theAssistantShowsUsageReportAndCustomers_data() {
        QTest::addColumn<Json>("puede");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("true") << Json(true) << true;
        QTest::newRow("text true") << Json("true") << false;
        QTest::newRow("1") << Json(1) << false;
    }
    void theAssistantShowsUsageReportAndCustomers() {
        QFETCH(Json, puede);
        QFETCH(bool, enabled);
        NegocioFixture<NegocioInteligenteScreen> f(kTodo);
        Json clientes = Json::array();
        // Twelve customers, two more than the screen shows. Only C0 is "vip", and only C1 has a
        // numeric count of days, so the badge and the "Dias sin compra" part can each be tied to
        // one customer.
        for (int i = 0; i < 12; ++i)
            clientes.push_back({{"cliente", "C" + std::to_string(i)}, {"prioridad", i == 0 ? "vip" : "Alta"},
                                {"dias_sin_compra", i == 1 ? Json(5) : Json("x")}});
        f.r.backend.onJson("GET", "/api/negocio-inteligente/estado",
                           {{"usados_hoy", "3"}, {"limite_diario", "2.5"}, {"disponibles_hoy", 2.9}, {"puede_generar", puede},
                            {"reporte_hoy", {{"contenido", "Texto"}, {"fecha_generacion", "hoy"},
                                             {"datos_crudos", {{"clientes_prioritarios", clientes}}}}},
                            {"metas", Json::array({negocioMeta(1, 150, "verde"), negocioMeta(2, -5, "rojo")})}});
        auto* screen = f.open(new NegocioInteligenteScreen(*f.service, *f.r.auth));
        QTRY_VERIFY(!screen->state().estado.empty() && !screen->state().cargando);
        // The text "3" is read as a whole number, the text "2.5" is not one and gives 0, and the
        // number 2.9 loses its fraction and gives 2.
        QCOMPARE(screen->usoLabel()->text(), QStringLiteral("Uso diario de reportes: 3 / 0 (disponibles: 2)"));
        QCOMPARE(screen->generarButton()->isEnabled(), enabled);
        const QStringList labels = negocioLabels(screen->body());
        QVERIFY(labels.contains(QStringLiteral("Texto")));
        QVERIFY(labels.contains(QStringLiteral("Generado: hoy")));
        QVERIFY(labels.contains(QStringLiteral("C9")));
        // The list stops after ten customers, C0 to C9.
        QVERIFY(!labels.contains(QStringLiteral("C10")));
        QVERIFY(labels.contains(QStringLiteral("Alta • Dias sin compra: 5")));
        // C0 has "x" for its days, so its line is the priority alone, with no days part after it.
        QVERIFY(labels.contains(QStringLiteral("vip")));
        QCOMPARE(screen->body()->findChildren<QLabel*>(QStringLiteral("badgeVip")).size(), 1);
        QVERIFY(labels.contains(QStringLiteral("150.0% • 50.00 / 100.00")));
        // Here the percent is shown as it came, unlike on the goal cards, where -5 is raised to
        // "0.0%".
        QVERIFY(labels.contains(QStringLiteral("-5.0% • 50.00 / 100.00")));
        screen->metasButton()->click();
        QCOMPARE(f.nav.gone, QStringList{QStringLiteral("/negocio-inteligente/metas")});
    }

    void aGenerationMergesItsReplyOrReloadsAfterAFailure() {
        NegocioFixture<NegocioInteligenteScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/estado",
                           {{"puede_generar", true}, {"usados_hoy", 0}, {"metas", Json::array({negocioMeta(1, 10, "rojo")})}});
        f.r.backend.onJson("POST", "/api/negocio-inteligente/reporte/generar",
                           {{"reporte", {{"contenido", "Nuevo"}}}, {"usados_hoy", 1}});
        auto* screen = f.open(new NegocioInteligenteScreen(*f.service, *f.r.auth));
        QTRY_VERIFY(!screen->state().estado.empty() && !screen->state().cargando);
        screen->generarButton()->click();
        // The button goes off within the click, before any reply, so a second click cannot start
        // another report.
        QVERIFY(!screen->generarButton()->isEnabled());
        QTRY_VERIFY(!screen->state().generando);
        // The reply's "reporte" is stored in the state under "reporte_hoy", the key that the state
        // read at opening uses.
        QCOMPARE(screen->state().estado["reporte_hoy"]["contenido"], Json("Nuevo"));
        QCOMPARE(screen->state().estado["metas"].size(), size_t(1));  // the reply had none: kept
        QVERIFY(f.toastTexts().contains(QStringLiteral("Reporte generado correctamente.")));

        f.r.backend.clearRequests();
        f.r.backend.replaceJson("POST", "/api/negocio-inteligente/reporte/generar", {{"message", "Límite alcanzado"}}, 429);
        screen->_generarReporte();
        // Requests were cleared just before, so this GET is the reload after the failure, and the
        // next check shows that the refused POST came first. The reload brings the day's usage up
        // to date after a 429.
        QTRY_COMPARE(f.requests("GET", "/api/negocio-inteligente/estado"), 1);
        QCOMPARE(f.r.backend.requests().first().method, QStringLiteral("POST"));
        QTRY_VERIFY(f.toastTexts().contains(QStringLiteral("Límite alcanzado")));
    }

    // A 2xx without a JSON object is a generation done: the report and the day's usage are
    // read again rather than left as they were.
    void aGenerationWithoutDataReloadsTheState_data() {
        QTest::addColumn<int>("kind");  // 0 no body, 1 HTML, 2 a JSON array
        QTest::newRow("no body") << 0;
        QTest::newRow("html") << 1;
        QTest::newRow("array") << 2;
    }
    void aGenerationWithoutDataReloadsTheState() {
        QFETCH(int, kind);
        NegocioFixture<NegocioInteligenteScreen> f(kTodo);
        f.r.backend.onJson("GET", "/api/negocio-inteligente/estado", {{"puede_generar", true}, {"usados_hoy", 0}});
        // Three successful replies with nothing to merge: no body, a page of HTML, and an array
        // where an object is expected.
        f.r.backend.on("POST", "/api/negocio-inteligente/reporte/generar", [kind](const RecordedRequest&) {
            if (kind == 0) return FakeResponse::empty(204);
            if (kind == 1) return FakeResponse::text("<html><body>ok</body></html>", 200, "text/html");
            return FakeResponse::json(Json::array({1, 2}));
        });
        auto* screen = f.open(new NegocioInteligenteScreen(*f.service, *f.r.auth));
        QTRY_VERIFY(!screen->state().estado.empty() && !screen->state().cargando);
        // The new state is put in only after the first load is done, so usage 1 and the text
        // "Recargado" can come only from a second read.
        f.r.backend.replaceJson("GET", "/api/negocio-inteligente/estado",
                                {{"puede_generar", true}, {"usados_hoy", 1}, {"reporte_hoy", {{"contenido", "Recargado"}}}});
        screen->generarButton()->click();
        QTRY_COMPARE(f.requests("GET", "/api/negocio-inteligente/estado"), 2);
        QTRY_VERIFY(!screen->state().generando && !screen->state().cargando);
        QCOMPARE(screen->state().estado["reporte_hoy"]["contenido"], Json("Recargado"));
        QCOMPARE(screen->state().estado["usados_hoy"], Json(1));
        QVERIFY(f.toastTexts().contains(QStringLiteral("Reporte generado correctamente.")));
        // The missing data must not be reported as a failure on top of the success toast.
        QVERIFY(!f.toastTexts().contains(QStringLiteral("No se pudo generar el reporte de crecimiento.")));
    }

    void withoutTheGenerateKeyTheButtonStaysOff() {
        NegocioFixture<NegocioInteligenteScreen> f({QStringLiteral("negocio_inteligente.metas.ver")});
        // The backend allows generation here, so the disabled button can only come from the user's
        // missing key; both are needed.
        f.r.backend.onJson("GET", "/api/negocio-inteligente/estado", {{"puede_generar", true}});
        auto* screen = f.open(new NegocioInteligenteScreen(*f.service, *f.r.auth));
        QTRY_VERIFY(!screen->state().estado.empty() && !screen->state().cargando);
        QVERIFY(!screen->generarButton()->isEnabled());
        QVERIFY(negocioLabels(screen->body()).contains(QStringLiteral("Tu usuario no tiene permisos para generar reportes.")));
        // Calling the method directly goes around the disabled button: it checks the permission
        // itself and ends without sending the POST.
        vok::test::wait(screen->_generarReporte());
        QCOMPARE(f.requests("POST", "/api/negocio-inteligente/reporte/generar"), 0);
    }
};

// The test class is declared in this .cpp with Q_OBJECT, so the moc output has to be included
// after it, or its meta-object would be missing at link time.
VOK_TEST(NegocioInteligenteTest)
#include "negocio_inteligente_tests.moc"
