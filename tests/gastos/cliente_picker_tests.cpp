// The expense forms' customer picker over the point of sale's customer list.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

#include "gastos/gastos_fixture.h"
#include "services/clientes_service.h"
#include "support/test_registry.h"
#include "screens/clientes/cliente_busqueda_dialog.h"
#include "screens/clientes/cliente_picker_dialog.h"
#include "widgets/retry_bar.h"

namespace {

const QString kPickerPath = QStringLiteral("/clientes/clientesPOS");

// Four of the six entries are objects, so four rows are expected; the text entry and the 7 must be
// skipped. Each object lacks something different: id 2 has a blank RTN and a padded phone, id 3
// has only a DNI, and id 4 has no name.
const Json kPickerClientes = Json::parse(R"([
  {"id": 1, "nombre": "zeta", "rtn": "08011999000111", "telefono": "9999-0000"},
  {"id": 2, "nombre": "Ángel", "rtn": "   ", "telefono": " 3308-1122 "},
  "no es un cliente",
  {"id": 3, "nombre": "ana", "dni": "0801-1990-00001"},
  {"id": 4, "telefono": "2222"},
  7])");

// One picker opening with its backend, service and result. The service is built on the fixture's
// http, so it is declared after f and destroyed before it. The coroutine in pick() writes into
// this object, which is why each test waits for ended before its run leaves scope.
struct PickerRun {
    GastosFixture f;
    std::unique_ptr<ClientesService> clientes;
    std::optional<Json> elegido;
    bool ended = false;
    PickerRun() : f(gastosUsuario({"gastos.crear"})) {
        clientes = std::make_unique<ClientesService>(*f.http);
        f.backend.onJson(QStringLiteral("GET"), kPickerPath, {{"clientes", kPickerClientes}});
        f.open(new QWidget);
    }
    // Callers drop the returned task and go on while the dialog is open. ended is set after
    // elegido, so once it is true an empty elegido means that nothing was chosen.
    QCoro::Task<void> pick() {
        auto task = showClientePickerDialog(*clientes, f.window.get());
        elegido = co_await std::move(task);
        ended = true;
    }
    // Spins the event loop until the dialog exists and is visible, or the wait times out. Visible
    // does not mean loaded: the customer read may still be pending, so tests wait for the rows
    // separately.
    ClienteBusquedaDialog* dialog() {
        ClienteBusquedaDialog* d = nullptr;
        (void)QTest::qWaitFor([&] {
            d = f.window->findChild<ClienteBusquedaDialog*>();
            return d && d->isVisible();
        });
        return d;
    }
    QStringList titles(ClienteBusquedaDialog* d) const {
        QStringList out;
        for (int r = 0; r < d->model()->rowCount(); ++r) out << d->model()->index(r).data().toString();
        return out;
    }
};

}  // namespace

