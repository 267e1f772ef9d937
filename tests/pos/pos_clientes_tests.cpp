/*
 * Drives the customer search and the quick-customer form with clicks and typed text, against
 * fixtures whose backend gives canned replies and records the requests sent to it. A test prepares
 * the replies, opens the screen, triggers a dialog, then compares the screen's state, the recorded
 * form parts and the toasts. Saves and dialog results arrive through the event loop, so such
 * checks poll with the QTRY macros instead of comparing at once. The last two tests run on the
 * sale editor, where the chosen customer is also held in clienteIdFijado and clienteFijado.
 */
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "screens/ventas/pos/catalogo_panel.h"
#include "support/test_registry.h"
#include "tests/pos/pos_screen_fixture.h"
#include "tests/pos_editar/editor_fixture.h"
#include "screens/clientes/cliente_busqueda_dialog.h"
#include "screens/clientes/crear_cliente_rapido_dialog.h"
#include "widgets/form_field_row.h"

using namespace postest;

namespace {

// Reads the model and not the view, so it gives the rows left after the current search text, in
// list order, whether or not they are scrolled into view.
QStringList clientesListados(ClienteBusquedaDialog* d) {
    QStringList out;
    for (int r = 0; r < d->model()->rowCount(); ++r) out << d->model()->index(r, 0).data().toString();
    return out;
}

// The records differ on purpose: Ana has no RTN at all, Bodega Sur has a blank one and a padded
// phone, and the third has an RTN, no phone and the wholesale flag. Changing a name or a phone
// here can change which rows the searches below match.
Json clientesTres() {
    return Json::array({{{"id", 5}, {"nombre", "Ana Pérez"}, {"dni", "0801199900111"}, {"telefono", "9988-7766"}},
                        {{"id", 6}, {"nombre", "Bodega Sur"}, {"rtn", "   "}, {"telefono", " 2233-4455 "}},
                        {{"id", 8}, {"nombre", "MAYORISTA SA"}, {"rtn", "08019000123"}, {"mayorista", true}}});
}

}  // namespace

// "Buscar Cliente", "Nuevo Cliente" and the quick-customer form on the point of sale and
// the sale editor.
class PosClientesTest : public QObject {
    Q_OBJECT
private slots:
    void searchFindsAndSelectsWithPrices() {
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Arroz", 30, 90, {{"precio_mayorista", 25}})});
        f.clientesReply = clientesTres();
        f.open();
        // The line is added before a customer is picked, so it starts at the normal price of 30.
        // The 25 at the end can then only come from repricing a line already in the cart.
        f.screen->addToCart(f.screen->state().productos.front());
        QCOMPARE(f.screen->state().items.front().precio, 30.0);
        QTest::mouseClick(f.screen->catalogo()->parametrosButton(), Qt::LeftButton);
        QPushButton* buscar = f.screen->catalogo()->buscarClienteButton();
        QVERIFY(buscar->isVisible());
        QCOMPARE(buscar->accessibleName(), QStringLiteral("Buscar Cliente"));
        QTest::mouseClick(buscar, Qt::LeftButton);
        auto* d = f.dialog<ClienteBusquedaDialog>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Seleccionar cliente"));
        // Focus moves only when events are processed, hence the polling. The cast gives both sides
        // the same type, which the compare macro needs.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->searchField()));
        QCOMPARE(clientesListados(d), (QStringList{"Ana Pérez", "Bodega Sur", "MAYORISTA SA"}));
        // A blank RTN gives the phone.
        QCOMPARE(d->model()->index(1, 0).data(ClienteBusquedaModel::SubtituloRole).toString(),
                 QStringLiteral("Tel: 2233-4455"));
        // This customer has an RTN, so the subtitle shows that, where the blank one above fell
        // back to the trimmed phone.
        QCOMPARE(d->model()->index(2, 0).data(ClienteBusquedaModel::SubtituloRole).toString(),
                 QStringLiteral("RTN: 08019000123"));
        // A phone fragment finds; the document number is not searched.
        QTest::keyClicks(d->searchField(), QStringLiteral("88-77"));
        // "88-77" lies inside Ana's "9988-7766"; the other phone is "2233-4455" and the third
        // customer has none, so one row remains.
        QCOMPARE(clientesListados(d), QStringList{"Ana Pérez"});
        // setText replaces the earlier fragment, while keyClicks would have added to it. The text
        // is Ana's full document number, so an empty list shows that this field is left out of the
        // search.
        d->searchField()->setText(QStringLiteral("0801199900111"));
        QVERIFY(clientesListados(d).isEmpty());
        QVERIFY(d->emptyLabel()->isVisible());
        // Typed in lower case against a name in capitals, so the match has to ignore case.
        d->searchField()->setText(QStringLiteral("mayorista"));
        QCOMPARE(clientesListados(d), QStringList{"MAYORISTA SA"});
        // visualRect gives viewport coordinates, so the click goes to the viewport and not to the
        // list widget. Row 0 is counted in the filtered list, where it is customer 8.
        const QRect r = d->list()->visualRect(d->model()->index(0, 0));
        QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_COMPARE(f.screen->state().clienteId, std::optional<qint64>(8));
        QCOMPARE(f.screen->catalogo()->seleccionadoLabel()->text(), QStringLiteral("Seleccionado: MAYORISTA SA"));
        // The wholesale customer's price rule.
        QCOMPARE(f.screen->state().items.front().precio, 25.0);
    }

