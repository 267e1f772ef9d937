/*
 * Checks which actions a sale offers and what happens when one of them runs. The first tests work
 * straight on a sale parsed from JSON, with no screen: they ask va::tabla and va::menu for their
 * lists, or build a dialog and read its texts. The others share one path: build a Fixture,
 * register the fake backend's replies, call open(), start an action through runAction or a card's
 * signal, then read the recorded requests, the toast and the dialog. The reply for GET /ventas has
 * to be registered before open(), which waits for that first load.
 */
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "screens/ventas_registro/abonar_venta_dialog.h"
#include "screens/ventas/lista/venta_card.h"
#include "screens/ventas/lista/venta_dialogs.h"
#include "screens/ventas/lista/ventas_acciones.h"
#include "screens/ventas/lista/ventas_table_model.h"
#include "support/test_registry.h"
#include "tests/ventas_lista/ventas_lista_support.h"
#include "widgets/history_dialog.h"

using namespace ventas_lista_test;
namespace va = ventas_acciones;

namespace {
// Grants every right, so a key missing from an expected list is due to the sale's state or to a
// right the test took away. Even with admin set, the lists expected below hold no history entry;
// historyForAdministrators runs that action by its own key.
va::Permisos todos(bool apartados) {
    va::Permisos p;
    p.esApartados = apartados;
    p.editar = p.abonar = p.anular = p.eliminar = p.admin = true;
    return p;
}
// Keeps the list's order, so a comparison of keys also checks the position of each action.
QStringList keysOf(const QList<va::Accion>& list) {
    QStringList out;
    for (const auto& a : list) out << a.key;
    return out;
}
// Goes through the model's own parser, so rows may leave out keys, as
// {"id":1,"estado":"Pendiente"} does, and a balance may come as a number or as text.
ventas_model::Venta ventaDe(const Json& j) { return ventas_model::Venta::fromJson(j); }
}  // namespace

