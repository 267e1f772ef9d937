/*
 * Drives the amount, discount and price dialogs and the picture cache by themselves, with no
 * point-of-sale screen around them. The dialog tests open a dialog over a bare page in a small
 * window, press its buttons with simulated clicks and read the outcome from the dialog's result,
 * its fields and the message bar. The cache test serves pictures from the fake backend instead and
 * counts the requests that arrive, so it checks what was fetched as well as what was kept.
 */
#include <QBuffer>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include "core/http_client.h"
#include "screens/ventas/pos/pos_dialogs.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "widgets/remote_image_cache.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// A window with its message bar; dialogs open over `page`.
struct DialogHost {
    // A plain member that owns the page through its parent link, so the widgets go when the host
    // does. Dialogs made on the stack are declared after the host and are therefore destroyed
    // before the page they were given.
    QWidget window;
    QWidget* page;
    ToastHost* toasts;
    DialogHost() {
        auto* col = new QVBoxLayout(&window);
        page = new QWidget(&window);
        col->addWidget(page);
        toasts = new ToastHost(&window);
        window.resize(600, 400);
        window.show();
    }
    // An empty string means no message is showing, so one comparison covers both the visibility
    // and the text.
    QString toast() const { return toasts->isShowingMessage() ? toasts->currentText() : QString(); }
};

}  // namespace

class PosDialogsTest : public QObject {
    Q_OBJECT
private slots:
    void editorAmounts_data() {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("result");  // -1: refused
        for (int t : {int(MontoDialog::Tipo::PropinaEditor), int(MontoDialog::Tipo::Envio)}) {
            const QString n = t == int(MontoDialog::Tipo::Envio) ? QStringLiteral("envío ") : QStringLiteral("propina ");
            QTest::newRow(qPrintable(n + "empty")) << t << "" << -1.0;
            QTest::newRow(qPrintable(n + "-1")) << t << "-1" << -1.0;
            QTest::newRow(qPrintable(n + "+5")) << t << "+5" << -1.0;
            QTest::newRow(qPrintable(n + "0")) << t << "0" << 0.0;
            // The comma is a decimal mark, not a thousands separator: the text reads as 12.345 and
            // is rounded to cents, 12.35.
            QTest::newRow(qPrintable(n + "12,345")) << t << "12,345" << 12.35;
        }
    }
    void editorAmounts() {
        QFETCH(int, tipo);
        QFETCH(QString, typed);
        QFETCH(double, result);
        DialogHost host;
        auto* d = new MontoDialog(MontoDialog::Tipo(tipo), 0, host.page);
        d->show();
        QCOMPARE(d->windowTitle(), tipo == int(MontoDialog::Tipo::Envio) ? QStringLiteral("Costo de envío")
                                                                          : QStringLiteral("Propina"));
        // Opened with 0 there is nothing to remove, so the button does not exist; `quitarRemoves`
        // starts from 45.5 and gets one.
        QVERIFY(!d->quitarButton());
        d->field()->setText(typed);
        QTest::mouseClick(d->guardarButton(), Qt::LeftButton);
        // A refused amount leaves the dialog open with no result, so the user can correct it. An
        // accepted 0 is a real result of 0.0, distinct from having none.
        if (result < 0) {
            QCOMPARE(host.toast(), QStringLiteral("Ingrese un monto válido"));
            QVERIFY(d->isVisible());
            QVERIFY(!d->result());
        } else {
            QVERIFY(!d->isVisible());
            QCOMPARE(d->result(), std::optional<double>(result));
        }
        delete d;
    }

    void quitarRemoves() {
        DialogHost host;
        MontoDialog d(MontoDialog::Tipo::Envio, 45.5, host.page);
        d.show();
        QCOMPARE(d.field()->text(), QStringLiteral("45.50"));
        QVERIFY(d.quitarButton());
        QTest::mouseClick(d.quitarButton(), Qt::LeftButton);
        QCOMPARE(d.result(), std::optional<double>(0.0));
        // This dialog takes and returns a fraction but shows a percentage: 0.1235 appears as
        // 12.35, and 25 comes back as 0.25.
        DescuentoDialog dd(QStringLiteral("Subtotal productos: L. 100.00"), 0.1235, host.page);
        dd.show();
        QCOMPARE(dd.field()->text(), QStringLiteral("12.35"));
        // A quick percentage only writes its number.
        for (QPushButton* b : dd.findChildren<QPushButton*>())
            if (b->text() == QStringLiteral("25%")) QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(dd.field()->text(), QStringLiteral("25"));
        QVERIFY(dd.isVisible());
        QTest::mouseClick(dd.guardarButton(), Qt::LeftButton);
        QCOMPARE(dd.result(), std::optional<double>(0.25));
    }

