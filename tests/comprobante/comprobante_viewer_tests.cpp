/*
 * Exercises the receipt viewer and the PDF preview it contains, using real PDF and JPEG bytes made
 * in memory and served by a fake backend. ViewerFixture signs in, creates the session's client and
 * opens viewers under one window, while RecordingShare stands in for the system's sharing and
 * keeps what it was given. The tests follow a stored path from its address through the download to
 * the page or picture on screen, and from there to sharing. They also pin which requests may carry
 * the session. The preview widget is then tested alone with a builder function in place of a
 * download.
 */
#include <QBuffer>
#include <QGraphicsView>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <qcoro/qcorotask.h>

#include "core/api_client.h"
#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/secret_store.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "utils/file_share.h"
#include "screens/compras/comprobante_viewer.h"
#include "widgets/pdf_preview_widget.h"
#include "shell/toast_host.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

namespace {

// Makes a real PDF with the given number of A5 pages, each with its number as text. The page count
// and page size can then be compared with what the preview reports.
QByteArray comprobantePdf(int pages = 1) {
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    {
        // The inner block matters: the painter ends first and then the writer, which completes the
        // file. Reading the bytes before that could give an unfinished PDF.
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A5));
        QPainter p(&writer);
        for (int i = 0; i < pages; ++i) {
            // The writer starts with a page already open, so a new one is added only from the
            // second round on. Calling it on each round would leave a blank page at the front.
            if (i) writer.newPage();
            p.drawText(100, 100, QStringLiteral("Recibo %1").arg(i + 1));
        }
    }
    return out;
}

// A small real JPEG, so the viewer has something it can decode and the shared bytes can be
// compared with the ones served.
QByteArray comprobanteJpeg() {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(Qt::darkGreen);
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPG");
    return out;
}

// Replaces the platform's share action, so no system window opens. It keeps the last name, type
// and bytes, counts the calls, and reports success.
class RecordingShare : public FileShare {
public:
    QString name, mime;
    QByteArray bytes;
    int calls = 0;
    Result share(QWidget*, const QByteArray& b, const QString& n, const QString& m) override {
        ++calls;
        bytes = b;
        name = n;
        mime = m;
        return Result::Shared;
    }
};

// A signed-in session whose client goes to the fake backend, as the caller's would.
struct ViewerFixture {
    FakeBackend backend;
    std::unique_ptr<AuthService> auth;
    HttpClient* client = nullptr;
    std::unique_ptr<QWidget> window;
    ToastHost* toasts = nullptr;
    RecordingShare share;

    ViewerFixture() {
        backend.start();
        // Set before the session client is created and before a viewer opens, because both depend
        // on the backend's address.
        ApiClient::setBaseUrl(backend.baseUrl());
        // Keeps the session's secrets in memory, so the test does not touch the real store of the
        // PC it runs on.
        SecretStore::setInstance(std::make_unique<MemorySecretStore>());
        Json user = {{"id", 1}, {"nombre", "Ana"}, {"roles", Json::array()}};
        backend.onJson("POST", "/login", {{"token", "tok"}, {"user", user}});
        backend.onJson("GET", "/auth/context", Json::object());
        auth = std::make_unique<AuthService>(new HttpClient(backend.baseUrl()));
        // Blocks until the login is done. The client created next needs the signed-in session,
        // whose token "tok" is expected later in the Authorization header.
        QCoro::waitFor(auth->login("ana", "x"));
        client = ApiClient::create(*auth);
        FileShare::setInstance(&share);
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        toasts = new ToastHost(window.get());
        window->show();
    }
    ~ViewerFixture() {
        // The order matters: the window owns the viewers, and they hold a reference to the client,
        // so they must go before it is deleted. The share is a member that dies with the fixture,
        // so the global pointer to it is cleared here.
        window.reset();
        delete client;
        FileShare::setInstance(nullptr);
        ApiClient::setBaseUrl(QString());
    }
    // Opens a viewer and returns once its load has ended or five seconds have passed. The result
    // of the wait is not checked, so a test has to look at the viewer's state itself. The window
    // owns the viewer.
    ComprobanteViewer* open(const QString& path) {
        auto* v = new ComprobanteViewer(*client, path, QStringLiteral("Comprobante"), window.get());
        v->resize(800, 600);
        v->show();
        QSignalSpy spy(v, &ComprobanteViewer::loaded);
        // Waiting is skipped when the load is already over; the signal would not come again and
        // the wait would run its full five seconds.
        if (v->isLoading()) spy.wait(5000);
        return v;
    }
};

}  // namespace

