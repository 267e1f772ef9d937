/*
 * Runs the cash-flow list screen against a fake backend and checks the requests it sends as well
 * as what it shows. A load makes two list reads: the page with the chosen filters, and a probe for
 * one open flow that decides whether the open button is offered. ListaFixture sets up the
 * signed-in user, the services and the replies. A test then calls open(), waits with settle() and
 * looks at the screen, the toasts or the recorded navigation. The operator rule and the date cell
 * are tested as plain functions.
 */
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include "caja/caja_fixture.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "screens/flujo_caja/editar_flujo_dialog.h"
#include "screens/flujo_caja/flujo_caja_screen.h"
#include "screens/flujo_caja/flujo_caja_ticket_screen.h"
#include "screens/flujo_caja/operador_caja.h"
#include "services/cajas_service.h"
#include "services/flujo_caja_service.h"
#include "support/backend/fake_backend.h"
#include "support/json_metatype.h"
#include "support/recording_navigator.h"
#include "support/signed_in_auth.h"
#include "support/test_registry.h"
#include "widgets/retry_bar.h"
#include "support/toast_recorder.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"
#include "shell/toast_host.h"

namespace {

const QString kGetFl = QStringLiteral("GET");
const QString kListaFl = QStringLiteral("/flujo-caja");

using caja_test::usuario;

// A null estado leaves the key out, which lets tests see how the screen treats a flow without a
// state. The balance is text, as the edit dialog test expects to find it.
Json flujoFl(int id, const char* estado) {
    Json f = {{"id", id}, {"caja", {{"nombre", "Caja 1"}}}, {"saldo_inicial", "1500.00"},
              {"created_at", "2025-03-04T14:05:09"}};
    if (estado) f["estado"] = estado;
    return f;
}

// Holds what the screen needs for one test. The services are kept by the fixture and passed to the
// screen by reference, so they must outlive the window that contains it.
struct ListaFixture {
    vok::test::FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<FlujoCajaService> flujos;
    std::unique_ptr<CajasService> cajas;
    vok::test::RecordingNavigator nav;
    std::unique_ptr<QWidget> window;
    ToastHost* host = nullptr;
    std::unique_ptr<vok::test::ToastLog> toasts;
    // Belongs to the window once the layout takes it in, so this pointer dangles after
    // window.reset().
    FlujoCajaScreen* screen = nullptr;

