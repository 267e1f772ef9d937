/*
 * Drives the close, count and open register screens through real widgets against a fake backend,
 * then checks the requests sent, the routes recorded, the toasts shown and the ticket lines
 * produced. Tests start from an OpFixture, which ties the signed-in user, backend, navigator and
 * services together. Replies have to be registered on the backend before the screen is shown or
 * the button is clicked, because showing a screen can already send its requests. Replies arrive
 * through the event loop, so results that depend on one are polled with QTRY macros, while
 * synchronous effects are checked directly.
 */
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "caja/caja_fixture.h"
#include "caja/ticket_line_texts.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/preferences_store.h"
#include "screens/flujo_caja/abrir_caja_screen.h"
#include "screens/flujo_caja/cerrar_caja_screen.h"
#include "screens/flujo_caja/contar_dinero_dialog.h"
#include "screens/flujo_caja/conteo_caja_screen.h"
#include "screens/flujo_caja/conteo_denominaciones.h"
#include "screens/flujo_caja/conteo_efectivo_ticket_screen.h"
#include "screens/flujo_caja/flujo_caja_ticket_screen.h"
#include "services/cajas_service.h"
#include "services/flujo_caja_service.h"
#include "support/backend/fake_backend.h"
#include "support/recording_navigator.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "widgets/confirm_dialog.h"
#include "shell/toast_host.h"

namespace {

const QString kGetOp = QStringLiteral("GET");
const QString kPostOp = QStringLiteral("POST");

using caja_test::usuario;

// The cash-flow and register services on the fixture's client.
struct OpFixture : caja_test::ScreenFixture {
    // Owned here but handed to the screens by reference, so both services have to outlive any
    // screen the fixture shows.
    std::unique_ptr<FlujoCajaService> flujos;
    std::unique_ptr<CajasService> cajas;

    // The base is built first, so http already exists when the services bind to it. The request
    // log is cleared last, so the counts and the [0] lookups in the tests start from the screen's
    // own traffic.
    explicit OpFixture(const Json& user) : ScreenFixture(user) {
        flujos = std::make_unique<FlujoCajaService>(*http);
        cajas = std::make_unique<CajasService>(*http);
        backend.clearRequests();
    }
    // Closing has to happen in this destructor body. The service members are destroyed right after
    // it and the base after them, so a close left to the base would run when the services the
    // screens refer to were already gone.
    ~OpFixture() { close(); }
    // Gives a copy of the log as it stands at the call, so polling for a later request means
    // calling it again inside the QTRY macro. On an empty result value(0) yields a default
    // request, whereas [0] needs a size check first.
    QList<vok::test::RecordedRequest> posts(const QString& path) const { return backend.requestsTo(kPostOp, path); }
};

// Counts typed into the money-count dialog opened by `trigger`, then "Usar total".
void contarEnDialogo(QWidget* owner, QAction* trigger, const QList<QPair<QString, QString>>& counts) {
    // The action has to return with the dialog still open, since the lines below fill it in; a
    // dialog that blocked inside trigger() would never be reached.
    trigger->trigger();
    ContarDineroDialog* d = nullptr;
    // On a timeout QTRY_VERIFY returns from this helper alone, not from the test that called it.
    // Callers therefore check the resulting field text next, which also covers a dialog that never
    // appeared.
    QTRY_VERIFY((d = owner->findChild<ContarDineroDialog*>()) != nullptr);
    // Fields are looked up by denomination key, written exactly as the dialog has it, so fifty
    // cents is "0.50". Denominations not listed keep whatever the dialog started with.
    for (const auto& [clave, n] : counts) d->conteo()->campo(clave)->setText(n);
    QTest::mouseClick(d->usarButton(), Qt::LeftButton);
}

}  // namespace

