// A 2xx reply to a write is a stored write whatever its body: each form below, answered
// with an empty 201, with "OK" under a JSON content type or with a list, tells the record
// stored once, goes where a success goes, and a second press sends nothing more. A send
// that got no reply at all is told as maybe stored, and pressed again asks first.

#include <functional>
#include <memory>

#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/http_client.h"
#include "core/navigator.h"
#include "screens/damaged_stock/crear_damaged_stock_screen.h"
#include "screens/gastos/gasto_form_screen.h"
#include "screens/rrhh/planillas/planillas_screens.h"
#include "services/clientes_service.h"
#include "services/damaged_stock_service.h"
#include "services/gastos_service.h"
#include "services/planillas_service.h"
#include "shell/toast_host.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "widgets/confirm_dialog.h"
#include "widgets/records/record_form_screen.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Drives five form cases against a fake backend and checks what the user is told, where the screen
// goes and how many POSTs arrive. A builder gets a WriteRun, sets the GET replies its form needs,
// opens and fills the screen, and returns a WriteCase with the button and the expected texts. The
// two tests then install the POST reply and press the button. The WriteRun must outlive the
// WriteCase, which holds raw pointers into the run's screen.
enum Reply { EmptyCreated, OkClaimingJson, AList };

FakeResponse storedReply(Reply kind) {
    switch (kind) {
    case EmptyCreated: return FakeResponse::empty(201);
    case OkClaimingJson: return FakeResponse::text("OK", 201, "application/json");
    case AList: break;
    }
    return FakeResponse::json(Json::array({1, 2}), 200);
}

// One form of the program on the fake backend: the window, its toasts, the navigator.
struct WriteRun {
    // Members are destroyed in reverse order of declaration: the services go before the client
    // they were built on, and the client before the backend it talks to. Keep this order when
    // adding a member.
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toasts;
    std::unique_ptr<GastosService> gastos;
    std::unique_ptr<ClientesService> clientes;
    std::unique_ptr<DamagedStockService> danado;
    std::unique_ptr<PlanillasService> planillas;

    WriteRun() {
        backend.start();
        // The address is read after the backend has started. The client's base ends in /api, which
        // is why the paths below carry that prefix.
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        Navigator::setInstance(&nav);
    }
    ~WriteRun() {
        // The toast log goes before the window its ToastHost was built on. Deferred deletes need
        // their own call, because processEvents() does not run them outside an event loop. The
        // navigator stays installed until these leftovers have run, and the client and services
        // outlive this body.
        toasts.reset();
        window.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        Navigator::setInstance(nullptr);
    }
    // The layout makes the window the screen's parent, so the raw pointer returned is valid while
    // the window holds the screen. The toast log is in place before show(), so toasts raised from
    // then on are recorded.
    template <class Screen>
    Screen* open(Screen* screen) {
        window = std::make_unique<QWidget>();
        window->resize(1000, 700);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(screen);
        toasts = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        window->show();
        return screen;
    }
    int posts(const QString& path) const { return int(backend.requestsTo(QStringLiteral("POST"), path).size()); }
    // Counts exact text matches of whatever kind, so a test can tell one toast from a repeated
    // one.
    int shown(const QString& text) const {
        int n = 0;
        for (const auto& e : toasts->seen) n += e.text == text ? 1 : 0;
        return n;
    }
    bool anyError() const {
        for (const auto& e : toasts->seen)
            if (e.kind == ToastHost::Kind::Error) return true;
        return false;
    }
};

// What a case gives the table: the form's send button, the path it posts to, the toast
// of a success, where a success goes, and how to press "send" once more.
struct WriteCase {
    // Stays null in the empty WriteCase a builder returns when its form did not get ready in
    // qWaitFor's time; the tests check it before using the rest.
    QPushButton* send = nullptr;
    QString path;
    QString stored;
    QString goesTo;
    // Calls the form's handler directly, which gets past a disabled button, where click() does
    // nothing.
    std::function<void()> pressAgain;
    // Where the unknown-outcome text sends the user to check.
    QString revisar;
};

const char* kPlanilla = R"({"id":3,"fecha_inicio":"2024-05-01","fecha_fin":"2024-05-31","tipo":"Mensual",
  "estado":"Borrador"})";

