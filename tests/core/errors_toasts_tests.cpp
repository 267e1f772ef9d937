/*
 * Pins the texts a user sees when something fails: the message drawn from an HTTP error or another
 * exception, the sentence for a refused form field, and the toast that shows such texts. The
 * message tests build an HttpError by hand from kind, status, body and own message, so no network
 * is involved. The toast tests start at ToastService, which finds a ToastHost from the widget it
 * is given, or uses the globally attached one. That global host is the only state shared between
 * tests, and it is cleared after each.
 */
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

#include "core/auth_service.h"
#include "core/http_client.h"
#include "core/toast_service.h"
#include "support/test_registry.h"
#include "core/api_error.h"
#include "core/field_error_message.h"
#include "shell/toast_host.h"

// The rows spell out an order of choice. Text sent by the server comes first, then a fixed
// sentence for some statuses, then the screen's fallback. With status 0 there was no reply, so the
// error's own message is used unless it is blank or reads like raw transport text.
class ApiErrorMessageTest : public QObject {
    Q_OBJECT
private slots:
    void httpFailures_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("expected");
        const QString fb = QStringLiteral("Error al guardar venta");
        QTest::newRow("message wins over errors")
            << 422 << R"({"message":"  Stock insuficiente ","errors":{"x":["otro"]}})" << "" << "Stock insuficiente";
        // The message and the output are joined with a full stop, and the output loses its outer
        // blanks.
        QTest::newRow("message with output")
            << 500 << R"({"message":"Fallo","output":" detalle "})" << "" << "Fallo. detalle";
        // Key "a" holds only an empty text and is passed over. The item taken from "b" keeps its
        // blanks, unlike a top-level message, which is trimmed.
        QTest::newRow("blank message, first non-blank list item")
            << 422 << R"({"message":"  ","errors":{"a":[""],"b":[" Nombre requerido "]}})" << "" << " Nombre requerido ";
        // Neither the empty list nor the number 7 counts as a text here, so the search goes on to
        // "c".
        QTest::newRow("errors with text value and empty list")
            << 422 << R"({"errors":{"a":[],"b":7,"c":"Texto directo"}})" << "" << "Texto directo";
        QTest::newRow("output only") << 400 << R"({"output":"  salida "})" << "" << "salida";
        QTest::newRow("422 without texts") << 422 << R"({"errors":{"a":[""]}})" << ""
                                           << "Hay datos invalidos. Revisa la informacion e intenta de nuevo.";
        // The body "null" parses to a JSON null, which holds no server text, so the status alone
        // decides.
        QTest::newRow("401") << 401 << "null" << "" << "Tu sesion expiro. Inicia sesion nuevamente.";
        // A body that is a bare JSON string is not taken for a server message; the sentence for
        // 404 is shown.
        QTest::newRow("404 text body") << 404 << R"("Not Found")" << "" << "No se encontro la informacion solicitada.";
        QTest::newRow("503") << 503 << "null" << "" << "Ocurrio un error del servidor. Intenta nuevamente en unos minutos.";
        QTest::newRow("500 with message") << 500 << R"({"message":"Caja cerrada"})" << "" << "Caja cerrada";
        // A refused reply's own text is the client's: without the server's, the screen's fallback.
        QTest::newRow("409 without a server message") << 409 << "null" << "El servidor respondió con el estado HTTP 409."
                                                      << fb;
        QTest::newRow("400 text body") << 400 << R"("Bad Request")" << "El servidor respondió con el estado HTTP 400."
                                       << fb;
        // Inside a structured message numbers do count, unlike in "errors" above. Each text is
        // trimmed and the pieces are joined with "; ", so [1,2] gives "1; 2".
        QTest::newRow("object message shows its texts")
            << 422 << R"({"message":{"a":[1,2],"nombre":[" El nombre es requerido "]}})" << ""
            << "1; 2; El nombre es requerido";
        // Nested objects add their values without their keys, and null adds nothing.
        QTest::newRow("list message shows its texts")
            << 400 << R"({"message":["Sin stock", {"detalle":"Sucursal Norte"}, null]})" << ""
            << "Sin stock; Sucursal Norte";
        QTest::newRow("object message without texts: the status text")
            << 422 << R"({"message":{"a":[],"b":null}})" << "" << "Hay datos invalidos. Revisa la informacion e intenta de nuevo.";
        QTest::newRow("timeout message") << 0 << "null" << "El servidor tardó más de 25 s en responder."
                                         << "El servidor tardó más de 25 s en responder.";
        // This row has the same kind and status as the timeout row, so only the wording of the
        // message can tell them apart.
        QTest::newRow("raw transport text") << 0 << "null" << "HttpError: connection error with h"
                                            << "No se pudo completar la solicitud. Verifica tu conexion e intenta de nuevo.";
        QTest::newRow("socket text") << 0 << "null" << "SocketException: Connection refused"
                                     << "No se pudo completar la solicitud. Verifica tu conexion e intenta de nuevo.";
        QTest::newRow("xhr text") << 0 << "null" << "XMLHttpRequest error."
                                  << "No se pudo completar la solicitud. Verifica tu conexion e intenta de nuevo.";
        QTest::newRow("no message: fallback") << 0 << "null" << "  " << fb;
    }
    void httpFailures() {
        QFETCH(int, status);
        QFETCH(QString, body);
        QFETCH(QString, message);
        QFETCH(QString, expected);
        // Status 0 stands for a request without a reply and gets the timeout kind; any other
        // status makes a bad response.
        HttpError e(status ? HttpError::Kind::BadResponse : HttpError::Kind::ReceiveTimeout, message);
        e.status = status;
        e.body = Json::parse(body.toStdString());
        QCOMPARE(apiErrorMessage(e, QStringLiteral("Error al guardar venta")), expected);
    }

    void longMessagesAreCut_data() {
        QTest::addColumn<QString>("body");
        QTest::addColumn<QString>("own");
        // 1 << 20 is 1,048,576 characters, far beyond what a message box or a toast could show.
        const std::string mega(1 << 20, 'x');
        QTest::newRow("a megabyte message") << QString::fromStdString(Json{{"message", mega}}.dump()) << QString();
        QTest::newRow("a megabyte list item")
            << QString::fromStdString(Json{{"errors", {{"a", {mega}}}}}.dump()) << QString();
        QTest::newRow("a megabyte own message") << "null" << QString::fromStdString(mega);
    }
    void longMessagesAreCut() {
        QFETCH(QString, body);
        QFETCH(QString, own);
        // An empty own text selects the server's route, a 422 whose body holds the long text.
        // Otherwise status 0 is used, so that the error's own message is the one to be cut.
        HttpError e(own.isEmpty() ? HttpError::Kind::BadResponse : HttpError::Kind::ReceiveTimeout, own);
        e.status = own.isEmpty() ? 422 : 0;
        e.body = Json::parse(body.toStdString());
        const QString text = apiErrorMessage(e, QStringLiteral("F"));
        // The limit is 300 characters plus one for the ellipsis, hence 301. A text of exactly 300
        // must come back unchanged, with no ellipsis.
        QVERIFY2(text.size() <= 301, qPrintable(QString::number(text.size())));
        QVERIFY(text.startsWith(QStringLiteral("xxxxxxxxxx")));
        QVERIFY(text.endsWith(QChar(0x2026)));
        // Short texts stay whole.
        QCOMPARE(apiErrorMessage(std::runtime_error(std::string(300, 'y')), QStringLiteral("F")), QString(300, QLatin1Char('y')));
    }

    void forbiddenText() {
        HttpError e(HttpError::Kind::BadResponse, QString());
        e.status = 403;
        QVERIFY(apiErrorMessage(e, QStringLiteral("x")).startsWith(QStringLiteral("No tienes acceso a esta accion")));
    }

    void otherFailures() {
        QCOMPARE(apiErrorMessage(std::runtime_error("   "), QStringLiteral("Fallback")), QStringLiteral("Fallback"));
        QCOMPARE(apiErrorMessage(std::runtime_error("Sin conexión a la impresora"), QStringLiteral("F")),
                 QStringLiteral("Sin conexión a la impresora"));
        QCOMPARE(apiErrorMessage(LoginError(QStringLiteral("Login falló")), QStringLiteral("F")), QStringLiteral("Login falló"));
        // An exception that is not a std::exception has no text to offer, so the fallback is
        // shown.
        QCOMPARE(apiErrorMessage(std::make_exception_ptr(42), QStringLiteral("F")), QStringLiteral("F"));
        QCOMPARE(apiErrorMessage(std::make_exception_ptr(std::invalid_argument("Expected a Map, got Null")), QStringLiteral("F")),
                 QStringLiteral("Expected a Map, got Null"));
    }
};