// Qt Test runs each private slot as a test and feeds it the rows built by the slot of the same
// name ending in _data. The tests that need a screen build a Fixture of their own, so requests,
// toasts and dialogs don't carry over from one test or row to the next.
class VentasAccionesTest : public QObject {
    Q_OBJECT
private slots:
    // The row's actions: table buttons and card menu entries, by state and rights.
    void actionMatrix_data() {
        // Table and menu have separate columns because the same actions come in a different order:
        // "editar" stands just before "factura" in the table but first in the menu.
        QTest::addColumn<bool>("apartados");
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QStringList>("quitar");  // rights taken away
        QTest::addColumn<QStringList>("tabla");
        QTest::addColumn<QStringList>("menu");
        const QStringList none;
        // Which state can be edited depends on the screen: "Pendiente" in sales, "Apartado" in
        // layaways. The four rows from here on cover both screens with an editable state and one
        // that isn't.
        QTest::newRow("pendiente en ventas se edita")
            << false << QByteArray(R"({"id":1,"estado":"Pendiente"})") << none
            << QStringList{"notas", "anular", "eliminar", "editar", "factura"}
            << QStringList{"editar", "notas", "anular", "eliminar", "factura"};
        QTest::newRow("facturada en ventas no se edita")
            << false << QByteArray(R"({"id":1,"estado":"Facturada"})") << none
            << QStringList{"notas", "anular", "eliminar", "factura"} << QStringList{"notas", "anular", "eliminar", "factura"};
        QTest::newRow("apartado en apartados se edita")
            << true << QByteArray(R"({"id":1,"estado":"Apartado"})") << none
            << QStringList{"notas", "anular", "eliminar", "editar", "factura"}
            << QStringList{"editar", "notas", "anular", "eliminar", "factura"};
        QTest::newRow("pendiente en apartados no se edita")
            << true << QByteArray(R"({"id":1,"estado":"Pendiente"})") << none
            << QStringList{"notas", "anular", "eliminar", "factura"} << QStringList{"notas", "anular", "eliminar", "factura"};
        // The edge of the collect rule: a balance of 0 offers no "abonar", and the next row shows
        // that 0.01 is enough.
        QTest::newRow("credito sin saldo no se cobra")
            << false << QByteArray(R"({"id":1,"estado":"Facturada","condicion_pago":"Credito","saldo_pendiente":0})") << none
            << QStringList{"notas", "anular", "eliminar", "factura"} << QStringList{"notas", "anular", "eliminar", "factura"};
        // The balance is text here, "0.01", so this row also fails if the parser reads numbers
        // only.
        QTest::newRow("credito con un centavo se cobra")
            << false << QByteArray(R"({"id":1,"estado":"Facturada","condicion_pago":"Credito","saldo_pendiente":"0.01"})")
            << none << QStringList{"abonar", "notas", "anular", "eliminar", "factura"}
            << QStringList{"abonar", "notas", "anular", "eliminar", "factura"};
        // With both actions present, "abonar" leads the table, while in the menu it comes second,
        // after "editar".
        QTest::newRow("apartado a credito se cobra")
            << true << QByteArray(R"({"id":1,"estado":"Apartado","condicion_pago":"Credito","saldo_pendiente":50})") << none
            << QStringList{"abonar", "notas", "anular", "eliminar", "editar", "factura"}
            << QStringList{"editar", "abonar", "notas", "anular", "eliminar", "factura"};
        // The balance of 90 is there on purpose: the payment condition alone has to rule out
        // collecting.
        QTest::newRow("contado nunca se cobra")
            << false << QByteArray(R"({"id":1,"estado":"Facturada","condicion_pago":"Contado","saldo_pendiente":90})") << none
            << QStringList{"notas", "anular", "eliminar", "factura"} << QStringList{"notas", "anular", "eliminar", "factura"};
        // Credit and a balance of 90 are not enough either, as the sale must have left the
        // "Pendiente" state before it can be collected.
        QTest::newRow("pendiente a credito no se cobra")
            << false << QByteArray(R"({"id":1,"estado":"Pendiente","condicion_pago":"Credito","saldo_pendiente":90})")
            << none << QStringList{"notas", "anular", "eliminar", "editar", "factura"}
            << QStringList{"editar", "notas", "anular", "eliminar", "factura"};
        // A voided sale loses only "anular"; it can still be deleted and its invoice opened.
        QTest::newRow("anulada no se anula")
            << false << QByteArray(R"({"id":1,"estado":"Anulada"})") << none
            << QStringList{"notas", "eliminar", "factura"} << QStringList{"notas", "eliminar", "factura"};
        // An id of 0 drops the invoice action and leaves the others as they are.
        QTest::newRow("id cero sin factura")
            << false << QByteArray(R"({"id":0,"estado":"Facturada"})") << none << QStringList{"notas", "anular", "eliminar"}
            << QStringList{"notas", "anular", "eliminar"};
        // The "Pendiente" state already rules out "abonar" here, so this row proves only the
        // editing right. The next one uses an invoiced credit sale, where the missing right is the
        // sole reason for no "abonar".
        QTest::newRow("sin editar ni abonar")
            << false << QByteArray(R"({"id":1,"estado":"Pendiente","condicion_pago":"Credito","saldo_pendiente":9})")
            << QStringList{"editar", "abonar"} << QStringList{"notas", "anular", "eliminar", "factura"}
            << QStringList{"notas", "anular", "eliminar", "factura"};
        QTest::newRow("sin abonar en facturada a credito")
            << false << QByteArray(R"({"id":1,"estado":"Facturada","condicion_pago":"Credito","saldo_pendiente":9})")
            << QStringList{"abonar"} << QStringList{"notas", "anular", "eliminar", "factura"}
            << QStringList{"notas", "anular", "eliminar", "factura"};
        // "notas" and "factura" stay: no right that a row can take away governs them.
        QTest::newRow("sin anular ni eliminar")
            << false << QByteArray(R"({"id":3,"estado":"Facturada"})") << QStringList{"anular", "eliminar"}
            << QStringList{"notas", "factura"} << QStringList{"notas", "factura"};
    }
    void actionMatrix() {
        QFETCH(bool, apartados);
        QFETCH(QByteArray, row);
        QFETCH(QStringList, quitar);
        QFETCH(QStringList, tabla);
        QFETCH(QStringList, menu);
        // Starts from all rights and removes the listed ones. A name in "quitar" that matches none
        // of the four below changes nothing, so a typing mistake there would show up only as a
        // wrong expected list.
        va::Permisos p = todos(apartados);
        if (quitar.contains("editar")) p.editar = false;
        if (quitar.contains("abonar")) p.abonar = false;
        if (quitar.contains("anular")) p.anular = false;
        if (quitar.contains("eliminar")) p.eliminar = false;
        const auto v = ventaDe(Json::parse(row.toStdString()));
        QCOMPARE(keysOf(va::tabla(v, p)), tabla);
        QCOMPARE(keysOf(va::menu(v, p)), menu);
    }

