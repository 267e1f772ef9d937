/*
 * Checks how DashboardResumen::fromMap reads a reply whose figures may come grouped or flat, and
 * what it falls back to when they are missing or of the wrong type. Each test parses a small
 * reply, builds the record and looks at its series, totals or rankings. Grouped values win where
 * both forms are given. Bad values become defaults or are skipped, and none of the replies here
 * makes the read throw.
 */
#include <QTest>

#include "core/honduras_clock.h"
#include "models/dashboard_model.h"
#include "record_test_helpers.h"
#include "support/test_registry.h"

using dashboard_model::DashboardResumen;
using namespace record_tests;

class DashboardRecordTest : public QObject {
    Q_OBJECT
private slots:
    void groupedAndFlatRepliesGiveTheSameRecord() {
        // The flat keys at the end are decoys: if they were used, the series would have one point
        // from 2000 and both amounts would be 1.
        const auto grouped = DashboardResumen::fromMap(parse(R"({
            "ventas":{"series":[{"fecha":"2024-03-05","total":"100.5"},{"fecha":"2024-03-06T10:00:00Z","total":7}]},
            "finanzas":{"ingresos":"1500.5","egresos":200},
            "ventas_series":[{"fecha":"2000-01-01","total":1}],
            "ingresos":1, "egresos":1})"));
        const auto flat = DashboardResumen::fromMap(parse(R"({
            "ventas_series":[{"fecha":"2024-03-05","total":100.5},{"fecha":"2024-03-06T10:00:00Z","total":"7"}],
            "ingresos":1500.5, "egresos":"200"})"));
        // The two replies swap which amounts are texts and which are numbers, so equal results
        // also show that "100.5" and 100.5 read alike.
        for (const auto* r : {&grouped, &flat}) {
            QCOMPARE(r->series.size(), size_t(2));
            QCOMPARE(r->series[0].label(), QStringLiteral("05/03"));
            QCOMPARE(r->series[0].total, 100.5);
            QCOMPARE(r->series[1].label(), QStringLiteral("06/03"));
            QCOMPARE(r->series[1].total, 7.0);
            QCOMPARE(r->ingresos, 1500.5);
            QCOMPARE(r->egresos, 200.0);
        }
    }

    void anEmptyGroupedSeriesIsNotReplacedByTheFlatOne() {
        const auto r = DashboardResumen::fromMap(
            parse(R"({"ventas":{"series":[]},"ventas_series":[{"total":1}],"finanzas":"x","ingresos":"9"})"));
        // The empty list counts as given, so the flat point with total 1 is not used.
        QVERIFY(r.series.empty());
        QCOMPARE(r.ingresos, 9.0);  // `finanzas` is not an object: the flat keys count
        QCOMPARE(r.egresos, 0.0);
    }

    void seriesWithoutAReadableDateShowsToday() {
        // The expected day comes from HondurasClock, as the machine's own zone may already be on
        // another date.
        const QString today = HondurasClock::today().toString(QStringLiteral("dd/MM"));
        // The entries have no date, a day-first date, an empty one, no object at all, and a null
        // date with a total that is no number.
        const auto r = DashboardResumen::fromMap(parse(
            R"({"ventas_series":[{"total":1},{"fecha":"05/03/2024"},{"fecha":""},"texto",{"fecha":null,"total":true}]})"));
        QCOMPARE(r.series.size(), size_t(4));  // the text entry is skipped
        for (const auto& p : r.series) QCOMPARE(p.label(), today);
        // Index 3 is the entry after the skipped text; its total `true` counts as 0.0.
        QCOMPARE(r.series[3].total, 0.0);
    }

    void rankingsReadTheirFallbackKeys_data() {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<qint64>("cantidad");
        QTest::addColumn<double>("total");
        // Without cantidad the count comes from ventas, here the text "4".
        QTest::newRow("cliente, ventas text") << QByteArray(R"({"cliente":"Ana","ventas":"4","total":"980"})")
                                              << QStringLiteral("Ana") << qint64(4) << 980.0;
        // cantidad goes before ventas, so the result is 4 and not 9; a real is fine as long as it
        // is whole.
        QTest::newRow("cantidad real") << QByteArray(R"({"cliente":"Ana","cantidad":4.0,"ventas":9})")
                                       << QStringLiteral("Ana") << qint64(4) << 0.0;
        QTest::newRow("cantidad real text") << QByteArray(R"({"cliente":"Ana","cantidad":"3.0"})")
                                            << QStringLiteral("Ana") << qint64(3) << 0.0;
        // A cantidad that is present but unusable gives 0; the read does not move on to the 9 in
        // ventas.
        QTest::newRow("a fraction is no count") << QByteArray(R"({"cliente":"Ana","cantidad":2.5,"ventas":9})")
                                                << QStringLiteral("Ana") << qint64(0) << 0.0;
        // A null cliente counts as missing, so nombre is used.
        QTest::newRow("nombre, conteo") << QByteArray(R"({"cliente":null,"nombre":"Luis","conteo":2})")
                                        << QStringLiteral("Luis") << qint64(2) << 0.0;
        QTest::newRow("nothing") << QByteArray("{}") << QString() << qint64(0) << 0.0;
    }
    void rankingsReadTheirFallbackKeys() {
        QFETCH(QByteArray, row);
        QFETCH(QString, nombre);
        QFETCH(qint64, cantidad);
        QFETCH(double, total);
        const auto r = DashboardResumen::fromMap(parse("{\"top_clientes\":[" + row + "]}"));
        // Even the empty object keeps its place in the ranking, with an empty name and zeros.
        QCOMPARE(r.topClientes.size(), size_t(1));
        QCOMPARE(r.topClientes[0].nombre, nombre);
        QCOMPARE(r.topClientes[0].cantidad, cantidad);
        QCOMPARE(r.topClientes[0].total, total);
    }

    void topProductsAndMalformedRankings() {
        const auto r = DashboardResumen::fromMap(parse(
            R"({"top_productos":[{"nombre":"Café","unidades":"2.5"},{"producto":"Té","cantidad":3,"unidades":9,"total":12}],
                "top_clientes":{"a":1}})"));
        QCOMPARE(r.topProductos.size(), size_t(2));
        QCOMPARE(r.topProductos[0].nombre, QStringLiteral("Café"));
        // Product amounts keep their fraction, unlike the whole counts of clients. The second
        // product shows that cantidad 3 goes before unidades 9.
        QCOMPARE(r.topProductos[0].cantidad, 2.5);
        QCOMPARE(r.topProductos[0].total, 0.0);
        QCOMPARE(r.topProductos[1].nombre, QStringLiteral("Té"));
        QCOMPARE(r.topProductos[1].cantidad, 3.0);
        // An object where a list belongs gives an empty ranking, and so does a list of plain
        // texts.
        QVERIFY(r.topClientes.empty());
        QVERIFY(DashboardResumen::fromMap(parse(R"({"top_clientes":["Ana","Luis"]})")).topClientes.empty());
    }
};
VOK_TEST(DashboardRecordTest)

#include "dashboard_tests.moc"
