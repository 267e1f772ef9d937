/*
 * Builds the letter quotation from small sale records and reads the PDF's text back to check
 * dates, prices, currency and tax. A test fills `record` in the fixture and then calls build(),
 * which loads sale 12 from the fake backend and returns the text of all pages. The date helpers
 * are also called directly for cases that need no document.
 */
#include <QTest>

#include "cartas/carta_support.h"
#include "core/api_client.h"
#include "core/http_client.h"
#include "printing/cotizacion_carta_pdf.h"
#include "services/ventas_service.h"
#include "support/service_fixture.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using cartas_test::CartaLeida;
using cartas_test::cartaLinea;
using cartas_test::cartaRecord;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

class CotizacionCartaPdfTest : public QObject {
    Q_OBJECT

    struct Fx : vok::test::ServiceFixture<VentasService> {
        Json record;
        Fx() {
            backend.on("GET", "/ventas/factura/:id", [this](const RecordedRequest&) { return FakeResponse::json(record); });
        }
        // Also leaves the page count and first page size in `pages` and `size`, which mean nothing
        // before the first call. A null `moneda` prints in lempiras.
        QString build(const Json& moneda = Json(), double tasaBase = 1) {
            CartaLeida pdf(vok::test::wait(buildCotizacionPdfCarta(12, *service, moneda, true, false, tasaBase)));
            pages = pdf.pages();
            size = pdf.size(0);
            return pdf.all();
        }
        int pages = 0;
        QSizeF size;
    };

    // `updated_at` is more than a year after `fecha`, so the printed date shows which one was
    // used. The note is padded with blanks to check trimming.
    static Json cotVenta(const Json& detalles, const char* tipo = "Factura") {
        Json v = Json::object();
        v["tipo_documento"] = tipo;
        v["updated_at"] = "2025-03-01T10:00:00";
        v["fecha"] = "2024-01-01T08:00:00";
        v["notas"] = "  Entrega el lunes ";
        v["detalles"] = detalles;
        return v;
    }

private slots:
    void datesAndNote() {
        Fx fx;
        fx.record = cartaRecord(cotVenta(Json::array({cartaLinea("Arroz", 2, 100)})));
        const QString t = fx.build();
        QCOMPARE(fx.pages, 1);
        QCOMPARE(fx.size, QSizeF(612, 792));
        QVERIFY2(t.contains("Fecha: 01/03/2025 10:00 AM"), qPrintable(t));
        // The quotation expires 15 days after its date: 1 + 15 gives 16 March, without the time.
        QVERIFY(t.contains("Vence: 16/03/2025"));
        QVERIFY(t.contains(QStringLiteral("COTIZACIÓN")));
        QVERIFY(t.contains("Nota de venta: Entrega el lunes"));
        QVERIFY(t.contains(QStringLiteral("¡Gracias por su preferencia!")));
        QVERIFY(t.contains("Moneda: Lempira (HNL)"));

        Json sinUpdate = cotVenta(Json::array());
        sinUpdate.erase("updated_at");
        QCOMPARE(cotizacion_carta::dateText(sinUpdate), QStringLiteral("01/01/2024 08:00 AM"));
        QCOMPARE(cotizacion_carta::venceText(sinUpdate), QStringLiteral("16/01/2024"));
        Json malo = cotVenta(Json::array());
        // An unreadable `updated_at` gives an empty expiry; unlike a missing one, it does not fall
        // back to `fecha`.
        malo["updated_at"] = "ayer";
        QCOMPARE(cotizacion_carta::venceText(malo), QString());
    }

    void normalPriceAndConversion_data() {
        QTest::addColumn<double>("precio");
        QTest::addColumn<bool>("normal");
        QTest::newRow("below") << 100.0 << true;
        // 120 - 119.9995 = 0.0005, less than the tolerance of 0.001, so the prices count as equal
        // and no normal price is printed.
        QTest::newRow("within a tenth of a cent") << 119.9995 << false;
    }
    void normalPriceAndConversion() {
        QFETCH(double, precio);
        QFETCH(bool, normal);
        Fx fx;
        Json linea = cartaLinea("Arroz", 1, precio);
        linea["producto"]["precio"] = 120;
        fx.record = cartaRecord(cotVenta(Json::array({linea}), "Recibo"));
        const QString t = fx.build();
        QCOMPARE(t.contains("Precio normal: L. 120.00"), normal);
        QVERIFY(!t.contains("ISV:"));
    }

    void currencyConverted() {
        Fx fx;
        fx.record = cartaRecord(cotVenta(Json::array({cartaLinea("Arroz", 2, 100)})));
        const QString t = fx.build(Json{{"nombre", "Dólar"}, {"simbolo", "$"}, {"tasa_cambio", 0.04}}, 1);
        // 100 x 0.04 / 1 = 4.00 per unit, twice that for the line.
        QVERIFY2(t.contains("Arroz 2 4.00 8.00"), qPrintable(t));
        QVERIFY(t.contains("Total: $ 8.00"));
    }

    // An inclusive company's prices already hold the tax: it is not added on top.
    void inclusiveCompany() {
        Fx fx;
        Json linea = cartaLinea("Arroz", 1, 115);
        // 115 / 1.15 = 100 of subtotal and 15 of tax, while the row keeps 115. The company's mode
        // is written with blanks and a capital, which must not matter.
        linea["impuesto"] = {{"id", 1}, {"nombre", "ISV"}, {"porcentaje", 15}, {"activo", true}};
        fx.record = cartaRecord(cotVenta(Json::array({linea})), Json{{"modo_isv", " Inclusivo "}});
        const QString t = fx.build();
        QVERIFY2(t.contains("Subtotal: L. 100.00"), qPrintable(t));
        QVERIFY(t.contains("ISV: L. 15.00"));
        QVERIFY(t.contains("Total: L. 115.00"));
        QVERIFY(t.contains("Arroz 1 115.00 115.00"));
    }

    void failures() {
        Fx fx;
        // The sale is a list instead of a map; the error must come out through wait() to the
        // caller.
        fx.record = Json{{"venta", Json::array()}};
        QVERIFY_THROWS_EXCEPTION(std::exception, fx.build());
    }
};

VOK_TEST(CotizacionCartaPdfTest)
#include "cotizacion_carta_tests.moc"
