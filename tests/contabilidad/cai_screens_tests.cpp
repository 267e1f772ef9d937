/*
 * Tests the CAI screens and the service under them: the list with its search, the create and edit
 * forms, the read-only view, and the static checks and messages the forms use. Service tests call
 * the service on the fake backend and wait for its tasks, while screen tests register replies,
 * open a screen, wait for the load and compare requests, toasts and routes. The forms read the
 * branches page by page before they are ready, and the edit form reads its record after them, so
 * tests count and order requests. Delayed or unanswered replies hold a screen in its busy state
 * long enough to check it.
 */
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "core/http_client.h"
#include "models/json_readers.h"
#include "screens/contabilidad/cai_screens.h"
#include "services/cai_service.h"
#include "services/sucursales_service.h"
#include "support/screen_fixture.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/choice_field.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;
using vok::test::formParts;

namespace {

const QSet<QString> kCaiTodo = {"cai.ver", "cai.crear", "cai.editar"};

// A CAI screen's services on one client of the fake backend.
struct CaiFixture : vok::test::ScreenFixture<CaiService> {
    // The base class is built before this member, so the client already exists here. Sharing it
    // puts branch requests and CAI requests in one record, which lets a test compare their order.
    SucursalesService sucursales{*client};
    explicit CaiFixture(QSet<QString> keys = kCaiTodo) : ScreenFixture(std::move(keys)) {}
};

// A complete record as the server sends it, parsed anew on each call, so a test can erase or
// change fields in its copy without affecting another test.
Json caiRango() {
    return Json::parse("{\"id\":7,\"sucursal_id\":2,\"sucursal\":{\"id\":2,\"nombre\":\"SPS\"},"
                       "\"cai\":\"ABC-123\",\"fecha_limite\":\"2025-12-31T00:00:00.000000Z\",\"prefijo\":\"000-001-01-\","
                       "\"numero_inicial\":1,\"numero_final\":5000,\"numero_actual\":12,\"estado\":\"Activo\"}");
}

// Ten branches as the first page of the branch list (and an entry that is no branch).
Json caiSucursales() {
    Json data = Json::array();
    // Names count in hundreds, so "Sucursal 300" could not be mistaken for "Sucursal 3", the text
    // used for a branch without a name.
    for (int i = 1; i <= 10; ++i) data.push_back({{"id", i}, {"nombre", "Sucursal " + std::to_string(i * 100)}});
    // Index 2 is the branch with id 3, which from here on has no name.
    data[2].erase("nombre");
    data.push_back("no es un objeto");
    // Naming a second page makes the reader ask for it, so a form that stops after the first page
    // fails the count of twelve.
    return {{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 2}, {"total", 12}}}};
}

// The branch list of twelve, ten a page: the first page above, the 11th and 12th on the second.
vok::test::Handler caiSucursalesPorPagina() {
    return [](const vok::test::RecordedRequest& r) {
        // Requests for another page, or with no page at all, get the first one.
        if (r.queryValue(QStringLiteral("page")) != QLatin1String("2")) return vok::test::FakeResponse::json(caiSucursales());
        const Json data = Json::array({{{"id", 11}, {"nombre", "Sucursal 1100"}}, {{"id", 12}, {"nombre", "Sucursal 1200"}}});
        return vok::test::FakeResponse::json({{"data", data}, {"meta", {{"current_page", 2}, {"last_page", 2}, {"total", 12}}}});
    };
}

// Builds the failure as the HTTP client would hand it over, with the status and body set after
// construction, so the messages can be checked without a request.
HttpError caiHttpError(HttpError::Kind kind, int status, const Json& body, const QString& message = {}) {
    HttpError e(kind, message);
    e.status = status;
    e.body = body;
    return e;
}

// Fills the form's fields; the branch as if picked.
void caiLlenar(RecordFormScreen* s, const char* inicial, const char* final_) {
    // The value is set directly as text, without a look at the entries, so it does not matter
    // which branches were loaded.
    s->choice("sucursal_id")->setValue(Json("3"));
    // The spaces are deliberate: the form keeps them in the field and the body must come out
    // without them.
    s->lineEdit("cai")->setText(QStringLiteral(" ABC-123 "));
    s->lineEdit("fecha_limite")->setText(QStringLiteral("2026-12-31"));
    s->lineEdit("prefijo")->setText(QStringLiteral("000-001-01-"));
    s->lineEdit("numero_inicial")->setText(QString::fromUtf8(inicial));
    s->lineEdit("numero_final")->setText(QString::fromUtf8(final_));
}

// A widget counts as visible only while its parents are visible too, so one field is enough to
// tell whether the form or the busy page is in front.
bool caiFormVisible(RecordFormScreen* s) { return s->lineEdit("cai")->isVisible(); }

}  // namespace