WriteCase expenseCreate(WriteRun& run) {
    run.backend.onJson("GET", "/api/gastos/proveedores", Json::array({{{"id", 1}, {"nombre", "ENEE"}}}));
    run.backend.onJson("GET", "/api/gastos/sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}}));
    run.backend.onJson("GET", "/api/clientes/clientesPOS", {{"clientes", Json::array()}});
    run.gastos = std::make_unique<GastosService>(*run.client);
    run.clientes = std::make_unique<ClientesService>(*run.client);
    auto* s = run.open(new CrearGastoScreen(*run.gastos, *run.clientes));
    if (!QTest::qWaitFor([s] { return !s->state().busy; })) return {};
    s->descripcionEdit()->setText(QStringLiteral("Luz"));
    s->montoEdit()->setText(QStringLiteral("1500.5"));
    s->metodoCombo()->setEditText(QStringLiteral("Efectivo"));
    // Emits activated() by hand: QComboBox sends it on a user's choice, not when code changes the
    // index.
    s->sucursalCombo()->activated(0);
    return {s->guardarButton(), QStringLiteral("/api/gastos/store"), QStringLiteral("Gasto creado"),
            QStringLiteral("/gastos"), [s] { s->_submit(); }, QStringLiteral("la lista de gastos")};
}

WriteCase damagedStockIntake(WriteRun& run) {
    run.backend.onJson("GET", "/api/productos/foraneas", {{"sucursales", Json::array({{{"id", 3}, {"nombre", "Centro"}}})}});
    run.backend.onJson("GET", "/api/damaged-stock/productos",
                       Json::array({{{"id", 12}, {"nombre", "Café"}, {"existencias", 5}, {"codigo_barra", ""}}}));
    run.danado = std::make_unique<DamagedStockService>(*run.client);
    auto* s = run.open(new CrearDamagedStockScreen(*run.danado));
    if (!QTest::qWaitFor([s] { return s->sucursalId().has_value(); })) return {};
    // The steps wait for one another: the branch must be known, then the search must list the
    // single product, then the click must set the selection.
    s->searchField()->setText(QStringLiteral("ca"));
    if (!QTest::qWaitFor([s] { return s->resultsList()->count() == 1; })) return {};
    emit s->resultsList()->itemClicked(s->resultsList()->item(0));
    if (!QTest::qWaitFor([s] { return s->seleccion().has_value(); })) return {};
    s->cantidadField()->setText(QStringLiteral("2"));
    return {s->guardarButton(), QStringLiteral("/api/damaged-stock/ingresar"),
            QStringLiteral("Item ingresado a inventario dañado correctamente"), QStringLiteral("/damaged-stock"),
            [s] { s->_guardar(); }, QStringLiteral("el inventario dañado")};
}

WriteCase payrollCreate(WriteRun& run) {
    run.planillas = std::make_unique<PlanillasService>(*run.client);
    auto* s = run.open(new CrearPlanillaScreen(*run.planillas, [] { return std::optional<qint64>(7); }));
    s->setFecha("fecha_inicio", QDate(2024, 5, 1));
    s->setFecha("fecha_fin", QDate(2024, 5, 31));
    return {s->saveButton(), QStringLiteral("/api/planillas/store"), QStringLiteral("Planilla creada"),
            QStringLiteral("/planillas"), [s] { s->guardar(); }, QStringLiteral("la lista de registros")};
}

WriteCase payrollEdit(WriteRun& run) {
    run.backend.onJson("GET", "/api/planillas/3", Json::parse(kPlanilla));
    run.planillas = std::make_unique<PlanillasService>(*run.client);
    auto* s = run.open(new EditarPlanillaScreen(*run.planillas, 3));
    if (!QTest::qWaitFor([s] { return !s->isLoading(); })) return {};
    return {s->saveButton(), QStringLiteral("/api/planillas/update/3"), QStringLiteral("Planilla actualizada"),
            QStringLiteral("/planillas"), [s] { s->guardar(); }, QStringLiteral("la lista de registros")};
}

WriteCase payrollDetails(WriteRun& run) {
    run.backend.onJson("GET", "/api/planillas/3", Json::parse(kPlanilla));
    run.planillas = std::make_unique<PlanillasService>(*run.client);
    auto* s = run.open(new EditarPlanillaScreen(*run.planillas, 3));
    if (!QTest::qWaitFor([s] { return !s->isLoading(); })) return {};
    // Uses the edit screen's other button, so path and destination differ: a success opens record
    // 3 itself, not the list. The last field, revisar, is empty, which the unanswered-send test
    // would refuse.
    return {s->generarButton(), QStringLiteral("/api/planillas/generar-detalles/3"), QStringLiteral("Planilla generada"),
            QStringLiteral("/planillas/ver/3"), [s] { s->generar(); }, {}};
}

using CaseBuilder = WriteCase (*)(WriteRun&);
// Order matters twice: kCaseNames is indexed in step with this table, and the unanswered-send test
// leaves out the last entry, so payrollDetails must stay at the end. With 5 entries that test gets
// indexes 0 to 3.
const CaseBuilder kCases[] = {expenseCreate, damagedStockIntake, payrollCreate, payrollEdit, payrollDetails};
const char* const kCaseNames[] = {"expense", "damaged stock intake", "payroll create", "payroll edit",
                                  "payroll details"};

}  // namespace

