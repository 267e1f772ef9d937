/*
 * Checks over HTTP that the demo data loaded into the fake backend answers a login, a paged
 * product list and a dashboard summary. Each test loads the data, where an empty string from the
 * loader means success, then starts the backend and sends its requests through call(), which
 * returns once the reply is finished. The dashboard test fixes the zone and the clock before all
 * that, so loading and answering see the same day.
 */
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "core/honduras_clock.h"
#include "demo_business.h"
#include "support/backend/fake_backend.h"
#include "support/pc_zone.h"
#include "support/test_registry.h"

class DevBackendTest : public QObject {
    Q_OBJECT
    QByteArray call(QNetworkAccessManager& nam, QNetworkRequest req, const QByteArray& method, const QByteArray& body,
                    int* status) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* r = nam.sendCustomRequest(req, method, body);
        // The nested loop keeps events moving until the reply finishes, which lets the tests read
        // as straight-line code.
        QEventLoop loop;
        connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        *status = r->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        const QByteArray out = r->readAll();
        r->deleteLater();
        return out;
    }
private slots:
    void answersLoginAndPagedList() {
        vok::test::FakeBackend backend;
        QCOMPARE(vok::devbackend::loadDemoBusiness(backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        QVERIFY(backend.start());
        QNetworkAccessManager nam;
        int status = 0;

        QNetworkRequest login(QUrl(backend.baseUrl() + QStringLiteral("/api/login")));
        // The tenant is sent in mixed case with blanks around it, and the login must succeed all
        // the same.
        login.setRawHeader("X-Tenant", " TENANT_demo ");
        Json reply = Json::parse(call(nam, login, "POST", R"({"login":"admin","password":"demo1234"})", &status).toStdString());
        QCOMPARE(status, 200);
        QVERIFY(reply["token"].is_string());
        QCOMPARE(reply["user"]["roles"][0]["nombre"].get<std::string>(), std::string("Admin"));

        call(nam, login, "POST", R"({"login":"admin","password":"mal"})", &status);
        QCOMPARE(status, 401);

        QNetworkRequest list(QUrl(backend.baseUrl() + QStringLiteral("/api/productos?page=1")));
        reply = Json::parse(call(nam, list, "GET", {}, &status).toStdString());
        QCOMPARE(status, 200);
        QVERIFY(reply["data"].size() >= 5);
        QCOMPARE(reply["meta"]["current_page"].get<int>(), 1);
    }

    // The demo's "today" is Honduras's too: at 23:30 of 31 March there, with the PC at UTC
    // already on 1 April, the dashboard's default range ends on 31 March.
    void theDemoDashboardEndsOnHondurasToday() {
        vok::test::PcZone pc("UTC");
        // Honduras is six hours behind UTC, so 23:30 on 31 March there is 05:30 on 1 April for the
        // PC. A range built from the PC's date would end a day late.
        HondurasClock::Pinned pinned(QDate(2026, 3, 31), QTime(23, 30));
        vok::test::FakeBackend backend;
        QCOMPARE(vok::devbackend::loadDemoBusiness(backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        QVERIFY(backend.start());
        QNetworkAccessManager nam;
        int status = 0;
        QNetworkRequest resumen(QUrl(backend.baseUrl() + QStringLiteral("/api/dashboard/resumen")));
        const Json reply = Json::parse(call(nam, resumen, "GET", {}, &status).toStdString());
        QCOMPARE(status, 200);
        const Json& serie = reply["ventas"]["series"];
        // Thirty entries ending on 31 March: at one entry a day, the series opens on 2 March.
        QCOMPARE(serie.size(), size_t(30));
        QCOMPARE(serie.back()["fecha"].get<std::string>(), std::string("2026-03-31"));
    }
};
VOK_TEST(DevBackendTest)

#include "dev_backend_tests.moc"