// Covers closing: what text is posted, how the counted total reaches the field, what survives a
// refusal, and which balance the preview prints.
class CerrarCajaScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test pairs a slot with the one of the same name ending in _data and runs it once per row.
    // The column names and types here must match the QFETCH lines in the test, or the fetch fails
    // at run time.
    void closesWithTheTextTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("blank is zero") << "  " << QByteArray(R"({"saldo_final":"0"})");
        // The comma survives because the field's text is sent as a string: " 1,500.5 " loses its
        // outer spaces and nothing else.
        QTest::newRow("trimmed, not parsed") << " 1,500.5 " << QByteArray(R"({"saldo_final":"1,500.5"})");
    }
    void closesWithTheTextTyped() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, body);
        OpFixture f(usuario(false));
        f.backend.onJson(kPostOp, QStringLiteral("/flujo-caja/cerrar/12"), {{"ok", true}});
        auto* s = f.show(new CerrarCajaScreen(*f.flujos, 12, *f.auth));
        QVERIFY(s);
        s->saldoField()->setText(typed);
        QTest::mouseClick(s->cerrarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.nav.gone, QStringList({"/flujo-caja"}));
        // Comparing the raw bytes pins the JSON type too: a balance sent as a number, without
        // quotes, would fail.
        QCOMPARE(f.posts(QStringLiteral("/flujo-caja/cerrar/12")).value(0).body, body);
        QVERIFY(f.texts().contains(QStringLiteral("Caja cerrada")));
    }

    // Follows a count from dialog to request: 2x500 + 200 + 20 + 10 + 2x2 + 0.50 = 1234.50. The
    // total is written with two decimals and no thousands separator, and that same text is what
    // gets posted.
    void countedTotalIsWhatCloses() {
        OpFixture f(usuario(false));
        f.backend.onJson(kPostOp, QStringLiteral("/flujo-caja/cerrar/12"), {{"ok", true}});
        auto* s = f.show(new CerrarCajaScreen(*f.flujos, 12, *f.auth));
        QToolButton* contar = nullptr;
        // The count button lives inside the line edit, so it is searched for among the field's
        // children and recognised by the name given to assistive tools. Renaming that text breaks
        // the lookup.
        for (QToolButton* b : s->saldoField()->findChildren<QToolButton*>())
            if (b->accessibleName() == QStringLiteral("Contar dinero")) contar = b;
        QVERIFY(contar && (contar->focusPolicy() & Qt::TabFocus));  // reached by the keyboard
        contarEnDialogo(s, s->contarAction(),
                        {{"500", "2"}, {"200", "1"}, {"20", "1"}, {"10", "1"}, {"2", "2"}, {"0.50", "1"}});
        QTRY_COMPARE(s->saldoField()->text(), QStringLiteral("1234.50"));
        QTest::mouseClick(s->cerrarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.posts(QStringLiteral("/flujo-caja/cerrar/12")).size(), 1);
        QCOMPARE(f.posts(QStringLiteral("/flujo-caja/cerrar/12"))[0].body, QByteArray(R"({"saldo_final":"1234.50"})"));
    }

    void refusedClosingKeepsTheInput() {
        OpFixture f(usuario(false));
        f.backend.onJson(kPostOp, QStringLiteral("/flujo-caja/cerrar/12"), {{"message", "El flujo ya está cerrado."}}, 422);
        // The delay keeps the request in flight long enough to see the disabled button and to try
        // a second click before the 422 arrives.
        f.backend.setDelay(kPostOp, QStringLiteral("/flujo-caja/cerrar/12"), 100);
        auto* s = f.show(new CerrarCajaScreen(*f.flujos, 12, *f.auth));
        s->saldoField()->setText(QStringLiteral("900"));
        QTest::mouseClick(s->cerrarButton(), Qt::LeftButton);
        QVERIFY(!s->cerrarButton()->isEnabled());
        // This click lands on a disabled button and must send nothing; the count of one POST
        // checked below proves it.
        QTest::mouseClick(s->cerrarButton(), Qt::LeftButton);
        QTRY_VERIFY(f.texts().contains(QStringLiteral("Error al cerrar caja: El flujo ya está cerrado.")));
        // After a refusal the user must be able to correct and retry on the same screen, so the
        // button comes back, the amount stays and no navigation is recorded.
        QVERIFY(s->cerrarButton()->isEnabled());
        QCOMPARE(s->saldoField()->text(), QStringLiteral("900"));
        QCOMPARE(f.posts(QStringLiteral("/flujo-caja/cerrar/12")).size(), 1);
        QVERIFY(f.nav.gone.isEmpty());
    }

    void previewAndCountGoAbove() {
        OpFixture f(usuario(true));
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/12"), {{"id", 12}, {"saldo_final", "800"}});
        auto* s = f.show(new CerrarCajaScreen(*f.flujos, 12, *f.auth));
        // With the field still empty the preview falls back to the balance the server holds, 800,
        // which it has to fetch first; hence the polling on isPreviewShown.
        QTest::mouseClick(s->imprimirButton(), Qt::LeftButton);
        auto* ticket = f.nav.lastPage<FlujoCajaTicketScreen>();
        QVERIFY(ticket);
        QTRY_VERIFY(ticket->isPreviewShown());
        QVERIFY(lineTexts(ticket->lineas()).contains(QStringLiteral("Saldo final: | L. 800.00")));
        // Typed text takes precedence over the server's 800. The spaces are ignored for the
        // ticket, but the field itself is not rewritten, as the last check of this test shows.
        s->saldoField()->setText(QStringLiteral(" 950 "));
        QTest::mouseClick(s->imprimirButton(), Qt::LeftButton);
        // The second print opens another page, so the pointer has to be fetched again; the earlier
        // one still refers to the 800 ticket.
        ticket = f.nav.lastPage<FlujoCajaTicketScreen>();
        QTRY_VERIFY(ticket->isPreviewShown());
        QVERIFY(lineTexts(ticket->lineas()).contains(QStringLiteral("Saldo final: | L. 950.00")));
        QTest::mouseClick(s->conteoButton(), Qt::LeftButton);
        // The exact comparison also shows that the two ticket pages are not recorded as pushed
        // routes: the count screen's path is the one entry.
        QCOMPARE(f.nav.pushed, QStringList({"/flujo-caja/conteo/12"}));
        QCOMPARE(s->saldoField()->text(), QStringLiteral(" 950 "));
    }
};