    // Texts are tied to position: the table's come out in the same order as its keys, with the
    // balance of 0.01 written into the first one.
    void textsOfTheActions() {
        const auto v = ventaDe(Json::parse(R"({"id":4,"estado":"Facturada","condicion_pago":"Credito","saldo_pendiente":0.01})"));
        QStringList tips;
        for (const auto& a : va::tabla(v, todos(false))) tips << a.text;
        QCOMPARE(tips, QStringList({"Cobrar (saldo: L. 0.01)", "Notas de la venta", "Anular venta",
                                    "Eliminar venta permanentemente", "Ver/Imprimir factura"}));
        // Checks the grouping of thousands and the padding to two decimals, which 0.01 can't show:
        // 1234.5 becomes 1,234.50.
        QCOMPARE(va::cobrarTooltip(1234.5), QStringLiteral("Cobrar (saldo: L. 1,234.50)"));
        const auto a = ventaDe(Json::parse(R"({"id":4,"estado":"Apartado"})"));
        QStringList labels;
        for (const auto& x : va::menu(a, todos(true))) labels << x.text;
        QCOMPARE(labels, QStringList({"Editar", "Notas", "Anular", "Eliminar", "Imprimir"}));
        // Index 3 is "editar": with all rights and nothing to collect, the table reads notas,
        // anular, eliminar, editar, factura. Only this text changes with the screen, "apartado"
        // against "venta".
        QCOMPARE(va::tabla(a, todos(true))[3].text, QStringLiteral("Editar apartado"));
        QCOMPARE(va::tabla(ventaDe(Json::parse(R"({"id":4,"estado":"Pendiente"})")), todos(false))[3].text,
                 QStringLiteral("Editar venta"));
    }

