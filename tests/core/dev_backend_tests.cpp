#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

#include "demo_business.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"

class DevBackendTest : public QObject {
    Q_OBJECT
    QByteArray call(QNetworkAccessManager& nam, QNetworkRequest req, const QByteArray& method, const QByteArray& body,
                    int* status) {
        req.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* r = nam.sendCustomRequest(req, method, body);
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
};
VOK_TEST(DevBackendTest)

#include "dev_backend_tests.moc"