class CaiScreensTest : public QObject {
    Q_OBJECT
private slots:
    // The list's query, the records it keeps, the single read's rule and the saves'
    // replies (anything with a success status is a save).
    void serviceReads() {
        vok::test::ServiceFixture<CaiService> fx;
        // The same route answers a search with the list wrapped in "data" and a plain read with a
        // bare list, so both readings can be compared below.
        fx.backend.on("GET", "/cai", [](const RecordedRequest& r) {
            if (r.hasQuery(QStringLiteral("busqueda"))) return FakeResponse::json({{"data", Json::array({caiRango()})}});
            // The number 5 is no record and is skipped. The last entry has a real and a text where
            // integers belong.
            return FakeResponse::json(Json::array({caiRango(), 5, {{"id", 8}, {"numero_inicial", 10.9}, {"numero_final", "20"}}}));
        });
        fx.backend.onJson("GET", "/cai/7", Json::array({caiRango()}));
        fx.backend.onJson("POST", "/cai/store", "ok");
        fx.backend.onJson("POST", "/cai/update/7", caiRango());
        // A search of spaces counts as no search, so the request goes out without the parameter.
        const std::vector<cai_model::Cai> all = vok::test::wait(fx.service->obtenerCai(QStringLiteral("   ")));
        QCOMPARE(fx.backend.lastRequest().target, QStringLiteral("/cai"));
        QCOMPARE(all.size(), size_t(2));
        // The fraction is cut, not rounded: 10.9 becomes 10. The text "20" of the other field is
        // read as 20.
        QCOMPARE(all[1].numeroInicial, qint64(10));
        QCOMPARE(all[1].numeroFinal, qint64(20));
        // The branch name comes from the nested object and is optional, hence the fallback for the
        // comparison.
        QCOMPARE(all[0].nombre.value_or(QString()), QStringLiteral("SPS"));
        // Not a bare list: a failed read, not an empty one.
        QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(fx.service->obtenerCai(QStringLiteral(" abc "))));
        // The request was sent before its reply was refused, so the trimmed search text can still
        // be checked.
        QCOMPARE(fx.backend.lastRequest().target, QStringLiteral("/cai?busqueda=abc"));
        // A list of nothing but numbers or texts holds no range: a failed read too.
        for (const Json& strays : {Json::array({1, 2, 3}), Json::array({"a", "b"})}) {
            // This differs from an empty list, which is a valid answer with no records. Here
            // entries came and none could be used.
            fx.backend.replaceJson("GET", "/cai", strays);
            QVERIFY_THROWS_EXCEPTION(JsonReadError, vok::test::wait(fx.service->obtenerCai(QString())));
        }
        // The route answers with a list holding the right record, but the single read wants an
        // object and does not take the first entry.
        try {
            vok::test::wait(fx.service->obtenerCaiPorId(7));
            // Reached only if the read above succeeds, which would otherwise pass unnoticed.
            QFAIL("no failure");
        } catch (const std::exception& e) {
            QCOMPARE(QString::fromUtf8(e.what()), QStringLiteral("Respuesta inesperada al obtener CAI"));
        }
        // A reply without a record is a save that returns no value. An exception is what would
        // signal a failure, so callers must not treat the empty result as one.
        QVERIFY(!vok::test::wait(fx.service->crearCai(MultipartForm())).has_value());
        QCOMPARE(vok::test::wait(fx.service->editarCai(7, MultipartForm()))->cai, QStringLiteral("ABC-123"));
    }

    // The two field orders; neither sends the current number nor the id.
    void formOrders() {
        CaiService::Datos d;
        // The texts are given with stray spaces and the body must not have them; the trimming
        // happens while the form is built.
        d.sucursalId = 12;
        d.cai = QStringLiteral(" ABC ");
        d.fechaLimite = QStringLiteral("2026-12-31 ");
        d.prefijo = QStringLiteral(" 001-");
        d.numeroInicial = 1;
        d.numeroFinal = 500;
        d.estado = QStringLiteral("Inactivo");
        vok::test::ServiceFixture<CaiService> fx;
        fx.backend.onJson("POST", "/cai/store", Json::object());
        fx.backend.onJson("POST", "/cai/update/7", Json::object());
        vok::test::wait(fx.service->crearCai(CaiService::formularioCrear(d)));
        QVERIFY(fx.backend.lastRequest().header("content-type").startsWith("multipart/form-data"));
        // The parts are compared as an ordered list, since the order is what differs between the
        // two forms: the branch leads here.
        QCOMPARE(formParts(fx.backend.lastRequest()),
                 QStringList({"sucursal_id=12", "cai=ABC", "fecha_limite=2026-12-31", "prefijo=001-", "numero_inicial=1",
                              "numero_final=500", "estado=Inactivo"}));
        vok::test::wait(fx.service->editarCai(7, CaiService::formularioEditar(d)));
        // In an edit the branch comes after the numbers and just before the state. The fields and
        // values are otherwise the same as in the create.
        QCOMPARE(formParts(fx.backend.lastRequest()),
                 QStringList({"cai=ABC", "fecha_limite=2026-12-31", "prefijo=001-", "numero_inicial=1", "numero_final=500",
                              "sucursal_id=12", "estado=Inactivo"}));
    }

    void friendlyErrors_data() {
        QTest::addColumn<int>("kind");  // HttpError::Kind, or -1 for another failure
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const int bad = int(HttpError::Kind::BadResponse);
        // The key is replaced by the label the user sees on the form, followed by the message in
        // its list.
        QTest::newRow("422 a field's list") << bad << 422 << Json{{"errors", {{"numero_final", {"ya existe"}}}}} << ""
                                            << "Número final: ya existe";
        // An unknown key is shown as it is, so the message is not lost.
        QTest::newRow("422 a key without label") << bad << 422 << Json{{"errors", {{"numero_actual", {"m"}}}}} << ""
                                                 << "numero_actual: m";
        // The message may be a plain text instead of a list, and its spaces are removed.
        QTest::newRow("422 a text, trimmed") << bad << 422 << Json{{"errors", {{"fecha_limite", " Vencida "}}}} << ""
                                             << "Fecha límite: Vencida";
        // An empty list and an empty text hold nothing to show, so both fields are passed over and
        // the general message is used.
        QTest::newRow("422 empty entries, then a message")
            << bad << 422 << Json{{"errors", {{"cai", Json::array()}, {"prefijo", ""}}}, {"message", " Datos "}} << ""
            << "Datos";
        QTest::newRow("422 empty errors, a message") << bad << 422 << Json{{"errors", Json::object()}, {"message", "Revise"}}
                                                     << "" << "Revise";
        // The body offers no usable errors and no message, so the text carried by the failure
        // itself comes next.
        QTest::newRow("422 errors no object") << bad << 422 << Json{{"errors", "x"}} << "Estado HTTP 422."
                                              << "Estado HTTP 422.";
        // Neither the body nor the failure has any text, which leaves the fallback given by the
        // caller.
        QTest::newRow("422 body no object") << bad << 422 << Json("texto") << "" << "Error al crear CAI";
        // For 401 and 403 the text is fixed; failedEditLoad shows that a message in the body does
        // not replace it.
        QTest::newRow("401") << bad << 401 << Json() << "" << "No autorizado. Inicie sesión nuevamente.";
        QTest::newRow("403") << bad << 403 << Json() << "" << "No tiene permisos para realizar esta acción.";
        QTest::newRow("time-out") << int(HttpError::Kind::SendTimeout) << 0 << Json() << ""
                                  << "Tiempo de espera agotado. Verifique su conexión.";
        // The technical text of the connection failure is replaced, not appended.
        QTest::newRow("refused") << int(HttpError::Kind::ConnectionError) << 0 << Json() << "refused"
                                 << "No se pudo conectar al servidor. Verifique su conexión.";
        // A failure that did not come from HTTP shows its own text, as it was already written for
        // the user.
        QTest::newRow("unexpected reply") << -1 << 0 << Json() << "Respuesta inesperada al crear CAI"
                                          << "Respuesta inesperada al crear CAI";
        // A text of spaces counts as empty, so the fallback is used.
        QTest::newRow("blank failure") << -1 << 0 << Json() << " " << "Error al crear CAI";
    }
    void friendlyErrors() {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(Json, body);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        const QString fb = QStringLiteral("Error al crear CAI");
        // Negative marks the rows that are no HTTP failure; there the message travels in an
        // ordinary exception, and the status and body are not used.
        if (kind < 0) {
            QCOMPARE(CaiFormScreen::_friendlyError(std::runtime_error(message.toStdString()), fb), expected);
            return;
        }
        QCOMPARE(CaiFormScreen::_friendlyError(caiHttpError(HttpError::Kind(kind), status, body, message), fb), expected);
    }

    void numberChecks_data() {
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final_");
        QTest::addColumn<QString>("inicialMessage");
        QTest::addColumn<QString>("finalMessage");
        QTest::newRow("valid") << "1" << "500" << "" << "";
        // Only the initial number is at fault: 5 is a positive integer above 0, so the final one
        // gets no message.
        QTest::newRow("initial 0") << "0" << "5" << "Debe ser un entero mayor o igual a 1" << "";
        // The final number must be strictly greater, so a range of a single number is refused.
        QTest::newRow("equal") << "5" << "5" << "" << "Debe ser mayor que el número inicial";
        QTest::newRow("below") << "9" << "5" << "" << "Debe ser mayor que el número inicial";
        QTest::newRow("letters") << "1" << "abc" << "" << "Debe ser un entero positivo";
        // Zero is also below the initial 1, but the message is about being positive, so that check
        // comes first.
        QTest::newRow("final 0") << "1" << "0" << "" << "Debe ser un entero positivo";
        // 1.5 is refused as no integer. With no usable initial number the final one is not
        // compared, so the user sees one message and not two.
        QTest::newRow("real") << "1.5" << "2" << "Debe ser un entero mayor o igual a 1" << "";
        QTest::newRow("unreadable initial") << "x" << "3" << "Debe ser un entero mayor o igual a 1" << "";
        // Empty fields have their own messages, which ask for a value instead of describing a
        // wrong one.
        QTest::newRow("blank") << "" << "" << "Ingrese el número inicial" << "Ingrese el número final";
    }
    void numberChecks() {
        QFETCH(QString, inicial);
        QFETCH(QString, final_);
        QFETCH(QString, inicialMessage);
        QFETCH(QString, finalMessage);
        QCOMPARE(cai_screens::validarNumeroInicial(inicial), inicialMessage);
        // The final number goes first and the initial one, which it is measured against, second;
        // swapping them would still compile.
        QCOMPARE(cai_screens::validarNumeroFinal(final_, inicial), finalMessage);
    }

    void deadlines_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("date-time in UTC") << "2025-12-31T00:00:00.000000Z" << "31/12/2025";
        QTest::newRow("date") << "2025-12-31" << "31/12/2025";
        // In UTC this moment is already 1 January 2026 at 05:30. The day is taken from the text,
        // so the deadline does not move with a time zone.
        QTest::newRow("late with an offset, as written") << "2025-12-31T23:30:00-06:00" << "31/12/2025";
        // The opposite case: in UTC it is still 31 December 2025 at 20:00, and the written day is
        // shown again.
        QTest::newRow("early with an offset, as written") << "2026-01-01T01:00:00+05:00" << "01/01/2026";
        // Text that does not start with the year is not interpreted. It is shown as it came, so
        // nothing is hidden or swapped.
        QTest::newRow("day first") << "31-12-2025" << "31-12-2025";
        // The form of the date is right but February has no 30th, so it also stays as written
        // instead of rolling over to March.
        QTest::newRow("no such day") << "2025-02-30" << "2025-02-30";
        QTest::newRow("empty") << "" << "";
    }
    void deadlines() {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(cai_screens::formatFecha(text), shown);
    }

    // The list: one read on opening, reads on Enter and "Actualizar" only, cells without
    // "-", page 1 of 1, and the actions by their keys.
    void listLoadsAndCells() {
        CaiFixture f;
        // This record has no branch, prefix, numbers or state, so it shows what the cells hold
        // when fields are absent.
        Json bare = {{"id", 8}, {"cai", ""}, {"fecha_limite", "31-12-2025"}};
        f.backend.on("GET", "/api/cai", [bare](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json::array({caiRango(), bare}));
            // The delay keeps the first read open long enough to see the refresh button disabled.
            r.delayMs = 150;
            return r;
        });
        // At 1000 px the list is a table; narrowLayout covers the cards.
        auto* s = f.open(new CaiScreen(*f.service, f.session), 1000);
        QVERIFY(s->actualizarButton()->isVisible());
        QVERIFY(!s->actualizarButton()->isEnabled());
        QTRY_COMPARE(s->model()->rowCount(), 2);
        QVERIFY(s->actualizarButton()->isEnabled());
        // Opening must read once: a second request here would also upset the counts further down.
        QCOMPARE(f.backend.requests().size(), 1);
        QCOMPARE(f.backend.requests().first().target, QStringLiteral("/api/cai"));
        QStringList row0, row1;
        for (int c = 0; c < 8; ++c) {
            row0 << s->model()->textAt(0, c);
            row1 << s->model()->textAt(1, c);
        }
        QCOMPARE(row0, QStringList({"7", "ABC-123", "SPS", "000-001-01-", "1 - 5000", "12", "31/12/2025", "Activo"}));
        // Missing texts stay empty and missing numbers show as 0. The branch cell falls back from
        // the name to the id, which is 0 here too.
        QCOMPARE(row1, QStringList({"8", "", "0", "", "0 - 0", "0", "31-12-2025", ""}));
        PagerBar* pager = s->view()->pager();
        QCOMPARE(pager->totalText(), QStringLiteral("Total: 2 CAI"));
        // With a single page both pager buttons have nowhere to go and stay disabled.
        QCOMPARE(pager->pageText(), QStringLiteral("1 / 1"));
        QVERIFY(!pager->previousButton()->isEnabled());
        QVERIFY(!pager->nextButton()->isEnabled());
        QCOMPARE(s->model()->actionsAt(0).size(), 2);
        // The action is found by its name, the same text the row offers, and the id in the route
        // comes from the row handed over.
        s->runAction(s->model()->rowAt(0), QStringLiteral("Ver"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/cai/ver/7"));
        s->runAction(s->model()->rowAt(0), QStringLiteral("Editar"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/cai/editar/7"));
        // Typing asks nothing; Enter asks with the text trimmed, even while a load runs.
        QTest::keyClicks(s->searchField(), QStringLiteral(" abc "));
        // Time for a delayed search to fire, in case typing started one.
        QTest::qWait(50);
        QCOMPARE(f.backend.requests().size(), 1);
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        // The second Enter arrives while the first search is still waiting out its 150 ms. It is
        // not dropped, so the count goes from 1 to 3.
        QTest::keyClick(s->searchField(), Qt::Key_Return);
        QTRY_COMPARE(f.backend.requests().size(), 3);
        QCOMPARE(f.backend.requests().last().target, QStringLiteral("/api/cai?busqueda=abc"));
        // The refresh button is disabled during a load, and a click on it would do nothing, so the
        // loads have to end first.
        QTRY_VERIFY(!s->state().loading);
        s->searchField()->setText(QStringLiteral("   "));
        s->actualizarButton()->click();
        QTRY_COMPARE(f.backend.requests().size(), 4);
        // A search of spaces leaves the address without a parameter, as if the field were empty.
        QCOMPARE(f.backend.requests().last().target, QStringLiteral("/api/cai"));
    }

    // Only some keys: "Ver" and "Editar" each by its own; no add button without ".crear".
    void actionsByKey_data() {
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<QString>("actions");
        QTest::newRow("ver") << QStringList{"cai.ver"} << "Ver";
        QTest::newRow("editar") << QStringList{"cai.editar"} << "Editar";
    }
    void actionsByKey() {
        QFETCH(QStringList, keys);
        QFETCH(QString, actions);
        // The key set replaces the default of the fixture, so the row's single key is all this
        // user has.
        CaiFixture f(QSet<QString>(keys.begin(), keys.end()));
        f.backend.onJson("GET", "/api/cai", Json::array({caiRango()}));
        auto* s = f.open(new CaiScreen(*f.service, f.session), 1000);
        QTRY_COMPARE(s->model()->rowCount(), 1);
        QStringList names;
        for (const RowAction& a : s->model()->actionsAt(0)) names << a.name;
        // Joining the names makes one comparison catch both a missing action and an extra one.
        QCOMPARE(names.join(QLatin1Char(' ')), actions);
        QVERIFY(!s->agregarButton()->isVisible());
        // Refreshing stays available with either key.
        QVERIFY(s->actualizarButton()->isVisible());
    }

    // A reply that is no list is a failed read, told in place with "Reintentar" (never the
    // empty text); a failed read keeps the records shown.
    void emptyAndFailedReads() {
        CaiFixture f;
        f.backend.on("GET", "/api/cai", [](const RecordedRequest& r) {
            if (r.hasQuery(QStringLiteral("busqueda"))) return FakeResponse::json({{"message", "Caído"}}, 500);
            return FakeResponse::json({{"data", Json::array({caiRango()})}});
        });
        auto* s = f.open(new CaiScreen(*f.service, f.session), 1000);
        QTRY_VERIFY(s->view()->hasError());
        QVERIFY(!s->view()->showsEmpty());
        QVERIFY(s->view()->retryButton());
        // The toast carries the common text for an unreadable reply, because the status was a
        // success and the server gave no message.
        QCOMPARE(f.lastToast(), QStringLiteral("Error cargando CAI: ") + json_readers::kInvalidReply);
        // An empty list is a valid answer, so the same screen now shows the text for no records in
        // place of the error.
        f.backend.replaceJson("GET", "/api/cai", Json::array());
        s->view()->retryButton()->click();
        QTRY_VERIFY(s->view()->showsEmpty());
        QCOMPARE(s->view()->emptyLabel()->text(), QStringLiteral("Sin registros de CAI"));
        f.backend.replaceJson("GET", "/api/cai", Json::array({caiRango()}));
        s->actualizarButton()->click();
        QTRY_COMPARE(s->model()->rowCount(), 1);
        f.backend.setStatus("GET", "/api/cai", 500, {{"message", "Caído"}});
        s->actualizarButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Error cargando CAI: Caído"));
        // The toast may come before the load is marked as ended, so the state is awaited before
        // the rows are checked.
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->model()->rowCount(), 1);
        // With records on screen the toast alone tells of the failure. An error in place would
        // cover data that is still useful.
        QVERIFY(!s->view()->hasError());
    }

    // Below 800 px: cards (the code as title, the lines, "Ver" and "Editar"), the filter
    // icon beside the search, both buttons under it, or inside "Más opciones" while on.
    void narrowLayout() {
        CaiFixture f;
        f.backend.onJson("GET", "/api/cai", Json::array({caiRango()}));
        // 799 is the last width below the limit. The cards appear although the screen is opened 24
        // px wider, so the limit is not measured on that full width.
        auto* s = f.open(new CaiScreen(*f.service, f.session), 799 + 24);
        QTRY_COMPARE(s->cards().size(), 1);
        RecordCard* card = s->cards()[0];
        QCOMPARE(card->title(), QStringLiteral("ABC-123"));
        QCOMPARE(card->titleLabel()->font().pixelSize(), 16);
        QCOMPARE(card->lines(), QStringList({"Sucursal: SPS", "Prefijo: 000-001-01-", "Rango: 1 - 5000", "Actual: 12",
                                             "Fecha límite: 31/12/2025", "Estado: Activo"}));
        QVERIFY(card->button(QStringLiteral("Ver")));
        QVERIFY(card->button(QStringLiteral("Editar")));
        // The cards do without the pager that the table shows.
        QVERIFY(!s->view()->pager()->isVisible());
        QToolButton* toggle = s->masOpcionesToggle();
        QVERIFY(toggle && toggle->isVisible());
        QVERIFY(s->actualizarButton()->isVisible());
        QVERIFY(s->agregarButton()->isVisible());
        QVERIFY(!s->masOpcionesSection()->isVisible());
        toggle->click();
        QTRY_VERIFY(s->masOpcionesSection()->isVisible());
        // The section opens collapsed. The buttons have left their place under the search, and
        // they stay out of sight until its header is clicked.
        QVERIFY(!s->actualizarButton()->isVisible());
        s->masOpcionesHeader()->click();
        QTRY_VERIFY(s->actualizarButton()->isVisible());
        // The same button object is now inside the section, so it was moved there and not
        // duplicated, and its connections and enabled state come along.
        QVERIFY(s->masOpcionesSection()->isAncestorOf(s->actualizarButton()));
        QVERIFY(s->masOpcionesSection()->isAncestorOf(s->agregarButton()));
        // Switching the section off has to give the buttons back; otherwise they would vanish
        // together with it.
        toggle->click();
        QTRY_VERIFY(!s->masOpcionesSection()->isVisible());
        QVERIFY(s->actualizarButton()->isVisible());
    }

    // Create: every branch, read ten a page to the last page (entries by name, else
    // "Sucursal <id>"; the 11th is offered too), the checks in order, the create order of
    // the form, its toast and the list.
    void createForm() {
        CaiFixture f;
        // This handler answers by page, unlike the fixed reply other tests use, so the second page
        // really brings new branches.
        f.backend.on("GET", "/api/sucursales", caiSucursalesPorPagina());
        f.backend.onJson("POST", "/api/cai/store", {{"id", 9}}, 201);
        auto* s = f.open(new CrearCaiScreen(*f.service, f.sucursales, QDate(2025, 6, 15)));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Crear CAI"));
        // Two requests and no third: reading stops at the last page named in the reply.
        QCOMPARE(f.backend.requestsTo("GET", "/api/sucursales").size(), 2);
        QCOMPARE(f.backend.requests().first().target, QStringLiteral("/api/sucursales?page=1&per_page=10"));
        QCOMPARE(f.backend.requests()[1].target, QStringLiteral("/api/sucursales?page=2&per_page=10"));
        ChoiceField* sucursal = s->choice("sucursal_id");
        // Ten from the first page and two from the second; the stray text among them is not
        // offered.
        QCOMPARE(sucursal->entries().size(), 12);
        // Index 10 is the first entry of the second page, which proves that the pages are joined
        // in order.
        QCOMPARE(sucursal->entries()[10].label, QStringLiteral("Sucursal 1100"));
        QCOMPARE(sucursal->entries()[2].label, QStringLiteral("Sucursal 3"));
        QCOMPARE(sucursal->entries()[0].label, QStringLiteral("Sucursal 100"));
        // The lookup gives null for a field the form does not have: a new range has no current
        // number to show.
        QVERIFY(!s->lineEdit("numero_actual"));
        QCOMPARE(s->choice("estado")->valueText(), QStringLiteral("Activo"));
        // Read-only stops typing, not code: the date comes from the picker, and the test can still
        // set it with setText.
        QVERIFY(s->lineEdit("fecha_limite")->isReadOnly());
        // Saving the empty form marks the six empty fields at once, so the user need not save
        // again to find the next one.
        s->saveButton()->click();
        QCOMPARE(s->row("sucursal_id")->error(), QStringLiteral("Seleccione una sucursal"));
        QCOMPARE(s->row("cai")->error(), QStringLiteral("Ingrese CAI"));
        QCOMPARE(s->row("fecha_limite")->error(), QStringLiteral("Seleccione la fecha límite"));
        QCOMPARE(s->row("prefijo")->error(), QStringLiteral("Ingrese el prefijo"));
        QCOMPARE(s->row("numero_inicial")->error(), QStringLiteral("Ingrese el número inicial"));
        QCOMPARE(s->row("numero_final")->error(), QStringLiteral("Ingrese el número final"));
        // The spaces around the 1 must pass the check and be gone from the body.
        caiLlenar(s, " 1 ", "500");
        // The state is emptied on purpose. The body still says "Activo", so an empty choice falls
        // back to it on create.
        s->choice("estado")->setValue(Json());
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cai/store").size(), 1);
        QCOMPARE(formParts(f.posts("/api/cai/store")[0]),
                 QStringList({"sucursal_id=3", "cai=ABC-123", "fecha_limite=2026-12-31", "prefijo=000-001-01-",
                              "numero_inicial=1", "numero_final=500", "estado=Activo"}));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("CAI creado correctamente"));
        QVERIFY(!f.lastToastIsError());
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/cai"));
    }

    // The deadline's picker opens on today from 1 January of last year to 1 January five
    // years ahead, and writes the day picked as year-month-day.
    void deadlinePicker() {
        CaiFixture f;
        f.backend.onJson("GET", "/api/sucursales", caiSucursales());
        auto* s = f.open(new CrearCaiScreen(*f.service, f.sucursales, QDate(2025, 6, 15)));
        QTRY_VERIFY(!s->isLoading());
        // The field already holds a date in 2028, yet the picker must open on today, so this value
        // makes the difference visible.
        s->lineEdit("fecha_limite")->setText(QStringLiteral("2028-01-01"));
        QDate opened, minimum, maximum;
        // The timer has to be set before the call that waits for the dialog, since nothing after
        // that call runs until the dialog closes. The captured variables outlive the timer because
        // the wait below ends after it has fired.
        QTimer::singleShot(80, [&] {
            // The dialog is not handed to the test, so it is looked up among the open windows by
            // type and visibility.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<DatePickerDialog*>(w); d && d->isVisible()) {
                    opened = d->calendar()->selectedDate();
                    minimum = d->calendar()->minimumDate();
                    maximum = d->calendar()->maximumDate();
                    d->calendar()->setSelectedDate(QDate(2027, 3, 5));
                    d->acceptButton()->click();
                }
        });
        vok::test::wait(s->elegirFecha("fecha_limite"));
        QCOMPARE(opened, QDate(2025, 6, 15));
        // The limits follow from the year of the date passed in: 2025 - 1 gives 2024 and 2025 + 5
        // gives 2030, both on 1 January.
        QCOMPARE(minimum, QDate(2024, 1, 1));
        QCOMPARE(maximum, QDate(2030, 1, 1));
        QCOMPARE(s->lineEdit("fecha_limite")->text(), QStringLiteral("2027-03-05"));
    }

    // A 422 names the field; a save that never answers keeps "Guardar" off, so a second
    // press sends nothing.
    void createFailures() {
        CaiFixture f;
        f.backend.onJson("GET", "/api/sucursales", caiSucursales());
        f.backend.onJson("POST", "/api/cai/store", {{"errors", {{"numero_final", {"ya existe"}}}}}, 422);
        auto* s = f.open(new CrearCaiScreen(*f.service, f.sucursales));
        QTRY_VERIFY(!s->isLoading());
        caiLlenar(s, "1", "500");
        s->saveButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Número final: ya existe"));
        QVERIFY(f.lastToastIsError());
        QTRY_VERIFY(s->saveButton()->isEnabled());
        // The refused form keeps the text as typed, spaces included: trimming applies to what is
        // sent, not to the field.
        QCOMPARE(s->lineEdit("cai")->text(), QStringLiteral(" ABC-123 "));
        QVERIFY(f.nav.gone.isEmpty());
        // From here the save stays open for good, so the busy state cannot end while it is being
        // checked.
        f.backend.setNeverAnswer("POST", "/api/cai/store");
        s->saveButton()->click();
        QTRY_COMPARE(f.posts("/api/cai/store").size(), 2);
        QVERIFY(!s->saveButton()->isEnabled());
        // A disabled button ignores clicks, so the method is called directly to show that it
        // refuses a second save by itself.
        s->guardar();
        QTest::qWait(100);
        QCOMPARE(f.posts("/api/cai/store").size(), 2);
    }

    // Edit: branches first, then the record; a branch not offered stays the field's value
    // and is sent unchanged; the current number is shown read-only, never sent; the busy
    // page stands while the save runs.
    void editForm() {
        CaiFixture f;
        f.backend.onJson("GET", "/api/sucursales", caiSucursales());
        Json rango = caiRango();
        // Branch 12 is never offered: the fixed reply repeats the first page for page 2 as well,
        // so the entries end at id 10.
        rango["sucursal_id"] = 12;
        // A real number from the server is cut to 1, in the field and in the body.
        rango["numero_inicial"] = 1.9;
        // A date that cannot be read as year, month and day must reach the field unchanged rather
        // than be emptied.
        rango["fecha_limite"] = "31-12-2025";
        rango["estado"] = "Vencido";
        f.backend.onJson("GET", "/api/cai/7", rango);
        f.backend.on("POST", "/api/cai/update/7", [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json(Json("ok"));
            // The delay leaves time to see the busy page before the reply brings the form to its
            // end.
            r.delayMs = 200;
            return r;
        });
        auto* s = f.open(new EditarCaiScreen(*f.service, f.sucursales, 7));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar CAI"));
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Guardar"));
        // Both pages the branch list names, then the record.
        const QList<RecordedRequest> gets = f.backend.requests();
        QCOMPARE(gets.size(), 3);
        QVERIFY(gets[0].path.endsWith(QStringLiteral("/sucursales")));
        QCOMPARE(gets[1].target, QStringLiteral("/api/sucursales?page=2&per_page=10"));
        QVERIFY(gets[2].path.endsWith(QStringLiteral("/cai/7")));
        QCOMPARE(s->choice("sucursal_id")->valueText(), QStringLiteral("12"));
        // No entry is selected although the field has a value. Code that reads the index in place
        // of the value would lose the branch on save.
        QCOMPARE(s->choice("sucursal_id")->currentIndex(), -1);
        QCOMPARE(s->lineEdit("fecha_limite")->text(), QStringLiteral("31-12-2025"));
        QCOMPARE(s->lineEdit("numero_inicial")->text(), QStringLiteral("1"));
        QCOMPARE(s->lineEdit("numero_actual")->text(), QStringLiteral("12"));
        QVERIFY(s->lineEdit("numero_actual")->isReadOnly());
        // A state outside the two choices shows none and goes back as it came.
        QCOMPARE(s->choice("estado")->currentIndex(), -1);
        s->lineEdit("fecha_limite")->setText(QStringLiteral("2026-12-31"));
        s->saveButton()->click();
        // The post is recorded when it arrives, before its delayed reply, so the check for the
        // hidden form below falls within the save.
        QTRY_COMPARE(f.posts("/api/cai/update/7").size(), 1);
        QVERIFY(!caiFormVisible(s));
        // The current number is absent although the form shows it, and the unknown state "Vencido"
        // is sent back instead of turning into "Activo".
        QCOMPARE(formParts(f.posts("/api/cai/update/7")[0]),
                 QStringList({"cai=ABC-123", "fecha_limite=2026-12-31", "prefijo=000-001-01-", "numero_inicial=1",
                              "numero_final=5000", "sucursal_id=12", "estado=Vencido"}));
        QTRY_COMPARE(f.lastToast(), QStringLiteral("CAI actualizado"));
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/cai"));
    }

    // A record that could not be read shows why (the friendly text), with "Reintentar",
    // and cannot be saved.
    void failedEditLoad() {
        CaiFixture f;
        f.backend.onJson("GET", "/api/sucursales", caiSucursales());
        // The body has a message of its own, which the fixed text for a 401 must override.
        f.backend.onJson("GET", "/api/cai/7", {{"message", "x"}}, 401);
        auto* s = f.open(new EditarCaiScreen(*f.service, f.sucursales, 7));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(f.lastToast(), QStringLiteral("No autorizado. Inicie sesión nuevamente."));
        QVERIFY(s->loadFailed());
        QVERIFY(s->retryButton()->isVisible());
        // Called directly so that the refusal is tested in the method, whatever the state of the
        // button.
        s->guardar();
        QTest::qWait(50);
        QVERIFY(f.posts("/api/cai/update/7").isEmpty());
    }

    // Screens closed while their read or save is on its way end quietly.
    void closedMidRequest() {
        CaiFixture f;
        // The replies are delayed, so each screen below can be deleted while its request is still
        // unanswered.
        for (const char* path : {"/api/cai", "/api/cai/7", "/api/sucursales", "/api/cai/store"})
            f.backend.on("*", path, [](const RecordedRequest&) {
                FakeResponse r = FakeResponse::json(Json::array({caiRango()}));
                r.delayMs = 150;
                return r;
            });
        // A guarded pointer becomes null if the screen is destroyed elsewhere, and deleting null
        // does nothing.
        QPointer<QWidget> lista = f.open(new CaiScreen(*f.service, f.session), 1000);
        // The request must be on its way before the screen goes; deleted earlier, there would be
        // no reply left to arrive too late.
        QTRY_COMPARE(f.backend.requests().size(), 1);
        delete lista;
        QPointer<QWidget> vista = f.open(new VerCaiScreen(*f.service, 7));
        QTRY_COMPARE(f.backend.requests().size(), 2);
        delete vista;
        QPointer<QWidget> edicion = f.open(new EditarCaiScreen(*f.service, f.sucursales, 7));
        // The third request is the branch read, which comes first in an edit. The screen is gone
        // before it could ask for its record.
        QTRY_COMPARE(f.backend.requests().size(), 3);
        delete edicion;
        // Longer than the 150 ms delay, so the late replies arrive within this wait and could
        // still cause a toast or a change of route.
        QTest::qWait(400);
        QVERIFY(f.toasts->seen.isEmpty());
        QVERIFY(f.nav.gone.isEmpty());
    }

    // The view: the rows of the record as held, 140 px labels without colon, no "-", no
    // "Volver" button; a failed read says so, with "Reintentar".
    void viewScreen() {
        CaiFixture f;
        Json rango = caiRango();
        // Without the nested branch there is no name, so the row shows the branch id, 2.
        rango.erase("sucursal");
        // A missing current number is shown as 0, not as a dash.
        rango.erase("numero_actual");
        f.backend.onJson("GET", "/api/cai/7", rango);
        // A list is no record even when the status is a success, so this read must fail.
        f.backend.onJson("GET", "/api/cai/8", Json::array());
        auto* s = f.open(new VerCaiScreen(*f.service, 7));
        QTRY_VERIFY(s->hasRecord());
        QCOMPARE(s->lines(), QStringList({"ID: 7", "Sucursal: 2", "CAI: ABC-123", "Fecha límite: 31/12/2025",
                                          "Prefijo: 000-001-01-", "Número inicial: 1", "Número final: 5000",
                                          "Número actual: 0", "Estado: Activo"}));
        QLabel* label = nullptr;
        // The fields are found by their label text. Matching without a colon checks that too,
        // since a label with one would not be found.
        for (QLabel* l : s->findChildren<QLabel*>())
            if (l->text() == QStringLiteral("Número inicial")) label = l;
        QVERIFY(label);
        // A fixed label width keeps the values of the rows aligned in one column.
        QCOMPARE(label->width(), 140);
        QVERIFY(!s->volverButton());
        // The view has no separate return button, so this one is the way back to the list.
        s->backButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/cai"));
        auto* t = f.open(new VerCaiScreen(*f.service, 8));
        QTRY_VERIFY(!t->isLoading());
        // The toast joins the screen's own start with the text of the service's exception, while
        // the label in place has a different wording.
        QCOMPARE(f.lastToast(), QStringLiteral("Error cargando CAI: Respuesta inesperada al obtener CAI"));
        QVERIFY(t->loadErrorLabel()->text().startsWith(QStringLiteral("No se pudo cargar el CAI")));
        QVERIFY(t->retryButton()->isVisible());
    }
};

VOK_TEST(CaiScreensTest)

#include "cai_screens_tests.moc"
