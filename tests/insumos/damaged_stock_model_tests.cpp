/*
 * Checks how one damaged-stock record goes from JSON to DamagedStock and back, and how it is
 * shown. fromJson takes the JSON and a fallback time, fills in what is absent, converts loose
 * scalars and throws JsonReadError on nested values of the wrong shape. The record then answers
 * from its stage and result whether it may be edited or resolved, and toJson writes it out in a
 * fixed key order. The free functions at the end turn codes and amounts into labels and colours.
 * No test shares state with another, and many are driven by data rows.
 */
#include <QTest>

#include "core/date_format.h"
#include "models/damaged_stock_model.h"
#include "models/json_readers.h"
#include "support/test_registry.h"

namespace dsm = damaged_stock_model;


class DamagedStockModelTest : public QObject {
    Q_OBJECT
private slots:
    // The clock is passed in, so the date fallback can be compared exactly instead of against a
    // moving current time. An empty object must still give a record that can be edited and
    // resolved.
    void emptyObjectGivesTheDefaults() {
        const QDateTime now(QDate(2026, 12, 1), QTime(8, 30), Qt::LocalTime);
        const dsm::DamagedStock d = dsm::DamagedStock::fromJson(Json::object(), now);
        QCOMPARE(d.id, qint64(0));
        QCOMPARE(d.itemId, qint64(0));
        QCOMPARE(d.itemType, QStringLiteral("PRODUCTO"));
        QCOMPARE(d.cantidad, 0.0);
        QCOMPARE(d.sucursalId, qint64(0));
        QCOMPARE(d.etapa, QStringLiteral("RECIBIDO"));
        QCOMPARE(d.resultado, QStringLiteral("PENDIENTE"));
        // Absent optional fields stay empty optionals, so "not sent" remains distinct from an
        // empty text.
        QVERIFY(!d.notas && !d.itemNombre && !d.itemData && !d.sucursal);
        QCOMPARE(d.createdAt, now);
        QCOMPARE(d.updatedAt, now);
        QVERIFY(d.puedeEditar());
        QVERIFY(d.puedeResolver());
        QVERIFY(!d.estaFinalizado());
    }

    void fieldsReadTolerantly_data() {
        QTest::addColumn<Json>("json");
        QTest::addColumn<qint64>("id");
        QTest::addColumn<double>("cantidad");
        QTest::addColumn<QString>("notas");
        // Text that holds a number is read as that number, so "15" gives 15 and "2.5" gives 2.5,
        // while a number sent as notes becomes the text "7".
        QTest::newRow("id as text") << Json{{"id", "15"}, {"cantidad", "2.5"}, {"notas", 7}} << qint64(15) << 2.5
                                    << "7";
        // An id sent as a real number is not converted even when it is whole: 15.0 reads as 0. A
        // quantity that is not numeric falls back to 0.0 and does not throw.
        QTest::newRow("id as a real") << Json{{"id", 15.0}, {"cantidad", "abc"}, {"notas", true}} << qint64(0) << 0.0
                                      << "true";
        QTest::newRow("numbers") << Json{{"id", 4}, {"cantidad", 3}, {"notas", "roto"}} << qint64(4) << 3.0 << "roto";
    }
    void fieldsReadTolerantly() {
        QFETCH(Json, json);
        QFETCH(qint64, id);
        QFETCH(double, cantidad);
        QFETCH(QString, notas);
        const dsm::DamagedStock d = dsm::DamagedStock::fromJson(json);
        QCOMPARE(d.id, id);
        QCOMPARE(d.cantidad, cantidad);
        // An absent note would compare as an empty text here, so each row expects some real text.
        QCOMPARE(d.notas.value_or(QString()), notas);
    }

    void strictObjectsFail_data() {
        QTest::addColumn<Json>("json");
        QTest::newRow("item_data list") << Json{{"item_data", Json::array()}};
        QTest::newRow("item_data text") << Json{{"item_data", "x"}};
        QTest::newRow("sucursal text") << Json{{"sucursal", "x"}};
        // The tolerance of the top-level fields does not reach the nested branch: a number is
        // accepted for the notes but refused for the branch name.
        QTest::newRow("sucursal nombre a number") << Json{{"sucursal", {{"id", 1}, {"nombre", 5}}}};
        // Even an empty list is refused as a record; it is not taken as an empty object with
        // defaults.
        QTest::newRow("not an object") << Json::array();
    }
    void strictObjectsFail() {
        QFETCH(Json, json);
        QVERIFY_THROWS_EXCEPTION(JsonReadError, dsm::DamagedStock::fromJson(json));
    }

    void datesKeepTheirOwnClock() {
        const QDateTime now(QDate(2026, 12, 1), QTime(8, 30), Qt::LocalTime);
        const dsm::DamagedStock d = dsm::DamagedStock::fromJson(
            {{"created_at", "2025-03-01T10:00:00Z"}, {"updated_at", "no es fecha"}}, now);
        // The instant as sent; the screens show it on the Honduras clock (04:00).
        QCOMPARE(d.createdAt, QDateTime(QDate(2025, 3, 1), QTime(10, 0), Qt::UTC));
        // A date that cannot be parsed falls back to the given clock, just as an absent one does,
        // and does not reject the record.
        QCOMPARE(d.updatedAt, now);
        // A time without a zone is read as Honduras wall time, so 18:05 stays 18:05 whatever zone
        // the machine runs in.
        const dsm::DamagedStock local = dsm::DamagedStock::fromJson({{"created_at", "2025-03-01 18:05:00"}}, now);
        QCOMPARE(local.createdAt, hondurasWallClock(QDate(2025, 3, 1), QTime(18, 5)));
        QCOMPARE(local.createdAt.toString(QStringLiteral("HH:mm")), QStringLiteral("18:05"));
    }