// Covers the count screen: the difference is counted minus expected cash, the summary rows depend
// on the role, and printing combines the typed total with the last denomination count.
class ConteoCajaScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Expected cash is 1500 in these rows. The rounding boundary is half a cent: 0.004 over shows
    // 0.00 and is not flagged, while 0.005 short shows -0.01 and is. Text that cannot be read
    // counts as 0, giving 0 - 1500 = -1,500.00.
    void differenceFollowsTyping_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("red");
        QTest::newRow("currency and thousands") << "L. 1,500" << "Diferencia: L. 0.00" << false;
        QTest::newRow("0.004 over") << "1500.004" << "Diferencia: L. 0.00" << false;
        QTest::newRow("0.005 short") << "1499.995" << "Diferencia: L. -0.01" << true;
        QTest::newRow("10 short") << "1490" << "Diferencia: L. -10.00" << true;
        QTest::newRow("unreadable is zero") << "abc" << "Diferencia: L. -1,500.00" << true;
    }
    void differenceFollowsTyping() {
        QFETCH(QString, typed);
        QFETCH(QString, text);
        QFETCH(bool, red);
        OpFixture f(usuario(false));
        // The expected cash comes as a string with a thousands comma, so the screen has to parse
        // server amounts as well as typed ones.
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/conteo/4"),
                         {{"saldo_inicial", "100"}, {"resumen", {{"efectivo_esperado", "1,500.00"}}}});
        auto* s = f.show(new ConteoCajaScreen(*f.flujos, 4, *f.auth));
        QTRY_VERIFY(s->isContentShown());
        // Typing key by key sends the text through the field as a user would, including the "L. "
        // prefix and the comma. The label is compared with no wait, so it has to be updated
        // synchronously on each change.
        QTest::keyClicks(s->contadoField(), typed);
        QCOMPARE(s->diferenciaLabel()->text(), text);
        QCOMPARE(s->diferenciaLabel()->property("descuadre").toBool(), red);
        // A cashier sees exactly these two rows. The administrator's summary holds further ones,
        // which typedTotalOverTheCountWarns checks.
        QCOMPARE(s->filasResumen(), QStringList({"Saldo inicial: L. 100.00", "Debe tener en caja: L. 1,500.00"}));
        QCOMPARE(s->nota(), QStringLiteral("Resumen del cuadre final de la caja."));
    }

    // Nothing is typed in either row, so the expected cash alone decides: 0 expected leaves
    // nothing to print and shows a hint, while 250 expected prints a ticket with 0.00 counted.
    void printNeedsSomeCash_data() {
        QTest::addColumn<int>("esperado");
        QTest::addColumn<bool>("printed");
        QTest::newRow("nothing to print") << 0 << false;
        QTest::newRow("expected cash prints zero counted") << 250 << true;
    }
    void printNeedsSomeCash() {
        QFETCH(int, esperado);
        QFETCH(bool, printed);
        OpFixture f(usuario(false));
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/conteo/4"), {{"resumen", {{"efectivo_esperado", esperado}}}});
        auto* s = f.show(new ConteoCajaScreen(*f.flujos, 4, *f.auth));
        QTRY_VERIFY(s->isContentShown());
        QTest::mouseClick(s->imprimirButton(), Qt::LeftButton);
        auto* ticket = f.nav.lastPage<FlujoCajaTicketScreen>();
        QCOMPARE(ticket != nullptr, printed);
        QCOMPARE(f.texts().contains(QStringLiteral("Primero registra el conteo para imprimir")), !printed);
        if (ticket) {
            QVERIFY(ticket->isPreviewShown());  // the count data handed over, no read
            QVERIFY(lineTexts(ticket->lineas()).contains(QStringLiteral("Efectivo contado: | L. 0.00")));
        }
    }

    // Walks through a typed total that disagrees with the denominations counted, then checks that
    // the count is remembered after the field is cleared. The steps build on one another, so their
    // order matters.
    void typedTotalOverTheCountWarns() {
        OpFixture f(usuario(true));
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/conteo/4"),
                         {{"total_ingresos", 99}, {"resumen", {{"efectivo_esperado", 1250}}}});
        auto* s = f.show(new ConteoCajaScreen(*f.flujos, 4, *f.auth));
        QTRY_VERIFY(s->isContentShown());
        QVERIFY(s->filasResumen().contains(QStringLiteral("Total cobrado: L. 99.00")));
        // The reply carries no purchases figure, and a missing amount is shown as 0.00 instead of
        // dropping the row.
        QVERIFY(s->filasResumen().contains(QStringLiteral("Compras efectivo: L. 0.00")));
        // 2x500 + 200 + 50 = 1250, equal to the expected cash, so the difference starts at zero
        // and any later one comes from the typed edit.
        contarEnDialogo(s, s->contarAction(), {{"500", "2"}, {"200", "1"}, {"50", "1"}});
        QTRY_COMPARE(s->contadoField()->text(), QStringLiteral("1250.00"));
        QCOMPARE(s->diferenciaLabel()->text(), QStringLiteral("Diferencia: L. 0.00"));
        // The warning does not stop the print. The ticket takes 1,300 as counted cash and 1300 -
        // 1250 = 50 as the difference, while its denomination lines still come from the dialog.
        s->contadoField()->setText(QStringLiteral("1300"));
        QTest::mouseClick(s->imprimirBarButton(), Qt::LeftButton);
        QVERIFY(f.texts().contains(QStringLiteral("Aviso: el total digitado no coincide con el detalle")));
        auto* ticket = f.nav.lastPage<FlujoCajaTicketScreen>();
        QVERIFY(ticket);
        const QStringList lines = lineTexts(ticket->lineas());
        QVERIFY(lines.contains(QStringLiteral("Efectivo contado: | L. 1,300.00")));
        QVERIFY(lines.contains(QStringLiteral("L. 500 x 2: | L. 1,000.00")));
        QVERIFY(lines.contains(QStringLiteral("Diferencia: | L. 50.00")));

        // The next count starts from the last one; clearing the field falls back to it.
        s->contadoField()->clear();
        QCOMPARE(s->contado(), 1250.0);
        s->contarAction()->trigger();
        ContarDineroDialog* d = nullptr;
        // Finding the dialog again and reading "2" for the 500 field shows that the earlier
        // quantities were loaded into it, not just the total.
        QTRY_VERIFY((d = s->findChild<ContarDineroDialog*>()) != nullptr);
        QCOMPARE(d->conteo()->campo(QStringLiteral("500"))->text(), QStringLiteral("2"));
        QTest::keyClick(d, Qt::Key_Escape);
        // A closed dialog may be hidden or already deleted, so either state is accepted.
        QTRY_VERIFY(!s->findChild<ContarDineroDialog*>() || !s->findChild<ContarDineroDialog*>()->isVisible());
        // Cancelling must not write the remembered 1250 into the field: the fallback is applied
        // when contado() is read and the field stays blank.
        QCOMPARE(s->contadoField()->text(), QString());
    }

    // Both an HTTP error and a 200 reply whose JSON is a plain string must end in the same failed
    // state, with one fixed message that does not show the server's own text.
    void unreadableCountDataRetries_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("server error") << 500 << QByteArray(R"({"message":"x"})");
        QTest::newRow("not an object") << 200 << QByteArray(R"("texto")");
    }
    void unreadableCountDataRetries() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        OpFixture f(usuario(false));
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/conteo/4"), Json::parse(body.constData()), status);
        auto* s = f.show(new ConteoCajaScreen(*f.flujos, 4, *f.auth));
        QTRY_VERIFY(s->isFailedShown());
        QCOMPARE(s->failedLabel()->text(), QStringLiteral("No se pudo cargar el flujo"));
        // Registering the route again replaces the failing reply, so the retry succeeds. This body
        // has no "resumen", which shows that the summary block is optional for the content to
        // appear.
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/conteo/4"), {{"saldo_inicial", 5}});
        QTest::mouseClick(s->reintentarButton(), Qt::LeftButton);
        QTRY_VERIFY(s->isContentShown());
        QVERIFY(s->refrescarButton()->isEnabled());
    }
};