// A form's sentence for a 422 reply: the first field message under its label.
class FieldErrorMessageTest : public QObject {
    Q_OBJECT
private slots:
    void fieldMessages_data() {
        QTest::addColumn<Json>("errors");
        QTest::addColumn<QString>("shown");
        const QString longText = QStringLiteral("El número final debe ser mayor que el número inicial del rango autorizado "
                                                "por el SAR, y no puede repetirse en otra resolución.");
        // Only the first item is used; "otro" never reaches the user.
        QTest::newRow("a list's first message, whole")
            << Json{{"numero_final", Json::array({longText.toStdString(), "otro"})}} << QStringLiteral("Número final: ") + longText;
        // The label is followed by a colon and one blank, then the message with its own two
        // blanks, which makes three in the expected text.
        QTest::newRow("a list's message keeps its blanks")
            << Json{{"numero_final", Json::array({"  ya existe "})}} << QStringLiteral("Número final:   ya existe ");
        QTest::newRow("a lone text is trimmed") << Json{{"numero_final", "  ya existe "}} << QStringLiteral("Número final: ya existe");
        // An empty first message moves the search to the next key, so the user does not get a bare
        // "a: " with nothing after it.
        QTest::newRow("an empty list message is passed over")
            << Json{{"a", Json::array({""})}, {"numero_final", Json::array({"ya existe"})}}
            << QStringLiteral("Número final: ya existe");
    }
    void fieldMessages() {
        QFETCH(Json, errors);
        QFETCH(QString, shown);
        HttpError e(HttpError::Kind::BadResponse, QStringLiteral("El servidor respondió con el estado HTTP 422."));
        e.status = 422;
        // The body also carries a general message, but the field's own message must win over it
        // and over the fallback sentence.
        e.body = Json{{"message", "Datos inválidos"}, {"errors", errors}};
        // The form supplies the label for each server key; a key it does not know is shown as it
        // is.
        const auto label = [](const QString& key) {
            return key == QLatin1String("numero_final") ? QStringLiteral("Número final") : key;
        };
        QCOMPARE(fieldErrorMessage(e, QStringLiteral("No se pudo guardar."), label), shown);
    }
};

