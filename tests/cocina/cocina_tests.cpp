/*
 * Checks the kitchen board at two levels. The first test class feeds JSON orders to the helper
 * functions, a single card and the grid, without a backend. The second runs the whole screen
 * through CocinaFixture, which signs a user in against a fake backend and serves the order list
 * from two fields that a test may change at any moment. The screen then reloads by its timer or by
 * a button, and the tests watch the sound count, the toast, the visible cards and the screen's
 * state. Tests that leave the interval at its default of one minute drive the loads themselves.
 */
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorotask.h>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "screens/ventas/cocina/cocina_grid.h"
#include "screens/ventas/cocina/cocina_orden.h"
#include "screens/ventas/cocina/cocina_orden_card.h"
#include "screens/ventas/cocina/cocina_screen.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "utils/alert_sound.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Stands in for the real alert and counts how often the screen asks for it, so a test can tell one
// announcement from two.
class CountingSound : public AlertSound {
public:
    int plays = 0;
    void play() override { ++plays; }
};

// A minimal order with one line, 2 × Baleada. Without estado the key is left out rather than set
// to null, which gives the order without a state that the board shows as "Orden".
Json orden(qint64 id, const char* estado = nullptr) {
    Json o = {{"id", id}, {"fecha", "2024-03-05T20:30:00Z"}, {"total", 100},
              {"detalles", Json::array({{{"producto", {{"nombre", "Baleada"}}}, {"cantidad", 2}}})}};
    if (estado) o["estado_cocina"] = estado;
    return o;
}

// The fixture must stay where it was built, because the route handler keeps a pointer to it, and
// the screen gets references to its services and the address of its sound.
struct CocinaFixture {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<VentasService> ventas;
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    CocinaScreen* screen = nullptr;
    CountingSound sound;
    // The handler reads reply and status at each request, so assigning them changes the next
    // answer without registering the route again. Both can be set one after the other, as the
    // backend answers no request until the event loop runs.
    Json reply = Json::array();
    int status = 200;

    explicit CocinaFixture(bool actualizar = true) {
        backend.start();
        backend.setApiPrefix(QString());
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        // Permissions come nested in the user's role in the login answer. Leaving out
        // cocina.actualizar gives a user who can see the board but not change it.
        Json permisos = Json::array({{{"nombre", "cocina.ver"}}});
        if (actualizar) permisos.push_back({{"nombre", "cocina.actualizar"}});
        Json user = {{"id", 1}, {"nombre", "Ana"}, {"roles", Json::array({{{"nombre", "Cocina"}, {"permisos", permisos}}})}};
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson("GET", "/auth/context", Json::object());
        backend.on("GET", "/ventas/cocina", [this](const RecordedRequest&) { return FakeResponse::json(reply, status); });
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Blocks until the login has finished, so the permissions are known before open builds the
        // screen.
        QCoro::waitFor(auth->login("ana", "x"));
        http = std::make_unique<HttpClient>(backend.baseUrl());
        ventas = std::make_unique<VentasService>(*http);
    }
    // Members are destroyed in reverse order, so sound would go before window while the screen
    // still holds its address. Resetting the window first ends the screen while all it uses is
    // still alive.
    ~CocinaFixture() { window.reset(); }
    int loads() const { return int(backend.requestsTo("GET", "/ventas/cocina").size()); }
    // Returns with the first load applied, whether it succeeded or failed. The default interval
    // keeps the timer out of the test; a short one, such as 150 ms, lets the timer do the
    // reloading.
    void open(int intervalMs = 60000, int width = 1000) {
        window = std::make_unique<QWidget>();
        window->resize(width, 800);
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new CocinaScreen(*ventas, *auth, nullptr, &sound, intervalMs);
        layout->addWidget(screen);
        toasts = new ToastHost(window.get());
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QTRY_VERIFY(!screen->state().firstLoad);
        QTRY_VERIFY(!screen->state().loading);
    }
    // Waits for the next load (by the timer or the button) to be applied.
    void nextLoad() {
        // The spy is created here, so it misses a load that ended earlier. Call this right after
        // the click that starts the load, before anything else runs the event loop.
        QSignalSpy spy(screen, &CocinaScreen::loadEnded);
        QVERIFY(spy.wait(3000));
    }
    QList<CocinaOrdenCard*> cards() const {
        QList<CocinaOrdenCard*> out;
        // These are the cards the grid has built for the rows in view, not one per order; the
        // whole count comes from grid()->count() or state().ordenes. The pointers belong to the
        // grid, so the tests fetch them again after a change.
        for (const auto& [i, w] : screen->grid()->visibleCards())
            if (auto* c = qobject_cast<CocinaOrdenCard*>(w)) out << c;
        return out;
    }
};

}  // namespace