    // The count grows with the sale: 3 paragraphs for a pending cash sale, 4 once it is invoiced,
    // 5 when it is invoiced on credit.
    void deleteDialogParagraphs_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<int>("count");
        QTest::newRow("facturada a credito") << QByteArray(R"({"id":5,"estado":"Facturada","condicion_pago":"Credito"})") << 5;
        QTest::newRow("pendiente de contado") << QByteArray(R"({"id":5,"estado":"Pendiente","condicion_pago":"Contado"})") << 3;
        QTest::newRow("facturada de contado") << QByteArray(R"({"id":5,"estado":"Facturada"})") << 4;
    }
    void deleteDialogParagraphs() {
        QFETCH(QByteArray, row);
        QFETCH(int, count);
        const auto v = ventaDe(Json::parse(row.toStdString()));
        // Built on the stack without a screen or backend, since the texts depend only on the kind
        // of dialog and the sale.
        VentaAccionDialog d(VentaAccionDialog::Tipo::Eliminar, v);
        QCOMPARE(d.windowTitle(), QStringLiteral("Eliminar venta #5"));
        QCOMPARE(d.paragraphs().size(), count);
        // The first and last paragraphs are the same in the three rows, so the extra ones for
        // invoiced and credit sales lie between them.
        QCOMPARE(d.paragraphs().first(), QStringLiteral("Esta acción eliminará permanentemente la venta y no se puede deshacer."));
        QCOMPARE(d.paragraphs().last(), QStringLiteral("Verifica bien que realmente quieres eliminarla por completo."));
        QCOMPARE(d.cancelButton()->text(), QStringLiteral("Cancelar"));
        QCOMPARE(d.confirmButton()->text(), QStringLiteral("Si, eliminar completamente"));
    }

    // The three dialogs against the backend: body, busy rule, messages, reload.
    void dialogsSendAndReload_data() {
        // The dialog type and the toast kind travel as int and are cast again where they are
        // compared.
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("kind");
        // An empty reason is still sent, as "notas":"", and not left out of the body.
        QTest::newRow("anular vacío") << int(VentaAccionDialog::Tipo::Anular) << "POST" << "/ventas/2/anular" << ""
                                      << QByteArray(R"({"notas":""})") << "Venta anulada" << int(ToastHost::Kind::Success);
        // White space is cut at both ends, the line break included, while the spaces between the
        // words stay.
        QTest::newRow("anular con motivo") << int(VentaAccionDialog::Tipo::Anular) << "POST" << "/ventas/2/anular"
                                           << "  error de cobro \n" << QByteArray(R"({"notas":"error de cobro"})")
                                           << "Venta anulada" << int(ToastHost::Kind::Success);
        QTest::newRow("notas recortadas") << int(VentaAccionDialog::Tipo::Notas) << "POST" << "/ventas/2/notas"
                                          << "  entregar mañana  " << QByteArray(R"({"notas":"entregar mañana"})")
                                          << "Notas actualizadas" << int(ToastHost::Kind::Neutral);
        // An empty expected body means that the body isn't compared, see the check after the
        // click.
        QTest::newRow("eliminar") << int(VentaAccionDialog::Tipo::Eliminar) << "DELETE" << "/ventas/2" << ""
                                  << QByteArray() << "Venta eliminada permanentemente" << int(ToastHost::Kind::Success);
    }
    void dialogsSendAndReload() {
        QFETCH(int, tipo);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, typed);
        QFETCH(QByteArray, body);
        QFETCH(QString, toast);
        QFETCH(int, kind);
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente"), venta(2, "Facturada")})));
        // The 150 ms keep the request running long enough for the checks on the disabled buttons
        // and for the second click. With an instant reply the dialog could be done before them.
        f.backend.on(method, path, [](const RecordedRequest&) {
            FakeResponse r = FakeResponse::json({{"ok", true}});
            r.delayMs = 150;
            return r;
        });
        f.open();
        const auto key = tipo == int(VentaAccionDialog::Tipo::Anular)  ? va::kAnular
                         : tipo == int(VentaAccionDialog::Tipo::Notas) ? va::kNotas
                                                                        : va::kEliminar;
        // Row 1 is the second sale, id 2, which is the one in the paths of the data rows.
        f.screen->runAction(f.screen->model()->rowAt(1), key, false);
        QTRY_VERIFY(f.screen->openDialog());
        VentaAccionDialog* d = f.screen->openDialog();
        // A dialog may have no notes field, and then "typed" is not used. Where there is one, the
        // text replaces the prefilled note, so the row with nothing typed really sends an empty
        // reason instead of "nota 2".
        if (d->field()) {
            QCOMPARE(d->field()->toPlainText(), QStringLiteral("nota 2"));  // prefilled with the sale's notes
            d->field()->setPlainText(typed);
        }
        // Taken just before the click, so that only loads caused by the dialog count.
        const int listsBefore = int(f.lists().size());
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        QVERIFY(!d->confirmButton()->isEnabled());  // no second press while it runs
        // Editing notes can still be cancelled while the request runs; voiding and deleting can't.
        QCOMPARE(d->cancelButton()->isEnabled(), tipo == int(VentaAccionDialog::Tipo::Notas));
        // A click on a disabled button does nothing, and the single recorded request below
        // confirms it.
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.toasts->isShowingMessage(); }, 3000));
        QCOMPARE(f.backend.requestsTo(method, path).size(), 1);
        const RecordedRequest sent = f.backend.requestsTo(method, path).first();
        // Compared as parsed JSON, so key order and spacing don't matter. The guard also keeps the
        // delete case from reading a JSON body it doesn't expect.
        if (!body.isEmpty()) QCOMPARE(*sent.json, Json::parse(body.toStdString()));
        QCOMPARE(f.toasts->currentText(), toast);
        QCOMPARE(int(f.toasts->currentKind()), kind);
        QCOMPARE(int(f.lists().size()), listsBefore + 1);  // the page was reloaded before the message
        // Waited for, since the dialog may close a little after the message appears.
        QTRY_VERIFY(!f.screen->openDialog());
    }

    // Each action puts its own prefix before the message the backend sent, so the full toast for a
    // delete reads "Error al eliminar venta: La venta está bloqueada".
    void failedDialogRequestKeepsTheDialogOpen_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("eliminar") << va::kEliminar << "DELETE" << "/ventas/2" << "Error al eliminar venta: ";
        QTest::newRow("anular") << va::kAnular << "POST" << "/ventas/2/anular" << "Error al anular: ";
        QTest::newRow("notas") << va::kNotas << "POST" << "/ventas/2/notas" << "Error al actualizar notas: ";
    }
    void failedDialogRequestKeepsTheDialogOpen() {
        QFETCH(QString, key);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QString, prefix);
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(1, "Pendiente"), venta(2, "Facturada")})));
        // A 422 with a "message" key, whose text must reach the user unchanged.
        f.backend.onJson(method, path, {{"message", "La venta está bloqueada"}}, 422);
        f.open();
        const int listsBefore = int(f.lists().size());
        f.screen->runAction(f.screen->model()->rowAt(1), key, false);
        QTRY_VERIFY(f.screen->openDialog());
        VentaAccionDialog* d = f.screen->openDialog();
        // Nothing is typed first: for voiding and notes the prefilled text goes out, because only
        // the failure matters here.
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([&] { return f.toasts->isShowingMessage(); }, 3000));
        QCOMPARE(f.toasts->currentText(), prefix + QStringLiteral("La venta está bloqueada"));
        QCOMPARE(f.toasts->currentKind(), ToastHost::Kind::Error);
        // After a failure the dialog must still be the open one, with both buttons enabled again,
        // so the user can retry or leave without losing the text.
        QVERIFY(f.screen->openDialog());
        QVERIFY(d->isVisible());
        QVERIFY(d->confirmButton()->isEnabled());
        QVERIFY(d->cancelButton()->isEnabled());
        // Nothing changed on the server, so no new page is asked for.
        QCOMPARE(int(f.lists().size()), listsBefore);
        // Ends the dialog before the fixture deletes the window under it.
        d->reject();
    }

    void navigationActions() {
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(3, "Pendiente")})));
        f.open();
        const auto v = f.screen->model()->rowAt(0);
        // The id is appended to the edit route the Fixture gave the screen: "/ventas/pos/editar"
        // and 3 make "/ventas/pos/editar/3". The third call passes true as last argument and must
        // reach the same route.
        f.screen->runAction(v, va::kEditar, false);
        f.screen->runAction(v, va::kFactura, false);
        f.screen->runAction(v, va::kEditar, true);
        QCOMPARE(f.nav.gone, QStringList({"/ventas/pos/editar/3", "/ventas/factura/3", "/ventas/pos/editar/3"}));
        // Without a navigator, runAction must tell the user instead of failing silently. The text
        // is read right after each call, so the toast has to be raised before runAction returns,
        // and the second one must replace the first.
        Navigator::setInstance(nullptr);
        f.screen->runAction(v, va::kEditar, false);
        QCOMPARE(f.toasts->currentText(), QStringLiteral("No se pudo navegar a edición"));
        f.screen->runAction(v, va::kFactura, false);
        QCOMPARE(f.toasts->currentText(), QStringLiteral("No se pudo abrir la factura"));
    }

    // The collect dialog is closed here without a payment. Opened from the table it then leaves
    // the list alone; opened from a card's menu it causes one reload even so.
    void collectReloadRules_data() {
        QTest::addColumn<bool>("fromCard");
        QTest::addColumn<int>("reloads");
        QTest::newRow("tabla") << false << 0;
        QTest::newRow("menu de la tarjeta") << true << 1;
    }
    void collectReloadRules() {
        QFETCH(bool, fromCard);
        QFETCH(int, reloads);
        Fixture f;
        // One row serves both replies, the list's and the single sale's, so the dialog and the
        // list agree on the balance of 40.
        Json row = venta(6, "Facturada", "Credito", 40);
        f.backend.onJson("GET", "/ventas", pagina(Json::array({row})));
        f.backend.onJson("GET", "/ventas/6", row);
        // The width picks the view: 700 is below the 800 at which the table appears, so the screen
        // builds cards.
        f.open(false, fromCard ? 700 : 1200);
        const int before = int(f.lists().size());
        const auto v = f.screen->model()->rowAt(0);
        if (fromCard) {
            auto cards = f.screen->cardsArea()->findChildren<VentaCard*>();
            QCOMPARE(cards.size(), 1);
            QCOMPARE(cards[0]->menuKeys(), QStringList({"abonar", "notas", "anular", "eliminar", "factura"}));
            // Emitting the signal stands in for choosing the entry, so the menu need not be
            // opened.
            emit cards[0]->actionChosen(va::kAbonar);
        } else {
            f.screen->runAction(v, va::kAbonar, false);
        }
        AbonarVentaDialog* d = nullptr;
        // The dialog may appear only after the event loop has run, so the search is repeated until
        // it finds one, and the pointer is kept from the last try.
        QTRY_VERIFY((d = f.screen->findChild<AbonarVentaDialog*>()) != nullptr);
        QCOMPARE(d->ventaId(), 6);
        // A click on a disabled button would be lost and the dialog would stay open, hence the
        // wait.
        QTRY_VERIFY(d->cerrarButton()->isEnabled());
        QTest::mouseClick(d->cerrarButton(), Qt::LeftButton);  // closes with false
        // Gives a reload time to start. Without it the table's expected 0 would pass even if a
        // request were about to leave.
        QTest::qWait(100);
        f.waitLoaded();
        QCOMPARE(int(f.lists().size()) - before, reloads);
    }

    // The card menu's entries are 48 px high.
    void cardMenuEntriesAre48High() {
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(6, "Facturada", "Credito", 40)})));
        f.open(false, 700);
        const auto cards = f.screen->cardsArea()->findChildren<VentaCard*>();
        QCOMPARE(cards.size(), 1);
        QMenu* menu = cards[0]->menuButton()->menu();
        // The menu is never shown, so it has to be styled and sized by hand before actionGeometry
        // can give real heights.
        menu->ensurePolished();
        menu->adjustSize();
        // An empty menu would let the loop below pass without checking a single entry.
        QVERIFY(!menu->actions().isEmpty());
        for (QAction* a : menu->actions()) QCOMPARE(menu->actionGeometry(a).height(), 48);
    }

    void historyForAdministrators() {
        Fixture f;
        f.backend.onJson("GET", "/ventas", pagina(Json::array({venta(8, "Pendiente")})));
        // An empty history is a valid answer and must show its own text, not an error.
        f.backend.onJson("GET", "/ventas/8/history", Json::array());
        f.open();
        f.screen->runAction(f.screen->model()->rowAt(0), va::kHistorial, false);
        HistoryDialog* h = nullptr;
        QTRY_VERIFY((h = f.screen->findChild<HistoryDialog*>()) != nullptr);
        QCOMPARE(h->windowTitle(), QStringLiteral("Historial de venta #8"));
        // The dialog exists before its data does, so the text is polled until the reply has been
        // handled.
        QTRY_COMPARE(h->stateText(), QStringLiteral("Sin historial"));
        QCOMPARE(f.backend.requestsTo("GET", "/ventas/8/history").size(), 1);
        h->reject();
    }
};

// The include that follows must stay below the class: moc's code for a Q_OBJECT class declared in
// a .cpp needs the full declaration above it.
VOK_TEST(VentasAccionesTest)
#include "ventas_acciones_tests.moc"