class ComprobanteViewerTest : public QObject {
    Q_OBJECT
private slots:
    void addresses_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("pdf");
        QTest::addColumn<QString>("name");
        // In the expected addresses "B/" stands for the backend's base address. The extension is
        // in capitals because the PDF check has to ignore case.
        QTest::newRow("storage pdf") << "/storage/recibos/a.PDF" << "B/storage/recibos/a.PDF" << true << "a.PDF";
        QTest::newRow("bare name") << "recibo.jpg" << "B/imagenes/recibo.jpg" << false << "recibo.jpg";
        // Only a lower-case scheme marks a full address. In capitals the text is treated like a
        // bare file name and goes under /imagenes/, though the file name is still its last part.
        QTest::newRow("capital scheme") << "HTTPS://x/y.png" << "B/imagenes/HTTPS://x/y.png" << false << "y.png";
        // The spaces around the address are trimmed, and the base address is not put in front.
        QTest::newRow("address") << " https://cdn.example.com/r/1.png " << "https://cdn.example.com/r/1.png" << false << "1.png";
        QTest::newRow("public") << "public/fotos/c.jpeg" << "B/public/fotos/c.jpeg" << false << "c.jpeg";
        // The known folder is recognised in any case but kept as written, so a second /imagenes/
        // is not added.
        QTest::newRow("imagenes any case") << "Imagenes/Logo.PNG" << "B/Imagenes/Logo.PNG" << false << "Logo.PNG";
        // Nothing follows the last slash, so the file name falls back to "comprobante".
        QTest::newRow("trailing slash") << "storage/recibos/" << "B/storage/recibos/" << false << "comprobante";
    }
    void addresses() {
        QFETCH(QString, path);
        QFETCH(QString, url);
        QFETCH(bool, pdf);
        QFETCH(QString, name);
        const QString base = QStringLiteral("http://127.0.0.1:9");
        // The base is passed with a slash at its end, which must not lead to a double slash before
        // the path.
        const QString built = ComprobanteViewer::buildComprobanteUrl(path, base + QLatin1Char('/'));
        QCOMPARE(built, QString(url).replace(QStringLiteral("B/"), base + QLatin1Char('/')));
        QCOMPARE(built.toLower().endsWith(QLatin1String(".pdf")), pdf);
        QCOMPARE(ComprobanteViewer::fileNameOf(built), name);
    }

    void mimeTypes() {
        QCOMPARE(ComprobanteViewer::guessMime("A.PNG"), QStringLiteral("image/png"));
        QCOMPARE(ComprobanteViewer::guessMime("a.jpg"), QStringLiteral("image/jpeg"));
        QCOMPARE(ComprobanteViewer::guessMime("a.JPEG"), QStringLiteral("image/jpeg"));
        QCOMPARE(ComprobanteViewer::guessMime("a.pdf"), QStringLiteral("application/pdf"));
        // An extension outside the known ones gives an empty type, not a guess.
        QCOMPARE(ComprobanteViewer::guessMime("a.gif"), QString());
    }

    void dialogSize_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QSize>("dialog");
        // The dialog takes 95% of the window's width and 90% of its height: 800 × 0.95 = 760 and
        // 600 × 0.90 = 540.
        QTest::newRow("800x600") << QSize(800, 600) << QSize(760, 540);
        QTest::newRow("large") << QSize(2560, 1600) << QSize(1000, 800);
        // The limits of 1000 by 800 apply to each side alone. Here the width is cut from 1216 to
        // 1000, while the height stays at 720 × 0.90 = 648.
        QTest::newRow("1280x720") << QSize(1280, 720) << QSize(1000, 648);
    }
    void dialogSize() {
        QFETCH(QSize, window);
        QFETCH(QSize, dialog);
        QCOMPARE(ComprobanteViewerDialog::sizeFor(window), dialog);
        QWidget w;
        w.resize(window);
        // The client is a child of w, which deletes it. The dialog is declared after w and so is
        // destroyed first, before the client it refers to.
        ComprobanteViewerDialog d(*new HttpClient(QStringLiteral("http://127.0.0.1:9"), &w), "x.png", "Comprobante", &w);
        QCOMPARE(d.size(), dialog);
    }

    // Follows a PDF receipt all the way: the download with the session's token, the preview with
    // both pages, then sharing from the viewer and from the preview. Both ways must hand over the
    // file under its own name.
    void aPdfReceiptIsPreviewedAndShared() {
        ViewerFixture f;
        const QByteArray pdf = comprobantePdf(2);
        f.backend.on("GET", "/storage/recibos/a.PDF",
                     [pdf](const RecordedRequest&) { return FakeResponse::text(pdf, 200, "application/pdf"); });
        ComprobanteViewer* v = f.open(QStringLiteral("/storage/recibos/a.PDF"));
        QVERIFY(v->isPdf());
        QCOMPARE(v->url(), f.backend.baseUrl() + QStringLiteral("/storage/recibos/a.PDF"));
        QCOMPARE(v->statusText(), QString());
        QCOMPARE(v->pdfPreview()->pageCount(), 2);
        QCOMPARE(v->pdfPreview()->documentName(), QStringLiteral("a.PDF"));
        QVERIFY(v->pdfPreview()->shareButton()->isEnabled());
        // The caller's session client fetched it, with the session on the backend's own host.
        const auto got = f.backend.requestsTo("GET", "/storage/recibos/a.PDF");
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].header("authorization"), QByteArray("Bearer tok"));
        QTest::mouseClick(v->shareButton(), Qt::LeftButton);
        QTRY_COMPARE(f.share.calls, 1);
        QCOMPARE(f.share.name, QStringLiteral("a.PDF"));
        QCOMPARE(f.share.mime, QStringLiteral("application/pdf"));
        QCOMPARE(f.share.bytes, pdf);
        QCOMPARE(f.backend.requestsTo("GET", "/storage/recibos/a.PDF").size(), 1);  // the bytes are kept
        // Shares through the preview's own method, which has to use the receipt's file name as
        // well.
        v->pdfPreview()->share();
        QCOMPARE(f.share.calls, 2);
        QCOMPARE(f.share.name, QStringLiteral("a.PDF"));
    }

    void aBrokenPdfShowsItsText_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not a pdf") << 200 << QByteArray("<html>no</html>");
        QTest::newRow("empty") << 200 << QByteArray();
        // The first 40 bytes of a real PDF keep a valid start but lack the rest, so checking the
        // opening bytes would not be enough to catch it.
        QTest::newRow("truncated") << 200 << comprobantePdf().left(40);
        QTest::newRow("missing") << 404 << QByteArray("{}");
    }
    void aBrokenPdfShowsItsText() {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        ViewerFixture f;
        f.backend.on("GET", "/storage/r.pdf",
                     [=](const RecordedRequest&) { return FakeResponse::text(body, status, "application/pdf"); });
        ComprobanteViewer* v = f.open(QStringLiteral("storage/r.pdf"));
        QCOMPARE(v->statusText(), QStringLiteral("No se pudo cargar el PDF"));
        // Applies to the 404 row alone, where no bytes were received. Downloading therefore has to
        // ask again, which makes two requests, and the failure goes to a toast while nothing is
        // shared.
        if (status != 200) {
            // Download fetches again and reports its own failure.
            QTest::mouseClick(v->downloadButton(), Qt::LeftButton);
            QTRY_VERIFY(f.toasts->currentText().startsWith(QStringLiteral("No se pudo descargar/guardar: ")));
            QCOMPARE(f.backend.requestsTo("GET", "/storage/r.pdf").size(), 2);
            QCOMPARE(f.share.calls, 0);
        }
    }

    void anImageReceiptIsShownAndSharedAsJpeg() {
        ViewerFixture f;
        const QByteArray jpg = comprobanteJpeg();
        f.backend.on("GET", "/imagenes/recibo.jpg",
                     [jpg](const RecordedRequest&) { return FakeResponse::text(jpg, 200, "image/jpeg"); });
        ComprobanteViewer* v = f.open(QStringLiteral("recibo.jpg"));
        QVERIFY(!v->isPdf());
        QCOMPARE(v->statusText(), QString());
        QVERIFY(v->imageView()->isVisible());
        // The picture itself goes without the session's headers.
        const auto got = f.backend.requestsTo("GET", "/imagenes/recibo.jpg");
        QCOMPARE(got.size(), 1);
        // Unlike the PDF, which is fetched with the token, the picture must be requested plainly
        // even though it is on the same backend.
        QVERIFY(!got[0].hasHeader("authorization"));
        QVERIFY(!got[0].hasHeader("x-tenant"));
        QTest::mouseClick(v->shareButton(), Qt::LeftButton);
        QTRY_COMPARE(f.share.calls, 1);
        QCOMPARE(f.share.name, QStringLiteral("recibo.jpg"));
        QCOMPARE(f.share.mime, QStringLiteral("image/jpeg"));
        // The shared file must be the bytes as served. Encoding the shown picture again would
        // change them.
        QCOMPARE(f.share.bytes, jpg);
    }

    void anUnreadableImageShowsItsText() {
        ViewerFixture f;
        // The status and type look right but the body is not a picture, so the error text has to
        // come from the failed decoding.
        f.backend.on("GET", "/imagenes/x.png",
                     [](const RecordedRequest&) { return FakeResponse::text("no image", 200, "image/png"); });
        ComprobanteViewer* v = f.open(QStringLiteral("x.png"));
        QCOMPARE(v->statusText(), QStringLiteral("No se pudo cargar la imagen"));
    }

    void aReceiptOnAnotherHostGoesWithoutTheSession() {
        ViewerFixture f;
        // A second server with its own address stands for another host. The fixture's client is
        // signed in, so the token would show up in the recorded request if it were sent there.
        FakeBackend other;
        other.start();
        const QByteArray pdf = comprobantePdf();
        other.on("GET", "/docs/r.pdf", [pdf](const RecordedRequest&) { return FakeResponse::text(pdf, 200, "application/pdf"); });
        ComprobanteViewer* v = f.open(other.baseUrl() + QStringLiteral("/docs/r.pdf"));
        QCOMPARE(v->pdfPreview()->pageCount(), 1);
        const auto got = other.requestsTo("GET", "/docs/r.pdf");
        QCOMPARE(got.size(), 1);
        QVERIFY(!got[0].hasHeader("authorization"));
        QVERIFY(!got[0].hasHeader("x-tenant"));
    }

    void closingMidLoadIsQuiet() {
        ViewerFixture f;
        // The request stays open for good, so the viewer is certain to be deleted in the middle of
        // its load.
        f.backend.setNeverAnswer("GET", "/storage/late.pdf");
        // Built by hand because open would wait five seconds for a load that cannot end. The
        // request goes out although the viewer is not shown here.
        auto* v = new ComprobanteViewer(*f.client, QStringLiteral("storage/late.pdf"), QStringLiteral("Comprobante"),
                                        f.window.get());
        QTRY_COMPARE(f.backend.requestsTo("GET", "/storage/late.pdf").size(), 1);
        delete v;
        // Lets pending events run after the deletion, so a callback that still used the viewer
        // would surface inside this test.
        QTest::qWait(50);
    }
};

