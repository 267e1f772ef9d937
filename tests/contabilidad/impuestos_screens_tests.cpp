/*
 * Checks the tax list, the create and edit forms and their service against a fake HTTP backend,
 * from the JSON of a reply to the cells, cards, toasts and routes, and from typed text to the
 * bytes of a request. Several tests are driven by a table of rows, one run per row, to pin down
 * how loosely typed values are read: rates as numbers or texts, flags of several JSON types, page
 * numbers in different places. The service is first tested alone, then through the screens.
 * Replies arrive through the event loop, so the tests wait for a flag, a toast or a row count
 * before comparing the result.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "screens/contabilidad/impuestos_screens.h"
#include "services/impuestos_service.h"
#include "support/screen_fixture.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"
#include "widgets/confirm_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

using ImpuestosFixture = vok::test::ScreenFixture<ImpuestosService>;
// The full set of rights for the fixture's session. cells() passes only "impuestos.ver" to see the
// list without its actions.
const QSet<QString> kImpuestosTodo = {"impuestos.ver", "impuestos.crear", "impuestos.editar", "impuestos.eliminar"};

// The rate and the flag are taken as Json, not as double and bool, so that a test can put a text,
// a null or a number of either kind into the row.
Json impuestoFila(int id, const char* nombre, Json porcentaje, Json activo) {
    return {{"id", id}, {"nombre", nombre}, {"porcentaje", std::move(porcentaje)}, {"activo", std::move(activo)}};
}

// Each row differs in the JSON type of its rate and its flag: integer with true, real with the
// number 1, null with the text "1". Only the first two count as active; the third also has no rate
// to show.
Json impuestosTres() {
    return Json::array({impuestoFila(1, "ISV", 15, true), impuestoFila(2, "Exento", 0.0, 1),
                        impuestoFila(3, "Turismo", nullptr, "1")});
}

// Finds the dialog that is open now; hidden ones are passed over. The result is null until one is
// shown, so a caller polls it instead of asking once.
ConfirmDialog* impuestoDialogo(QWidget* screen) {
    for (ConfirmDialog* d : screen->findChildren<ConfirmDialog*>())
        if (d->isVisible()) return d;
    return nullptr;
}

// The screen's width that gives its list `viewWidth` (the list's margins are 12 px each side).
int impuestosVentana(int viewWidth) { return viewWidth + 24; }

}  // namespace

class ImpuestosScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Paths, the body's keys in order with the rate always a real, and replies: a save
    // answered with anything but an object is still a save; a read must be an object.
    void serviceRequests() {
        // This fixture's paths have no "/api" in front, unlike those of the screen tests below.
        vok::test::ServiceFixture<ImpuestosService> fx;
        fx.backend.onJson("GET", "/impuestos", Json::array());
        // An array where one tax is expected: this reply has to make obtenerImpuesto fail.
        fx.backend.onJson("GET", "/impuestos/4", Json::array({1}));
        // The replies to the three writes are a bool, a text and null. None of them is an object,
        // and none may turn the write into a failure.
        fx.backend.onJson("POST", "/impuestos/store", true);
        fx.backend.onJson("POST", "/impuestos/update/4", "ok");
        fx.backend.onJson("DELETE", "/impuestos/4", Json());
        const Json page = vok::test::wait(fx.service->listarImpuestos(2));
        QCOMPARE(fx.backend.lastRequest().target, QStringLiteral("/impuestos?page=2&per_page=25"));
        // Page 2 was asked for, yet the numbers describe the reply: a bare list counts as page 1
        // of 1, and its total is the number of its rows, here 0.
        QCOMPARE(page["meta"], Json({{"current_page", 1}, {"last_page", 1}, {"total", 0}}));
        bool failed = false;
        // A failed task comes out of wait() as an exception. The flag makes the test fail when the
        // read goes through instead.
        try {
            vok::test::wait(fx.service->obtenerImpuesto(4));
        } catch (const std::exception&) {
            failed = true;
        }
        QVERIFY(failed);
        // The flag is the first argument, though "activo" is the last key of the body. The whole
        // number 15 is written as 15.0.
        QCOMPARE(vok::test::wait(fx.service->crearImpuesto(false, QStringLiteral("IVA"), 15)), Json(true));
        QCOMPARE(fx.backend.lastRequest().body, QByteArray("{\"nombre\":\"IVA\",\"porcentaje\":15.0,\"activo\":false}"));
        // Here the order is flag, id, name, rate. The negative rate passes unchanged, since the
        // service checks no range.
        vok::test::wait(fx.service->actualizarImpuesto(true, 4, QStringLiteral("IVA"), -2.5));
        QCOMPARE(fx.backend.lastRequest().body, QByteArray("{\"nombre\":\"IVA\",\"porcentaje\":-2.5,\"activo\":true}"));
        vok::test::wait(fx.service->eliminarImpuesto(4));
        QCOMPARE(fx.backend.lastRequest().method, QStringLiteral("DELETE"));
    }

    // The list reply's shapes: the page numbers beside `data`, a bare list as one page, a
    // `meta` of its own ignored, anything else an empty page 1 of 1.
    void listShapes_data() {
        QTest::addColumn<Json>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("total");
        QTest::addColumn<bool>("next");  // both arrows
        // Without any numbers in the reply the total is counted from the rows.
        QTest::newRow("bare list") << impuestosTres() << 3 << "1 / 1" << "Total: 3 impuestos" << false;
        // The total is taken from the reply and not from the rows: 60 with only three rows in
        // hand.
        QTest::newRow("numbers beside data")
            << Json{{"data", impuestosTres()}, {"current_page", 2}, {"last_page", 3}, {"total", 60}} << 3 << "2 / 3"
            << "Total: 60 impuestos" << true;
        // The same numbers one level deeper are not looked at, so the result equals that of the
        // bare list: 1 / 1 and a total of 3.
        QTest::newRow("numbers in a meta of their own")
            << Json{{"data", impuestosTres()}, {"meta", {{"current_page", 2}, {"last_page", 3}, {"total", 60}}}} << 3
            << "1 / 1" << "Total: 3 impuestos" << false;
    }
    void listShapes() {
        QFETCH(Json, reply);
        QFETCH(int, rows);
        QFETCH(QString, pages);
        QFETCH(QString, total);
        QFETCH(bool, next);
        ImpuestosFixture f(kImpuestosTodo);
        f.backend.onJson("GET", "/api/impuestos", reply);
        auto* s = f.open(new ImpuestosScreen(*f.service, f.session), 1000);
        QTRY_VERIFY(!s->state().loading);
        // The first request asks for page 1 with 25 rows; the page shown afterwards is the one
        // that the reply names.
        QCOMPARE(f.backend.requests().first().target, QStringLiteral("/api/impuestos?page=1&per_page=25"));
        QCOMPARE(s->model()->rowCount(), rows);
        QVERIFY(f.lastToast().isEmpty());
        PagerBar* pager = s->view()->pager();
        QCOMPARE(pager->pageText(), pages);
        QCOMPARE(pager->totalText(), total);
        // Page 2 of 3 has both arrows; page 1 of 1 neither.
        QCOMPARE(pager->previousButton()->isEnabled(), next);
        QCOMPARE(pager->nextButton()->isEnabled(), next);
        QVERIFY(!s->view()->showsEmpty());
    }

    // A reply that holds no list (a text, an HTML page handed back as text) is a failed
    // read: its error in place with "Reintentar", never "no taxes".
    void aTextIsAFailedRead() {
        ImpuestosFixture f(kImpuestosTodo);
        // Valid JSON that holds a single text, so the reply can be parsed and is refused for its
        // shape alone.
        f.backend.onJson("GET", "/api/impuestos", Json("<html>Mantenimiento</html>"));
        auto* s = f.open(new ImpuestosScreen(*f.service, f.session), 1000);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->model()->rowCount(), 0);
        // No rows can mean an empty list or a failed read. The two must look different, so the
        // empty notice stays away and the retry button is there.
        QVERIFY(!s->view()->showsEmpty());
        QVERIFY(s->view()->retryButton()->isVisible());
        QVERIFY(f.lastToast().endsWith(QStringLiteral("Respuesta inválida del servidor")));
    }

    // Page numbers are JSON integers only: a quoted or a real one fails the load, which
    // keeps the rows and numbers shown.
    void badPageNumbersKeepThePage_data() {
        QTest::addColumn<Json>("currentPage");
        QTest::newRow("quoted") << Json("2");
        // 2.0 equals 2 as a value but is stored as a real. It is the JSON type that decides, not
        // the value.
        QTest::newRow("real") << Json(2.0);
    }
    void badPageNumbersKeepThePage() {
        QFETCH(Json, currentPage);
        ImpuestosFixture f(kImpuestosTodo);
        // Page 1 answers well, so there are rows and numbers to keep; only the later page carries
        // the bad number. Its single row "Otro" must never appear in the table.
        f.backend.on("GET", "/api/impuestos", [currentPage](const RecordedRequest& r) {
            if (r.queryValue(QStringLiteral("page")) == QLatin1String("1"))
                return FakeResponse::json({{"data", impuestosTres()}, {"current_page", 1}, {"last_page", 2}, {"total", 4}});
            return FakeResponse::json({{"data", Json::array({impuestoFila(9, "Otro", 1, true)})},
                                       {"current_page", currentPage}, {"last_page", 2}, {"total", 4}});
        });
        auto* s = f.open(new ImpuestosScreen(*f.service, f.session), 1000);
        QTRY_COMPARE(s->model()->rowCount(), 3);
        // The button can be used because page 1 said that there are two pages.
        s->view()->pager()->nextButton()->click();
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al obtener impuestos: ")));
        QVERIFY(f.lastToastIsError());
        // The toast and the end of the load are waited for one after the other, so what follows is
        // compared in the final state.
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->model()->rowCount(), 3);
        QCOMPARE(s->model()->textAt(0, 1), QStringLiteral("ISV"));
        QCOMPARE(s->view()->pager()->pageText(), QStringLiteral("1 / 2"));
        // The error is not shown in place while there are rows to look at. In aTextIsAFailedRead
        // there were none, and the retry button took their place.
        QVERIFY(!s->view()->hasError());
    }

    // Cells: the id, the name, the rate as received with "%" ("-" for null), and the
    // active icon (true or the number 1 only), green or red.
    void cells_data() {
        QTest::addColumn<Json>("activo");
        QTest::addColumn<bool>("on");
        QTest::newRow("true") << Json(true) << true;
        QTest::newRow("1") << Json(1) << true;
        // A real 1.0 equals the number 1 and counts as active.
        QTest::newRow("1.0") << Json(1.0) << true;
        // The text "1" does not count, nor does any number other than 1, such as the 2 below.
        QTest::newRow("text 1") << Json("1") << false;
        QTest::newRow("2") << Json(2) << false;
        QTest::newRow("null") << Json() << false;
    }
    void cells() {
        QFETCH(Json, activo);
        QFETCH(bool, on);
        ImpuestosFixture f({"impuestos.ver"});
        // The second row has no name and no flag, and its rate is a text, which covers the cells
        // for missing and oddly typed values.
        f.backend.onJson("GET", "/api/impuestos",
                         Json::array({impuestoFila(4, "ISV", 12.5, activo), {{"id", 5}, {"porcentaje", "15"}}}));
        // 1000 px leave the list 976 px, wide enough for the table.
        auto* s = f.open(new ImpuestosScreen(*f.service, f.session), 1000);
        QTRY_COMPARE(s->model()->rowCount(), 2);
        QStringList heads;
        for (int c = 0; c < s->model()->columnCount(); ++c)
            heads << s->model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        // The last column is there even when the session may neither edit nor delete.
        QCOMPARE(heads, QStringList({"#", "Nombre", "%", "Activo", "Acciones"}));
        QCOMPARE(s->model()->textAt(0, 0), QStringLiteral("4"));
        QCOMPARE(s->model()->textAt(0, 2), QStringLiteral("12.5%"));
        // A missing name gives an empty cell, while a null rate is shown as "-".
        QCOMPARE(s->model()->textAt(1, 1), QString());
        // The text "15" gets its "%" just as the number 12.5 does; the rate is not reformatted.
        QCOMPARE(s->model()->textAt(1, 2), QStringLiteral("15%"));
        // The icon by the tax's rule, green check or red cancel.
        const QIcon shown = s->model()->index(0, 3).data(Qt::DecorationRole).value<QIcon>();
        // QIcon has no equality operator, so both icons are drawn at the same size and their
        // pixels compared. The expected one must therefore have the same glyph, colour and size as
        // the cell's.
        const QIcon expected = on ? MaterialIcons::icon(QStringLiteral("check_circle"), QColor(0x43, 0xA0, 0x47), 18)
                                  : MaterialIcons::icon(QStringLiteral("cancel"), QColor(0xE5, 0x39, 0x35), 18);
        QCOMPARE(shown.pixmap(20, 20).toImage(), expected.pixmap(20, 20).toImage());
        // The accessibility interface reads the icon's meaning, not an empty cell.
        QAccessibleInterface* tabla = QAccessible::queryAccessibleInterface(s->view()->table());
        QVERIFY(tabla && tabla->tableInterface());
        QAccessibleInterface* celda = tabla->tableInterface()->cellAt(0, 3);
        QVERIFY(celda);
        QCOMPARE(celda->text(QAccessible::Name), on ? QStringLiteral("Activo") : QStringLiteral("Inactivo"));
        // The rate's text is checked directly, because neither of the two rows above has a null
        // rate.
        QCOMPARE(impuestos_screens::porcentajeTexto(Json{{"porcentaje", nullptr}}), QStringLiteral("-"));
        // Only ".ver": neither action, no add button.
        QVERIFY(s->model()->actionsAt(0).isEmpty());
        QVERIFY(!s->agregarButton()->isVisible());
        // The card says the same.
        auto* narrow = f.open(new ImpuestosScreen(*f.service, f.session), impuestosVentana(799));
        // A second screen on the same service, one pixel too narrow for the table, so its rows are
        // shown as cards.
        QTRY_COMPARE(narrow->cards().size(), 2);
        QCOMPARE(narrow->cards()[0]->trailingChipText(), on ? QStringLiteral("Activo") : QStringLiteral("Inactivo"));
        QVERIFY(narrow->cards()[0]->buttons().isEmpty());
    }

    // From 800 px the table with its pager and "Nuevo Impuesto"; below, cards (the name,
    // the rate, "Editar" filled and "Eliminar") without pager, and "Nuevo" at the right.
    void tableOrCards_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("table");
        // The two rows sit on both sides of the limit: the window is 824 px wide for the first and
        // 823 px for the second.
        QTest::newRow("800") << 800 << true;
        QTest::newRow("799") << 799 << false;
    }
    void tableOrCards() {
        QFETCH(int, width);
        QFETCH(bool, table);
        ImpuestosFixture f(kImpuestosTodo);
        f.backend.onJson("GET", "/api/impuestos", impuestosTres());
        // The width under test is the list's own, so the margins are added to get the window's.
        auto* s = f.open(new ImpuestosScreen(*f.service, f.session), impuestosVentana(width));
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->view()->isWide(), table);
        QCOMPARE(s->view()->pager()->isVisible(), table);
        QCOMPARE(s->agregarButton()->text(), table ? QStringLiteral("Nuevo Impuesto") : QStringLiteral("Nuevo"));
        // The button's text changes with the width, and its accessible name has to follow.
        QCOMPARE(s->agregarButton()->accessibleName(), s->agregarButton()->text());
        QVERIFY(s->agregarButton()->isVisible());
        QVERIFY(!s->masOpcionesToggle());
        s->agregarButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/impuestos/nuevo"));
        // Both layouts share the checks above. The table is read through its model, and the cards
        // after this block exist only in the narrow layout.
        if (table) {
            QCOMPARE(s->model()->actionsAt(0).size(), 2);
            QCOMPARE(s->model()->actionsAt(0)[0].name, QStringLiteral("Editar"));
            QCOMPARE(s->model()->actionsAt(0)[1].color, QColor(0xE5, 0x39, 0x35));
            return;
        }
        QTRY_COMPARE(s->cards().size(), 3);
        // The third card, because its tax has a null rate and shows "-". Its id 3 is also what the
        // edit route must end with.
        RecordCard* card = s->cards()[2];
        QCOMPARE(card->title(), QStringLiteral("Turismo"));
        QCOMPARE(card->titleLabel()->font().pixelSize(), 16);
        QCOMPARE(card->lines(), QStringList({"Porcentaje: -"}));
        QVERIFY(card->button(QStringLiteral("Editar")));
        QVERIFY(card->button(QStringLiteral("Eliminar")));
        card->button(QStringLiteral("Editar"))->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/impuestos/editar/3"));
    }

    // A delete asks first and then reloads the page shown (page 3 again).
    void deleteReloadsTheCurrentPage() {
        ImpuestosFixture f(kImpuestosTodo);
        // The row's id is built from the page: page 3 holds tax 43, and only that one has a delete
        // scripted. The total of 51 is two full pages of 25 and one row, so page 3 is the last.
        f.backend.on("GET", "/api/impuestos", [](const RecordedRequest& r) {
            const int page = r.queryValue(QStringLiteral("page")).toInt();
            return FakeResponse::json({{"data", Json::array({impuestoFila(40 + page, "ISV", 15, true)})},
                                       {"current_page", page}, {"last_page", 3}, {"total", 51}});
        });
        f.backend.onJson("DELETE", "/api/impuestos/43", {{"message", "ok"}});
        auto* s = f.open(new ImpuestosScreen(*f.service, f.session), 1000);
        // The first page has to be in before the jump, or its request could get mixed up with that
        // for page 3.
        QTRY_COMPARE(s->model()->rowCount(), 1);
        s->irPagina(3);
        QTRY_COMPARE(s->view()->pager()->pageText(), QStringLiteral("3 / 3"));
        s->runAction(s->model()->rowAt(0), QStringLiteral("Eliminar"));
        ConfirmDialog* d = nullptr;
        // The dialog opens after the action has returned to the event loop or within it, so the
        // search is repeated until it finds one and `d` keeps the result.
        QTRY_VERIFY((d = impuestoDialogo(s)) != nullptr);
        QCOMPARE(d->windowTitle(), QStringLiteral("Confirmar eliminación"));
        d->confirmButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Impuesto eliminado"));
        // Three list reads: page 1 on opening, page 3 after the jump, and page 3 again after the
        // delete.
        QTRY_COMPARE(f.backend.requestsTo("GET", "/api/impuestos").size(), 3);
        QCOMPARE(f.backend.requests().last().target, QStringLiteral("/api/impuestos?page=3&per_page=25"));
    }

    // The percentage typed: "," read as ".", a real always; what does not read is refused
    // before anything is sent, with no range check.
    void percentages_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body");  // empty: refused with "Porcentaje inválido"
        // The comma becomes a point, so "12,5" is sent as 12.5.
        QTest::newRow("decimal comma") << "12,5" << QByteArray("{\"nombre\":\"ISV\",\"porcentaje\":12.5,\"activo\":true}");
        // The blanks are dropped, and the whole number still goes out as a real, 15.0.
        QTest::newRow("whole") << " 15 " << QByteArray("{\"nombre\":\"ISV\",\"porcentaje\":15.0,\"activo\":true}");
        QTest::newRow("negative, above 100") << "-250" << QByteArray("{\"nombre\":\"ISV\",\"porcentaje\":-250.0,\"activo\":true}");
        // With the comma read as a point this becomes "1.000.5", which is no number. A thousands
        // separator is therefore refused and not taken for a decimal sign.
        QTest::newRow("thousands") << "1,000.5" << QByteArray();
        QTest::newRow("letters") << "abc" << QByteArray();
    }
    void percentages() {
        QFETCH(QString, typed);
        QFETCH(QByteArray, body);
        ImpuestosFixture f(kImpuestosTodo);
        // A reply that is no object is still a save.
        f.backend.onJson("POST", "/api/impuestos/store", true);
        auto* s = f.open(new CrearImpuestoScreen(*f.service));
        QCOMPARE(s->title(), QStringLiteral("Nuevo Impuesto"));
        QVERIFY(s->toggle("activo")->isChecked());
        // The blanks are trimmed as well: the bodies above have "ISV".
        s->lineEdit("nombre")->setText(QStringLiteral(" ISV "));
        s->lineEdit("porcentaje")->setText(typed);
        s->saveButton()->click();
        if (body.isEmpty()) {
            QTRY_COMPARE(f.lastToast(), QStringLiteral("Porcentaje inválido"));
            // Time for a request sent by mistake to reach the log, so that an empty log means that
            // nothing was sent.
            QTest::qWait(50);
            QVERIFY(f.posts("/api/impuestos/store").isEmpty());
            return;
        }
        QTRY_COMPARE(f.posts("/api/impuestos/store").size(), 1);
        QCOMPARE(f.posts("/api/impuestos/store")[0].body, body);
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Impuesto creado"));
        QVERIFY(!f.lastToastIsError());
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/impuestos"));
    }

    // Both fields are required; "Cancelar" leads to the list.
    void requiredFields() {
        ImpuestosFixture f(kImpuestosTodo);
        auto* s = f.open(new CrearImpuestoScreen(*f.service));
        // Saved with both fields untouched. Each row gets its own error at once, so the check does
        // not stop at the first empty field.
        s->saveButton()->click();
        QCOMPARE(s->row("nombre")->error(), QStringLiteral("Requerido"));
        QCOMPARE(s->row("porcentaje")->error(), QStringLiteral("Requerido"));
        QTest::qWait(50);
        QVERIFY(f.posts("/api/impuestos/store").isEmpty());
        // Leaving is possible while the errors are still shown.
        s->cancelButton()->click();
        QCOMPARE(f.nav.gone.last(), QStringLiteral("/impuestos"));
    }

    // The edit form shows the rate as received and the switch by the tax's rule ("1" is
    // off); a failed save keeps the form with its error prefix.
    void editLoadAndSave() {
        ImpuestosFixture f(kImpuestosTodo);
        // A real 15.0 and the text "1" are chosen because both show how a value is read: the rate
        // keeps its decimal, and the flag turns out off.
        f.backend.onJson("GET", "/api/impuestos/4", impuestoFila(4, "ISV", 15.0, "1"));
        f.backend.onJson("POST", "/api/impuestos/update/4", {{"message", "Caído"}}, 500);
        auto* s = f.open(new EditarImpuestoScreen(*f.service, 4));
        QTRY_VERIFY(!s->isLoading());
        QCOMPARE(s->title(), QStringLiteral("Editar Impuesto"));
        QCOMPARE(s->saveButton()->text(), QStringLiteral("Actualizar"));
        // "15.0" and not "15": the number is shown the way it came.
        QCOMPARE(s->lineEdit("porcentaje")->text(), QStringLiteral("15.0"));
        QVERIFY(!s->toggle("activo")->isChecked());
        s->lineEdit("porcentaje")->setText(QStringLiteral("18"));
        s->saveButton()->click();
        // The message of the server's reply is put after the form's own prefix.
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Error al actualizar impuesto: Caído"));
        // The switch was not touched, so the flag goes back as the form showed it: the "1" that
        // was received is sent as false.
        QCOMPARE(f.posts("/api/impuestos/update/4")[0].body,
                 QByteArray("{\"nombre\":\"ISV\",\"porcentaje\":18.0,\"activo\":false}"));
        // Once the failure is handled the button can be used again, and the typed 18 is still
        // there for another try.
        QTRY_VERIFY(s->saveButton()->isEnabled());
        QCOMPARE(s->lineEdit("porcentaje")->text(), QStringLiteral("18"));
        // Only a save that succeeds leads back to the list; after this one the form stays open.
        QVERIFY(f.nav.gone.isEmpty());
    }

    // A record that could not be read shows why, with "Reintentar", and cannot be saved.
    void failedEditLoad() {
        ImpuestosFixture f(kImpuestosTodo);
        // The right record, but wrapped in an array. A read of one tax takes an object only, so
        // the load fails.
        f.backend.onJson("GET", "/api/impuestos/4", Json::array({impuestoFila(4, "ISV", 15, true)}));
        auto* s = f.open(new EditarImpuestoScreen(*f.service, 4));
        QTRY_VERIFY(!s->isLoading());
        QVERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar impuesto: ")));
        QVERIFY(s->loadFailed());
        QVERIFY(s->retryButton()->isVisible());
        // guardar() is called directly, not through the button, so the method itself has to refuse
        // to save; a disabled button alone would not be enough for this test.
        s->guardar();
        QTest::qWait(50);
        QVERIFY(f.posts("/api/impuestos/update/4").isEmpty());
    }
};

// Registers the class with the test runner. The .moc include has to stay in this source, since the
// Q_OBJECT class is declared here and not in a header.
VOK_TEST(ImpuestosScreensTest)

#include "impuestos_screens_tests.moc"
