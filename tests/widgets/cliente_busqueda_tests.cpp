/*
 * Drives the customer search dialog through its own widgets and model, with three sample rows
 * covering an RTN, a phone alone and neither. Typing in the search field narrows the model, and
 * the tests read the remaining names back in order. The modal tests block in wait() on the
 * dialog's task, so a timer set beforehand does the clicking or closing from inside that wait. A
 * choice comes back as an index into the rows as they were given, and closing comes back as an
 * empty optional.
 */
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include "support/test_registry.h"
#include "support/wait_task.h"
#include "screens/clientes/cliente_busqueda_dialog.h"

namespace {

// Builds a row as name, subtitle and search keys. The keys are lowercased but not trimmed or
// joined, so a query has to match within one of them.
ClienteBusquedaFila busquedaFila(const QString& nombre, const QString& rtn, const QString& tel) {
    return {nombre, clienteSubtitulo(rtn, tel), {nombre.toLower(), rtn.toLower(), tel.toLower()}};
}

// The order matters: tests refer to these rows by position, and "Bodega Sur" at index 1 is the
// expected choice. Its blank RTN and padded phone exercise the trimming, and "Carlos" has no
// subtitle at all.
std::vector<ClienteBusquedaFila> busquedaFilas() {
    return {busquedaFila(QStringLiteral("Ana Pérez"), QStringLiteral("0801199012345"), QStringLiteral("9999-1111")),
            busquedaFila(QStringLiteral("Bodega Sur"), QStringLiteral("   "), QStringLiteral(" 2233-4455 ")),
            busquedaFila(QStringLiteral("Carlos"), QString(), QString())};
}

// Reads the names from the model rather than from the source rows, so the result reflects both the
// current filter and its order.
QStringList listed(ClienteBusquedaDialog& d) {
    QStringList out;
    for (int r = 0; r < d.model()->rowCount(); ++r) out << d.model()->index(r, 0).data().toString();
    return out;
}

}  // namespace

// The customer search dialog the sale screens and the expense forms open.
class ClienteBusquedaTest : public QObject {
    Q_OBJECT
private slots:
    void subtitles_data() {
        QTest::addColumn<QString>("rtn");
        QTest::addColumn<QString>("tel");
        QTest::addColumn<QString>("expected");
        // The RTN is trimmed and takes precedence even though a phone is present.
        QTest::newRow("rtn wins") << " 0801 " << "9999" << "RTN: 0801";
        // An RTN made only of spaces counts as missing, so the phone is used, trimmed in turn.
        QTest::newRow("blank rtn: phone") << "   " << " 2233-4455 " << "Tel: 2233-4455";
        QTest::newRow("neither") << "" << "  " << "";
    }
    void subtitles() {
        QFETCH(QString, rtn);
        QFETCH(QString, tel);
        QFETCH(QString, expected);
        QCOMPARE(clienteSubtitulo(rtn, tel), expected);
    }