class PdfPreviewWidgetTest : public QObject {
    Q_OBJECT
private slots:
    void buildsOnDemandAndShowsErrors() {
        PdfPreviewWidget w;
        int builds = 0;
        QByteArray next = comprobantePdf(3);
        // The builder captures by reference, so changing next and calling rebuild is enough to
        // give the widget other bytes. The counter tells when it is asked.
        w.setBuilder([&] {
            ++builds;
            return next;
        });
        QCOMPARE(builds, 0);  // nothing until shown
        w.resize(500, 600);
        w.show();
        // The widget builds once it is shown, so the test waits for the window to be exposed. One
        // build is expected by then, not one per event.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QCOMPARE(builds, 1);
        QCOMPARE(w.pageCount(), 3);
        QVERIFY(!w.hasError());
        // Page sizes can differ slightly after being written and read back, so the A5 width may be
        // off by up to 1.5 points.
        QVERIFY(qAbs(w.pagePointSize(0).width() - QPageSize(QPageSize::A5).size(QPageSize::Point).width()) < 1.5);
        // A correct opening with a broken rest: the widget must go from three good pages to its
        // error text and disable both buttons, as there is nothing left to print or share.
        next = QByteArray("%PDF-1.4 broken");
        w.rebuild();
        QCOMPARE(builds, 2);
        QVERIFY(w.hasError());
        QCOMPARE(w.errorText(), QStringLiteral("No se pudo cargar el PDF"));
        QVERIFY(!w.printButton()->isEnabled());
        QVERIFY(!w.shareButton()->isEnabled());
        // A builder may also fail by throwing. The exception must not leave the widget, which has
        // to be in its error state afterwards.
        w.setBuilder([]() -> QByteArray { throw std::runtime_error("sin fuente"); });
        QVERIFY(w.hasError());
        // The first flag is for printing and the second for sharing. Visibility is separate from
        // being enabled, so the share button can be seen even while there is no document to share.
        w.setActionsVisible(false, true);
        QVERIFY(!w.printButton()->isVisible());
        QVERIFY(w.shareButton()->isVisible());
    }
};

VOK_TEST(ComprobanteViewerTest)
VOK_TEST(PdfPreviewWidgetTest)
#include "comprobante_viewer_tests.moc"