// Covers opening: how a register is picked for each role, the check for a flow already open, and
// what happens when a reply fails or never comes. Tests that reach the ticket depend on the fixed
// clock.
class AbrirCajaScreenTest : public QObject {
    Q_OBJECT
    const QDateTime ahora{QDate(2025, 3, 14), QTime(7, 5)};
    // The returned function holds its own copy of the time, not a pointer to this object, so a
    // screen can keep it for as long as it likes.
    flujo_caja_ticket::Reloj reloj() const {
        const QDateTime t = ahora;
        return [t] { return t; };
    }
private slots:
    // Qt Test calls this after every test function and data row. The preferences store is shared
    // by the whole process and the cashier rows leave the key in place, so without this a pending
    // register would leak into the next test.
    void cleanup() { PreferencesStore::instance().remove(QString::fromLatin1(AbrirCajaScreen::kPendingKey)); }

    void pendingRegisterAlreadyOpenLeaves() {
        OpFixture f(usuario(true, std::nullopt, 2));
        // The key names the second of two registers. An administrator with several gets no
        // automatic choice, so a check for caja_id=7 can only stem from this stored value.
        PreferencesStore::instance().setString(QString::fromLatin1(AbrirCajaScreen::kPendingKey), QStringLiteral("7"));
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"),
                         {{"data", Json::array({{{"id", 3}, {"nombre", "Caja 3"}}, {{"id", 7}, {"nombre", "Caja 7"}}})}});
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/actual"), {{"id", 5}});
        auto* s = f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        QTRY_COMPARE(f.nav.gone, QStringList({"/flujo-caja"}));
        // The user belongs to branch 2, yet the exact query has no sucursal_id: the list is not
        // narrowed by branch for an administrator.
        QCOMPARE(f.backend.requestsTo(kGetOp, QStringLiteral("/cajas"))[0].rawQuery, QStringLiteral("page=1&per_page=100"));
        QCOMPARE(f.backend.requestsTo(kGetOp, QStringLiteral("/flujo-caja/actual"))[0].rawQuery, QStringLiteral("caja_id=7"));
        QVERIFY(f.texts().contains(QStringLiteral("La caja ya está abierta.")));
        QVERIFY(!PreferencesStore::instance().contains(QString::fromLatin1(AbrirCajaScreen::kPendingKey)));
        // The navigator merely records the departure, so the screen is still alive here and its
        // combo can be read.
        QCOMPARE(s->cajaCombo()->currentText(), QStringLiteral("Caja 7"));
    }

    void registerChosenForTheUser_data() {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<QByteArray>("cajas");
        QTest::addColumn<QString>("seleccion");
        QTest::addColumn<bool>("checked");
        // Registers 4 and 5 both name employee 9, and the first match in list order wins.
        QTest::newRow("cashier by employee id")
            << false << QByteArray(R"([{"id":3,"responsable_id":8},{"id":4,"responsable_id":9},{"id":5,"responsable_id":9}])")
            << "4" << true;
        // The bare 7 is not an object and has to be skipped. Register 6 has no responsable_id and
        // is matched through the nested usuario_id instead.
        QTest::newRow("cashier by user id") << false << QByteArray(R"([7,{"id":6,"responsable":{"usuario_id":1}}])") << "6"
                                            << true;
        QTest::newRow("cashier without a register") << false << QByteArray(R"([{"id":3,"responsable_id":8}])") << ""
                                                    << false;
        QTest::newRow("admin's only register") << true << QByteArray(R"([{"id":3}])") << "3" << true;
        QTest::newRow("admin chooses among several") << true << QByteArray(R"([{"id":3},{"id":4}])") << "" << false;
    }
    void registerChosenForTheUser() {
        QFETCH(bool, admin);
        QFETCH(QByteArray, cajas);
        QFETCH(QString, seleccion);
        QFETCH(bool, checked);
        OpFixture f(usuario(admin, 9, 2));
        // No row contains register 99, so a stale pending value must neither be selected nor
        // disturb the normal choice. It is still removed for an administrator.
        PreferencesStore::instance().setString(QString::fromLatin1(AbrirCajaScreen::kPendingKey), QStringLiteral("99"));
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"), {{"data", Json::parse(cajas.constData())}});
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/actual"), {{"id", nullptr}});
        auto* s = f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        QTRY_VERIFY(s->loaded());
        // Some rows expect no check at all, and an absence cannot be polled for. The pause gives
        // an unwanted request time to show up before the log is read.
        QTest::qWait(100);
        QCOMPARE(s->state().seleccion.value_or(QString()), seleccion);
        const auto checks = f.backend.requestsTo(kGetOp, QStringLiteral("/flujo-caja/actual"));
        QCOMPARE(!checks.isEmpty(), checked);
        if (checked) QCOMPARE(checks[0].rawQuery, QStringLiteral("caja_id=") + seleccion);
        QVERIFY(f.nav.gone.isEmpty());  // no open flow
        QCOMPARE(f.backend.requestsTo(kGetOp, QStringLiteral("/cajas"))[0].rawQuery,
                 admin ? QStringLiteral("page=1&per_page=100") : QStringLiteral("page=1&per_page=100&sucursal_id=2"));
        // Only an administrator consumes the pending register.
        QCOMPARE(PreferencesStore::instance().contains(QString::fromLatin1(AbrirCajaScreen::kPendingKey)), !admin);
        QCOMPARE(s->cajaCombo()->isVisible(), admin);
        // With no register selected the button must explain why, in words that depend on the role,
        // and post nothing.
        if (seleccion.isEmpty()) {
            QTest::mouseClick(s->abrirButton(), Qt::LeftButton);
            QVERIFY(f.texts().contains(admin ? QStringLiteral("Seleccione una caja")
                                             : QStringLiteral("No tienes una caja asignada")));
            QVERIFY(f.posts(QStringLiteral("/flujo-caja/abrir")).isEmpty());
        }
    }

    // A failed open-flow check cannot tell the register is closed: the failure stays on
    // the screen with "Reintentar", no opening form is offered and nothing is opened,
    // until a check answers.
    void failingCheckIsToldInPlace() {
        OpFixture f(usuario(false, 9));
        // The responsible id is the string "9" while the user was built with the number 9, so the
        // match must hold across JSON types.
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 7}, {"responsable_id", "9"}}})}});
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/actual"), {{"message", "Sin conexión"}}, 500);
        f.backend.onJson(kPostOp, QStringLiteral("/flujo-caja/abrir"), {{"ok", true}});
        auto* s = f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        QTRY_VERIFY(f.texts().value(0).startsWith(QStringLiteral("Error cargando cajas: ")));
        QTRY_VERIFY(s->reintentarButton()->isVisible());
        QCOMPARE(s->errorLabel()->text(), QStringLiteral("Error cargando cajas: Sin conexión"));
        QVERIFY(!s->formulario()->isVisible());
        // The form holding the button is hidden, so click() is called on it directly. That reaches
        // the handler without a visible widget and shows that it refuses by itself, not just
        // because the form is out of sight.
        s->abrirButton()->click();
        QVERIFY(f.posts(QStringLiteral("/flujo-caja/abrir")).isEmpty());

        // An empty object means no open flow. Two checks in total are then expected, the failed
        // one and the retry, before opening is allowed.
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/actual"), Json::object());
        s->reintentarButton()->click();
        QTRY_VERIFY(s->formulario()->isVisible());
        QTRY_COMPARE(f.backend.requestsTo(kGetOp, QStringLiteral("/flujo-caja/actual")).size(), 2);
        QTRY_VERIFY(!s->reintentarButton()->isVisible());
        QTest::mouseClick(s->abrirButton(), Qt::LeftButton);
        QTRY_COMPARE(f.nav.gone, QStringList({"/flujo-caja"}));
    }

    void opensWithTheTextTyped_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("blank") << " " << QByteArray(R"({"caja_id":"7","saldo_inicial":"0"})");
        QTest::newRow("trimmed") << " 150.5 " << QByteArray(R"({"caja_id":"7","saldo_inicial":"150.5"})");
    }
    void opensWithTheTextTyped() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, body);
        OpFixture f(usuario(true));
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 7}, {"nombre", "Caja 7"}}})}});
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/actual"), Json::array());
        f.backend.onJson(kPostOp, QStringLiteral("/flujo-caja/abrir"), {{"ok", true}});
        // Keeps the first POST unanswered while the second click arrives; the single recorded
        // request shows that a double click cannot open the register twice.
        f.backend.setDelay(kPostOp, QStringLiteral("/flujo-caja/abrir"), 150);
        auto* s = f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        QTRY_VERIFY(s->loaded());
        QCOMPARE(s->saldoField()->text(), QStringLiteral("0"));
        s->saldoField()->setText(typed);
        QTest::mouseClick(s->abrirButton(), Qt::LeftButton);
        QTest::mouseClick(s->abrirButton(), Qt::LeftButton);
        QTRY_COMPARE(f.nav.gone, QStringList({"/flujo-caja"}));
        QCOMPARE(f.posts(QStringLiteral("/flujo-caja/abrir")).size(), 1);
        // The id is numeric in the list but goes out as the string "7", and the amount is the
        // trimmed text, with blank turned into "0".
        QCOMPARE(f.posts(QStringLiteral("/flujo-caja/abrir"))[0].body, body);
        QVERIFY(f.texts().contains(QStringLiteral("Caja abierta")));
    }

    // An opening whose reply never came may have opened the register: told so, the amount
    // kept, and "Abrir" asks before it opens once more ("Cancelar" sends nothing).
    void unansweredOpeningAsksBeforeOpeningAgain() {
        OpFixture f(usuario(true));
        // Bounds the wait for a reply that never comes, so that the failure surfaces within the
        // five seconds QTRY waits by default.
        f.http->setTimeouts({2000, 2000, 300});
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 7}, {"nombre", "Caja 7"}}})}});
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/actual"), Json::array());
        f.backend.onJson(kPostOp, QStringLiteral("/flujo-caja/abrir"), {{"ok", true}});
        f.backend.setNeverAnswer(kPostOp, QStringLiteral("/flujo-caja/abrir"));
        auto* s = f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        QTRY_VERIFY(s->loaded());
        s->saldoField()->setText(QStringLiteral("150"));
        s->abrirButton()->click();
        const QString sinRespuesta =
            QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. Revise la lista de flujos de "
                           "caja antes de enviarla de nuevo.");
        QTRY_VERIFY(f.texts().contains(sinRespuesta));
        // An unanswered request is not a refusal, so the usual error wording must not appear
        // beside the warning.
        QVERIFY(!f.texts().join(QLatin1Char('|')).contains(QStringLiteral("Error al abrir caja")));
        QCOMPARE(s->saldoField()->text(), QStringLiteral("150"));
        QVERIFY(s->abrirButton()->isEnabled());
        QVERIFY(f.nav.gone.isEmpty());

        s->abrirButton()->click();
        ConfirmDialog* ask = nullptr;
        QTRY_VERIFY((ask = s->findChild<ConfirmDialog*>()) != nullptr);
        ask->cancelButton()->click();
        // Waits for the cancelled dialog to be deleted. Otherwise the next findChild could return
        // it and the confirm click would go to the wrong one.
        QTRY_VERIFY(!s->findChild<ConfirmDialog*>());
        QCOMPARE(f.posts(QStringLiteral("/flujo-caja/abrir")).size(), 1);

        // Lifts the never-answer setting, so the confirmed attempt gets a reply. The total of two
        // posts is the unanswered one plus this one; the cancelled attempt added none.
        f.backend.clearOverrides();
        s->abrirButton()->click();
        QTRY_VERIFY((ask = s->findChild<ConfirmDialog*>()) != nullptr);
        ask->confirmButton()->click();
        QTRY_COMPARE(f.nav.gone, QStringList({"/flujo-caja"}));
        QCOMPARE(f.posts(QStringLiteral("/flujo-caja/abrir")).size(), 2);
    }

    void refusedOpeningShowsTheServersText() {
        OpFixture f(usuario(true));
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 7}}, {{"id", 8}}})}});
        f.backend.onJson(kPostOp, QStringLiteral("/flujo-caja/abrir"), {{"message", "La caja ya tiene un flujo abierto."}}, 422);
        auto* s = f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        QTRY_VERIFY(s->loaded());
        s->cajaCombo()->setCurrentIndex(1);
        // QComboBox emits activated for user choices, not for setCurrentIndex, so the test emits
        // it by hand to make the screen take up the second register, id 8.
        emit s->cajaCombo()->activated(1);
        QTest::mouseClick(s->abrirButton(), Qt::LeftButton);
        QTRY_VERIFY(f.texts().contains(QStringLiteral("Error al abrir caja: La caja ya tiene un flujo abierto.")));
        QCOMPARE(f.posts(QStringLiteral("/flujo-caja/abrir"))[0].json->value("caja_id", std::string()), "8");
        QVERIFY(s->abrirButton()->isEnabled());
    }

    // Here a comma is the decimal mark, unlike on the count screen: "1500,5" gives 1500.50 and
    // "1,500" gives 1.50. Unreadable text gives 0.00. Two registers leave an administrator without
    // a selection, so the register line is dropped and 7 lines remain instead of 8.
    void summaryLines_data() {
        QTest::addColumn<QByteArray>("cajas");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");
        const QString rule(30, QLatin1Char('-'));
        QTest::newRow("named register, decimal comma")
            << QByteArray(R"([{"id":7,"nombre":"Caja 7"}])") << "1500,5"
            << QStringList({"APERTURA DE CAJA", "Usuario: Ana", "14/03/2025 07:05 AM", "Caja: Caja 7", rule,
                            "Saldo inicial: L. 1500.50", "", ""});
        QTest::newRow("unnamed register, no number")
            << QByteArray(R"([{"id":7,"nombre":null}])") << "abc"
            << QStringList({"APERTURA DE CAJA", "Usuario: Ana", "14/03/2025 07:05 AM", "Caja ID: 7", rule,
                            "Saldo inicial: L. 0.00", "", ""});
        QTest::newRow("no register") << QByteArray(R"([{"id":7},{"id":8}])") << "1,500"
                                     << QStringList({"APERTURA DE CAJA", "Usuario: Ana", "14/03/2025 07:05 AM", rule,
                                                     "Saldo inicial: L. 1.50", "", ""});
    }
    void summaryLines() {
        QFETCH(QByteArray, cajas);
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        OpFixture f(usuario(true));
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"), {{"data", Json::parse(cajas.constData())}});
        f.backend.onJson(kGetOp, QStringLiteral("/flujo-caja/actual"), Json::object());
        auto* s = f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        QTRY_VERIFY(s->loaded());
        s->saldoField()->setText(typed);
        QTest::mouseClick(s->imprimirButton(), Qt::LeftButton);
        auto* preview = f.nav.lastPage<TicketPreviewScreen>();
        QVERIFY(preview);
        QCOMPARE(preview->title(), QStringLiteral("Ticket apertura"));
        QCOMPARE(preview->lines(), lines);
        // Printing the summary is independent of opening: no flow may be created by it.
        QVERIFY(f.backend.requestsTo(kPostOp, QStringLiteral("/flujo-caja/abrir")).isEmpty());
    }

    void unexpectedRegisterReply() {
        OpFixture f(usuario(true));
        // Here "data" is an object where a list is expected. The reply succeeds as HTTP, so the
        // screen has to check the shape itself and leave the combo empty.
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"), {{"data", {{"id", 1}}}});
        auto* s = f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        QTRY_VERIFY(f.texts().contains(QStringLiteral("Error: formato inesperado al cargar cajas")));
        QCOMPARE(s->cajaCombo()->count(), 0);
    }

    // Destroys the screen while the register list is on its way, to show that a late reply neither
    // touches it nor navigates.
    void closedMidLoadChangesNothing() {
        OpFixture f(usuario(false, 9));
        f.backend.onJson(kGetOp, QStringLiteral("/cajas"), {{"data", Json::array({{{"id", 7}, {"responsable_id", 9}}})}});
        f.backend.setDelay(kGetOp, QStringLiteral("/cajas"), 150);
        f.show(new AbrirCajaScreen(*f.flujos, *f.cajas, *f.auth, reloj()));
        // The request must have reached the backend before the window goes, or there would be no
        // pending reply to test. The 300 ms wait then outlasts the 150 ms delay.
        QVERIFY(f.backend.waitForRequests(1));
        f.window.reset();
        QTest::qWait(300);
        QVERIFY(f.nav.gone.isEmpty());
    }
};

// Classes with Q_OBJECT that are defined in a .cpp need their generated moc code included in the
// same file, after the definitions, as the last line does.
VOK_TEST(CerrarCajaScreenTest)
VOK_TEST(ConteoCajaScreenTest)
VOK_TEST(AbrirCajaScreenTest)
#include "flujo_operaciones_tests.moc"