class ToastServiceTest : public QObject {
    Q_OBJECT
private slots:
    // QTest calls this after every test function. Without it, a host attached by one test could
    // still be registered in the next, after its window is gone.
    void cleanup() { ToastService::attachGlobalHost(nullptr); }

    void showsOneMessageAtATimeInItsColour() {
        QWidget window;
        window.resize(800, 600);
        // The window owns the host. The host is a sibling of the screen that holds the button, so
        // climbing the button's parents alone would not meet it.
        auto* host = new ToastHost(&window);
        auto* screen = new QWidget(&window);
        auto* button = new QPushButton(QStringLiteral("Guardar"), screen);
        window.show();

        ToastService::show(button, QStringLiteral("Primero"), true);
        QCOMPARE(host->currentText(), QStringLiteral("Primero"));
        // Colours are written as alpha, red, green, blue. The first flag gives red, the second
        // alone green, and neither gives blue-grey.
        QCOMPARE(host->currentColor(), QColor::fromRgba(0xFFF44336));
        ToastService::show(button, QStringLiteral("Segundo"), false, true);
        QCOMPARE(host->currentText(), QStringLiteral("Segundo"));  // the first is gone
        QCOMPARE(host->currentColor(), QColor::fromRgba(0xFF4CAF50));
        ToastService::show(button, QStringLiteral("Tercero"), false, false);
        QCOMPARE(host->currentColor(), QColor::fromRgba(0xFF607D8B));
        ToastService::show(button, QStringLiteral("Ambos"), true, true);
        QCOMPARE(host->currentKind(), ToastHost::Kind::Error);  // error wins
        QVERIFY(host->isVisible());
        // QRect::bottom() is the top plus the height minus one, so a toast flush with the lower
        // edge of a 600-pixel window ends at 599.
        QCOMPARE(host->geometry().bottom(), window.height() - 1);
        QCOMPARE(ToastHost::kDisplayMs, 4000);
    }