    void statesFollowStageAndResult_data() {
        QTest::addColumn<QString>("etapa");
        QTest::addColumn<QString>("resultado");
        QTest::addColumn<bool>("editar");
        QTest::addColumn<bool>("resolver");
        // Any result other than pending would end resolving, but only the finished stage ends
        // editing; this row separates the two rules.
        QTest::newRow("claimed, recovered") << "EN_RECLAMO" << "RECUPERADO" << true << false;
        QTest::newRow("claimed, pending") << "EN_RECLAMO" << "PENDIENTE" << true << true;
        QTest::newRow("finished") << "FINALIZADO" << "PENDIENTE" << false << false;
        // Stage codes are matched with their exact case, so the lower-case word leaves the record
        // open.
        QTest::newRow("lower case is not finished") << "finalizado" << "PENDIENTE" << true << true;
    }
    void statesFollowStageAndResult() {
        QFETCH(QString, etapa);
        QFETCH(QString, resultado);
        QFETCH(bool, editar);
        QFETCH(bool, resolver);
        const dsm::DamagedStock d =
            dsm::DamagedStock::fromJson({{"etapa", etapa.toStdString()}, {"resultado", resultado.toStdString()}});
        QCOMPARE(d.puedeEditar(), editar);
        QCOMPARE(d.puedeResolver(), resolver);
    }

    void toJsonWritesTheThirteenKeysInOrder() {
        const Json in = {{"id", 3},
                         {"item_id", 12},
                         {"item_type", "INGREDIENTE"},
                         {"cantidad", 2},
                         {"sucursal_id", 1},
                         {"etapa", "EN_RECLAMO"},
                         {"resultado", "PENDIENTE"},
                         {"notas", nullptr},
                         {"item_nombre", "Harina"},
                         {"item_data", {{"id", 12}}},
                         {"sucursal", {{"id", 1}, {"nombre", "Centro"}}},
                         {"created_at", "2025-03-01T10:00:00Z"},
                         {"updated_at", "2025-03-02T11:30:00Z"}};
        const Json out = dsm::DamagedStock::fromJson(in).toJson();
        QStringList keys;
        // Iteration must follow insertion order. A JSON type that sorts its keys would put
        // "cantidad" first and fail the comparison.
        for (auto it = out.begin(); it != out.end(); ++it) keys << QString::fromStdString(it.key());
        QCOMPARE(keys, QStringList({"id", "item_id", "item_type", "cantidad", "sucursal_id", "etapa", "resultado",
                                    "notas", "item_nombre", "item_data", "sucursal", "created_at", "updated_at"}));
        // The quantity comes in as the integer 2 but is held as a double, so it goes out as 2.0.
        QCOMPARE(out["cantidad"].dump(), std::string("2.0"));
        QVERIFY(out["notas"].is_null());
        QCOMPARE(out["sucursal"]["nombre"], Json("Centro"));
        // Dates are written in UTC with milliseconds, so 10:00:00Z gains .000 on the way out.
        QCOMPARE(out["created_at"], Json("2025-03-01T10:00:00.000Z"));
    }

    void displayTextsAndColours() {
        QCOMPARE(dsm::textoCodigo(QStringLiteral("EN_RECLAMO")), QStringLiteral("En Reclamo"));
        QCOMPARE(dsm::textoCodigo(QStringLiteral("OTRO")), QStringLiteral("OTRO"));
        QCOMPARE(dsm::cantidadTexto(3), QStringLiteral("3.00"));
        // Two decimals, rounded, with a point and no thousands separator: 12345.678 gives
        // 12345.68.
        QCOMPARE(dsm::cantidadTexto(12345.678), QStringLiteral("12345.68"));
        QCOMPARE(dsm::colorEtapa(QStringLiteral("RECIBIDO")), QStringLiteral("#FFA500"));
        QCOMPARE(dsm::colorEtapa(QStringLiteral("EN_RECLAMO")), QStringLiteral("#2196F3"));
        QCOMPARE(dsm::colorEtapa(QStringLiteral("FINALIZADO")), QStringLiteral("#4CAF50"));
        QCOMPARE(dsm::colorEtapa(QStringLiteral("X")), QStringLiteral("#9E9E9E"));
        QCOMPARE(dsm::colorResultado(QStringLiteral("DESECHADO")), QStringLiteral("#F44336"));
        // A text that is no colour gives the same grey that unknown stages get, not an invalid
        // QColor.
        QCOMPARE(dsm::chipColor(QStringLiteral("nada")), QColor(0x9E, 0x9E, 0x9E));
        QCOMPARE(dsm::chipColor(QStringLiteral("#2196F3")), QColor(0x21, 0x96, 0xF3));
    }
};

VOK_TEST(DamagedStockModelTest)
#include "damaged_stock_model_tests.moc"
