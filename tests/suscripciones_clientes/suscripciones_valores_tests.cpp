/*
 * Checks the helpers that turn loosely typed JSON into integers, reals, dates, colours and
 * amounts, along with their display texts. Integers, reals, dates and colours are table driven: a
 * _data function fills the rows, and QtTest runs the function of the same base name once per row,
 * which fetches its columns by name. The last test checks maps and amounts directly. The rows lean
 * on awkward input such as numbers sent as text, nulls and wrong types, which must end in a
 * fallback and not in an exception.
 */
#include <QTest>

#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "support/test_registry.h"

namespace sv = suscripciones_valores;


class SuscripcionesValoresTest : public QObject {
    Q_OBJECT
private slots:
    void integers_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<qint64>("asInt");       // fallback 0
        QTest::addColumn<bool>("isNull");        // asIntOrNull gives none
        QTest::newRow("whole number") << Json(7) << qint64(7) << false;
        QTest::newRow("real cut") << Json(7.9) << qint64(7) << false;
        // Reals are cut toward zero: -2.5 gives -2, where rounding down would give -3.
        QTest::newRow("negative real cut") << Json(-2.5) << qint64(-2) << false;
        QTest::newRow("text") << Json("12") << qint64(12) << false;
        QTest::newRow("text with blanks") << Json(" 12 ") << qint64(12) << false;
        // Text has to be a whole number as written, so "7.0" gives none although the real 7.9
        // above is cut to 7.
        QTest::newRow("text of a real") << Json("7.0") << qint64(0) << true;
        QTest::newRow("letters") << Json("abc") << qint64(0) << true;
        QTest::newRow("null") << Json() << qint64(0) << true;
        QTest::newRow("bool") << Json(true) << qint64(0) << true;
        // 1e30 is far beyond qint64 (about 9.2e18), and converting it would be undefined
        // behaviour, so it has to count as no value.
        QTest::newRow("huge real") << Json(1e30) << qint64(0) << true;
    }
    void integers() {
        QFETCH(Json, value);
        QFETCH(qint64, asInt);
        QFETCH(bool, isNull);
        QCOMPARE(sv::asInt(value), asInt);
        QCOMPARE(sv::asIntOrNull(value).has_value(), !isNull);
        if (!isNull) QCOMPARE(*sv::asIntOrNull(value), asInt);
        // A fallback of 1 tells "no value" from a true zero: "abc" gives 1 here, while "12" still
        // gives 12.
        QCOMPARE(sv::asInt(value, 1), isNull ? qint64(1) : asInt);
    }

    void reals_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<double>("expected");
        QTest::addColumn<QString>("money");
        QTest::newRow("real") << Json(1234.5) << 1234.5 << "1,234.50";
        QTest::newRow("whole") << Json(3) << 3.0 << "3.00";
        QTest::newRow("text") << Json("450.00") << 450.0 << "450.00";
        // A comma is not a decimal point in stored values, unlike in leerMonto below, which reads
        // a typed "1,5" as 1.5.
        QTest::newRow("text with comma") << Json("1,5") << 0.0 << "0.00";
        QTest::newRow("null") << Json() << 0.0 << "0.00";
        QTest::newRow("millions") << Json(1234567.891) << 1234567.891 << "1,234,567.89";
    }
    void reals() {
        QFETCH(Json, value);
        QFETCH(double, expected);
        QFETCH(QString, money);
        QCOMPARE(sv::asDouble(value), expected);
        QCOMPARE(sv::fmtMoney(value), money);
    }

    void dates_data() {
        QTest::addColumn<Json>("value");
        QTest::addColumn<QString>("asDate");
        QTest::addColumn<QString>("display");
        QTest::newRow("date") << Json("2025-01-31") << "2025-01-31" << "31/01/2025";
        // The date is the first ten characters, with no time zone shift, so midnight UTC stays on
        // 5 March.
        QTest::newRow("with a time part") << Json("2024-03-05T00:00:00.000000Z") << "2024-03-05" << "05/03/2024";
        // Blanks go before the cut; otherwise the ten characters would be "  2024-03-".
        QTest::newRow("blanks around") << Json("  2024-03-05 10:00:00 ") << "2024-03-05" << "05/03/2024";
        QTest::newRow("empty") << Json("") << "" << "-";
        QTest::newRow("null") << Json() << "" << "-";
        QTest::newRow("short text") << Json("mañana") << "mañana" << "mañana";
        QTest::newRow("not a date") << Json("no hay fecha aun") << "no hay fec" << "no hay fec";
        // The shape is right but February has no day 30, so the text is shown as it came, not
        // turned round to 30/02/2025.
        QTest::newRow("impossible day") << Json("2025-02-30") << "2025-02-30" << "2025-02-30";
    }
    void dates() {
        QFETCH(Json, value);
        QFETCH(QString, asDate);
        QFETCH(QString, display);
        QCOMPARE(sv::asDate(value), asDate);
        QCOMPARE(sv::displayDate(value), display);
    }

    void stateColours_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("colour");
        QTest::newRow("activo") << "Activo" << "#c8e6c9";
        QTest::newRow("capitals") << "ACTIVO" << "#c8e6c9";
        QTest::newRow("suspendido") << "suspendido" << "#ffe0b2";
        QTest::newRow("cancelado") << "Cancelado" << "#ffcdd2";
        QTest::newRow("other") << "Vencido" << "#e0e0e0";
        QTest::newRow("missing") << "" << "#e0e0e0";
    }
    void stateColours() {
        QFETCH(QString, estado);
        QFETCH(QString, colour);
        // QColor::name() writes lower-case #rrggbb, so the expected colours must be in lower case
        // too.
        QCOMPARE(sv::estadoColor(estado).name(), colour);
    }

    void mapsAndAmounts() {
        QCOMPARE(sv::asMap(Json::array()), Json::object());
        // Elements that are not objects are dropped and the rest keep their order.
        QCOMPARE(sv::asMapList(Json::array({{{"a", 1}}, 3, "x", {{"b", 2}}})), Json::array({{{"a", 1}}, {{"b", 2}}}));
        QCOMPARE(sv::asMapList(Json{{"a", 1}}), Json::array());
        // The custom amount wins over the plan's price; neither gives zero.
        QCOMPARE(sv::fmtMoney(sv::montoDe({{"monto_personalizado", "99"}, {"plan", {{"precio_mensual", 450}}}})),
                 QStringLiteral("99.00"));
        QCOMPARE(sv::fmtMoney(sv::montoDe({{"plan", {{"precio_mensual", "1234.5"}}}})), QStringLiteral("1,234.50"));
        QCOMPARE(sv::fmtMoney(sv::montoDe(Json::object())), QStringLiteral("0.00"));
        QCOMPARE(sv::leerMonto(QStringLiteral(" 1,5 ")), std::optional<double>(1.5));
        // With both separators present the text is refused, not guessed at.
        QVERIFY(!sv::leerMonto(QStringLiteral("1,234.50")));
        QVERIFY(!sv::leerMonto(QString()));
        QCOMPARE(sv::fmtDate(QDate(2025, 3, 2)), QStringLiteral("2025-03-02"));
    }
};

VOK_TEST(SuscripcionesValoresTest)
#include "suscripciones_valores_tests.moc"