    void filterEveryKeystroke_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty: all, in order") << "" << QStringList{"Ana Pérez", "Bodega Sur", "Carlos"};
        // The stored key is " 2233-4455 ", where a hyphen and not a space precedes 4455. The query
        // matches only once its leading space is trimmed.
        QTest::newRow("phone fragment") << " 4455" << QStringList{"Bodega Sur"};
        QTest::newRow("rtn fragment") << "199012" << QStringList{"Ana Pérez"};
        QTest::newRow("upper case") << "CARLOS" << QStringList{"Carlos"};
        // Case is ignored but accents are not: "perez" does not occur in "ana pérez", so nothing
        // is listed.
        QTest::newRow("accent not folded") << "perez" << QStringList{};
        // This would match only if the name and RTN keys were joined into "ana
        // pérez0801199012345".
        QTest::newRow("across fields never") << "pérez0801" << QStringList{};
    }
    void filterEveryKeystroke() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        QWidget screen;
        ClienteBusquedaDialog d(ClienteBusquedaConfig(), busquedaFilas(), &screen);
        // isVisible() is false for children of a hidden window, so the dialog must be shown before
        // the visibility checks below.
        d.show();
        d.searchField()->setText(query);
        QCOMPARE(listed(d), expected);
        auto* stack = d.list()->parentWidget();
        QVERIFY(stack);
        // The list and the empty label replace each other: exactly one of them is visible,
        // depending on whether a row matched.
        if (expected.isEmpty()) {
            QVERIFY(d.emptyLabel()->isVisible());
            QCOMPARE(d.emptyLabel()->text(), QStringLiteral("Sin resultados"));
            QVERIFY(!d.list()->isVisible());
        } else {
            QVERIFY(d.list()->isVisible());
            QVERIFY(!d.emptyLabel()->isVisible());
        }
    }

    void looksAsConfigured() {
        QWidget screen;
        {
            ClienteBusquedaDialog d(ClienteBusquedaConfig(), busquedaFilas(), &screen);
            QCOMPARE(d.windowTitle(), QStringLiteral("Seleccionar cliente"));
            QCOMPARE(d.searchField()->placeholderText(), QStringLiteral("Nombre / RTN / teléfono..."));
            QCOMPARE(d.list()->parentWidget()->parentWidget()->width(), 500);
            QCOMPARE(d.model()->index(0, 0).data(ClienteBusquedaModel::SubtituloRole).toString(),
                     QStringLiteral("RTN: 0801199012345"));
            QCOMPARE(d.model()->index(1, 0).data(ClienteBusquedaModel::SubtituloRole).toString(),
                     QStringLiteral("Tel: 2233-4455"));
            // With neither RTN nor phone the subtitle is empty, with no dangling "RTN:" or "Tel:"
            // prefix.
            QVERIFY(d.model()->index(2, 0).data(ClienteBusquedaModel::SubtituloRole).toString().isEmpty());
            QCOMPARE(d.closeButton()->accessibleName(), QStringLiteral("Cerrar"));
            QVERIFY(!d.list()->accessibleName().isEmpty());
        }
        // Many rows: the list stops at its height and scrolls.
        std::vector<ClienteBusquedaFila> muchas;
        for (int i = 0; i < 40; ++i) muchas.push_back(busquedaFila(QStringLiteral("C%1").arg(i), {}, {}));
        // Two limits are tried so that a fixed height could not pass for the configured one.
        for (int alto : {300, 320}) {
            ClienteBusquedaConfig c;
            c.titulo = QStringLiteral("Seleccionar cliente para el gasto");
            c.hint = QStringLiteral("Nombre / DNI / RTN / teléfono...");
            c.altoMaximoLista = alto;
            c.focoEnBusqueda = true;
            ClienteBusquedaDialog d(c, muchas, &screen);
            d.show();
            QVERIFY(QTest::qWaitForWindowExposed(&d));
            QCOMPARE(d.list()->parentWidget()->height(), alto);
            QCOMPARE(d.windowTitle(), c.titulo);
            QCOMPARE(d.searchField()->accessibleName(), c.hint);
            // One row is shorter than the limit.
            d.searchField()->setText(QStringLiteral("c5"));
            // Among C0 to C39 only "C5" contains "c5", since "c15" has a 1 in between. The list
            // therefore shrinks to one row.
            QVERIFY(d.list()->parentWidget()->height() < alto);
        }
    }

    void tapChoosesCloseGivesNone() {
        QWidget screen;
        screen.show();
        // The rows may come after the dialog opened (a list loaded by the caller).
        QTimer::singleShot(30, &screen, [&screen] {
            // Runs while the wait below is blocking, and finds the open dialog as a child of the
            // screen.
            auto* d = screen.findChild<ClienteBusquedaDialog*>();
            QVERIFY(d);
            QCOMPARE(d->model()->rowCount(), 0);
            QVERIFY(d->emptyLabel()->isVisible());
            // The query is typed before the rows arrive, so setFilas has to apply the existing
            // filter. Of the three rows only "Bodega Sur" remains.
            d->searchField()->setText(QStringLiteral("sur"));
            d->setFilas(busquedaFilas());
            QCOMPARE(d->model()->rowCount(), 1);
            // visualRect gives viewport coordinates, which is why the click goes to the viewport
            // and not to the list.
            const QRect r = d->list()->visualRect(d->model()->index(0, 0));
            QTest::mouseClick(d->list()->viewport(), Qt::LeftButton, {}, r.center());
        });
        // The QPointer turns null when the dialog is destroyed, which lets the test check its
        // lifetime after run ends.
        QPointer<ClienteBusquedaDialog> dialog = new ClienteBusquedaDialog(ClienteBusquedaConfig(), {}, &screen);
        std::optional<int> chosen = vok::test::wait(ClienteBusquedaDialog::run(dialog));
        // The clicked row is 0 in the filtered model, but the answer is 1, its place in the full
        // list. Callers can index their own rows with it.
        QCOMPARE(chosen, std::optional<int>(1));
        QTRY_VERIFY(!dialog);

        QTimer::singleShot(30, &screen, [&screen] {
            auto* d = screen.findChild<ClienteBusquedaDialog*>();
            QVERIFY(d);
            QTest::mouseClick(d->closeButton(), Qt::LeftButton);
        });
        chosen = vok::test::wait(ClienteBusquedaDialog::ask(&screen, ClienteBusquedaConfig(), busquedaFilas()));
        // No value means no choice was made, which stays distinct from index 0, a valid customer.
        QVERIFY(!chosen.has_value());
    }

    void endsWhenItsScreenCloses() {
        auto* screen = new QWidget;
        screen->show();
        // The screen is on the heap so it can be deleted in the middle of the wait. The dialog is
        // its child and goes with it, yet the task must still finish.
        QTimer::singleShot(50, screen, [screen] { delete screen; });
        const std::optional<int> chosen =
            vok::test::wait(ClienteBusquedaDialog::ask(screen, ClienteBusquedaConfig(), busquedaFilas()));
        QVERIFY(!chosen.has_value());
    }
};

VOK_TEST(ClienteBusquedaTest)
#include "cliente_busqueda_tests.moc"
