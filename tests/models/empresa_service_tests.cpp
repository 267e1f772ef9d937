/*
 * Drives the company service over real HTTP requests against a fake backend that lives only as
 * long as one test slot. Each slot starts the backend, scripts a reply for a method and path,
 * builds a client on its base URL and the service on that client, then waits for the returned
 * task. Replies that should succeed are compared with the scripted body. Those that should fail go
 * through failure(), which turns the thrown HttpError into a value to inspect. What reached the
 * wire is read back from the backend's request log.
 */
#include <QTest>

#include <qcoro/qcorotask.h>

#include "record_test_helpers.h"
#include "services/empresa_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

using vok::test::FakeBackend;
using vok::test::FakeResponse;

// The session interceptor puts "/api" before these paths; a bare client sends them as
// the service writes them, which is what the fake backend sees here.
class EmpresaServiceTest : public QObject {
    Q_OBJECT
private:
    // The update tests share this form. Its order matters: partNames() is compared with id,
    // razon_social, logo, and the accented name shows whether text survives the trip as UTF-8.
    static MultipartForm companyForm() {
        MultipartForm form;
        form.addField(QStringLiteral("id"), QStringLiteral("1"));
        form.addField(QStringLiteral("razon_social"), QStringLiteral("Café Olancho S. de R.L."));
        // P is not a hex digit, so the \x89 escape ends before it and the literal holds four
        // bytes, matching the length given. The first byte is not valid UTF-8, so a logo passed
        // through a text conversion would no longer compare equal.
        form.addFile(QStringLiteral("logo"), QByteArray("\x89PNG", 4), QStringLiteral("logo.png"),
                     QStringLiteral("image/png"));
        return form;
    }

    // waitFor never returns when the awaited task throws, so the failure is caught
    // inside a coroutine and handed back as a value.
    static QCoro::Task<std::optional<HttpError>> caught(QCoro::Task<Json> task) {
        try {
            co_await std::move(task);
        } catch (const HttpError& e) {
            // Copies the error into the result, because the caught exception does not outlive this
            // handler.
            co_return e;
        }
        // Reached only when the task finished without an HttpError. Its Json is dropped, so an
        // empty optional means the call succeeded.
        co_return std::nullopt;
    }
    static std::optional<HttpError> failure(QCoro::Task<Json> task) { return vok::test::wait(caught(std::move(task))); }

private slots:
    void obtenerEmpresaHandsTheBodyBackAsIs() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // venta_rapida is the text "1" on purpose: a service that turned it into a number or a
        // boolean would no longer match the body.
        const Json body = Json::parse(R"({"empresa":{"id":1,"razon_social":"ACME","venta_rapida":"1"}})");
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/empresa"), body);
        HttpClient client(backend.baseUrl());
        EmpresaService service(client);
        const Json got = vok::test::wait(service.obtenerEmpresa());
        QCOMPARE_JSON(got, body);
        QCOMPARE(backend.lastRequest().method, QStringLiteral("GET"));
        QCOMPARE(backend.lastRequest().path, QStringLiteral("/empresa"));
    }

    void obtenerEmpresaPassesFailuresOn() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/empresa"), {{"message", "No encontrado"}}, 404);
        HttpClient client(backend.baseUrl());
        EmpresaService service(client);
        const auto e = failure(service.obtenerEmpresa());
        // QVERIFY leaves the slot when it fails, so the dereference below is reached only with an
        // error present.
        QVERIFY(e);
        QCOMPARE(e->status, 404);
    }

    void actualizarEmpresaSendsTheFormAndReturnsTheSavedCompany() {
        FakeBackend backend;
        QVERIFY(backend.start());
        const Json saved = Json::parse(R"({"empresa":{"id":1,"razon_social":"Café Olancho S. de R.L."}})");
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/empresa/update"), saved);
        HttpClient client(backend.baseUrl());
        EmpresaService service(client);
        const Json got = vok::test::wait(service.actualizarEmpresa(companyForm()));
        QCOMPARE_JSON(got, saved);
        // Plain auto makes a copy, so the checks below all look at the same request.
        const auto req = backend.lastRequest();
        QCOMPARE(req.method, QStringLiteral("POST"));
        QCOMPARE(req.path, QStringLiteral("/empresa/update"));
        QCOMPARE(req.header("accept"), QByteArray("application/json"));
        // Only the start is compared, because a multipart content type goes on with a boundary
        // parameter.
        QVERIFY(req.header("content-type").startsWith("multipart/form-data"));
        QCOMPARE(req.partNames(), QStringList({"id", "razon_social", "logo"}));
        QCOMPARE(req.partText(QStringLiteral("razon_social")), QStringLiteral("Café Olancho S. de R.L."));
        // The dereference relies on the partNames() check above having found a logo part.
        QCOMPARE(req.part(QStringLiteral("logo"))->fileName, QStringLiteral("logo.png"));
        QCOMPARE(req.part(QStringLiteral("logo"))->data, QByteArray("\x89PNG", 4));
    }

    // A validation refusal must reach the screen as a refusal with its messages, never as
    // a body that could be taken for the saved company.
    void aRefusedUpdateIsAnErrorCarryingTheReply() {
        FakeBackend backend;
        QVERIFY(backend.start());
        const Json refusal = Json::parse(
            R"({"message":"Los datos no son válidos","errors":{"email":["El email no es válido"]}})");
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/empresa/update"), refusal, 422);
        HttpClient client(backend.baseUrl());
        EmpresaService service(client);
        const auto e = failure(service.actualizarEmpresa(companyForm()));
        QVERIFY(e);
        QCOMPARE(e->kind, HttpError::Kind::BadResponse);
        QCOMPARE(e->status, 422);
        QCOMPARE_JSON(e->body, refusal);
        QCOMPARE(e->message, QStringLiteral("Los datos no son válidos"));
        // Exactly one request: a refused form must not be sent again on its own.
        QCOMPARE(backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/empresa/update")).size(), 1);
    }

    void aServerErrorFails() {
        FakeBackend backend;
        QVERIFY(backend.start());
        // The body is well-formed JSON, so the failure has to come from the status and not from a
        // parse error.
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/empresa/update"), {{"message", "Server Error"}}, 500);
        HttpClient client(backend.baseUrl());
        EmpresaService service(client);
        const auto e = failure(service.actualizarEmpresa(companyForm()));
        QVERIFY(e);
        QCOMPARE(e->kind, HttpError::Kind::BadResponse);
        QCOMPARE(e->status, 500);
    }

    void aRedirectIsNotFollowedNorTakenForASave() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.on(QStringLiteral("POST"), QStringLiteral("/empresa/update"), [](const auto&) {
            FakeResponse r = FakeResponse::text("", 302, "text/html");
            r.headers.append(qMakePair(QByteArray("Location"), QByteArray("/login")));
            return r;
        });
        // The redirect target answers with a JSON object. If the client followed the redirect, the
        // caller would get something that looks like a company, and the missing error would show
        // it.
        backend.onJson(QStringLiteral("*"), QStringLiteral("/login"), {{"id", 1}});
        HttpClient client(backend.baseUrl());
        EmpresaService service(client);
        const auto e = failure(service.actualizarEmpresa(companyForm()));
        QVERIFY(e);
        QCOMPARE(e->status, 302);
        // Both methods are checked because clients differ on a 302: some repeat the POST, others
        // switch to GET.
        QVERIFY(backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/login")).isEmpty());
        QVERIFY(backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/login")).isEmpty());
    }
};
VOK_TEST(EmpresaServiceTest)

#include "empresa_service_tests.moc"