    void longTextIsCut() {
        QWidget window;
        window.resize(800, 600);
        auto* host = new ToastHost(&window);
        window.show();
        // The toast has its own limit, 600 characters plus the ellipsis, wider than the 300 of
        // apiErrorMessage. Callers may pass text that never went through that function.
        host->showMessage(QStringLiteral("Error: ") + QString(1 << 20, QLatin1Char('z')), ToastHost::Kind::Error);
        QVERIFY(host->currentText().startsWith(QStringLiteral("Error: zzz")));
        QVERIFY(host->currentText().size() <= 601);
        QVERIFY(host->currentText().endsWith(QChar(0x2026)));
        // Assistive tools get the shortened text too, not the full megabyte.
        QCOMPARE(host->accessibleName(), host->currentText());
    }

    void closesByItself() {
        QWidget window;
        auto* host = new ToastHost(&window);
        window.show();
        host->showMessage(QStringLiteral("Se va"), ToastHost::Kind::Neutral);
        // The toast stays for 4000 ms, so a limit of 6000 leaves two seconds of slack on a slow
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(host->currentText().isEmpty(), 6000);
        QVERIFY(!host->isVisible());
    }

    void withoutHostNothingHappens() {
        QWidget lonely;
        ToastService::show(&lonely, QStringLiteral("nada"));  // no host: no crash, no message
        ToastService::show(nullptr, QStringLiteral("nada"));
        ToastService::showGlobal(QStringLiteral("antes de la raíz"));
        // Relies on cleanup() having detached whatever an earlier test attached.
        QVERIFY(!ToastService::globalHost());

        QWidget window;
        auto* host = new ToastHost(&window);
        ToastService::attachGlobalHost(host);
        ToastService::showGlobal(QStringLiteral("Nueva notificación"), true);
        QCOMPARE(host->currentText(), QStringLiteral("Nueva notificación"));
    }

    void dialogsReachTheHostOfTheirScreen() {
        QWidget window;
        auto* host = new ToastHost(&window);
        auto* screen = new QWidget(&window);
        // A dialog is a window of its own, so the search from the field must go on past it to the
        // window behind. Declared after the window, this stack object is destroyed first; the
        // other way round, the window would delete it as its child.
        QDialog dialog(screen);
        auto* field = new QLineEdit(&dialog);
        ToastService::show(field, QStringLiteral("Desde el diálogo"));
        QCOMPARE(host->currentText(), QStringLiteral("Desde el diálogo"));
    }
};

// The classes above use Q_OBJECT inside a .cpp file, so the moc output has to be included here,
// after their definitions.
VOK_TEST(ApiErrorMessageTest)
VOK_TEST(FieldErrorMessageTest)
VOK_TEST(ToastServiceTest)

#include "errors_toasts_tests.moc"