class CocinaOrdenTest : public QObject {
    Q_OBJECT
private slots:
    // Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3. Text may use a point or a
    // comma as its decimal mark: "2,5" is read as 2.5 and gives 3. What cannot be read as a
    // number, a boolean included, counts as 0.
    void quantities_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<long long>("expected");
        QTest::newRow("integer") << QByteArray(R"({"cantidad":2})") << 2LL;
        QTest::newRow("real rounds half away") << QByteArray(R"({"cantidad":2.5})") << 3LL;
        QTest::newRow("negative real") << QByteArray(R"({"cantidad":-2.5})") << -3LL;
        QTest::newRow("decimal text") << QByteArray(R"({"cantidad":"2.00"})") << 2LL;
        QTest::newRow("comma text") << QByteArray(R"({"cantidad":"2,5"})") << 3LL;
        QTest::newRow("integer text") << QByteArray(R"({"cantidad":"4"})") << 4LL;
        QTest::newRow("letters") << QByteArray(R"({"cantidad":"dos"})") << 0LL;
        QTest::newRow("absent") << QByteArray(R"({})") << 0LL;
        QTest::newRow("null") << QByteArray(R"({"cantidad":null})") << 0LL;
        QTest::newRow("bool") << QByteArray(R"({"cantidad":true})") << 0LL;
    }
    void quantities() {
        QFETCH(QByteArray, line);
        QFETCH(long long, expected);
        QCOMPARE(cocina::cantidadDetalle(Json::parse(line.toStdString())), expected);
    }

    // A comma in text is a decimal mark, not a thousands separator: "1250,5" gives L. 1,250.50,
    // while "1,250.50" is no valid number and falls back to L. 0.00. The comma in the result is
    // grouping added by the formatter.
    void money_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("comma decimal") << QByteArray(R"("1250,5")") << "L. 1,250.50";
        QTest::newRow("thousands text") << QByteArray(R"("1,250.50")") << "L. 0.00";
        QTest::newRow("number") << QByteArray("1234.5") << "L. 1,234.50";
        QTest::newRow("null") << QByteArray("null") << "L. 0.00";
        QTest::newRow("letters") << QByteArray(R"("abc")") << "L. 0.00";
    }
    void money() {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(cocina::fmtMoney(Json::parse(value.toStdString())), expected);
    }

    // -1 stands for an empty result, through value_or below. Numbers and text differ on purpose
    // here: the real 5.9 is cut to 5, but the text "12.0" gives no id, as text must be a whole
    // number.
    void ids_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<qint64>("expected");  // -1: none
        QTest::newRow("integer") << QByteArray(R"({"id":5})") << qint64(5);
        QTest::newRow("real truncated") << QByteArray(R"({"id":5.9})") << qint64(5);
        QTest::newRow("text") << QByteArray(R"({"id":"12"})") << qint64(12);
        QTest::newRow("decimal text") << QByteArray(R"({"id":"12.0"})") << qint64(-1);
        QTest::newRow("letters") << QByteArray(R"({"id":"x"})") << qint64(-1);
        QTest::newRow("absent") << QByteArray(R"({})") << qint64(-1);
    }
    void ids() {
        QFETCH(QByteArray, order);
        QFETCH(qint64, expected);
        const auto id = cocina::ventaId(Json::parse(order.toStdString()));
        QCOMPARE(id.value_or(-1), expected);
    }

    void datesLinesAndNames() {
        // The time with a zone is converted to the shop's clock, six hours behind UTC: 20:30Z
        // becomes 02:30 PM.
        QCOMPARE(cocina::fmtFecha(Json("2024-03-05T20:30:00Z")), QStringLiteral("05/03 02:30 PM"));
        // A time without a zone is the shop's own clock, not the PC's (Tokyo here).
        QCOMPARE(cocina::fmtFecha(Json("2024-03-05 20:30:00")), QStringLiteral("05/03 08:30 PM"));
        QCOMPARE(cocina::fmtFecha(Json("ayer")), QStringLiteral("-"));
        QCOMPARE(cocina::fmtFecha(Json()), QStringLiteral("-"));
        // A bare number is not taken for a date, even when its digits look like one.
        QCOMPARE(cocina::fmtFecha(Json(20240305)), QStringLiteral("-"));
        // The combo line, the shipping line marked "1" and the bare 7 are dropped, which leaves
        // four names. A product name is kept as it is, trailing space included, but a blank one
        // gives way to the trimmed description. With neither, the name is "Producto". es_envio 0
        // does not hide a line.
        const Json o = Json::parse(R"({"detalles":[
            {"producto":{"nombre":"Baleada "},"cantidad":1},
            {"producto":{"nombre":"  "},"descripcion":" Extra queso ","cantidad":1},
            {"producto":"x","cantidad":1},
            {"descripcion":"Combo","is_combo_line":true},
            {"descripcion":"Envío","es_envio":"1"},
            {"descripcion":"Bebida","es_envio":0},
            7]})");
        QStringList names;
        for (const Json& l : cocina::detalleItems(o)) names << cocina::nombreDetalle(l);
        QCOMPARE(names, QStringList({"Baleada ", "Extra queso", "Producto", "Bebida"}));
        QVERIFY(cocina::detalleItems(Json::parse(R"({"detalles":"dos baleadas"})")).empty());
        QCOMPARE(cocina::clienteNombre(Json::parse(R"({"cliente":{"nombre":"Luis"}})")), QStringLiteral("Luis"));
        QCOMPARE(cocina::clienteNombre(Json::parse(R"({"cliente":{}})")), QStringLiteral("Cliente mostrador"));
        QCOMPARE(cocina::clienteNombre(Json::parse(R"({"cliente":"Luis"})")), QStringLiteral("Cliente mostrador"));
        QCOMPARE(cocina::mesaNombre(Json::parse(R"({"mesa":{"nombre":"Mesa 4"}})")), QStringLiteral("Mesa 4"));
        QCOMPARE(cocina::mesaNombre(Json::parse(R"({"mesa":"4"})")), QString());
    }

    // "activas" leaves out delivered orders alone, so a cancelled one still passes it, though it
    // matches none of the state filters. Its button reads "Orden entregada" and is disabled, as
    // there is no next step to offer.
    void statesAndFilters_data() {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("filters");  // the filters it passes
        QTest::newRow("sin estado") << QByteArray(R"({"id":1})") << "Orden" << "Marcar como Listo para Entrega"
                                    << QStringList{"activas", "Orden"};
        QTest::newRow("listo") << QByteArray(R"({"id":1,"estado_cocina":"Listo para Entrega"})") << "Listo para Entrega"
                               << "Marcar como Entregado" << QStringList{"activas", "Listo para Entrega"};
        QTest::newRow("entregado") << QByteArray(R"({"id":1,"estado_cocina":"Entregado"})") << "Entregado"
                                   << "Orden entregada" << QStringList{"Entregado"};
        QTest::newRow("cancelado") << QByteArray(R"({"id":1,"estado_cocina":"Cancelado"})") << "Cancelado"
                                   << "Orden entregada" << QStringList{"activas"};
    }
    void statesAndFilters() {
        QFETCH(QByteArray, order);
        QFETCH(QString, badge);
        QFETCH(QString, button);
        QFETCH(QStringList, filters);
        const Json o = Json::parse(order.toStdString());
        QStringList passes;
        // The filters are tried in this order and the lists are compared in order, so the names in
        // the data rows must follow it too.
        for (const QString& f : {QStringLiteral("activas"), QStringLiteral("Orden"), QStringLiteral("Listo para Entrega"),
                                 QStringLiteral("Entregado")})
            if (cocina::pasaFiltro(o, f)) passes << f;
        QCOMPARE(passes, filters);
        // The second argument says whether the user may change states, the third whether a change
        // of this order is under way.
        CocinaOrdenCard card(o, true, false);
        QCOMPARE(card.badge(), badge);
        QCOMPARE(card.button()->text(), button);
        // A button whose text starts with "Marcar" offers a step and must be enabled; the other
        // texts only tell a state.
        QCOMPARE(card.button()->isEnabled(), button.startsWith(QStringLiteral("Marcar")));
        QCOMPARE(card.color(), cocina::colorEstado(cocina::estadoDe(o)));
        CocinaOrdenCard readOnly(o, false, false);
        QCOMPARE(readOnly.button()->text(), QStringLiteral("Sin permiso para actualizar"));
        QVERIFY(!readOnly.button()->isEnabled());
    }

    // An order with little to show still makes a full card: no id gives "#-", an unreadable date
    // gives "-", and no customer gives the counter customer. Its two lines are a combo and a
    // shipping line, both hidden, so the card says that there are no visible items.
    void cardContents() {
        const Json o = Json::parse(R"({"fecha":"no es fecha","total":"1250,5","notas":"  sin cebolla ",
            "mesa":{"nombre":"Mesa 2"},"detalles":[{"descripcion":"Combo","is_combo_line":1},{"descripcion":"Envío","es_envio":true}]})");
        CocinaOrdenCard card(o, true, false);
        QCOMPARE(card.title(), QStringLiteral("Orden #-"));
        QCOMPARE(card.fecha(), QStringLiteral("-"));
        QCOMPARE(card.pills(), QStringList({"Cliente mostrador", "Mesa 2", "L. 1,250.50"}));
        QCOMPARE(card.notas(), QStringLiteral("sin cebolla"));
        QCOMPARE(card.lines(), QStringList({"Sin ítems visibles"}));
        CocinaOrdenCard lines(Json::parse(R"({"id":3,"detalles":[{"producto":{"nombre":"Sopa"},"cantidad":"2.00"}]})"), true, true);
        QCOMPARE(lines.lines(), QStringList({"2 × Sopa"}));
        QVERIFY(!lines.button()->isEnabled());  // its change is under way
    }

    // The widths sit on both sides of the two limits: one column up to 859, two from 860 and three
    // from 1350. The ratio is width divided by height and changes at the first limit only.
    void gridColumns_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("ratio");
        QTest::newRow("859") << 859 << 1 << 1.02;
        QTest::newRow("860") << 860 << 2 << 1.18;
        QTest::newRow("1349") << 1349 << 2 << 1.18;
        QTest::newRow("1350") << 1350 << 3 << 1.18;
    }
    void gridColumns() {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(double, ratio);
        CocinaGrid grid;
        grid.resize(width, 600);
        int made = 0;
        // The grid calls this for the cards it needs, with the parent that will own the new
        // widget.
        grid.setCards(100, [&made](int, QWidget* parent) {
            ++made;
            return new QWidget(parent);
        });
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        QCOMPARE(grid.columns(), columns);
        QCOMPARE(CocinaGrid::ratioFor(width), ratio);
        const QSize card = grid.cardSize();
        // Card sizes are whole pixels, so the measured ratio can miss the wanted one slightly;
        // 0.02 allows for that.
        QVERIFY(qAbs(card.width() / double(card.height()) - ratio) < 0.02);
        // Only the rows in view exist.
        QVERIFY(int(grid.visibleCards().size()) < 100);
        QVERIFY(int(grid.visibleCards().size()) >= columns);
        // Scrolling to the end must bring in the last card, index 99, and drop the first, so built
        // cards do not pile up while scrolling.
        grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->maximum());
        QVERIFY(grid.visibleCards().count(99) == 1);
        QVERIFY(grid.visibleCards().count(0) == 0);
    }
};