class ClientePickerTest : public QObject {
    Q_OBJECT
private slots:
    void listsSortedObjectsWithSubtitles() {
        PickerRun run;
        run.pick();
        ClienteBusquedaDialog* d = run.dialog();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QStringLiteral("Seleccionar cliente para el gasto"));
        QTRY_COMPARE(d->model()->rowCount(), 4);
        // "Cliente" stands in for the missing name of id 4 but is not its sort key, or it would
        // come after "ana". "Ángel" comes after "zeta".
        QCOMPARE(run.titles(d), (QStringList{"Cliente", "ana", "zeta", "Ángel"}));
        QCOMPARE(d->model()->index(0).data(ClienteBusquedaModel::SubtituloRole).toString(), QStringLiteral("Tel: 2222"));
        // zeta has both an RTN and a phone, and the RTN wins. Ángel's blank RTN counts as none, so
        // the trimmed phone shows; ana's DNI is not used as a subtitle.
        QCOMPARE(d->model()->index(2).data(ClienteBusquedaModel::SubtituloRole).toString(),
                 QStringLiteral("RTN: 08011999000111"));
        QCOMPARE(d->model()->index(3).data(ClienteBusquedaModel::SubtituloRole).toString(), QStringLiteral("Tel: 3308-1122"));
        QCOMPARE(d->model()->index(1).data(ClienteBusquedaModel::SubtituloRole).toString(), QString());
        QCOMPARE(QApplication::focusWidget(), d->searchField());
        QCOMPARE(d->searchField()->placeholderText(), QStringLiteral("Nombre / DNI / RTN / teléfono..."));
        QVERIFY(d->list()->maximumHeight() <= 320 || d->list()->height() <= 320);
        // The index is the sorted row, not the position in the JSON: row 2 is zeta, id 1.
        d->elegir(2);
        QTRY_VERIFY(run.ended);
        QVERIFY(run.elegido);
        QCOMPARE((*run.elegido)["id"], Json(1));
        QCOMPARE((*run.elegido)["telefono"], Json("9999-0000"));  // the whole object comes back
    }

    void filterOverFourKeys_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("titles");
        // The query is trimmed to "08" and found in a different key each time: ana's DNI, zeta's
        // RTN and the "3308" of Ángel's phone.
        QTest::newRow("phone with blanks") << " 08 " << QStringList{"ana", "zeta", "Ángel"};
        QTest::newRow("upper case name") << "ANA" << QStringList{"ana"};
        QTest::newRow("accented name") << QStringLiteral("ángel") << QStringList{"Ángel"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
    }
    void filterOverFourKeys() {
        QFETCH(QString, query);
        QFETCH(QStringList, titles);
        PickerRun run;
        run.pick();
        ClienteBusquedaDialog* d = run.dialog();
        QVERIFY(d);
        QTRY_COMPARE(d->model()->rowCount(), 4);
        d->searchField()->setText(query);
        // Compared without waiting, so the filter has to be applied within setText.
        QCOMPARE(run.titles(d), titles);
        QCOMPARE(d->emptyLabel()->isVisible(), titles.isEmpty());
        d->closeButton()->click();
        QTRY_VERIFY(run.ended);
        QVERIFY(!run.elegido);
    }

    void loadsAtEveryOpeningAndShowsNoResultsMeanwhile() {
        PickerRun run;
        // The delay holds the reply back long enough to see the dialog before its rows arrive.
        run.f.backend.setDelay(QStringLiteral("GET"), kPickerPath, 200);
        run.pick();
        ClienteBusquedaDialog* d = run.dialog();
        QVERIFY(d);
        QVERIFY(d->emptyLabel()->isVisible());
        QTRY_COMPARE(d->model()->rowCount(), 4);
        d->reject();
        QTRY_VERIFY(run.ended);
        QVERIFY(!run.elegido);
        // Without this reset the last wait would pass at once on the first opening's value.
        run.ended = false;
        run.pick();
        d = run.dialog();
        QVERIFY(d);
        QCOMPARE(d->searchField()->text(), QString());
        QTRY_COMPARE(run.f.gets(kPickerPath).size(), 2);
        d->reject();
        QTRY_VERIFY(run.ended);
    }

    // A failed read is no list without customers: the dialog says why with "Reintentar",
    // which reads again and lists them.
    void failedLoadIsToldWithRetry_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<Json>("reply");
        QTest::newRow("server error") << 500 << Json{{"message", "boom"}};
        // A 200 whose body is a list, not an object, counts as a failed read just like the 500.
        QTest::newRow("no object") << 200 << Json::array({1});
    }
    void failedLoadIsToldWithRetry() {
        QFETCH(int, status);
        QFETCH(Json, reply);
        PickerRun run;
        run.f.backend.replaceJson(QStringLiteral("GET"), kPickerPath, reply, status);
        run.pick();
        ClienteBusquedaDialog* d = run.dialog();
        QVERIFY(d);
        QTRY_VERIFY(d->falloBar()->isVisible());
        QVERIFY(d->falloBar()->error().startsWith(QStringLiteral("Error cargando clientes: ")));
        QCOMPARE(d->model()->rowCount(), 0);
        // The bar and the "no results" label exclude each other, so a failure does not look like
        // an empty list.
        QVERIFY(!d->emptyLabel()->isVisible());
        run.f.backend.replaceJson(QStringLiteral("GET"), kPickerPath, {{"clientes", kPickerClientes}});
        d->falloBar()->retryButton()->click();
        QTRY_COMPARE(d->model()->rowCount(), 4);
        QVERIFY(!d->falloBar()->isVisible());
        QCOMPARE(run.f.gets(kPickerPath).size(), 2);
        d->closeButton()->click();
        QTRY_VERIFY(run.ended);
    }

    // Destroying the window takes the dialog with it while its read is pending. The awaiting
    // coroutine must still resume, with no customer.
    void closedWithItsScreenMidLoad() {
        PickerRun run;
        run.f.backend.setDelay(QStringLiteral("GET"), kPickerPath, 200);
        run.pick();
        QVERIFY(run.dialog());
        run.f.window.reset();
        QTRY_VERIFY(run.ended);
        // Outlasts the 200 ms delay, so the late reply arrives after the dialog is gone.
        QTest::qWait(300);
        QVERIFY(!run.elegido);
    }
};

VOK_TEST(ClientePickerTest)
#include "cliente_picker_tests.moc"
