// A write whose reply never came may have been stored: the shared guard tells it so
// (never as refused) and asks before the next send; a request that never left, or one
// the backend refused, is a plain failure.

#include <memory>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "core/api_error.h"
#include "core/http_client.h"
#include "shell/toast_host.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "widgets/confirm_dialog.h"
#include "widgets/write_guard.h"

namespace {

const QString kRevisar = QStringLiteral("la lista de pruebas");

// A server that reads the request and hangs up without a word.
class HangUpServer : public QTcpServer {
public:
    HangUpServer() {
        listen(QHostAddress::LocalHost);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, s, [s] {
                    s->readAll();
                    s->abort();
                    s->deleteLater();
                });
            }
        });
    }
};

// A screen with a send button guarded for a money move, on the fake backend.
struct GuardedSend {
    vok::test::FakeBackend backend;
    std::unique_ptr<HttpClient> client;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<vok::test::ToastLog> toasts;
    WriteGuard guard{kRevisar};
    int ended = 0;

    GuardedSend() {
        backend.start();
        client = std::make_unique<HttpClient>(backend.baseUrl() + QStringLiteral("/api"));
        client->setTimeouts({2000, 2000, 300});
        window = std::make_unique<QWidget>();
        window->resize(600, 400);
        toasts = std::make_unique<vok::test::ToastLog>(new ToastHost(window.get()));
        window->show();
    }
    ~GuardedSend() {
        toasts.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What a screen's button runs: ask when the last outcome is unknown, then send.
    QCoro::Task<void> press() {
        QPointer<QWidget> screen(window.get());
        auto ask = guard.confirmarEnvio(window.get());
        const bool send = co_await std::move(ask);
        if (screen && send) {
            try {
                auto post = client->post(QStringLiteral("/pagos/store"), Json{{"monto", 10}});
                co_await std::move(post);
                guard.registrado();
            } catch (const std::exception& e) {
                if (screen) guard.fallo(window.get(), e, QStringLiteral("Error al pagar"));
            }
        }
        ++ended;
    }
    int posts() const { return int(backend.requestsTo(QStringLiteral("POST"), QStringLiteral("/api/pagos/store")).size()); }
    ConfirmDialog* question() const { return window->findChild<ConfirmDialog*>(); }
};

}  // namespace

class UnknownOutcomeTest : public QObject {
    Q_OBJECT
private slots:
    void onlyASentRequestWithoutReplyIsUnknown_data() {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("unknown");
        QTest::newRow("the reply never came") << "never answers" << true;
        QTest::newRow("the connection lost after sending") << "hangs up" << true;
        QTest::newRow("never sent: no connection") << "refused" << false;
        QTest::newRow("a refusal") << "422" << false;
    }
    void onlyASentRequestWithoutReplyIsUnknown() {
        QFETCH(QString, failure);
        QFETCH(bool, unknown);
        GuardedSend run;
        HangUpServer hangUp;
        if (failure == QLatin1String("never answers")) {
            run.backend.setNeverAnswer(QStringLiteral("POST"), QStringLiteral("/api/pagos/store"));
        } else if (failure == QLatin1String("hangs up")) {
            run.client = std::make_unique<HttpClient>(QStringLiteral("http://127.0.0.1:%1/api").arg(hangUp.serverPort()));
        } else if (failure == QLatin1String("refused")) {
            QTcpServer closed;
            closed.listen(QHostAddress::LocalHost);
            const quint16 port = closed.serverPort();
            closed.close();
            run.client = std::make_unique<HttpClient>(QStringLiteral("http://127.0.0.1:%1/api").arg(port));
        } else {
            run.backend.setStatus(QStringLiteral("POST"), QStringLiteral("/api/pagos/store"), 422,
                                  {{"message", "Monto inválido"}});
        }
        run.client->setTimeouts({2000, 2000, 300});
        run.press();
        QTRY_COMPARE(run.ended, 1);
        QCOMPARE(run.toasts->seen.size(), 1);
        const auto& told = run.toasts->seen.first();
        QCOMPARE(run.guard.pendiente(), unknown);
        if (unknown) {
            QCOMPARE(told.text, QStringLiteral("No se recibió respuesta: la operación pudo haberse registrado. Revise "
                                               "la lista de pruebas antes de enviarla de nuevo."));
            QVERIFY(told.kind != ToastHost::Kind::Error);
        } else {
            QCOMPARE(told.text, QStringLiteral("Error al pagar"));
            QCOMPARE(told.kind, ToastHost::Kind::Error);
            // Nothing to ask about: the next press sends at once.
            run.press();
            QTRY_COMPARE(run.ended, 2);
            QVERIFY(!run.question());
        }
    }

    // After an unknown outcome the next press asks: "Cancelar" sends nothing, "Enviar de
    // nuevo" sends once; a stored reply ends the question.
    void theNextSendAsksFirst() {
        GuardedSend run;
        run.backend.setNeverAnswer(QStringLiteral("POST"), QStringLiteral("/api/pagos/store"));
        run.press();
        QTRY_COMPARE(run.ended, 1);
        QCOMPARE(run.posts(), 1);
        QVERIFY(run.guard.pendiente());

        run.press();
        QTRY_VERIFY(run.question());
        QVERIFY(run.question()->findChild<QLabel*>(QStringLiteral("ConfirmText"))->text().contains(kRevisar));
        run.press();  // a second press while the question is open sends nothing
        QTRY_COMPARE(run.ended, 2);
        QVERIFY(run.question()->cancelButton()->isDefault());
        run.question()->cancelButton()->click();
        QTRY_COMPARE(run.ended, 3);
        QCOMPARE(run.posts(), 1);
        QVERIFY(run.guard.pendiente());

        run.backend.clearOverrides();
        run.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/pagos/store"), {{"id", 5}}, 201);
        QTRY_VERIFY(!run.question());
        run.press();
        QTRY_VERIFY(run.question());
        run.question()->confirmButton()->click();
        QTRY_COMPARE(run.ended, 4);
        QCOMPARE(run.posts(), 2);
        QVERIFY(!run.guard.pendiente());
        run.press();
        QTRY_COMPARE(run.ended, 5);
        QCOMPARE(run.posts(), 3);
    }
};

VOK_TEST(UnknownOutcomeTest)

#include "unknown_outcome_tests.moc"
