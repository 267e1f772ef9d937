// The expense forms driven through their widgets against the fake backend: the multipart
// bodies read back, the checks before a save, the lookups and the customer picker.
#include <QBuffer>
#include <QCalendarWidget>
#include <QImage>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include "core/honduras_clock.h"
#include "gastos/gastos_fixture.h"
#include "screens/gastos/gasto_archivo_dialog.h"
#include "screens/gastos/gasto_form_screen.h"
#include "services/clientes_service.h"
#include "support/test_registry.h"
#include "screens/clientes/cliente_busqueda_dialog.h"
#include "screens/compras/comprobante_viewer.h"
#include "widgets/date_picker_dialog.h"
#include "widgets/form_field_row.h"
#include "widgets/retry_bar.h"

using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

const QString kFormGet = QStringLiteral("GET");
const QString kFormPost = QStringLiteral("POST");
const QString kProveedores = QStringLiteral("/gastos/proveedores");
const QString kSucursales = QStringLiteral("/gastos/sucursales");

// The ids come as numbers and as text, and the third supplier has no name, so the form has to cope
// with both.
const Json kTodosProveedores = Json::parse(R"([{"id":1,"nombre":"Zeta","categoria":"Productos"},
  {"id":"2","nombre":"ENEE","categoria":"Servicios"},{"id":3,"categoria":"Servicios"}])");

// Waits for a visible dialog of the given type anywhere under the window that holds the widget. It
// searches from the window and not from the widget, so it does not matter which of them is the
// dialog's parent. The result can be null after a timeout, and callers check it.
template <class Dialog>
Dialog* formDialog(QWidget* over) {
    Dialog* found = nullptr;
    (void)QTest::qWaitFor([&] {
        found = over->window()->findChild<Dialog*>();
        return found && found->isVisible();
    });
    return found;
}

// The fixture, the customer service and the form under test. The constructor prepares only the
// lookups; a test adds its own store, update or expense replies before the step that needs them.
// screen stays null until a test opens a form, through openCrear or openEditar, or by hand when it
// has to look at the form while it is still loading.
struct FormRun {
    GastosFixture f;
    std::unique_ptr<ClientesService> clientes;
    GastoFormScreen* screen = nullptr;
    FormRun() : f(gastosUsuario({"gastos.crear", "gastos.editar"})) {
        clientes = std::make_unique<ClientesService>(*f.http);
        // Filters as the form expects of the backend: no categoria gives all three suppliers,
        // "Servicios" gives ids 2 and 3, "Productos" gives id 1, and an unknown category gives an
        // empty list with status 200.
        f.backend.on(kFormGet, kProveedores, [](const RecordedRequest& r) {
            const QString c = r.queryValue(QStringLiteral("categoria"));
            Json out = Json::array();
            for (const Json& p : kTodosProveedores)
                if (c.isEmpty() || QString::fromStdString(p["categoria"].get<std::string>()) == c) out.push_back(p);
            return FakeResponse::json(out);
        });
        // The second branch has a text id and no name, to exercise the id conversion and the
        // fallback label.
        f.backend.onJson(kFormGet, kSucursales, Json::array({{{"id", 3}, {"nombre", "Centro"}}, {{"id", "4"}}}));
        // Ana's id cannot be read as a number and Beto's can; customerPickerFillsTheBlock relies
        // on that difference.
        f.backend.onJson(kFormGet, QStringLiteral("/clientes/clientesPOS"),
                         {{"clientes", Json::array({{{"id", "x"}, {"nombre", "Ana"}}, {{"id", 5}, {"nombre", "Beto"}}})}});
    }
    // Returns once the first lookups are in, so a test can use the combos straight away. A test
    // that studies the loading itself has to build the screen on its own.
    void openCrear(int width = 1000) {
        screen = new CrearGastoScreen(*f.service, *clientes);
        f.open(screen, width);
        QTRY_VERIFY(!screen->state().busy);
    }
    // The reply for expense 12 is registered before the screen is opened, because opening starts
    // the read. A status such as 500 makes that load fail.
    void openEditar(const Json& gasto, int status = 200, int width = 1000) {
        f.backend.onJson(kFormGet, QStringLiteral("/gastos/12"), gasto, status);
        screen = new EditarGastoScreen(*f.service, *clientes, 12);
        f.open(screen, width);
        QTRY_VERIFY(!screen->state().busy);
    }
    // Fills the required fields and leaves supplier and customer alone. A negative sucursal skips
    // the branch, which is how the "no branch" case is made.
    void fill(const QString& descripcion, const QString& monto, const QString& metodo, int sucursal = 0) {
        screen->descripcionEdit()->setText(descripcion);
        screen->montoEdit()->setText(monto);
        screen->metodoCombo()->setEditText(metodo);
        // activated is the signal for a user's choice, and setCurrentIndex does not emit it.
        // Emitting it directly runs the form's own reaction to a selection.
        if (sucursal >= 0) screen->sucursalCombo()->activated(sucursal);
    }
    QList<RecordedRequest> posts(const QString& path) const { return f.backend.requestsTo(kFormPost, path); }
    void chooseProveedor(int index) { screen->proveedorCombo()->activated(index); }
    // Looks the category up by its stored value, not its visible text; "all" is the value of the
    // unfiltered entry.
    void chooseCategoria(const QString& value) {
        screen->categoriaCombo()->activated(screen->categoriaCombo()->findData(value));
    }
};