class StoredWritesTest : public QObject {
    Q_OBJECT
private slots:
    void storedOnceWhateverTheBody_data() {
        QTest::addColumn<int>("form");
        QTest::addColumn<int>("reply");
        const char* replies[] = {"empty 201", "OK as JSON", "a list"};
        // Builds 5 × 3 = 15 rows. The index r is later cast to Reply, so replies[] must follow the
        // enum's order: r = 1 is OkClaimingJson, "OK as JSON".
        for (int f = 0; f < int(std::size(kCases)); ++f)
            for (int r = 0; r < 3; ++r)
                QTest::addRow("%s, %s", kCaseNames[f], replies[r]) << f << r;
    }
    void storedOnceWhateverTheBody() {
        QFETCH(int, form);
        QFETCH(int, reply);
        WriteRun run;
        const WriteCase c = kCases[form](run);
        QVERIFY2(c.send, "the form did not get ready");
        const Reply kind = Reply(reply);
        run.backend.on(QStringLiteral("POST"), c.path, [kind](const RecordedRequest&) { return storedReply(kind); });
        QVERIFY(c.send->isEnabled());
        c.send->click();
        QTRY_COMPARE(run.shown(c.stored), 1);
        QTRY_VERIFY(!run.nav.gone.isEmpty());
        QCOMPARE(run.nav.gone.last(), c.goesTo);
        QVERIFY(!run.anyError());
        // Until the screen goes, the button stays off and pressing "send" again sends nothing.
        QVERIFY(!c.send->isEnabled());
        // click() on a disabled button does nothing, so this tries the button's own state and
        // pressAgain() the guard inside the handler.
        c.send->click();
        c.pressAgain();
        // Gives a stray second POST time to arrive; without the pause the counts could pass before
        // it was recorded.
        QTest::qWait(100);
        QCOMPARE(run.posts(c.path), 1);
        QCOMPARE(run.shown(c.stored), 1);
        QVERIFY(!run.anyError());
    }

    // A send whose reply never came may have been stored: told so (not as an error), the
    // form stays as it was, and the next press asks first: "Cancelar" sends nothing,
    // "Enviar de nuevo" sends once more.
    void unansweredSendAsksBeforeSendingAgain_data() {
        QTest::addColumn<int>("form");
        // The payroll's "generate details" is no stock or money move.
        for (int f = 0; f < int(std::size(kCases)) - 1; ++f) QTest::addRow("%s", kCaseNames[f]) << f;
    }
    void unansweredSendAsksBeforeSendingAgain() {
        QFETCH(int, form);
        WriteRun run;
        // Set before the form opens, and well under the five seconds QTRY waits by default, so the
        // missing reply ends as a failure in time.
        run.client->setTimeouts({2000, 2000, 300});
        const WriteCase c = kCases[form](run);
        QVERIFY2(c.send, "the form did not get ready");
        QVERIFY(!c.revisar.isEmpty());
        // The 201 handler is there from the start, but the never-answer setting holds it back
        // until clearOverrides() lifts it.
        run.backend.on(QStringLiteral("POST"), c.path, [](const RecordedRequest&) { return storedReply(EmptyCreated); });
        run.backend.setNeverAnswer(QStringLiteral("POST"), c.path);
        const QString unknown = QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. Revise ") +
                                c.revisar + QStringLiteral(" antes de enviarla de nuevo.");
        c.send->click();
        QTRY_COMPARE(run.shown(unknown), 1);
        QVERIFY(!run.anyError());
        QVERIFY(run.nav.gone.isEmpty());
        QTRY_VERIFY(c.send->isEnabled());

        c.send->click();
        ConfirmDialog* ask = nullptr;
        QTRY_VERIFY((ask = run.window->findChild<ConfirmDialog*>()) != nullptr);
        ask->cancelButton()->click();
        // The closed dialog must be gone first, or the next findChild() could return it instead of
        // the new question.
        QTRY_VERIFY(!run.window->findChild<ConfirmDialog*>());
        QCOMPARE(run.posts(c.path), 1);

        run.backend.clearOverrides();
        c.send->click();
        QTRY_VERIFY((ask = run.window->findChild<ConfirmDialog*>()) != nullptr);
        ask->confirmButton()->click();
        QTRY_COMPARE(run.shown(c.stored), 1);
        // Two in all: the unanswered send and the confirmed one; the cancelled press added none.
        QCOMPARE(run.posts(c.path), 2);
        QTRY_VERIFY(!run.nav.gone.isEmpty());
        QCOMPARE(run.nav.gone.last(), c.goesTo);
    }
};

VOK_TEST(StoredWritesTest)

#include "stored_writes_tests.moc"
