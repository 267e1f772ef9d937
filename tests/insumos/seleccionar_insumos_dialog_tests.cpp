/*
 * Exercises the supplies picker in a real window, with an HttpClient and InsumosService talking to
 * a fake backend that filters its rows by the search text. PickerHost owns that whole chain; its
 * helpers open the dialog, type quantities and run searches, and wait for the cargado signal
 * wherever a load is involved. The tests then read the fields, the confirm button, the toasts and
 * resultado. They cover how typed text becomes a choice, how choices survive a search, which of
 * two overlapping searches wins, failed loads and cancelling.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/http_client.h"
#include "services/insumos_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "screens/insumos/seleccionar_insumos_dialog.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Supplies 7 "Bolsa" and 2 "Cinta"; a search keeps the rows whose name holds it.
struct PickerHost {
    // The order of the members matters: the client uses the backend's address, the service uses
    // the client and the dialogs in the window use the service. Being destroyed in reverse, the
    // window and its dialogs go before the service.
    FakeBackend backend;
    std::unique_ptr<HttpClient> http;
    std::unique_ptr<InsumosService> service;
    QWidget window;
    ToastHost* toasts;
    // The two rows differ in type on purpose of coverage: the id comes as the number 7 and as the
    // text "2", the stock as the text "0" and as the number 4.5.
    Json rows = Json::array({{{"id_insumo", 7}, {"nombre", "Bolsa"}, {"unidad_medida", "unidad"}, {"stock_actual", "0"}},
                             {{"id_insumo", "2"}, {"nombre", "Cinta"}, {"unidad_medida", "m"}, {"stock_actual", 4.5}}});
    PickerHost() {
        backend.start();
        backend.setApiPrefix(QString());
        // The handler reads rows through this, so the host must stay where it was built for as
        // long as the backend serves.
        backend.on("GET", "/insumos", [this](const RecordedRequest& r) {
            const QString q = r.queryValue("busqueda").toLower();
            Json data = Json::array();
            for (const Json& row : rows)
                if (q.isEmpty() || QString::fromStdString(row["nombre"].get<std::string>()).toLower().contains(q))
                    data.push_back(row);
            // The total stays 2 even when the search leaves fewer rows, so a test should not rely
            // on it.
            return FakeResponse::json({{"data", data}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 2}}}});
        });
        http = std::make_unique<HttpClient>(backend.baseUrl());
        service = std::make_unique<InsumosService>(*http);
        new QVBoxLayout(&window);
        toasts = new ToastHost(&window);
        window.resize(800, 600);
        window.show();
    }
    // Returns the dialog once its first load has ended, or null if that takes over 5 seconds;
    // callers check for null before going on. The spy is attached after open, which works because
    // the signal comes later, from the event loop.
    SeleccionarInsumosDialog* open() {
        auto* d = new SeleccionarInsumosDialog(*service, &window);
        d->open();
        QSignalSpy loaded(d, &SeleccionarInsumosDialog::cargado);
        if (!loaded.wait(5000)) return nullptr;
        return d;
    }
    // Uses key presses so that the field sees what a user would do. Backspace over the selection
    // does the emptying, so an empty text leaves the field cleared.
    static void type(QLineEdit* field, const QString& text) {
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }
    static void search(SeleccionarInsumosDialog* d, const QString& text) {
        // The spy is attached before the text changes, so the signal cannot slip by. A load that
        // fails ends in the same signal, which lets the failure test use this helper too.
        QSignalSpy loaded(d, &SeleccionarInsumosDialog::cargado);
        d->searchField()->setText(text);
        QVERIFY(loaded.wait(5000));
    }
};

}  // namespace

class SeleccionarInsumosDialogTest : public QObject {
    Q_OBJECT
private slots:
    void typedQuantityChoosesOrRemoves_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("chosen");  // 0: not chosen
        QTest::newRow("decimal comma") << "2,5" << 2.5;
        QTest::newRow("point") << "3" << 3.0;
        QTest::newRow("no number") << "abc" << 0.0;
        QTest::newRow("zero") << "0" << 0.0;
        QTest::newRow("negative") << "-1" << 0.0;
        QTest::newRow("cleared") << "" << 0.0;
    }
    void typedQuantityChoosesOrRemoves() {
        QFETCH(QString, typed);
        QFETCH(double, chosen);
        // Refused texts need not all read as zero; a negative result is raised to 0 here, so "-1"
        // and "0" share the same expectation.
        QCOMPARE(qMax(0.0, SeleccionarInsumosDialog::leerCantidad(typed)), chosen);
        PickerHost host;
        auto* d = host.open();
        QVERIFY(d);
        QVERIFY(!d->confirmarButton()->isEnabled());
        // A valid 1 is chosen first, so the refused rows prove that an existing choice is removed
        // and not merely that none was made.
        PickerHost::type(d->cantidadField(2), QStringLiteral("1"));
        QVERIFY(d->confirmarButton()->isEnabled());
        PickerHost::type(d->cantidadField(2), typed);
        QCOMPARE(d->confirmarButton()->isEnabled(), chosen > 0);
        if (chosen > 0) {
            QTest::mouseClick(d->confirmarButton(), Qt::LeftButton);
            QCOMPARE(d->resultado()->at(0)["cantidad"].get<double>(), chosen);
        }
    }

    // The choice survives a search that hides a supply; the hidden one goes back without
    // name and unit, in the order it was chosen, and what was typed comes back with it.
    void choiceOutlivesSearchesAndKeepsItsOrder() {
        PickerHost host;
        auto* d = host.open();
        QVERIFY(d);
        QCOMPARE(d->cantidadField(7)->placeholderText(), QStringLiteral("unidad"));
        PickerHost::type(d->cantidadField(7), QStringLiteral("1,5"));
        PickerHost::type(d->cantidadField(2), QStringLiteral("3"));
        PickerHost::search(d, QStringLiteral("bol"));
        // The search "bol" leaves Bolsa alone in the list, and a supply that is not listed has no
        // field, hence the null.
        QVERIFY(!d->cantidadField(2));
        QCOMPARE(d->cantidadField(7)->text(), QStringLiteral("1,5"));
        QCOMPARE(host.backend.lastRequest().rawQuery, QStringLiteral("page=1&per_page=100&busqueda=bol"));
        PickerHost::search(d, QString());
        QCOMPARE(d->cantidadField(2)->text(), QStringLiteral("3"));
        // Hides Cinta once more, so that confirming happens while one of the two chosen supplies
        // is out of sight.
        PickerHost::search(d, QStringLiteral("bol"));
        QTest::mouseClick(d->confirmarButton(), Qt::LeftButton);
        // Supply 7 comes first because it was typed first. The quantity is a decimal, so "1,5"
        // gives 1.5 and "3" is written as 3.0, and the id that arrived as the text "2" leaves as a
        // number.
        QCOMPARE(d->resultado()->dump(),
                 R"([{"id_insumo":7,"cantidad":1.5,"nombre":"Bolsa","unidad_medida":"unidad"},)"
                 R"({"id_insumo":2,"cantidad":3.0,"nombre":null,"unidad_medida":null}])");
    }

    void onlyTheLatestSearchIsShown() {
        PickerHost host;
        auto* d = host.open();
        QVERIFY(d);
        // Slows the "bol" search by 400 ms so that the later one overtakes it.
        host.backend.setDelay("GET", "/insumos", 400);
        d->searchField()->setText(QStringLiteral("bol"));
        // The first request was the load on opening and the second is "bol". Waiting for it here
        // makes sure the delay applies to that one before it is lifted for "cin".
        QVERIFY(host.backend.waitForRequests(2));
        host.backend.clearOverrides();
        QSignalSpy loaded(d, &SeleccionarInsumosDialog::cargado);
        d->searchField()->setText(QStringLiteral("cin"));
        QVERIFY(loaded.wait(5000));
        QTest::qWait(600);  // the older, slower reply has come and gone
        // The spy was attached while "bol" was still pending, so a count of 1 shows that the
        // overtaken reply did not announce a load.
        QCOMPARE(loaded.count(), 1);
        QVERIFY(d->cantidadField(2));
        QVERIFY(!d->cantidadField(7));
        QVERIFY(!d->cargando());
    }

    void emptyAndFailedLoads() {
        PickerHost host;
        auto* d = host.open();
        QVERIFY(d);
        PickerHost::search(d, QStringLiteral("zzz"));
        QVERIFY(d->emptyLabel()->isVisible());
        // Brings both rows back after the empty result, so that the failed load that follows has
        // rows to leave in place.
        PickerHost::search(d, QString());
        host.backend.setStatus("GET", "/insumos", 500, {{"message", "Base caída"}});
        PickerHost::search(d, QStringLiteral("c"));
        QVERIFY(host.toasts->isShowingMessage());
        QCOMPARE(host.toasts->currentText(), QStringLiteral("Error cargando insumos: Base caída"));
        QVERIFY(d->cantidadField(7));  // the rows of the last good load stay
        host.backend.clearOverrides();
        host.backend.onJson("GET", "/insumos", Json::array());
        PickerHost::search(d, QStringLiteral("x"));
        QCOMPARE(host.toasts->currentText().left(23), QStringLiteral("Error cargando insumos:"));
    }

    void cancelGivesNone() {
        PickerHost host;
        // Two levels: the outer one tells whether show has finished, the inner one whether it gave
        // a choice. Cancelling must fill the outer and leave the inner empty.
        std::optional<std::optional<Json>> out;
        // The coroutine reaches host and out through the lambda's captures, so the lambda is kept
        // in a named local that outlives the wait.
        auto run = [&]() -> QCoro::Task<void> {
            auto task = SeleccionarInsumosDialog::show(&host.window, *host.service);
            out = co_await std::move(task);
        };
        // Comes back as soon as the coroutine waits for the dialog; blocking here would never let
        // the test press the cancel button.
        run();
        SeleccionarInsumosDialog* d = nullptr;
        QTRY_VERIFY((d = host.window.findChild<SeleccionarInsumosDialog*>()));
        QTRY_VERIFY(d->cantidadField(7));
        // A quantity is typed first, so cancelling has a real choice to discard.
        PickerHost::type(d->cantidadField(7), QStringLiteral("2"));
        QTest::mouseClick(d->cancelarButton(), Qt::LeftButton);
        QTRY_VERIFY(out.has_value());
        QVERIFY(!out->has_value());
    }
};

VOK_TEST(SeleccionarInsumosDialogTest)
#include "seleccionar_insumos_dialog_tests.moc"