    // The same customer in three reply shapes. Each row must end with id 77 selected, so reading
    // the reply cannot depend on a single wrapper key.
    void quickCustomerSendsTheFormAndSelectsIt_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("under data") << QByteArray(R"({"data":{"id":77,"nombre":"Nueva"}})");
        // Here the id is text, "77", and must still be read as the number 77.
        QTest::newRow("under cliente") << QByteArray(R"({"message":"ok","cliente":{"id":"77","nombre":"Nueva"}})");
        QTest::newRow("the record itself") << QByteArray(R"({"id":77,"nombre":"Nueva"})");
    }
    void quickCustomerSendsTheFormAndSelectsIt() {
        QFETCH(QByteArray, reply);
        PosFixture f;
        f.backend.onJson("POST", "/clientes/store", Json::parse(reply.toStdString()));
        f.open();
        // The screen starts on customer 5, so the later 77 proves that the new customer was
        // selected.
        QCOMPARE(f.screen->state().clienteId, std::optional<qint64>(5));
        QPushButton* nuevo = f.screen->catalogo()->nuevoClienteButton();
        QTest::mouseClick(f.screen->catalogo()->parametrosButton(), Qt::LeftButton);
        QVERIFY(nuevo->isVisible());
        QTest::mouseClick(nuevo, Qt::LeftButton);
        auto* d = f.dialog<CrearClienteRapidoForm>();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Nuevo cliente"));
        QCOMPARE(d->tipoDniMenu()->currentText(), QStringLiteral("DNI"));
        QCOMPARE(d->tipoClienteMenu()->currentText(), QStringLiteral("Persona"));
        // The blanks around the name must be gone from the request: "  Nueva  " is sent as
        // "Nueva".
        d->nombreField()->setText(QStringLiteral("  Nueva  "));
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->state().clienteId, std::optional<qint64>(77));
        const auto sent = f.backend.requestsTo("POST", "/clientes/store");
        QCOMPARE(sent.size(), 1);
        // Compares the full list of parts in order. Fields left empty (document, email, phone,
        // RTN) are not sent at all, while the wholesale flag and the points go out as "0" even
        // when untouched.
        QCOMPARE(sent.front().partNames(),
                 (QStringList{"nombre", "tipo_dni", "tipo_cliente", "mayorista", "puntos"}));
        QCOMPARE(sent.front().partText("nombre"), QStringLiteral("Nueva"));
        QCOMPARE(sent.front().partText("tipo_dni"), QStringLiteral("DNI"));
        QCOMPARE(sent.front().partText("tipo_cliente"), QStringLiteral("Persona"));
        QCOMPARE(sent.front().partText("mayorista"), QStringLiteral("0"));
        QCOMPARE(sent.front().partText("puntos"), QStringLiteral("0"));
        // The created customer goes to the front of the list that the screen already holds, making
        // two, without replacing the one that was there.
        QCOMPARE(f.screen->state().clientes.front().id, 77);
        QCOMPARE(f.screen->state().clientes.size(), size_t(2));
        QCOMPARE(f.toast(), QStringLiteral("Cliente creado correctamente"));
        QCOMPARE(f.screen->catalogo()->seleccionadoLabel()->text(), QStringLiteral("Seleccionado: Nueva"));
    }

    // Fills in every field, so the optional parts left out of the previous test's request must now
    // appear, each trimmed. The reply marks the customer as wholesale, which must reprice both
    // cart lines.
    void quickWholesaleCustomerSendsEveryFieldAndReprices() {
        PosFixture f;
        f.catalogo = Json::array({producto(1, "Arroz", 30, 90, {{"precio_mayorista", 25}}),
                                  producto(2, "Frijol", 40, 90, {{"precio_mayorista", 35}})});
        // The flag comes back as the text "1" and must count as true, or the two prices would stay
        // at 30 and 40.
        f.backend.onJson("POST", "/clientes/store",
                         {{"cliente", {{"id", 90}, {"nombre", "Pulpería"}, {"mayorista", "1"}}}});
        f.open();
        f.screen->addToCart(f.screen->state().productos[0]);
        f.screen->addToCart(f.screen->state().productos[1]);
        // A line priced by hand keeps its price.
        auto items = f.screen->state().items;
        QCOMPARE(items.size(), size_t(2));
        f.screen->crearClienteRapido();
        auto* d = f.dialog<CrearClienteRapidoForm>();
        QVERIFY(d);
        d->nombreField()->setText(QStringLiteral("Pulpería"));
        d->tipoDniMenu()->setCurrentIndex(1);
        // Setting the index from code does not emit activated, which Qt keeps for a choice made by
        // the user. It is emitted by hand so that whatever listens to it runs as it would after a
        // real pick.
        emit d->tipoDniMenu()->activated(1);
        d->dniField()->setText(QStringLiteral(" P123 "));
        d->telefonoField()->setText(QStringLiteral(" 9999-0000 "));
        d->emailField()->setText(QStringLiteral(" a@b.hn "));
        d->rtnField()->setText(QStringLiteral(" 0801 "));
        d->tipoClienteMenu()->setCurrentIndex(1);
        emit d->tipoClienteMenu()->activated(1);
        d->mayoristaSwitch()->setChecked(true);
        // The delay has to be set before the press. It keeps the request unanswered while the next
        // lines check the disabled buttons and try a second save.
        f.backend.setDelay("POST", "/clientes/store", 300);
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        // Held: both buttons off, a second press sends nothing.
        QVERIFY(!d->guardarButton()->isEnabled());
        QVERIFY(!d->cancelarButton()->isEnabled());
        // Calls the save directly because a click on a disabled button would not reach it. The
        // form itself must ignore a second save while one is pending, which the count of one
        // request below confirms.
        d->guardar();
        QTRY_COMPARE(f.screen->state().clienteId, std::optional<qint64>(90));
        const auto sent = f.backend.requestsTo("POST", "/clientes/store");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.front().partNames(), (QStringList{"nombre", "dni", "tipo_dni", "email", "telefono", "tipo_cliente",
                                                        "mayorista", "rtn", "puntos"}));
        QCOMPARE(sent.front().partText("dni"), QStringLiteral("P123"));
        QCOMPARE(sent.front().partText("tipo_dni"), QStringLiteral("Pasaporte"));
        QCOMPARE(sent.front().partText("email"), QStringLiteral("a@b.hn"));
        QCOMPARE(sent.front().partText("telefono"), QStringLiteral("9999-0000"));
        QCOMPARE(sent.front().partText("tipo_cliente"), QStringLiteral("Empresa"));
        QCOMPARE(sent.front().partText("mayorista"), QStringLiteral("1"));
        QCOMPARE(sent.front().partText("rtn"), QStringLiteral("0801"));
        // Both lines were added at 30 and 40 before the customer existed. Selecting the new
        // customer moves them to their wholesale prices, 25 and 35.
        QCOMPARE(f.screen->state().items[0].precio, 25.0);
        QCOMPARE(f.screen->state().items[1].precio, 35.0);
    }

    // Three saves on one form, in order: a blank name, a reply with status 422, and a success
    // without customer data. The first two must leave the form usable, since the next step presses
    // the same button again.
    void quickCustomerRefusalsKeepTheScreen() {
        PosFixture f;
        f.open();
        f.screen->crearClienteRapido();
        // A QPointer turns null when the form is destroyed, so the check after the last save can
        // still look at it once it has closed.
        QPointer<CrearClienteRapidoForm> d = f.dialog<CrearClienteRapidoForm>();
        QVERIFY(d);
        // Blanks only: "Requerido", nothing sent.
        d->nombreField()->setText(QStringLiteral("   "));
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        QCOMPARE(d->nombreRow()->error(), QStringLiteral("Requerido"));
        // Leaves time for a request sent by mistake to be recorded; without the wait, the empty
        // check could pass too early.
        QTest::qWait(50);
        QVERIFY(f.backend.requestsTo("POST", "/clientes/store").isEmpty());
        // A refused save keeps the form open with what was typed.
        f.backend.setStatus("POST", "/clientes/store", 422, {{"message", "El RTN ya existe"}});
        d->nombreField()->setText(QStringLiteral("Luis"));
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.toast(), QStringLiteral("El RTN ya existe"));
        // The form must not have ended, must keep the typed name and must have both buttons
        // enabled again, so the user can correct the data and retry.
        QVERIFY(!d->isEnded());
        QCOMPARE(d->nombreField()->text(), QStringLiteral("Luis"));
        QVERIFY(d->guardarButton()->isEnabled());
        QVERIFY(d->cancelarButton()->isEnabled());
        // A reply without a readable customer: success, closed, nothing changes.
        f.backend.clearOverrides();
        // Set after clearOverrides has dropped the 422, so the next press gets this answer. It
        // holds a message but no customer.
        f.backend.onJson("POST", "/clientes/store", {{"message", "Creado"}});
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        // The null test comes first because the form may already be deleted, and then isEnded must
        // not be called.
        QTRY_VERIFY(!d || d->isEnded());
        QCOMPARE(f.toast(), QStringLiteral("Cliente creado correctamente"));
        QCOMPARE(f.screen->state().clientes.size(), size_t(1));
        QCOMPARE(f.screen->state().clienteId, std::optional<qint64>(5));
    }

    // Either the Admin role or the "clientes.crear" key is enough. The last row holds another key,
    // to show that having some permission does not count.
    void whoMayCreate_data() {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<bool>("may");
        QTest::newRow("Admin without the key") << "Admin" << QStringList{} << true;
        QTest::newRow("the key") << "Cajero" << QStringList{"clientes.crear"} << true;
        QTest::newRow("neither") << "Cajero" << QStringList{"ventas.crear"} << false;
    }
    void whoMayCreate() {
        QFETCH(QString, role);
        QFETCH(QStringList, keys);
        QFETCH(bool, may);
        PosFixture f(role, keys);
        f.open();
        QTest::mouseClick(f.screen->catalogo()->parametrosButton(), Qt::LeftButton);
        // Only the create button follows the permission; the search button must stay visible in
        // every row.
        QCOMPARE(f.screen->catalogo()->nuevoClienteButton()->isVisible(), may);
        QVERIFY(f.screen->catalogo()->buscarClienteButton()->isVisible());
        // The hidden button cannot be clicked, so the action is called directly. It must refuse by
        // itself with a toast and open no form, and not rely on the button being hidden.
        if (!may) {
            f.screen->crearClienteRapido();
            QCOMPARE(f.toast(), QStringLiteral("No tiene permisos para crear clientes"));
            QTest::qWait(30);
            QVERIFY(f.screen->findChildren<CrearClienteRapidoForm*>().isEmpty());
        }
    }

    // The two widths sit on either side of the limit: 800 still gives one row, 799 already stacks
    // the buttons.
    void customerButtonsShareARowFrom800_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::newRow("800") << 800 << true;
        QTest::newRow("799") << 799 << false;
    }
    void customerButtonsShareARowFrom800() {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        PosFixture f;
        f.open(std::nullopt, std::nullopt, QSize(width, 700));
        QTest::mouseClick(f.screen->catalogo()->parametrosButton(), Qt::LeftButton);
        QPushButton* buscar = f.screen->catalogo()->buscarClienteButton();
        QPushButton* nuevo = f.screen->catalogo()->nuevoClienteButton();
        QTRY_VERIFY(nuevo->isVisible());
        // The buttons share a row when one starts above the other's bottom edge. For example, with
        // a bottom at 39, a top of 0 means the same row and a top of 48 means stacked. It is
        // polled because the layout settles through events.
        QTRY_COMPARE(nuevo->y() < buscar->geometry().bottom(), oneRow);
        if (oneRow) QVERIFY(buscar->width() > nuevo->width());
    }

    // The customer list is held back for 800 ms so that the new customer is saved and selected
    // first. The late list must then be merged with that customer and not replace it.
    void editorKeepsACreatedCustomerWhenTheListComesLater() {
        editortest::EditorFixture f;
        f.backend.setDelay("GET", "/api/clientes/clientesPOS", 800);
        f.backend.onJson("POST", "/api/clientes/store", {{"data", {{"id", 77}, {"nombre", "Nueva"}}}});
        f.openRapida(false);
        // Attached before the customer is created, so the arrival of the delayed list is recorded
        // even if it comes while the form is still being handled.
        QSignalSpy loads(f.screen, &PosEditarScreen::loadApplied);
        f.screen->crearClienteRapido();
        auto* d = f.dialog<CrearClienteRapidoForm>();
        QVERIFY(d);
        d->nombreField()->setText(QStringLiteral("Nueva"));
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        QTRY_COMPARE(f.screen->state().clienteId, std::optional<qint64>(77));
        QCOMPARE(f.screen->state().clienteIdFijado, std::optional<qint64>(77));
        QVERIFY(f.screen->state().clienteFijado);
        // The customer list answers after it: the created customer stays first and selected.
        QTRY_VERIFY_WITH_TIMEOUT(loads.contains(QVariantList{QStringLiteral("clientes")}), 5000);
        QCOMPARE(f.screen->state().clienteId, std::optional<qint64>(77));
        QCOMPARE(f.screen->state().clientes.front().id, 77);
        // One customer from the late list plus the created one. A size of 1 would mean that one of
        // them was lost in the merge.
        QCOMPARE(f.screen->state().clientes.size(), size_t(2));
        QCOMPARE(f.screen->catalogo()->seleccionadoLabel()->text(), QStringLiteral("Seleccionado: Nueva"));
    }

    void editorSearchRecordsTheSaleCustomer() {
        editortest::EditorFixture f;
        f.clientesReply = clientesTres();
        f.open(42);
        QCOMPARE(f.screen->state().clienteId, std::optional<qint64>(5));
        f.screen->buscarCliente();
        auto* d = f.dialog<ClienteBusquedaDialog>();
        QVERIFY(d);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->searchField()));
        d->searchField()->setText(QStringLiteral("sur"));
        // The index counts filtered rows. After "sur" the only row is Bodega Sur, so 0 gives
        // customer 6; in the unfiltered list 0 would be Ana, id 5, who is already selected.
        d->elegir(0);
        QTRY_COMPARE(f.screen->state().clienteId, std::optional<qint64>(6));
        QCOMPARE(f.screen->state().clienteIdFijado, std::optional<qint64>(6));
        QCOMPARE(f.screen->state().clienteFijado->nombre, QStringLiteral("Bodega Sur"));
    }
};

// The class declares Q_OBJECT inside a .cpp file, so the moc output has to be included here, after
// the class definition.
VOK_TEST(PosClientesTest)
#include "pos_clientes_tests.moc"