    // Replies must be in place before open(), because the screen starts reading when it is shown.
    // The page and probe replies can be swapped later with answer().
    ListaFixture(const Json& user, Json page, Json probe) {
        backend.start();
        backend.setApiPrefix(QString());
        auth = vok::test::signedInAuthAs(backend, user);
        http = std::make_unique<HttpClient>(backend.baseUrl());
        flujos = std::make_unique<FlujoCajaService>(*http);
        cajas = std::make_unique<CajasService>(*http);
        backend.onJson(kGetFl, QStringLiteral("/sucursales"),
                       {{"data", Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"id", 4}, {"nombre", "Norte"}}})}});
        answer(std::move(page), std::move(probe));
        // Forgets the requests made while signing in, so tests count from zero.
        backend.clearRequests();
        Navigator::setInstance(&nav);
    }
    ~ListaFixture() {
        // The toast log watches a host inside the window, so it goes first. The window follows
        // while the services still exist, and the last line runs pending deleteLater calls before
        // the members are destroyed.
        toasts.reset();
        window.reset();
        Navigator::setInstance(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The page read and the probe (per_page=1) answered apart.
    void answer(Json page, Json probe, int probeStatus = 200) {
        // The replies are captured by value because the handler runs long after this call has
        // returned. probeStatus affects the probe alone; the page read keeps its normal status.
        backend.on(kGetFl, kListaFl, [page, probe, probeStatus](const vok::test::RecordedRequest& r) {
            if (r.queryValue(QStringLiteral("per_page")) == QStringLiteral("1"))
                return vok::test::FakeResponse::json(probe, probeStatus);
            return vok::test::FakeResponse::json(page);
        });
    }
    // The width picks the layout: the default 1200 is used for the table, while tests that look at
    // cards or the folded filters pass 700.
    void open(int width = 1200) {
        window = std::make_unique<QWidget>();
        window->resize(width, 700);
        auto* layout = new QVBoxLayout(window.get());
        screen = new FlujoCajaScreen(*flujos, *cajas, *auth);
        layout->addWidget(screen);
        host = new ToastHost(window.get());
        toasts = std::make_unique<vok::test::ToastLog>(host);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    QList<vok::test::RecordedRequest> lists() const { return backend.requestsTo(kGetFl, kListaFl); }
    // The number is the running total of list requests, not those of the last load: 2 after
    // opening, 4 after one more load, 6 after the next. A request is counted when it arrives,
    // before its reply is handled, hence the second wait on loading.
    void settle(int lists) {
        QTRY_COMPARE(this->lists().size(), lists);
        QTRY_VERIFY(!screen->state().loading);
    }
};

// Wraps rows in the data/meta envelope the list expects. An empty meta stands for a reply without
// paging details.
Json paginaFl(Json rows, Json meta = Json::object()) { return {{"data", std::move(rows)}, {"meta", std::move(meta)}}; }

}  // namespace

// Tests the rule that says whether a user operates a register, straight on JSON and without a
// screen.
class OperadorCajaTest : public QObject {
    Q_OBJECT
private slots:
    // The first id that is present decides: responsable_id, then responsable.id, then
    // responsable.empleado_id. So 8 in responsable_id refuses employee 7 even though
    // responsable.id is 7. Numbers and numeric text count alike.
    void operatorRule_data() {
        QTest::addColumn<QByteArray>("caja");
        QTest::addColumn<bool>("conEmpleado");
        QTest::addColumn<bool>("opera");
        QTest::newRow("responsable_id as number") << QByteArray(R"({"responsable_id":7})") << true << true;
        QTest::newRow("responsable_id as text") << QByteArray(R"({"responsable_id":"7"})") << true << true;
        QTest::newRow("another employee") << QByteArray(R"({"responsable_id":8,"responsable":{"id":7}})") << true
                                          << false;
        QTest::newRow("null id falls to responsable.id")
            << QByteArray(R"({"responsable_id":null,"responsable":{"id":7}})") << true << true;
        QTest::newRow("then responsable.empleado_id")
            << QByteArray(R"({"responsable_id":null,"responsable":{"id":null,"empleado_id":"7"}})") << true << true;
        QTest::newRow("the user's id as usuario_id") << QByteArray(R"({"responsable":{"usuario_id":"1"}})") << false
                                                     << true;
        QTest::newRow("responsable not an object") << QByteArray(R"({"responsable":"7"})") << true << false;
    }
    void operatorRule() {
        QFETCH(QByteArray, caja);
        QFETCH(bool, conEmpleado);
        QFETCH(bool, opera);
        // The user id is 1 and the employee id 7, kept different so a row shows which of the two
        // matched. The usuario_id row leaves the employee out and can match by user id alone.
        User u;
        u.id = 1;
        if (conEmpleado) u.empleadoId = 7;
        QCOMPARE(operador_caja::_usuarioPuedeOperarCaja(u, Json::parse(caja.constData())), opera);
    }
};

class FlujoCajaScreenTest : public QObject {
    Q_OBJECT
private slots:
    void nonAdminWithoutEmployeeReadsNothing() {
        ListaFixture f(usuario(false, std::nullopt, 2, {}), paginaFl(Json::array({flujoFl(1, "Abierta")})),
                       paginaFl(Json::array()));
        f.open();
        // There is no event to wait for when nothing should happen, so a fixed pause gives a wrong
        // request time to show up.
        QTest::qWait(150);
        QVERIFY(f.lists().isEmpty());
        QVERIFY(f.backend.requestsTo(kGetFl, QStringLiteral("/cajas")).isEmpty());
        QVERIFY(!f.screen->abrirButton()->isVisible());
        QCOMPARE(f.screen->model()->rowCount(), 0);
    }

    void nonAdminListsTheRegisterOperated() {
        ListaFixture f(usuario(false, 9, 2, {}), paginaFl(Json::array({flujoFl(1, "Cerrada")})),
                       paginaFl(Json::array()));
        // The list mixes a non-object entry, a register of employee 8 and two of employee 9. The
        // text entry must be skipped without failing, and the first match, 5, is used although 6
        // matches too.
        f.backend.onJson(kGetFl, QStringLiteral("/cajas"),
                         {{"data", Json::array({"no es objeto", {{"id", 4}, {"responsable_id", "8"}},
                                                {{"id", 5}, {"responsable_id", 9}}, {{"id", 6}, {"responsable_id", 9}}})}});
        f.open();
        f.settle(2);
        QCOMPARE(f.backend.requestsTo(kGetFl, QStringLiteral("/cajas")).value(0).rawQuery,
                 QStringLiteral("page=1&per_page=500&sucursal_id=2"));
        QCOMPARE(f.lists()[0].rawQuery, QStringLiteral("page=1&per_page=20&caja_id=5"));
        // The probe keeps the register filter but sets its own state and page size. Its empty
        // reply is what makes the open button visible.
        QCOMPARE(f.lists()[1].rawQuery, QStringLiteral("page=1&per_page=1&estado=Abierta&caja_id=5"));
        QVERIFY(f.screen->abrirButton()->isVisible());
        QVERIFY(!f.screen->sucursalCombo()->isVisible());
    }

    void adminStartsOnTheUsersBranch() {
        ListaFixture f(usuario(true, std::nullopt, 3, {}), paginaFl(Json::array({flujoFl(1, "Abierta")})),
                       paginaFl(Json::array({flujoFl(1, "Abierta")})));
        // The user's branch is 3, which the fixture's branch list names "Centro", so the first
        // read is already filtered by it.
        f.open();
        f.settle(2);
        QVERIFY(f.lists()[0].rawQuery.contains(QStringLiteral("sucursal_id=3")));
        QCOMPARE(f.screen->sucursalCombo()->currentText(), QStringLiteral("Centro"));
        QVERIFY(!f.screen->abrirButton()->isVisible());  // a flow is open in the branch

        f.answer(paginaFl(Json::array()), paginaFl(Json::array()));
        QComboBox* combo = f.screen->sucursalCombo();
        // setCurrentIndex does not emit activated, which Qt keeps for choices made by the user, so
        // the test emits it by hand. Index 0 removes the branch filter from both reads.
        combo->setCurrentIndex(0);
        emit combo->activated(0);
        f.settle(4);
        QVERIFY(!f.lists()[2].hasQuery(QStringLiteral("sucursal_id")));
        QVERIFY(!f.lists()[3].hasQuery(QStringLiteral("sucursal_id")));
        QVERIFY(f.screen->abrirButton()->isVisible());
    }

    void probeIgnoresTheStateFilter_data() {
        QTest::addColumn<QByteArray>("probe");
        QTest::addColumn<int>("probeStatus");
        QTest::addColumn<bool>("abrir");
        QTest::newRow("no open flow") << QByteArray(R"({"data":[]})") << 200 << true;
        QTest::newRow("one open flow") << QByteArray(R"({"data":[{"id":8,"estado":"Abierta"}]})") << 200 << false;
        // A failed probe cannot tell that no flow is open.
        QTest::newRow("failed probe does not offer it") << QByteArray(R"({"message":"x"})") << 500 << false;
    }
    // The page and the probe get different replies, which shows that the open button follows the
    // probe and not the rows on screen.
    void probeIgnoresTheStateFilter() {
        QFETCH(QByteArray, probe);
        QFETCH(int, probeStatus);
        QFETCH(bool, abrir);
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {}), paginaFl(Json::array()), paginaFl(Json::array()));
        f.open();
        f.settle(2);
        f.answer(paginaFl(Json::array({flujoFl(2, "Cerrada")})), Json::parse(probe.constData()), probeStatus);
        QComboBox* estado = f.screen->estadoCombo();
        // No state is selected at first, so the opening read carries no estado.
        QCOMPARE(estado->currentIndex(), -1);
        estado->setCurrentIndex(2);
        emit estado->activated(2);
        f.settle(4);
        QCOMPARE(f.lists()[2].rawQuery, QStringLiteral("page=1&per_page=20&estado=Cerrada"));
        // The state filter went to "Cerrada" in the page read, yet the probe still asks for
        // "Abierta". Otherwise an open flow would be missed whenever the user looks at closed
        // ones.
        QCOMPARE(f.lists()[3].rawQuery, QStringLiteral("page=1&per_page=1&estado=Abierta"));
        QCOMPARE(estado->currentText(), QStringLiteral("Cerradas"));
        QCOMPARE(f.screen->abrirButton()->isVisible(), abrir);
        // The failure is told above the rows, which stay; "Reintentar" probes again.
        RetryBar* sonda = f.screen->sondaFallo();
        QCOMPARE(sonda->isVisible(), probeStatus != 200);
        QCOMPARE(f.screen->model()->rowCount(), 1);
        // The rest concerns the failed probe row: its message and the retry.
        if (probeStatus == 200) return;
        QCOMPARE(sonda->error(), QStringLiteral("No se pudo comprobar si hay una caja abierta: x"));
        f.answer(paginaFl(Json::array({flujoFl(2, "Cerrada")})), paginaFl(Json::array()));
        sonda->retryButton()->click();
        // Retrying repeats both the page read and the probe, which takes the total from 4 to 6.
        f.settle(6);
        QVERIFY(!sonda->isVisible());
        QVERIFY(f.screen->abrirButton()->isVisible());
    }

    void pagerAndUnreadableReplies() {
        // The paging numbers come partly as text and partly as numbers, and both forms must reach
        // the pager.
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {}),
                       paginaFl(Json::array({flujoFl(1, "Abierta")}), {{"current_page", "2"}, {"last_page", 5},
                                                                      {"total", "90"}}),
                       paginaFl(Json::array()));
        f.open();
        f.settle(2);
        PagerBar* pager = f.screen->view()->pager();
        QCOMPARE(pager->pageText(), QStringLiteral("2 / 5"));
        QCOMPARE(pager->totalText(), QStringLiteral("Total: 90 flujos"));

        // Here data is an object instead of a list. With rows already on screen such a reply must
        // not empty the table.
        f.answer({{"data", {{"id", 9}}}, {"meta", Json::object()}}, paginaFl(Json::array()));
        emit pager->pageRequested(3);
        f.settle(4);
        QCOMPARE(f.screen->model()->rowCount(), 1);  // the rows stay
        QCOMPARE(f.screen->model()->textAt(0, 0), QStringLiteral("1"));

        // An object without the list is no page either: told, and the rows stay.
        f.answer(Json::object(), paginaFl(Json::array()));
        emit pager->pageRequested(1);
        f.settle(6);
        QCOMPARE(f.screen->model()->rowCount(), 1);
        QTRY_VERIFY(f.toasts->texts().join('|').contains(QStringLiteral("Error al obtener flujos: ")));
        // The probe did find no open flow, but a failed page read still withholds the open action.
        QVERIFY(!f.screen->state().canOpen);
    }

    // A first page of the wrong shape is a failed read in place, with "Reintentar".
    void wrongShapeFirstPageIsAFailedRead_data() {
        QTest::addColumn<Json>("reply");
        QTest::newRow("object without data") << Json{{"meta", {{"total", 4}}}};
        QTest::newRow("data not a list") << Json{{"data", {{"id", 9}}}};
    }
    // Unlike a bad later page, which is reported by a toast over the kept rows, this one has no
    // rows to keep, so the view itself shows the error.
    void wrongShapeFirstPageIsAFailedRead() {
        QFETCH(Json, reply);
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {}), reply, paginaFl(Json::array()));
        f.open();
        f.settle(2);
        QTRY_VERIFY(f.screen->view()->hasError());
        QVERIFY(f.screen->view()->errorLabel()->text().startsWith(QStringLiteral("Error al obtener flujos: ")));
        QVERIFY(!f.screen->state().canOpen);
        f.answer(paginaFl(Json::array({flujoFl(1, "Abierta")})), paginaFl(Json::array()));
        // Retry has to clear the error as well as fill the table once the reply has the right
        // shape.
        f.screen->view()->retryButton()->click();
        QTRY_COMPARE(f.screen->model()->rowCount(), 1);
        QVERIFY(!f.screen->view()->hasError());
    }

    // The first text comes from created_at, or else from fecha with hora_apertura; the second
    // comes from updated_at. Short hours are padded, "8:5" to 08:05:00, text that is no date is
    // shown as it came, and a missing value gives "-".
    void fechaCell_data() {
        QTest::addColumn<QByteArray>("flujo");
        QTest::addColumn<QString>("primera");
        QTest::addColumn<QString>("segunda");
        QTest::newRow("created_at as local time")
            << QByteArray(R"({"created_at":"2025-03-04T14:05:09","updated_at":"2025-03-04 15:00:00"})")
            << "04/03/2025 02:05:09 PM" << "04/03/2025 03:00:00 PM";
        QTest::newRow("fecha with a short hora")
            << QByteArray(R"({"fecha":"2025-03-04","hora_apertura":"8:5"})") << "04/03/2025 08:05:00 AM" << "-";
        QTest::newRow("unreadable texts joined") << QByteArray(R"({"created_at":"ayer","hora_apertura":"x","updated_at":"hoy"})")
                                                 << "ayer x" << "hoy";
        QTest::newRow("none of the three") << QByteArray("{}") << "-" << "-";
        QTest::newRow("hora alone is today")
            << QByteArray(R"({"hora_apertura":"07:30"})") << "10/01/2025 07:30:00 AM" << "-";
    }
    void fechaCell() {
        QFETCH(QByteArray, flujo);
        QFETCH(QString, primera);
        QFETCH(QString, segunda);
        // The day is passed in, so the row with an hour and no date gives 10/01/2025 whenever the
        // test runs.
        QCOMPARE(flujo_caja_lista::fechaCelda(Json::parse(flujo.constData()), QDate(2025, 1, 10)),
                 QStringList({primera, segunda}));
    }

    void actionsFollowTheOwnOrShownState() {
        // Flow 1 has no estado and flow 2 is closed. The user may edit, and the width of 700
        // brings up cards.
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {"cajas.flujo.editar"}),
                       paginaFl(Json::array({flujoFl(1, nullptr), flujoFl(2, "Cerrada")})), paginaFl(Json::array()));
        f.open(700);
        f.settle(2);
        auto names = [](const QList<RowAction>& as) {
            QStringList out;
            // Marks disabled actions, so one list comparison covers names, order and enabled
            // state.
            for (const RowAction& a : as) out << a.name + (a.enabled ? QString() : QStringLiteral(" (off)"));
            return out;
        };
        RowsTableModel* m = f.screen->model();
        // A flow without a state is shown as open, and its closing ticket is listed but disabled.
        QCOMPARE(m->textAt(0, 5), QStringLiteral("Abierta"));
        QCOMPARE(names(m->actionsAt(0)), QStringList({"Editar", "Imprimir apertura", "Imprimir cierre (off)"}));
        QCOMPARE(names(m->actionsAt(1)), QStringList({"Editar", "Imprimir apertura", "Imprimir cierre"}));

        QTRY_COMPARE(f.screen->cards().size(), 2);
        RecordCard* card = f.screen->cards()[0];
        QCOMPARE(card->trailingChipText(), QStringLiteral("Abierta"));
        QVERIFY(card->button(QStringLiteral("Editar")));
        QCOMPARE(card->menuButton()->accessibleName(), QStringLiteral("Más acciones"));
        QStringList menu;
        for (QAction* a : card->menuButton()->menu()->actions()) menu << a->text();
        // The card gives "Editar" a button of its own and puts the rest in the menu. An open flow
        // gets the count and close entries there, without the closing ticket.
        QCOMPARE(menu, QStringList({"Imprimir apertura", "Conteo / Cuadre", "Cerrar"}));
        QVERIFY(card->lines().contains(QStringLiteral("Fecha: 2025-03-04")));
        QVERIFY(card->lines().contains(QStringLiteral("Saldo Final: -")));
        // Entry 2 is "Cerrar", and the path it opens ends in the id of the flow on that card.
        card->menuButton()->menu()->actions()[2]->trigger();
        QCOMPARE(f.nav.gone, QStringList({"/flujo-caja/cerrar/1"}));
    }

    void ticketsOpenForPositiveIds() {
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {}), paginaFl(Json::array()), paginaFl(Json::array()));
        f.backend.onJson(kGetFl, QStringLiteral("/flujo-caja/12"), flujoFl(12, "Cerrada"));
        f.open();
        f.settle(2);
        // The last argument tells whether the request comes from a card. A table row accepts the
        // id as text, so "12" opens the ticket page.
        f.screen->runAction({{"id", "12"}}, QStringLiteral("Imprimir cierre"), false);
        auto* ticket = f.nav.lastPage<FlujoCajaTicketScreen>();
        QVERIFY(ticket);
        QCOMPARE(ticket->title(), QStringLiteral("Ticket cierre"));
        QTRY_VERIFY(ticket->isPreviewShown());
        f.screen->runAction({{"id", "12"}}, QStringLiteral("Imprimir apertura"), true);  // a card needs an integer
        // Zero is not a valid id. The page count stays at 1 because neither this call nor the card
        // one before it opens a ticket.
        f.screen->runAction({{"id", 0}}, QStringLiteral("Imprimir apertura"), false);
        QCOMPARE(f.nav.pages.size(), size_t(1));
    }

    // A balance that is empty or unreadable is left out of the body and not sent as zero. An empty
    // expected body means that no request may be made at all.
    void editDialogSendsOnlyReadableBalances_data() {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("decimal comma, no final") << "1500,50" << "" << QByteArray(R"({"saldo_inicial":1500.5,"estado":"Abierta"})");
        QTest::newRow("both empty") << "" << "" << QByteArray();
        QTest::newRow("unreadable initial") << "abc" << "20" << QByteArray(R"({"saldo_final":20.0,"estado":"Abierta"})");
    }
    void editDialogSendsOnlyReadableBalances() {
        QFETCH(QString, inicial);
        QFETCH(QString, final);
        QFETCH(QByteArray, body);
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {"cajas.flujo.editar"}),
                       paginaFl(Json::array({flujoFl(7, nullptr)})), paginaFl(Json::array()));
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/flujo-caja/update/7"), {{"ok", true}});
        f.open();
        f.settle(2);
        f.screen->runAction(f.screen->model()->rowAt(0), QStringLiteral("Editar"), false);
        EditarFlujoDialog* d = nullptr;
        // The dialog may appear after runAction returns, so the lookup is repeated until it is
        // found.
        QTRY_VERIFY((d = f.screen->findChild<EditarFlujoDialog*>()) != nullptr);
        QCOMPARE(d->windowTitle(), QStringLiteral("Editar flujo #7"));
        QCOMPARE(d->width(), 360);
        // The fields start with the values of the row. The flow has no estado, so the combo falls
        // back to "Abierta".
        QCOMPARE(d->saldoInicialField()->text(), QStringLiteral("1500.00"));
        QCOMPARE(d->estadoCombo()->currentText(), QStringLiteral("Abierta"));
        d->saldoInicialField()->setText(inicial);
        d->saldoFinalField()->setText(final);
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        if (body.isEmpty()) {
            QTRY_VERIFY(f.toasts->texts().contains(QStringLiteral("Ingrese al menos un saldo válido")));
            // Leaves time for a late request, so that the empty list below means something.
            QTest::qWait(50);
            QVERIFY(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/flujo-caja/update/7")).isEmpty());
            return;
        }
        QTRY_COMPARE(f.lists().size(), 4);  // reloaded after the toast
        // The body is compared as exact text, so key order and the form 20.0 matter too.
        QCOMPARE(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/flujo-caja/update/7")).value(0).body, body);
        QVERIFY(f.toasts->texts().contains(QStringLiteral("Flujo actualizado")));
    }

    // While a correction is on its way, "Editar" is off and asking again opens nothing.
    void editWhileSendingIsOff() {
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {"cajas.flujo.editar"}),
                       paginaFl(Json::array({flujoFl(7, "Abierta")})), paginaFl(Json::array()));
        // The delayed reply keeps the update in flight long enough to check the screen in between.
        f.backend.on(QStringLiteral("POST"), QStringLiteral("/flujo-caja/update/7"), [](const vok::test::RecordedRequest&) {
            auto r = vok::test::FakeResponse::json({{"ok", true}});
            r.delayMs = 400;
            return r;
        });
        f.open();
        f.settle(2);
        f.screen->runAction(f.screen->model()->rowAt(0), QStringLiteral("Editar"), false);
        EditarFlujoDialog* d = nullptr;
        QTRY_VERIFY((d = f.screen->findChild<EditarFlujoDialog*>()) != nullptr);
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        QTRY_VERIFY(f.screen->state().guardando);
        // Starts as true so that the test also fails if the action is missing instead of disabled.
        bool editOn = true;
        for (const RowAction& a : f.screen->model()->actionsAt(0))
            if (a.name == QLatin1String("Editar")) editOn = a.enabled;
        QVERIFY(!editOn);
        f.screen->runAction(f.screen->model()->rowAt(0), QStringLiteral("Editar"), false);
        QTest::qWait(50);
        // The first dialog may still exist while it waits to be deleted, so a hidden one is
        // accepted and a visible one is not.
        QVERIFY(!f.screen->findChild<EditarFlujoDialog*>() || !f.screen->findChild<EditarFlujoDialog*>()->isVisible());
        QTRY_VERIFY(f.toasts->texts().contains(QStringLiteral("Flujo actualizado")));
        // One request in total proves that the second attempt sent nothing.
        QCOMPARE(f.backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/flujo-caja/update/7")).size(), 1);
        QVERIFY(!f.screen->state().guardando);
    }

    void failedEditKeepsTheList() {
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {"cajas.flujo.editar"}),
                       paginaFl(Json::array({flujoFl(7, "Abierta")})), paginaFl(Json::array()));
        // The backend refuses with a message, which must appear after the screen's own prefix in
        // the toast.
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/flujo-caja/update/7"), {{"message", "Flujo cerrado"}}, 422);
        f.open();
        f.settle(2);
        f.screen->runAction(f.screen->model()->rowAt(0), QStringLiteral("Editar"), false);
        EditarFlujoDialog* d = nullptr;
        QTRY_VERIFY((d = f.screen->findChild<EditarFlujoDialog*>()) != nullptr);
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        QTRY_VERIFY(f.toasts->texts().contains(QStringLiteral("Error al actualizar flujo: Flujo cerrado")));
        QTest::qWait(50);
        // The total is still 2: a failed update does not reload the list, while a successful one
        // takes it to 4.
        QCOMPARE(f.lists().size(), 2);
    }

    void withoutEditKeyNoEditAnywhere() {
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {}), paginaFl(Json::array({flujoFl(7, "Abierta")})),
                       paginaFl(Json::array()));
        f.open(700);
        f.settle(2);
        // value(0) gives a default action when the list is empty, so the check also holds for a
        // row without actions.
        QVERIFY(!f.screen->model()->actionsAt(0).value(0).name.startsWith(QStringLiteral("Editar")));
        QTRY_COMPARE(f.screen->cards().size(), 1);
        QVERIFY(!f.screen->cards()[0]->button(QStringLiteral("Editar")));
        // At this width the filters are folded away, and the branch combo becomes visible after
        // the filter button is clicked.
        QVERIFY(f.screen->filtroButton()->isVisible());
        QVERIFY(!f.screen->sucursalCombo()->isVisible());
        QTest::mouseClick(f.screen->filtroButton(), Qt::LeftButton);
        QVERIFY(f.screen->sucursalCombo()->isVisible());
    }

    void closedMidLoadChangesNothing() {
        ListaFixture f(usuario(true, std::nullopt, std::nullopt, {}), paginaFl(Json::array()), paginaFl(Json::array()));
        // Slows the list replies so the window can be destroyed while they are pending.
        f.backend.setDelay(kGetFl, kListaFl, 150);
        f.open();
        QVERIFY(f.backend.waitForRequests(2));
        f.window.reset();
        // Waits well past the 150 ms delay, so the replies arrive after the screen is gone. There
        // is nothing to compare: the test passes if handling them does not touch the destroyed
        // widgets.
        QTest::qWait(400);
    }
};

VOK_TEST(OperadorCajaTest)
VOK_TEST(FlujoCajaScreenTest)
#include "flujo_caja_screen_tests.moc"