    void pricePercentageSection() {
        DialogHost host;
        // 99.99 is the base price, which the percentage is taken from and the reset brings back;
        // 10 is the cost, the lowest price accepted.
        EditarPrecioDialog d({QStringLiteral("Vino"), 99.99, 10, 90, true}, host.page);
        d.show();
        QVERIFY(d.percentField());
        QVERIFY(d.resetButton());
        d.percentField()->setText(QStringLiteral("15"));
        // 99.99 × 0.85 = 84.9915, shown as 84.99. The 120 typed next would make the price
        // negative, so the price field keeps its last good value.
        QCOMPARE(d.priceField()->text(), QStringLiteral("84.99"));
        d.percentField()->setText(QStringLiteral("120"));
        QCOMPARE(d.priceField()->text(), QStringLiteral("84.99"));
        // Below the cost: the error stays until the next change.
        d.priceField()->setText(QStringLiteral("9.98"));
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        QCOMPARE(d.errorLabel()->text(), QStringLiteral("No puede ser menor al costo (L. 10.00)"));
        QTest::mouseClick(d.resetButton(), Qt::LeftButton);
        QCOMPARE(d.priceField()->text(), QStringLiteral("99.99"));
        QVERIFY(d.percentField()->text().isEmpty());
        QVERIFY(!d.errorLabel()->isVisibleTo(&d));
        // The cost itself, and a hair under it, are accepted.
        d.priceField()->setText(QStringLiteral("9.999995"));
        QTest::mouseClick(d.applyButton(), Qt::LeftButton);
        // 9.999995 is 0.000005 under the cost; it passes and comes back rounded to cents as 10.0,
        // whereas 9.98 was refused above.
        QCOMPARE(d.result(), std::optional<double>(10.0));
        EditarPrecioDialog pos({QStringLiteral("Vino"), 99.99, 10, 99.99, false}, host.page);
        QVERIFY(!pos.percentField());
        QVERIFY(!pos.resetButton());
    }
};
VOK_TEST(PosDialogsTest)

// The pictures of the grid: fetched on demand, a few at a time, kept bounded, a failure
// not asked for again.
class RemoteImageCacheTest : public QObject {
    Q_OBJECT
private slots:
    void fetchesOnDemandAndRemembersFailures() {
        FakeBackend backend;
        backend.start();
        backend.setApiPrefix(QString());
        QImage img(600, 300, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        backend.on("GET", "/imagenes/:name", [png](const RecordedRequest& r) {
            // One route serves all the names; this one answers 404 so that a failure can be told
            // from a success.
            if (r.params.value(QStringLiteral("name")) == QStringLiteral("roto.png"))
                return FakeResponse::json({{"message", "no"}}, 404);
            FakeResponse out;
            out.status = 200;
            out.contentType = "image/png";
            out.body = png;
            return out;
        });
        HttpClient http(backend.baseUrl());
        // The 2 is the limit on requests in flight checked at the end, and 100 the size pictures
        // are reduced to: 600 by 300 is kept 100 wide.
        RemoteImageCache cache(http, nullptr, 2, 1024, 100);
        const QString ok = backend.baseUrl() + QStringLiteral("/imagenes/a.png");
        const QString roto = backend.baseUrl() + QStringLiteral("/imagenes/roto.png");
        QSignalSpy loaded(&cache, &RemoteImageCache::loaded);
        QSignalSpy failed(&cache, &RemoteImageCache::failedToLoad);
        // A miss returns nothing at once and starts the fetch; the `loaded` signal tells when
        // asking again will give the picture.
        QVERIFY(!cache.pixmap(ok));
        QVERIFY(!cache.pixmap(ok));  // asked twice, fetched once
        QVERIFY(!cache.pixmap(roto));
        QTRY_COMPARE(loaded.count(), 1);
        QTRY_COMPARE(failed.count(), 1);
        const auto pm = cache.pixmap(ok);
        QVERIFY(pm);
        QCOMPARE(pm->width(), 100);  // kept scaled down
        QVERIFY(cache.failed(roto));
        QVERIFY(!cache.pixmap(roto));
        // Leaves time for a stray repeated request to arrive; counting at once could pass before
        // it did.
        QTest::qWait(50);
        QCOMPARE(backend.requestsTo("GET", "/imagenes/a.png").size(), 1);
        QCOMPARE(backend.requestsTo("GET", "/imagenes/roto.png").size(), 1);

        // Many at once: never more than two in flight.
        backend.setDelay("GET", "/imagenes/:name", 100);
        for (int i = 0; i < 10; ++i) cache.pixmap(backend.baseUrl() + QStringLiteral("/imagenes/p%1.png").arg(i));
        // The delay keeps the first two replies pending, so of ten new names two are sent and
        // eight wait.
        QCOMPARE(cache.inFlight(), 2);
        QCOMPARE(cache.queued(), 8);
        // One picture from before plus ten new ones. Two at a time with 100 ms each takes at least
        // half a second, well within the limit.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 11, 5000);
        QCOMPARE(cache.inFlight(), 0);
    }
};
VOK_TEST(RemoteImageCacheTest)

#include "pos_dialogs_tests.moc"