// A complete expense for the edit form. Its usuario_id differs from the signed-in user's, its date
// carries a time, and its supplier's category is one the combo offers. Tests change or erase
// single keys to get their special cases.
Json gastoEditable() {
    return {{"id", 12},
            {"fecha", "2024-05-01T23:30:00Z"},
            {"descripcion", "Luz"},
            {"monto", 1200.5},
            {"metodo_pago", "Cheque"},
            {"usuario_id", 4},
            {"proveedor_id", 2},
            {"sucursal_id", 3},
            {"comprobante", "gastos/12.png"},
            {"proveedor", {{"id", 2}, {"nombre", "ENEE"}, {"categoria", "Servicios"}}}};
}

}  // namespace

class GastoFormTest : public QObject {
    Q_OBJECT
private slots:
    // Follows a create from the widgets to the multipart body. Text fields are trimmed, so " Luz "
    // is sent as "Luz", while the amount keeps the digits typed: " 1500.5 " goes out as "1500.5"
    // and is not padded to two decimals.
    void createSendsThePartsInOrder() {
        FormRun run;
        run.f.backend.onJson(kFormPost, QStringLiteral("/gastos/store"), {{"id", 31}}, 201);
        run.openCrear();
        QCOMPARE(run.screen->titleLabel()->text(), QStringLiteral("Registrar Gasto"));
        QCOMPARE(run.screen->fechaEdit()->text(), HondurasClock::today().toString("yyyy-MM-dd"));
        run.fill(QStringLiteral(" Luz "), QStringLiteral(" 1500.5 "), QStringLiteral(" Efectivo "));
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.posts(QStringLiteral("/gastos/store")).size(), 1);
        const RecordedRequest req = run.posts(QStringLiteral("/gastos/store")).first();
        // proveedor_id and cliente_id are present although nothing was chosen; they are sent as
        // empty parts and not left out. There is no file part, because no file was picked.
        QCOMPARE(req.partNames(), (QStringList{"fecha", "descripcion", "monto", "proveedor_id", "cliente_id",
                                               "sucursal_id", "metodo_pago"}));
        QCOMPARE(req.partText("descripcion"), QStringLiteral("Luz"));
        QCOMPARE(req.partText("monto"), QStringLiteral("1500.5"));
        QCOMPARE(req.partText("proveedor_id"), QString());
        QCOMPARE(req.partText("cliente_id"), QString());
        // Index 0 in the branch combo is "Centro", id 3.
        QCOMPARE(req.partText("sucursal_id"), QStringLiteral("3"));
        QCOMPARE(req.partText("metodo_pago"), QStringLiteral("Efectivo"));
        // The toast carries the id from the reply, 31, and the form leaves for the list.
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/gastos"});
        QVERIFY(run.f.toasts->texts().contains(QStringLiteral("Gasto creado (ID 31)")));
    }

    // Each row leaves out one required value. A missing payment method is told by a toast, and the
    // other three by "Requerido" on their own field, so toast and field are never both set.
    void checksStopTheSave_data() {
        QTest::addColumn<QString>("descripcion");
        QTest::addColumn<QString>("monto");
        QTest::addColumn<QString>("metodo");
        QTest::addColumn<int>("sucursal");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<QString>("field");
        QTest::newRow("no method") << "Luz" << "10" << "  " << 0 << "Seleccione el método de pago" << "";
        QTest::newRow("blank description") << "  " << "10" << "Efectivo" << 0 << "" << "Descripción";
        QTest::newRow("no amount") << "Luz" << "" << "Efectivo" << 0 << "" << "Monto";
        QTest::newRow("no branch") << "Luz" << "10" << "Efectivo" << -1 << "" << "Sucursal";
    }
    void checksStopTheSave() {
        QFETCH(QString, descripcion);
        QFETCH(QString, monto);
        QFETCH(QString, metodo);
        QFETCH(int, sucursal);
        QFETCH(QString, toast);
        QFETCH(QString, field);
        FormRun run;
        run.openCrear();
        run.fill(descripcion, monto, metodo, sucursal);
        run.screen->guardarButton()->click();
        // There is no event to wait for when nothing is sent, so the loop runs briefly to let a
        // wrongly started request show up.
        QTest::qWait(50);
        QVERIFY(run.posts(QStringLiteral("/gastos/store")).isEmpty());
        if (!toast.isEmpty()) QCOMPARE(run.f.toasts->texts(), QStringList{toast});
        FormFieldRow* rows[] = {run.screen->descripcionRow(), run.screen->montoRow(), run.screen->sucursalRow()};
        // Checks all three rows, so an error on a field that was filled in fails the test too.
        // With an empty field name, as in the "no method" case, no row may show one.
        for (FormFieldRow* row : rows)
            QCOMPARE(row->error(), row->label()->text() == field ? QStringLiteral("Requerido") : QString());
    }

    // The form does not check that the amount is a number: "abc" is sent as typed and the backend
    // refuses it. After the refusal the user must be able to correct and resend, so the texts
    // stay, the button is enabled again and there is no navigation.
    void refusedAmountKeepsTheForm() {
        FormRun run;
        run.f.backend.onJson(kFormPost, QStringLiteral("/gastos/store"), {{"message", "El monto debe ser un número"}}, 422);
        run.openCrear();
        run.fill(QStringLiteral("Luz"), QStringLiteral("abc"), QStringLiteral("Transferencia"));
        run.screen->guardarButton()->click();
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        // The toast and the end of the busy state are awaited separately, so the checks below do
        // not depend on which comes first.
        QTRY_VERIFY(!run.screen->state().busy);
        QCOMPARE(run.posts(QStringLiteral("/gastos/store")).first().partText("monto"), QStringLiteral("abc"));
        QVERIFY(run.f.toasts->texts().first().startsWith(QStringLiteral("No se pudo crear: ")));
        QCOMPARE(run.screen->montoEdit()->text(), QStringLiteral("abc"));
        QCOMPARE(run.screen->descripcionEdit()->text(), QStringLiteral("Luz"));
        QVERIFY(run.screen->guardarButton()->isEnabled());
        QVERIFY(run.f.nav.gone.isEmpty());
    }

    // A 2xx has stored the expense whatever its body: the form goes to the list (so a second
    // press cannot store it twice); only the id is missing from the toast.
    void createStoredWithUnreadableReplyIsDone_data() {
        // kind 0 stands for a JSON list as the reply; any other value is the HTTP status of a
        // reply that is not JSON.
        QTest::addColumn<int>("kind");
        QTest::newRow("list") << 0;
        QTest::newRow("empty 201") << 201;
        QTest::newRow("text 200") << 200;
    }
    void createStoredWithUnreadableReplyIsDone() {
        QFETCH(int, kind);
        FormRun run;
        run.f.backend.on(kFormPost, QStringLiteral("/gastos/store"), [kind](const RecordedRequest&) {
            if (kind == 0) return vok::test::FakeResponse::json(Json::array({1}));
            if (kind == 200) return vok::test::FakeResponse::text("ok", 200);
            return vok::test::FakeResponse::empty(kind);
        });
        run.openCrear();
        run.fill(QStringLiteral("Luz"), QStringLiteral("10"), QStringLiteral("Efectivo"));
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/gastos"});
        // The exact list is compared, so an additional error toast about the unreadable body would
        // fail here.
        QCOMPARE(run.f.toasts->texts(), QStringList{QStringLiteral("Gasto creado")});
        QCOMPARE(run.posts(QStringLiteral("/gastos/store")).size(), 1);
    }

    // Saving before the branches are in would allow an expense without a valid choice, so the
    // button stays disabled until both lookups have ended.
    void saveWaitsForTheLookups() {
        FormRun run;
        run.f.backend.setDelay(kFormGet, kSucursales, 300);
        // Opened by hand, because openCrear would wait until the loading state under test is over.
        run.screen = new CrearGastoScreen(*run.f.service, *run.clientes);
        run.f.open(run.screen);
        // The supplier read has been sent while the delayed branch reply is still pending, so the
        // form is caught in mid-load.
        QTRY_COMPARE(run.f.gets(kProveedores).size(), 1);
        QVERIFY(!run.screen->guardarButton()->isEnabled());
        QTRY_VERIFY(run.screen->guardarButton()->isEnabled());
        QCOMPARE(run.screen->sucursalCombo()->count(), 2);
        // The nameless branch falls back to "Sucursal", and its text id "4" is held as the number
        // 4.
        QCOMPARE(run.screen->sucursalCombo()->itemText(1), QStringLiteral("Sucursal"));
        QCOMPARE(run.screen->sucursalCombo()->itemData(1).toLongLong(), 4);
        QCOMPARE(run.screen->proveedorCombo()->itemText(0), QStringLiteral("Proveedor"));  // no name sorts first
    }

    // A held supplier survives a category change only if the new list still contains it. ENEE, id
    // 2, is in "Servicios" and stays; "Productos" returns only Zeta, so the choice is dropped from
    // the state and from the combo.
    void categoryChangeKeepsOrDropsTheSupplier() {
        FormRun run;
        run.openCrear();
        QCOMPARE(run.screen->proveedorCombo()->count(), 3);
        run.chooseProveedor(run.screen->proveedorCombo()->findText("ENEE"));
        QCOMPARE(run.screen->state().proveedorId, std::optional<qint64>(2));
        run.chooseCategoria(QStringLiteral("Servicios"));
        QTRY_VERIFY(!run.screen->state().busy);
        // The opening read was the first, so the category change is the second.
        QTRY_COMPARE(run.f.gets(kProveedores).size(), 2);
        QCOMPARE(run.f.gets(kProveedores).last().rawQuery, QStringLiteral("categoria=Servicios"));
        QCOMPARE(run.screen->state().proveedorId, std::optional<qint64>(2));  // held as text "2": kept
        QCOMPARE(run.screen->proveedorCombo()->currentText(), QStringLiteral("ENEE"));
        run.chooseCategoria(QStringLiteral("Productos"));
        // Waits for the request before waiting for the busy flag to clear, so the flag is not read
        // before the third load has started.
        QTRY_COMPARE(run.f.gets(kProveedores).size(), 3);
        QTRY_VERIFY(!run.screen->state().busy);
        QCOMPARE(run.screen->state().proveedorId, std::nullopt);
        QCOMPARE(run.screen->proveedorCombo()->currentIndex(), -1);
        QCOMPARE(run.f.gets(kSucursales).size(), 3);  // the create form reloads both
    }

    // The text "x" among the suppliers does not keep "A" from being listed and chosen after the
    // first load. With that supplier held, the reload for the new category ends in the catalogue
    // error toast.
    void badSupplierEntryFailsTheLookup() {
        FormRun run;
        run.f.backend.onJson(kFormGet, kProveedores, Json::array({{{"id", 1}, {"nombre", "A"}}, "x"}));
        run.openCrear();
        run.chooseProveedor(run.screen->proveedorCombo()->findText(QStringLiteral("A")));
        QCOMPARE(run.screen->state().proveedorId, std::optional<qint64>(1));
        run.chooseCategoria(QStringLiteral("Servicios"));
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        QVERIFY(run.f.toasts->texts().first().startsWith(QStringLiteral("Error al cargar catálogos: ")));
    }

    // An empty text means that the picture itself is shown; otherwise the text is what the dialog
    // says in its place.
    void chosenFilePreviews_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QByteArray png;
        {
            // A real PNG is encoded at run time, so the picture case needs no file on disk. The
            // buffer writes into png and is gone before the row copies the bytes.
            QImage image(40, 30, QImage::Format_RGB32);
            image.fill(Qt::red);
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        // The capital extension shows that the PDF check ignores case.
        QTest::newRow("PDF in capitals") << "FACTURA.PDF" << QByteArray("%PDF-1.4") << "PDF seleccionado (no previsualizable).";
        QTest::newRow("png") << "recibo.png" << png << "";
        // The .jpg name is not enough: the bytes are decoded, and when that fails a message takes
        // the picture's place.
        QTest::newRow("broken picture") << "roto.jpg" << QByteArray("not an image") << "No se pudo cargar la imagen";
    }
    void chosenFilePreviews() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        FormRun run;
        run.openCrear();
        QVERIFY(!run.screen->verSeleccionadoButton()->isVisible());
        // Replaces the system's file dialog, which a test could not operate. The lambda captures
        // by copy because the screen keeps it for later clicks.
        run.screen->setFileChooser([=](QString&) { return std::optional<ComprobanteElegido>(ComprobanteElegido{bytes, name}); });
        run.screen->comprobanteButton()->click();
        QVERIFY(run.screen->verSeleccionadoButton()->isVisible());
        QCOMPARE(run.screen->archivoLabel()->toolTip(), name);
        run.screen->verSeleccionadoButton()->click();
        auto* dialog = formDialog<GastoArchivoDialog>(run.screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->bodyText(), text);
        // Exactly one of the two is present: a picture view or a message.
        QCOMPARE(dialog->imageView() != nullptr, text.isEmpty());
        QVERIFY(dialog->width() <= 900 && dialog->height() <= 700);
        dialog->reject();
        // A cancelled chooser keeps the file.
        run.screen->setFileChooser([](QString&) { return std::optional<ComprobanteElegido>(); });
        run.screen->comprobanteButton()->click();
        QCOMPARE(run.screen->state().comprobante->fileName, name);
    }

    // The calendar covers last year, this year and the next in full. With today fixed at
    // 2025-03-14 that is 2024-01-01 to 2026-12-31, so the result does not depend on the day the
    // test runs.
    void pickerRunsOverThreeYears() {
        FormRun run;
        run.openCrear();
        // Must be set before the picker opens, since the dialog takes its limits at that point.
        run.screen->setHoy([] { return QDate(2025, 3, 14); });
        run.screen->fechaEdit()->actions().first()->trigger();
        auto* dialog = formDialog<DatePickerDialog>(run.screen);
        QVERIFY(dialog);
        QCOMPARE(dialog->calendar()->minimumDate(), QDate(2024, 1, 1));
        QCOMPARE(dialog->calendar()->maximumDate(), QDate(2026, 12, 31));
        // A leap day inside the first year of the range, which must reach the field unchanged.
        dialog->calendar()->setSelectedDate(QDate(2024, 2, 29));
        dialog->acceptButton()->click();
        QTRY_COMPARE(run.screen->fechaEdit()->text(), QStringLiteral("2024-02-29"));
    }

    // Loads an expense, saves it untouched and checks that the body repeats what was loaded.
    // Compared with a create there is one more part, usuario_id, placed before metodo_pago.
    void editLoadsAndSendsItsOwnUser() {
        FormRun run;
        run.f.backend.onJson(kFormPost, QStringLiteral("/gastos/update/12"), {{"id", 12}});
        run.openEditar(gastoEditable());
        QCOMPARE(run.screen->titleLabel()->text(), QStringLiteral("Editar Gasto"));
        QCOMPARE(run.screen->guardarButton()->text(), QStringLiteral("Actualizar"));
        // Only the date part of the stored timestamp is shown, and the same text is sent back.
        QCOMPARE(run.screen->fechaEdit()->text(), QStringLiteral("2024-05-01"));
        // A loaded amount is written with two decimals, 1200.5 as "1200.50", and the save sends
        // the field's text as it stands.
        QCOMPARE(run.screen->montoEdit()->text(), QStringLiteral("1200.50"));
        QCOMPARE(run.screen->metodoCombo()->currentText(), QStringLiteral("Cheque"));
        QCOMPARE(run.screen->categoriaCombo()->currentText(), QStringLiteral("Servicios"));
        QCOMPARE(run.screen->proveedorCombo()->currentText(), QStringLiteral("ENEE"));
        // The expense's own category already filters the first supplier read, so the form knows
        // the expense before it asks for suppliers.
        QCOMPARE(run.f.gets(kProveedores).first().rawQuery, QStringLiteral("categoria=Servicios"));
        QVERIFY(run.screen->verActualButton()->isVisible());
        // The stored receipt has its button, while the one for a newly chosen file stays hidden
        // until a file is picked.
        QVERIFY(!run.screen->verSeleccionadoButton()->isVisible());
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.posts(QStringLiteral("/gastos/update/12")).size(), 1);
        const RecordedRequest req = run.posts(QStringLiteral("/gastos/update/12")).first();
        QCOMPARE(req.partNames(), (QStringList{"fecha", "descripcion", "monto", "proveedor_id", "cliente_id",
                                               "sucursal_id", "usuario_id", "metodo_pago"}));
        QCOMPARE(req.partText("monto"), QStringLiteral("1200.50"));
        QCOMPARE(req.partText("usuario_id"), QStringLiteral("4"));  // not the signed-in user 9
        QCOMPARE(req.partText("metodo_pago"), QStringLiteral("Cheque"));
        QCOMPARE(req.partText("proveedor_id"), QStringLiteral("2"));
        QCOMPARE(req.partText("fecha"), QStringLiteral("2024-05-01"));
        // An edit returns to the expense's detail page, where a create goes to the list.
        QTRY_COMPARE(run.f.nav.gone, QStringList{"/gastos/ver/12"});
        QVERIFY(run.f.toasts->texts().contains(QStringLiteral("Gasto actualizado")));
    }

    // A lookup that fails after the expense is in the form is read again alone: the
    // retry keeps what the user typed.
    void editRetryKeepsTheTyping() {
        FormRun run;
        run.openEditar(gastoEditable());
        // Only the supplier read fails from here on; the expense itself is already in the form.
        run.f.backend.setStatus(kFormGet, kProveedores, 500, {{"message", "caido"}});
        run.chooseCategoria(QStringLiteral("Productos"));
        // isVisibleTo asks whether the bar would show within its screen, whatever the state of the
        // window around it.
        QTRY_VERIFY(run.screen->findChild<RetryBar*>()->isVisibleTo(run.screen));
        run.screen->descripcionEdit()->setText(QStringLiteral("Luz de diciembre"));
        run.screen->montoEdit()->setText(QStringLiteral("99.00"));
        run.f.backend.clearOverrides();
        // The log is emptied so that the check on /gastos/12 below sees only what the retry sends,
        // not the first load.
        run.f.backend.clearRequests();
        // The spy is connected before the click, so the end of the retry's load cannot be missed.
        QSignalSpy ended(run.screen, &GastoFormScreen::loadEnded);
        run.screen->findChild<RetryBar*>()->retryButton()->click();
        QVERIFY(ended.wait(3000));
        // Reading the expense again would overwrite the typed description and amount.
        QVERIFY(run.f.gets(QStringLiteral("/gastos/12")).isEmpty());
        QCOMPARE(run.screen->descripcionEdit()->text(), QStringLiteral("Luz de diciembre"));
        QCOMPARE(run.screen->montoEdit()->text(), QStringLiteral("99.00"));
        QVERIFY(!run.screen->findChild<RetryBar*>()->isVisibleTo(run.screen));
    }

    // While the expense is being read the fields are hidden, so empty values cannot be taken for
    // the expense's own or be edited before the reply fills them.
    void editShowsOnlyProgressWhileLoading() {
        FormRun run;
        run.f.backend.onJson(kFormGet, QStringLiteral("/gastos/12"), gastoEditable());
        run.f.backend.setDelay(kFormGet, QStringLiteral("/gastos/12"), 200);
        // Opened by hand, as openEditar returns only after the load.
        run.screen = new EditarGastoScreen(*run.f.service, *run.clientes, 12);
        run.f.open(run.screen);
        QVERIFY(run.screen->showsProgressOnly());
        QVERIFY(!run.screen->titleLabel()->isVisible());
        QTRY_VERIFY(!run.screen->state().busy);
        QVERIFY(!run.screen->showsProgressOnly());
        QVERIFY(run.screen->titleLabel()->isVisible());
    }

    // "Operativo" is not among the combo's categories, so the combo shows no selection, yet the
    // read still filters by it. The reply is an empty list, and supplier 7 is held all the same:
    // opening an expense must not lose its supplier. A category chosen by the user does drop it.
    void editCategoryOutsideTheFilter() {
        FormRun run;
        Json g = gastoEditable();
        g["proveedor"]["categoria"] = "Operativo";
        g["proveedor_id"] = 7;
        run.openEditar(g);
        QCOMPARE(run.f.gets(kProveedores).first().rawQuery, QStringLiteral("categoria=Operativo"));
        QCOMPARE(run.screen->categoriaCombo()->currentIndex(), -1);
        QCOMPARE(run.screen->state().proveedorId, std::optional<qint64>(7));  // kept though not listed
        // A category change asks for the suppliers only, without the busy flag.
        run.f.backend.setDelay(kFormGet, kProveedores, 200);
        run.chooseCategoria(QStringLiteral("all"));
        // Checked while the delayed reply is pending. The create form behaves differently: it
        // reads suppliers and branches again on each category change.
        QVERIFY(run.screen->guardarButton()->isEnabled());
        QTRY_COMPARE(run.screen->categoriaCombo()->currentIndex(), 0);
        QCOMPARE(run.screen->state().proveedorId, std::nullopt);
        // The only branch read is the one from opening the form.
        QCOMPARE(run.f.gets(kSucursales).size(), 1);
    }

    // Rows with a toast load well and are refused at saving. Rows with an empty toast fail while
    // loading, either by status or because the expense cannot be read.
    void editRefusals_data() {
        QTest::addColumn<Json>("gasto");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("toast");
        Json sinUsuario = gastoEditable();
        sinUsuario.erase("usuario_id");
        QTest::newRow("no user id") << sinUsuario << 200 << "No se pudo determinar el usuario actual";
        Json sinMetodo = gastoEditable();
        sinMetodo.erase("metodo_pago");
        QTest::newRow("no method") << sinMetodo << 200 << "Seleccione el método de pago";
        QTest::newRow("failed load") << Json{{"message", "boom"}} << 500 << "";
        Json clienteMalo = gastoEditable();
        // A customer id that is not a number makes the load of the expense fail, although the
        // picker accepts the same kind of customer and just holds no id.
        clienteMalo["cliente"] = {{"id", "x"}, {"nombre", "Ana"}};
        QTest::newRow("unreadable customer") << clienteMalo << 200 << "";
    }
    void editRefusals() {
        QFETCH(Json, gasto);
        QFETCH(int, status);
        QFETCH(QString, toast);
        FormRun run;
        run.openEditar(gasto, status);
        if (toast.isEmpty()) {
            // A failed load shows the empty form, which its own checks refuse to save.
            QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
            QVERIFY(run.f.toasts->texts().first().startsWith(QStringLiteral("Error al cargar datos: ")));
            QVERIFY(!run.screen->showsProgressOnly());
            // Not even today's date is filled in after a failed load, unlike in a new create form.
            QCOMPARE(run.screen->fechaEdit()->text(), QString());
            run.f.toasts->clear();
        }
        run.screen->guardarButton()->click();
        QTest::qWait(50);
        // Holds for all rows: neither a refused save nor a form left empty by a failed load may
        // reach the update address.
        QVERIFY(run.posts(QStringLiteral("/gastos/update/12")).isEmpty());
        if (!toast.isEmpty()) QCOMPARE(run.f.toasts->texts(), QStringList{toast});
    }

    // A 422 on update leaves the user on the form with the button enabled again, so the values can
    // be corrected and sent once more.
    void editRefusedByTheBackend() {
        FormRun run;
        run.f.backend.onJson(kFormPost, QStringLiteral("/gastos/update/12"), {{"message", "Inválido"}}, 422);
        run.openEditar(gastoEditable());
        run.screen->guardarButton()->click();
        QTRY_VERIFY(!run.f.toasts->seen.isEmpty());
        QVERIFY(run.f.toasts->texts().first().startsWith(QStringLiteral("No se pudo actualizar: ")));
        QTRY_VERIFY(run.screen->guardarButton()->isEnabled());
        QVERIFY(run.f.nav.gone.isEmpty());
    }

    // Follows the two receipt buttons: the stored file can be viewed until a new one is chosen,
    // then the new one takes its place on screen and in the body.
    void editFileButtons() {
        FormRun run;
        run.f.backend.onJson(kFormPost, QStringLiteral("/gastos/update/12"), {{"id", 12}});
        run.openEditar(gastoEditable());
        run.screen->verActualButton()->click();
        auto* viewer = formDialog<ComprobanteViewerDialog>(run.screen);
        QVERIFY(viewer);
        // The address ends in the image route followed by the expense's comprobante path,
        // "gastos/12.png".
        QVERIFY(viewer->viewer()->url().endsWith(QStringLiteral("/imagenes/gastos/12.png")));
        viewer->reject();
        run.screen->setFileChooser([](QString&) {
            return std::optional<ComprobanteElegido>(ComprobanteElegido{QByteArray("%PDF"), QStringLiteral("nuevo.pdf")});
        });
        run.screen->comprobanteButton()->click();
        // Only one of the two buttons is shown at a time, so the user sees the file that the save
        // will leave in place.
        QVERIFY(!run.screen->verActualButton()->isVisible());
        QVERIFY(run.screen->verSeleccionadoButton()->isVisible());
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.posts(QStringLiteral("/gastos/update/12")).size(), 1);
        // The file travels as its own part, with its name and type; an edit without a new file
        // sends no such part.
        const auto* file = run.posts(QStringLiteral("/gastos/update/12")).first().part(QStringLiteral("comprobante"));
        QVERIFY(file);
        QCOMPARE(file->fileName, QStringLiteral("nuevo.pdf"));
        QCOMPARE(file->contentType, QStringLiteral("application/pdf"));
    }

    // Opens the picker three times on one form: a choice with a usable id, a close without a
    // choice, and a choice whose id is not a number. The last one replaces the first, so the id 5
    // must not linger behind Ana's name.
    void customerPickerFillsTheBlock() {
        FormRun run;
        run.f.backend.onJson(kFormPost, QStringLiteral("/gastos/store"), {{"id", 40}});
        run.openCrear();
        QCOMPARE(run.screen->clienteLabel()->text(), QStringLiteral("Sin cliente seleccionado"));
        QVERIFY(!run.screen->quitarClienteButton()->isVisible());
        // "Beto" has a numeric id.
        run.screen->clienteButton()->click();
        auto* dialog = formDialog<ClienteBusquedaDialog>(run.screen);
        QVERIFY(dialog);
        // The rows arrive after the dialog is shown, and choosing row 1 needs them.
        QTRY_COMPARE(dialog->model()->rowCount(), 2);
        dialog->elegir(1);
        QTRY_COMPARE(run.screen->state().clienteId, std::optional<qint64>(5));
        QCOMPARE(run.screen->clienteButton()->text(), QStringLiteral("Cambiar cliente"));
        QVERIFY(run.screen->quitarClienteButton()->isVisible());
        // "Cerrar" keeps it.
        run.screen->clienteButton()->click();
        dialog = formDialog<ClienteBusquedaDialog>(run.screen);
        QVERIFY(dialog);
        dialog->closeButton()->click();
        // Nothing visible changes when the picker is closed without a choice, so the loop is given
        // a moment to deliver the result before the id is checked.
        QTest::qWait(50);
        QCOMPARE(run.screen->state().clienteId, std::optional<qint64>(5));
        QTRY_COMPARE(run.f.gets(QStringLiteral("/clientes/clientesPOS")).size(), 2);  // one read per opening
        // "Ana" has the id "x": her name shows, no id is held.
        run.screen->clienteButton()->click();
        dialog = formDialog<ClienteBusquedaDialog>(run.screen);
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->model()->rowCount(), 2);
        dialog->elegir(0);
        QTRY_COMPARE(run.screen->clienteLabel()->text(), QStringLiteral("Ana"));
        QCOMPARE(run.screen->state().clienteId, std::nullopt);
        // The button's wording and the remove button follow the held id, not the name shown.
        QCOMPARE(run.screen->clienteButton()->text(), QStringLiteral("Seleccionar cliente"));
        QVERIFY(!run.screen->quitarClienteButton()->isVisible());
        run.fill(QStringLiteral("Luz"), QStringLiteral("10"), QStringLiteral("Efectivo"));
        run.screen->guardarButton()->click();
        QTRY_COMPARE(run.posts(QStringLiteral("/gastos/store")).size(), 1);
        // Without an id the part is sent empty, the same as when no customer was picked.
        QCOMPARE(run.posts(QStringLiteral("/gastos/store")).first().partText("cliente_id"), QString());
    }

    // The switch between the two layouts lies exactly at 700 pixels: at 700 the date and the
    // branch share a row, at 699 the branch moves below the date.
    void layoutsAt700() {
        FormRun run;
        run.openCrear(700);
        QTRY_VERIFY(run.screen->enFila());
        // Both positions are mapped to the screen because y() alone is relative to each widget's
        // own parent.
        QCOMPARE(run.screen->fechaEdit()->mapTo(run.screen, QPoint()).y(),
                 run.screen->sucursalCombo()->mapTo(run.screen, QPoint()).y());
        run.f.window->resize(699, 700);
        QTRY_VERIFY(!run.screen->enFila());
        QTRY_VERIFY(run.screen->sucursalCombo()->mapTo(run.screen, QPoint()).y() >
                    run.screen->fechaEdit()->mapTo(run.screen, QPoint()).y());
    }

    // Deleting the form while a lookup is under way must leave nothing that acts on it later. The
    // supplier reply is held for 200 ms and the wait lasts 300 ms, so the reply is due after the
    // deletion; a toast would show that the load went on to report an error.
    void closedMidRequestChangesNothing() {
        FormRun run;
        run.f.backend.setDelay(kFormGet, kProveedores, 200);
        run.screen = new CrearGastoScreen(*run.f.service, *run.clientes);
        run.f.open(run.screen);
        // Makes sure the request has really been sent; deleting earlier would test nothing.
        QTRY_COMPARE(run.f.gets(kProveedores).size(), 1);
        delete run.screen;
        QTest::qWait(300);
        QVERIFY(run.f.toasts->seen.isEmpty());
    }
};

VOK_TEST(GastoFormTest)
#include "gasto_form_tests.moc"
