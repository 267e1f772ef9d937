/*
 * Tests the delivery route page from its parts up to the finished PDF. The address and date texts
 * are checked first, on small JSON records. The last test then builds the page twice, once by sale
 * id through VentasService and a fake backend and once from the same record directly, and reads
 * both back through CartaLeida to compare their text.
 */
#include <QTest>

#include "cartas/carta_support.h"
#include "core/http_client.h"
#include "printing/ruta_delivery_pdf.h"
#include "services/ventas_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using cartas_test::CartaLeida;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

class RutaDeliveryPdfTest : public QObject {
    Q_OBJECT
private slots:
    void address_data() {
        QTest::addColumn<QString>("cliente");
        QTest::addColumn<QString>("esperado");
        // Having an entry in direcciones is enough to rule out "Casa", even when that entry yields
        // no text.
        QTest::newRow("empty parts, no fallback") << R"({"direccion":"Casa","direcciones":[{"ciudad":null}]})" << "";
        // A city object without a name is shown by its id, here 5.
        QTest::newRow("map without name") << R"({"direcciones":[{"direccion":"Calle 1","ciudad":{"id":5}}]})"
                                          << "Calle 1, 5";
        // The entry marked predeterminada wins over the first one.
        QTest::newRow("default entry") << R"({"direcciones":[{"direccion":"A"},{"predeterminada":true,"direccion":"B"}]})"
                                       << "B";
        QTest::newRow("no entries") << R"({"direccion":"Casa","direcciones":[]})" << "Casa";
    }
    void address() {
        QFETCH(QString, cliente);
        QFETCH(QString, esperado);
        QCOMPARE(ruta_delivery::direccion(Json::parse(cliente.toStdString())), esperado);
    }

    void dateAsWritten() {
        QCOMPARE(ruta_delivery::fechaTexto(Json{{"updated_at", "2024-03-05T14:30:00"}}),
                 QStringLiteral("05/03/2024 02:30 PM"));
        // A time with a zone on the Honduras clock, not the PC's nor UTC's.
        QCOMPARE(ruta_delivery::fechaTexto(Json{{"updated_at", "2024-03-05T14:30:00Z"}}),
                 QStringLiteral("05/03/2024 08:30 AM"));
        // Text that is no date is printed unchanged, and a missing date gives an empty text.
        QCOMPARE(ruta_delivery::fechaTexto(Json{{"updated_at", "ayer"}}), QStringLiteral("ayer"));
        QCOMPARE(ruta_delivery::fechaTexto(Json::object()), QString());
    }

    // The page from a sale id equals the page from the loaded record.
    void bothBuildersAgree() {
        vok::test::ServiceFixture<VentasService> fx;
        const Json record = Json::parse(R"({"empresa":{"razon_social":"Comercial Nubra"},
            "venta":{"updated_at":"2024-03-05T14:30:00","sucursal":{"nombre":"Centro"},
                     "cliente":{"nombre":"Ana","telefono":"9999","direcciones":[{"direccion":"Col. Palmira"}]}}})");
        fx.backend.onJson("GET", "/ventas/factura/7", record);
        CartaLeida fromId(vok::test::wait(buildRutaDeliveryPdfCarta(7, *fx.service)));
        CartaLeida fromRecord(ruta_delivery::buildPdf(record, QByteArray(), QColor(Qt::black)));
        QCOMPARE(fromId.pages(), 1);
        // 612 by 792 points is US Letter, 8.5 by 11 inches at 72 points each.
        QCOMPARE(fromId.size(0), QSizeF(612, 792));
        QCOMPARE(fromId.page(0), fromRecord.page(0));
        const QString t = fromId.page(0);
        QVERIFY2(t.contains("Sucursal: Centro Fecha: 05/03/2024 02:30 PM"), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("Dirección principal: Col. Palmira")));
        // This searches the raw PDF bytes for the font's name, not the text read from the page.
        QVERIFY(fromId.bytes.contains("LiberationSans"));

        // A venta that is a number cannot be laid out; the error has to come through the task
        // instead of a blank page.
        fx.backend.onJson("GET", "/ventas/factura/8", Json{{"venta", 3}});
        QVERIFY_THROWS_EXCEPTION(std::exception, vok::test::wait(buildRutaDeliveryPdfCarta(8, *fx.service)));
    }
};

VOK_TEST(RutaDeliveryPdfTest)
#include "ruta_delivery_tests.moc"