class CocinaScreenTest : public QObject {
    Q_OBJECT
private slots:
    // Runs on a 150 ms timer and changes the served list between ticks. An order is new when its
    // id was not in the load before it.
    void newOrdersAreAnnouncedAfterTheFirstLoad() {
        CocinaFixture f;
        f.reply = Json::array({orden(1), orden(2), orden(3)});
        f.open(150);
        QCOMPARE(f.sound.plays, 0);  // the first load is silent
        QVERIFY(!f.toasts->isShowingMessage());
        QCOMPARE(f.screen->tileValues()[0]->text(), QStringLiteral("3"));
        // Orders 4 and 5 are new. The last entry has no id, so it cannot be told apart from one
        // load to the next and is not counted: the toast says 2, not 3.
        f.reply = Json::array({orden(1), orden(2), orden(3), orden(4), orden(5), {{"sin", "id"}}});
        QTRY_COMPARE(f.sound.plays, 1);  // by the timer, without the progress indicator
        QVERIFY(f.screen->boardShown());
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Hay 2 nueva(s) orden(es) en cocina."));
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Success);
        const int before = f.loads();
        // The same list is served again while at least two more requests come in, and the sound
        // count must stay at 1.
        QTRY_VERIFY(f.loads() >= before + 2);  // nothing new
        QCOMPARE(f.sound.plays, 1);
        // An order that leaves and comes back is new again.
        f.reply = Json::array({orden(1), orden(2)});
        // The shorter list must be applied before order 3 returns. Without this wait the timer
        // might miss it, the screen would still know order 3, and there would be no second sound.
        QTRY_COMPARE(int(f.screen->state().knownIds.size()), 2);
        f.reply = Json::array({orden(1), orden(2), orden(3)});
        QTRY_COMPARE(f.sound.plays, 2);
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Hay 1 nueva(s) orden(es) en cocina."));
    }

    // A failed load does not use up the silent first one: no order is known yet, so the three that
    // follow are announced as new.
    void aFailedFirstLoadMakesEveryLaterOrderNew() {
        CocinaFixture f;
        f.status = 500;
        f.reply = {{"message", "caído"}};
        f.open(150);
        QVERIFY(f.toasts->currentText().startsWith(QStringLiteral("Error al cargar cocina: ")));
        // The failure in place of the board, not a kitchen without orders.
        QVERIFY(f.screen->errorLabel()->isVisible());
        QVERIFY(!f.screen->emptyLabel()->isVisible());
        f.status = 200;
        // The list may also come wrapped in an object under "data".
        f.reply = {{"data", Json::array({orden(7), orden(8), orden(9)})}};
        QTRY_COMPARE(f.sound.plays, 1);
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Hay 3 nueva(s) orden(es) en cocina."));
    }

    void aFailedLoadKeepsTheBoard() {
        CocinaFixture f;
        f.reply = Json::array({orden(1), orden(2)});
        f.open();
        f.status = 500;
        f.reply = {{"message", "caído"}};
        // The timer is a minute away, so this click starts the failing load that nextLoad waits
        // for.
        QTest::mouseClick(f.screen->refreshButton(), Qt::LeftButton);
        f.nextLoad();
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        QCOMPARE(int(f.screen->state().ordenes.size()), 2);
        QCOMPARE(int(f.cards().size()), 2);
    }

    // A reply of the wrong shape is a failed load, shown in place with "Reintentar", not a
    // kitchen without orders; so is a list whose entries are no maps.
    void aReplyOfTheWrongShapeIsAnError_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("error");
        QTest::newRow("text") << QByteArray(R"("sin ordenes")") << true;
        QTest::newRow("map without list") << QByteArray(R"({"data":{"id":1}})") << true;
        QTest::newRow("elements not maps") << QByteArray(R"([1,"dos",null])") << true;
    }
    void aReplyOfTheWrongShapeIsAnError() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, error);
        CocinaFixture f;
        f.reply = Json::parse(reply.toStdString());
        f.open();
        QCOMPARE(f.screen->emptyLabel()->isVisible(), !error);
        QCOMPARE(f.screen->errorLabel()->isVisible(), error);
        if (!error) {
            QCOMPARE(f.screen->emptyLabel()->text(), QStringLiteral("No hay órdenes en cocina."));
            return;
        }
        QVERIFY(f.screen->errorLabel()->text().startsWith(QStringLiteral("Error al cargar cocina: ")));
        QCOMPARE(f.screen->retryButton()->text(), QStringLiteral("Reintentar"));
        // The good reply is set before the click, so the retry picks it up and replaces the error
        // with the one card.
        f.reply = Json::array({orden(1)});
        QTest::mouseClick(f.screen->retryButton(), Qt::LeftButton);
        f.nextLoad();
        QVERIFY(!f.screen->errorLabel()->isVisible());
        QCOMPARE(int(f.cards().size()), 1);
    }

    // Follows order 1 through a whole step: the counts before, the locked button while the request
    // runs, the body sent, and the card and counts after.
    void anOrderWithoutStateAdvances() {
        CocinaFixture f;
        f.reply = Json::array({orden(1), orden(2, "Entregado"), orden(3, "Cancelado"), orden(4, "Listo para Entrega")});
        f.backend.on("POST", "/ventas/1/estado-cocina", [](const RecordedRequest&) {
            // The delay keeps the request open long enough to see the order in enCurso and its
            // button disabled; an immediate answer could pass before the check.
            FakeResponse r = FakeResponse::json({{"message", "Listo"},
                                                 {"venta", {{"id", 1}, {"estado_cocina", "Listo para Entrega"}}}});
            r.delayMs = 150;
            return r;
        });
        f.open();
        QCOMPARE(f.screen->tileValues()[0]->text(), QStringLiteral("3"));  // "Entregado" hidden by "activas"
        QCOMPARE(f.screen->tileValues()[1]->text(), QStringLiteral("1"));
        QCOMPARE(f.screen->tileValues()[2]->text(), QStringLiteral("1"));
        QVERIFY(!f.screen->readOnlyNotice());
        auto cards = f.cards();
        QCOMPARE(cards.size(), 3);
        QCOMPARE(cards[0]->badge(), QStringLiteral("Orden"));
        QCOMPARE(cards[0]->title(), QStringLiteral("Orden #1"));
        QCOMPARE(cards[0]->fecha(), QStringLiteral("05/03 02:30 PM"));
        QCOMPARE(cards[1]->button()->text(), QStringLiteral("Orden entregada"));  // "Cancelado"
        QVERIFY(!cards[1]->button()->isEnabled());
        QCOMPARE(cards[0]->button()->text(), QStringLiteral("Marcar como Listo para Entrega"));
        QTest::mouseClick(cards[0]->button(), Qt::LeftButton);
        QTRY_COMPARE(int(f.screen->state().enCurso.size()), 1);
        QVERIFY(!f.cards()[0]->button()->isEnabled());  // the ring while it runs
        QSignalSpy done(f.screen, &CocinaScreen::advanceEnded);
        QVERIFY(done.wait(3000));
        const auto sent = f.backend.requestsTo("POST", "/ventas/1/estado-cocina");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(*sent[0].json, Json::parse(R"({"estado_cocina":"Listo para Entrega"})"));
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Listo"));
        // Order 1 has joined order 4 in "Listo para Entrega", so this count goes from 1 to 2
        // without reloading the list.
        QCOMPARE(f.screen->tileValues()[1]->text(), QStringLiteral("2"));
        QCOMPARE(f.cards()[0]->badge(), QStringLiteral("Listo para Entrega"));
        QVERIFY(f.screen->state().enCurso.empty());

        // The other filters.
        f.screen->filterChips()[3]->click();
        // Order 2 is the one that was delivered from the start and hidden until now.
        QCOMPARE(f.cards().size(), 1);
        QCOMPARE(f.cards()[0]->button()->text(), QStringLiteral("Orden entregada"));
        QVERIFY(!f.cards()[0]->button()->isEnabled());
        // Order 1 was the one order still in the state "Orden"; after its step this filter has
        // nothing left to show.
        f.screen->filterChips()[1]->click();
        QVERIFY(f.screen->emptyLabel()->isVisible());
    }

    // The status tells the change: a 2xx without an object body is a success, and the
    // card moves on instead of offering the same step again.
    void aBodilessAdvanceIsASuccess_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");  // empty: no body
        QTest::newRow("204 without body") << 204 << QByteArray();
        QTest::newRow("200 text") << 200 << QByteArray("OK");
        QTest::newRow("200 list") << 200 << QByteArray("[]");
    }
    void aBodilessAdvanceIsASuccess() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        CocinaFixture f;
        f.reply = Json::array({orden(1)});
        // Captured by value, because the handler runs later, from the event loop. The answer takes
        // one of three forms: no body, a JSON list or plain text.
        f.backend.on("POST", "/ventas/1/estado-cocina", [status, body](const RecordedRequest&) {
            if (body.isEmpty()) return FakeResponse::empty(status);
            if (body.startsWith('[')) return FakeResponse::json(Json::parse(body.toStdString()), status);
            return FakeResponse::text(body, status);
        });
        f.open();
        QSignalSpy done(f.screen, &CocinaScreen::advanceEnded);
        QTest::mouseClick(f.cards()[0]->button(), Qt::LeftButton);
        QVERIFY(done.wait(3000));
        // With no message in the answer the screen uses its own text, and with no order in it the
        // card takes the state that was asked for. The single POST shows that the step was not
        // sent twice.
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Estado actualizado"));
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Success);
        QCOMPARE(f.cards()[0]->badge(), QStringLiteral("Listo para Entrega"));
        QCOMPARE(f.backend.requestsTo("POST", "/ventas/1/estado-cocina").size(), 1);
    }

    // Only the latest load tells: an older failure answering after a newer success leaves
    // the board as that success showed it.
    void anOlderFailedLoadDoesNotOverrideANewerOne() {
        CocinaFixture f;
        f.open();
        // Counts from the moment this handler is installed, so the load made by open is not
        // included: call 1 is the first click, which fails after 400 ms, and call 2 is answered at
        // once.
        int llamada = 0;
        f.backend.on("GET", "/ventas/cocina", [&llamada](const RecordedRequest&) {
            if (++llamada == 1) {
                FakeResponse r = FakeResponse::json({{"message", "caído"}}, 500);
                r.delayMs = 400;
                return r;
            }
            return FakeResponse::json(Json::array({orden(7), orden(8)}));
        });
        QSignalSpy ended(f.screen, &CocinaScreen::loadEnded);
        QTest::mouseClick(f.screen->refreshButton(), Qt::LeftButton);
        // The slow request must have reached the backend before the second click, or the two could
        // swap roles. The 2 includes the load made by open.
        QTRY_COMPARE(f.loads(), 2);
        QTest::mouseClick(f.screen->refreshButton(), Qt::LeftButton);
        // An outdated load also emits loadEnded, so two signals mean that the late failure has
        // come in as well and had its chance to spoil the board.
        QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 5000);
        QCOMPARE(int(f.screen->state().ordenes.size()), 2);
        QVERIFY(!f.screen->state().error);
        QVERIFY(!f.screen->errorLabel()->isVisible());
        QVERIFY(f.toasts->currentKind() != ToastHost::Kind::Error);
    }

    // A refused step shows the backend's own message after the prefix, leaves the state alone and
    // enables the button again so that the user can retry.
    void aFailedAdvanceKeepsTheOrder() {
        CocinaFixture f;
        f.reply = Json::array({orden(1)});
        f.backend.onJson("POST", "/ventas/1/estado-cocina", {{"message", "No se puede"}}, 422);
        f.open();
        QSignalSpy done(f.screen, &CocinaScreen::advanceEnded);
        QTest::mouseClick(f.cards()[0]->button(), Qt::LeftButton);
        QVERIFY(done.wait(3000));
        QCOMPARE(f.toasts->currentText(), QStringLiteral("Error al actualizar cocina: No se puede"));
        QCOMPARE(f.cards()[0]->badge(), QStringLiteral("Orden"));
        QVERIFY(f.cards()[0]->button()->isEnabled());
    }

    void readOnlyUsers() {
        CocinaFixture f(false);
        f.reply = Json::array({orden(1), orden(2, "Listo para Entrega")});
        f.open();
        QVERIFY(f.screen->readOnlyNotice());
        QCOMPARE(f.screen->readOnlyNotice()->text(),
                 QStringLiteral("Tienes acceso de lectura al tablero de cocina. Para cambiar estados se requiere el permiso "
                                "cocina.actualizar."));
        // Both orders have a next step, so it is the missing permission, not their state, that
        // disables the buttons.
        for (CocinaOrdenCard* c : f.cards()) {
            QCOMPARE(c->button()->text(), QStringLiteral("Sin permiso para actualizar"));
            QVERIFY(!c->button()->isEnabled());
        }
    }

    void aLargeBoardBuildsOnlyVisibleCards() {
        CocinaFixture f;
        Json many = Json::array();
        for (int i = 1; i <= 300; ++i) many.push_back(orden(i));
        f.reply = many;
        f.open(60000, 1400);
        QCOMPARE(f.screen->grid()->count(), 300);
        // The bounds are loose on purpose, since the number of rows in view depends on the card
        // height: at least one row of three, and far fewer than 300.
        QVERIFY(f.cards().size() < 30);
        QVERIFY(f.cards().size() >= 3);
    }

    void noRequestAfterTheScreenClosed() {
        CocinaFixture f;
        f.reply = Json::array({orden(1)});
        // The short interval makes the timer fire about four times in the final 400 ms wait, so a
        // timer that outlived the screen would show up in the count.
        f.open(100);
        f.nextLoad();
        f.window.reset();
        // A request sent just before the close may still be on its way to the backend.
        QTest::qWait(100);
        const int n = f.loads();
        QTest::qWait(400);
        QCOMPARE(f.loads(), n);
    }

    void closingMidLoadIsQuiet() {
        CocinaFixture f;
        f.reply = Json::array({orden(1)});
        f.open(60000);
        // Set after open, so the first load ends normally and only the refresh hangs. The second
        // request is awaited to be sure that the window closes while a load is under way.
        f.backend.setNeverAnswer("GET", "/ventas/cocina");
        QTest::mouseClick(f.screen->refreshButton(), Qt::LeftButton);
        QTRY_COMPARE(f.loads(), 2);
        f.window.reset();
        // Runs the event loop once more, so that work left behind by the closed screen would
        // surface inside this test.
        QTest::qWait(50);
    }
};

// The .moc include at the end is needed because classes with Q_OBJECT are defined in this source
// file rather than in a header.
VOK_TEST(CocinaOrdenTest)
VOK_TEST(CocinaScreenTest)
#include "cocina_tests.moc"
