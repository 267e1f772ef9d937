// Every upload's body as a strict reader of RFC 2046 / RFC 7578 reads it, not as the fake
// backend's tolerant one does: the boundary is a token or a quoted string per RFC 2045,
// every delimiter line stands where it must, the close delimiter comes, and each part
// gives back the name, file name, type and bytes that were sent.

#include <functional>
#include <optional>
#include <vector>

#include <QTest>

#include "core/http_client.h"
#include "services/cai_service.h"
#include "services/clientes_service.h"
#include "services/compras_service.h"
#include "services/empleados_service.h"
#include "services/empresa_service.h"
#include "services/gastos_service.h"
#include "services/ingredientes_service.h"
#include "services/mesas_service.h"
#include "services/productos_service.h"
#include "services/proveedores_service.h"
#include "services/ventas_service.h"
#include "support/backend/fake_backend.h"
#include "support/test_registry.h"
#include "support/wait_task.h"

namespace {

using vok::test::FakeBackend;
using vok::test::FakeResponse;
using vok::test::RecordedRequest;

// One part as it was read. contentType stays empty when the part has no such header, and
// hasFileName tells a missing file name from one that was sent empty.
struct StrictPart {
    QByteArray name, fileName, contentType, data;
    bool hasFileName = false;
};

// The result of parseStrict. When error is set, parts holds only what was read before the failure,
// so error must be checked first.
struct StrictBody {
    QString error;  // empty when the body read
    QByteArray boundary;
    bool boundaryQuoted = false;
    std::vector<StrictPart> parts;
};

// The cast matters where char is signed: a byte such as 0xE9 would be negative there and pass for
// a control character.
bool isCtl(char c) { return (unsigned char)c < 32 || c == 127; }
// The separators that may stand in a parameter value only when it is quoted. "/" is one of them
// and "+" is not, which the boundary a/b+c below relies on.
bool isTspecial(char c) { return QByteArray("()<>@,;:\\\"/[]?=").contains(c); }
// Space falls out through c > 32, and the last test keeps bytes from 128 up out where char is
// unsigned.
bool isTokenChar(char c) { return c > 32 && !isCtl(c) && !isTspecial(c) && (unsigned char)c < 128; }
// RFC 2046 bcharsnospace, and the space that may stand inside a boundary.
bool isBchar(char c) {
    // This set is wider than a token: "/", ":", "=" and the space are allowed in a boundary, but
    // then the header has to quote it. A space at the end is refused separately in parseStrict.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
           QByteArray("'()+_,-./:=?").contains(c) || c == ' ';
}

// `; name=value` parameters after a media type or a disposition, per RFC 2045: a value is
// a token or a quoted string; anything else fails.
std::optional<QList<QPair<QByteArray, QByteArray>>> parameters(const QByteArray& text, qsizetype at, QString* error,
                                                               QList<bool>* quoted = nullptr) {
    // Pairs keep the order of the text, and a repeated name is kept twice, so the caller decides
    // which one counts. `at` must stand on the first ";" or at the end of the text.
    QList<QPair<QByteArray, QByteArray>> out;
    qsizetype i = at;
    const auto skipSpace = [&] {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    };
    while (true) {
        skipSpace();
        // The one way to succeed: the text ends after a complete value, or had no parameters. A
        // ";" with nothing after it goes on to the name check and fails there.
        if (i >= text.size()) return out;
        // This also catches an unquoted value that a separator cut short: for boundary=a/b+c the
        // token scan stops with "a", and the next round finds "/" here.
        if (text[i] != ';') {
            *error = QStringLiteral("expected ';' at %1 of «%2»").arg(i).arg(QString::fromLatin1(text));
            return std::nullopt;
        }
        ++i;
        skipSpace();
        const qsizetype nameStart = i;
        while (i < text.size() && isTokenChar(text[i])) ++i;
        // Parameter names are compared without regard to case, so they are lowered once here; the
        // values keep theirs.
        const QByteArray name = text.mid(nameStart, i - nameStart).toLower();
        // "=" must follow the name directly; "name =x" fails because the scan stops at the space.
        if (name.isEmpty() || i >= text.size() || text[i] != '=') {
            *error = QStringLiteral("bad parameter name at %1 of «%2»").arg(nameStart).arg(QString::fromLatin1(text));
            return std::nullopt;
        }
        ++i;
        QByteArray value;
        bool wasQuoted = false;
        if (i < text.size() && text[i] == '"') {
            wasQuoted = true;
            ++i;
            bool closed = false;
            while (i < text.size()) {
                // Reading the byte moves past it, so after the closing quote i already stands on
                // what follows the value.
                const char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                // A backslash makes the next byte literal, so a\"b within quotes reads as a"b. One
                // at the very end leaves the string unclosed, which is reported below.
                if (c == '\\') {
                    if (i >= text.size()) break;
                    value += text[i++];
                } else if (c == '\r' || c == '\n') {
                    // A line break inside the quotes ends the scan with closed still false, so it
                    // is refused as unterminated.
                    break;
                } else {
                    value += c;
                }
            }
            if (!closed) {
                *error = QStringLiteral("unterminated quoted string in «%1»").arg(QString::fromLatin1(text));
                return std::nullopt;
            }
        } else {
            const qsizetype valueStart = i;
            while (i < text.size() && isTokenChar(text[i])) ++i;
            value = text.mid(valueStart, i - valueStart);
            // An empty value is accepted only as "" in quotes; with nothing after "=" there is no
            // token to read.
            if (value.isEmpty()) {
                *error = QStringLiteral("a parameter value that is neither a token nor quoted in «%1»")
                             .arg(QString::fromLatin1(text));
                return std::nullopt;
            }
        }
        out.append({name, value});
        // Appended together with the pair, so index i means the same parameter in both lists.
        if (quoted) quoted->append(wasQuoted);
    }
}

// Reads the boundary from the header, then walks the body from delimiter to delimiter, returning
// at the first breach with error set. The body must follow the header's boundary exactly; nothing
// is guessed or repaired.
StrictBody parseStrict(const QByteArray& contentType, const QByteArray& body) {
    StrictBody r;
    const qsizetype semi = contentType.indexOf(';');
    // The media type is compared without case or outer spaces, and only the text before the first
    // ";" counts.
    if (contentType.left(semi).trimmed().toLower() != "multipart/form-data") {
        r.error = QStringLiteral("not multipart/form-data: ") + QString::fromLatin1(contentType);
        return r;
    }
    QList<bool> quoted;
    const auto params = parameters(contentType, semi, &r.error, &quoted);
    if (!params) return r;
    for (int i = 0; i < params->size(); ++i)
        if ((*params)[i].first == "boundary") {
            // The loop does not stop at the first match, so if the header names the boundary twice
            // the last one is used.
            r.boundary = (*params)[i].second;
            r.boundaryQuoted = quoted[i];
        }
    // The length must be 1 to 70. An empty boundary also covers a header that names none, and a
    // space at the end could not be told from padding after the delimiter.
    if (r.boundary.isEmpty() || r.boundary.size() > 70 || r.boundary.endsWith(' ')) {
        r.error = QStringLiteral("a boundary of the wrong length: «%1»").arg(QString::fromLatin1(r.boundary));
        return r;
    }
    for (char c : r.boundary)
        if (!isBchar(c)) {
            r.error = QStringLiteral("a character outside RFC 2046 in the boundary");
            return r;
        }

    // For the boundary ab the two forms are "--ab" and CRLF + "--ab". The line break belongs to
    // the delimiter, so it is never counted as data of the part before it.
    const QByteArray dash = "--" + r.boundary;
    const QByteArray delimiter = "\r\n" + dash;
    // The first delimiter opens the body, or follows a preamble and its line break.
    qsizetype at = body.startsWith(dash) ? 0 : body.indexOf(delimiter);
    if (at < 0) {
        r.error = QStringLiteral("no delimiter line");
        return r;
    }
    // Only the form that was found is skipped: without the line break when the body opens with it,
    // with the line break after a preamble.
    at += body.startsWith(dash) ? dash.size() : delimiter.size();
    while (true) {
        // Tested before the padding is skipped, because the two dashes must touch the boundary.
        if (body.mid(at, 2) == "--") return r;  // the close delimiter; the epilogue is free
        while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;  // transport padding
        // This also refuses a longer boundary that merely begins like ours: with ab, a line
        // "--abc" is found as a delimiter, but "c" stands where CRLF must.
        if (body.mid(at, 2) != "\r\n") {
            r.error = QStringLiteral("a delimiter not followed by CRLF at %1").arg(at);
            return r;
        }
        at += 2;
        // Without a next delimiter the body was cut short. Taking the rest as data would hide a
        // missing close delimiter.
        const qsizetype next = body.indexOf(delimiter, at);
        if (next < 0) {
            r.error = QStringLiteral("a part without its closing delimiter");
            return r;
        }
        // Headers, blank line and data, without the line break before the next delimiter.
        const QByteArray part = body.mid(at, next - at);
        const qsizetype headersEnd = part.indexOf("\r\n\r\n");
        if (headersEnd < 0) {
            r.error = QStringLiteral("a part without the blank line after its headers");
            return r;
        }
        const QByteArray headerBlock = part.left(headersEnd);
        StrictPart p;
        // The four bytes skipped are the CRLF of the last header and the CRLF of the blank line.
        // Later blank lines stay in the data, since the search took the first.
        p.data = part.mid(headersEnd + 4);
        bool disposition = false;
        QList<QByteArray> lines;
        for (qsizetype from = 0;;) {
            const qsizetype end = headerBlock.indexOf("\r\n", from);
            // The last line has no CRLF after it: end is -1, and mid() with -1 takes the rest. An
            // empty block gives one empty line, which the name check then refuses.
            lines.append(headerBlock.mid(from, end < 0 ? -1 : end - from));
            if (end < 0) break;
            from = end + 2;
        }
        for (const QByteArray& l : lines) {
            // The split was on CRLF pairs only, so a CR or LF still inside a line stood alone.
            if (l.contains('\r') || l.contains('\n')) {
                r.error = QStringLiteral("a header line ended by a bare CR or LF");
                return r;
            }
            const qsizetype colon = l.indexOf(':');
            // Covers both a line without a colon and one that begins with it.
            if (colon <= 0) {
                r.error = QStringLiteral("a header line without a name: «%1»").arg(QString::fromLatin1(l));
                return r;
            }
            const QByteArray name = l.left(colon).toLower();
            // Since a space is no token character, this refuses "Name :" and also a folded line
            // that carries a colon.
            for (char c : name)
                if (!isTokenChar(c)) {
                    r.error = QStringLiteral("a bad header name");
                    return r;
                }
            const QByteArray value = l.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                const qsizetype s = value.indexOf(';');
                if (value.left(s).trimmed().toLower() != "form-data") {
                    r.error = QStringLiteral("a part that is not form-data");
                    return r;
                }
                // Starts on the ";" after form-data, the same way the boundary was read, so quoted
                // names go through the same escape rules.
                const auto dp = parameters(value, s < 0 ? value.size() : s, &r.error);
                if (!dp) return r;
                // Other parameters must be well formed but are otherwise ignored.
                for (const auto& [k, v] : *dp) {
                    if (k == "name") p.name = v;
                    if (k == "filename") {
                        p.fileName = v;
                        p.hasFileName = true;
                    }
                }
                disposition = true;
            } else if (name == "content-type") {
                p.contentType = value;
            }
        }
        // Checked after all the headers, because their order is free.
        if (!disposition || p.name.isEmpty()) {
            r.error = QStringLiteral("a part without a form-data name");
            return r;
        }
        r.parts.push_back(std::move(p));
        // Now just past the next delimiter, where the top of the loop decides between the close
        // and another part.
        at = next + delimiter.size();
    }
}

// A form of every kind of part the screens send: texts with quotes, accents, bracketed
// keys, an empty value, a file with and without its type, and bytes that look like a
// delimiter of another boundary.
MultipartForm sampleForm() {
    // The picture's length of 14 is given because the literal holds a NUL, where a plain C string
    // would end. The line breaks and leading dashes in the texts and files check that only the
    // full boundary splits the body.
    MultipartForm form;
    form.addField(QStringLiteral("nombre"), QStringLiteral("Café \"La Ceiba\" — año 2026"))
        .addField(QStringLiteral("items[0][cantidad]"), QStringLiteral("2.0"))
        .addField(QStringLiteral("notas"), QString())
        .addField(QStringLiteral("detalle"), QStringLiteral("línea 1\r\n--otra\r\nlínea 3"))
        .addFile(QStringLiteral("imagen"), QByteArray("\x89PNG\r\n\x1a\n--\r\n\0\xff", 14), QStringLiteral("foto 1.png"),
                 QStringLiteral("image/png"))
        .addFileWithoutContentType(QStringLiteral("comprobante"), QByteArray("%PDF-1.4\r\n--x--\r\n"),
                                   QStringLiteral("recibo.pdf"));
    return form;
}

using Upload = std::function<QCoro::Task<void>(HttpClient&, MultipartForm)>;

// Turns a call on one service into the common Upload shape, dropping its result. The service is a
// local of the coroutine and so lives until the awaited task ends. The captured call lives in the
// closure, not in the coroutine's frame, so the Upload must outlive the task it returned.
template <class Service, class Call>
Upload upload(Call call) {
    return [call](HttpClient& client, MultipartForm form) -> QCoro::Task<void> {
        Service service(client);
        auto task = call(service, std::move(form));
        co_await std::move(task);
    };
}

// One row of the test: the name it is reported by, how it is sent and what is sent. Cases that
// leave out form send sampleForm().
struct UploadCase {
    const char* name;
    Upload send;
    std::function<MultipartForm()> form = sampleForm;
};

// The list is built anew on each call and always in the same order, so an index taken by the _data
// slot finds the same case in the test.
std::vector<UploadCase> uploadCases() {
    return {
        {"cai store", upload<CaiService>([](CaiService& s, MultipartForm f) { return s.crearCai(std::move(f)); }),
         [] {
             CaiService::Datos d;
             // 2^40 + 1, an id that no 32-bit integer can hold.
             d.sucursalId = 1099511627777;
             d.cai = QStringLiteral("A1B2C3-D4E5F6");
             d.fechaLimite = QStringLiteral("2026-12-31");
             d.prefijo = QStringLiteral("000-001-01-");
             d.numeroInicial = 1;
             d.numeroFinal = 500;
             d.estado = QStringLiteral("activo");
             return CaiService::formularioCrear(d);
         }},
        {"cai update", upload<CaiService>([](CaiService& s, MultipartForm f) { return s.editarCai(7, std::move(f)); })},
        {"customer store",
         upload<ClientesService>([](ClientesService& s, MultipartForm f) { return s.agregarCliente(std::move(f)); }),
         [] {
             ClienteFormDatos d;
             d.nombre = QStringLiteral("María \"Mary\" López");
             d.puntos = QStringLiteral("10");
             d.direccion = ClienteDireccion{QStringLiteral("Col. Kennedy, casa 4"), 1, 8, 110};
             // The picture ends in two dashes, directly before the line break of the next
             // delimiter; they must come back as data.
             d.fotoBytes = QByteArray("\xff\xd8\xff\xe0--", 6);
             d.fotoNombre = QStringLiteral("cliente.jpg");
             return ClientesService::clienteForm(d, false);
         }},
        {"customer update",
         upload<ClientesService>([](ClientesService& s, MultipartForm f) { return s.editarCliente(7, std::move(f)); })},
        {"purchase store",
         upload<ComprasService>([](ComprasService& s, MultipartForm f) { return s.agregarCompra(std::move(f)); }),
         [] {
             // The form comes from the service's own builder, so the parts checked are the ones it
             // makes from a date, an amount, a detail line and a file.
             return ComprasService::compraForm(QStringLiteral("3"), QStringLiteral("1"), QDate(2026, 3, 31),
                                               QStringLiteral("150.00"),
                                               Json::array({{{"producto_id", 5}, {"cantidad", 2.0}, {"precio", 75.0}}}),
                                               ComprasService::Comprobante{QByteArray("%PDF"), QStringLiteral("f.pdf")});
         }},
        {"employee store",
         upload<EmpleadosService>([](EmpleadosService& s, MultipartForm f) { return s.agregarEmpleado(std::move(f)); })},
        {"employee update",
         upload<EmpleadosService>([](EmpleadosService& s, MultipartForm f) { return s.editarEmpleado(7, std::move(f)); })},
        {"company update",
         upload<EmpresaService>([](EmpresaService& s, MultipartForm f) { return s.actualizarEmpresa(std::move(f)); })},
        {"expense store",
         upload<GastosService>([](GastosService& s, MultipartForm f) { return s.agregarGasto(std::move(f)); })},
        {"expense update",
         upload<GastosService>([](GastosService& s, MultipartForm f) { return s.editarGasto(7, std::move(f)); })},
        {"ingredient store", upload<IngredientesService>([](IngredientesService& s, MultipartForm f) {
             return s.agregarIngrediente(std::move(f));
         })},
        {"ingredient update", upload<IngredientesService>([](IngredientesService& s, MultipartForm f) {
             return s.editarIngrediente(7, std::move(f));
         })},
        {"table store", upload<MesasService>([](MesasService& s, MultipartForm f) { return s.agregarMesa(std::move(f)); })},
        {"table update",
         upload<MesasService>([](MesasService& s, MultipartForm f) { return s.editarMesa(7, std::move(f)); })},
        {"product store",
         upload<ProductosService>([](ProductosService& s, MultipartForm f) { return s.agregarProducto(std::move(f)); })},
        {"product update",
         upload<ProductosService>([](ProductosService& s, MultipartForm f) { return s.editarProducto(7, std::move(f)); })},
        {"catalogue pictures", upload<ProductosService>([](ProductosService& s, MultipartForm f) {
             // This call takes the form first and the id second, the other way round from the
             // update calls.
             return s.subirImagenesCatalogo(std::move(f), 7);
         })},
        {"supplier store", upload<ProveedoresService>([](ProveedoresService& s, MultipartForm f) {
             return s.agregarProveedor(std::move(f));
         })},
        {"supplier update", upload<ProveedoresService>([](ProveedoresService& s, MultipartForm f) {
             return s.editarProveedor(7, std::move(f));
         })},
        {"sale update",
         upload<VentasService>([](VentasService& s, MultipartForm f) { return s.editarVenta(7, std::move(f)); })},
        {"sale payment", upload<VentasService>([](VentasService& s, MultipartForm f) { return s.abonar(7, std::move(f)); })},
    };
}

}  // namespace

// Checks the strict reader on bodies written by hand, then uses it on what each listed service
// call really sends. A reader that accepted too much would make the second check worthless, so
// both belong together.
class MultipartUploadsTest : public QObject {
    Q_OBJECT
private slots:
    // The strict reader itself: an unquoted boundary with "/" (what QHttpMultiPart used to
    // send) is refused, as is a body cut before its close delimiter.
    void theStrictReaderRefusesWhatStrictServersRefuse() {
        const QByteArray body = "--a/b+c\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n1\r\n--a/b+c--\r\n";
        // The same body is used twice: only the quotes around the boundary in the header decide
        // between refusal and success.
        QVERIFY(!parseStrict("multipart/form-data; boundary=a/b+c", body).error.isEmpty());
        const StrictBody quoted = parseStrict("multipart/form-data; boundary=\"a/b+c\"", body);
        QVERIFY2(quoted.error.isEmpty(), qPrintable(quoted.error));
        QCOMPARE(quoted.parts.size(), size_t(1));
        // The CRLF after the "1" belongs to the delimiter, so one byte of data remains.
        QCOMPARE(quoted.parts[0].data, QByteArray("1"));
        // The part opens correctly but no delimiter follows its data.
        QVERIFY(!parseStrict("multipart/form-data; boundary=\"ab\"",
                             "--ab\r\nContent-Disposition: form-data; name=\"x\"\r\n\r\n1")
                     .error.isEmpty());
    }

    void everyUploadParsesStrictly_data() {
        QTest::addColumn<int>("index");
        const auto cases = uploadCases();
        // Only the index travels as test data; the case itself holds functions and is fetched
        // again by the test.
        for (int i = 0; i < int(cases.size()); ++i) QTest::newRow(cases[size_t(i)].name) << i;
    }
    void everyUploadParsesStrictly() {
        QFETCH(int, index);
        const UploadCase c = uploadCases()[size_t(index)];
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.setApiPrefix(QString());
        // One wildcard handler serves all the cases, whatever method and path a service uses. The
        // id stands both at the top and under "data" to suit replies read either way.
        backend.on(QStringLiteral("*"), QStringLiteral("/*"),
                   [](const RecordedRequest&) { return FakeResponse::json({{"id", 7}, {"data", {{"id", 7}}}}); });
        HttpClient client(backend.baseUrl());
        // A copy goes into send(), so `sent` keeps its parts for the comparison below.
        const MultipartForm sent = c.form();
        try {
            vok::test::wait(c.send(client, sent));
        } catch (const std::exception&) {
            // A reader of the reply may refuse the canned answer; the body went all the same.
        }
        // A call that threw before sending anything would otherwise pass through the catch
        // unnoticed.
        QVERIFY(!backend.requests().isEmpty());
        // The upload has to be the last request the service makes, since only that one is read.
        const RecordedRequest got = backend.lastRequest();
        const QByteArray type = got.header("content-type");
        const StrictBody parsed = parseStrict(type, got.body);
        QVERIFY2(parsed.error.isEmpty(), qPrintable(parsed.error));
        // Letters and digits only, and quoted where the header names it.
        QVERIFY(parsed.boundaryQuoted);
        for (char ch : parsed.boundary) QVERIFY2(QChar::fromLatin1(ch).isLetterOrNumber(), parsed.boundary.constData());
        // The counts are compared first because the loop indexes both lists with the same i.
        QCOMPARE(parsed.parts.size(), sent.parts().size());
        for (size_t i = 0; i < sent.parts().size(); ++i) {
            const MultipartForm::Part& want = sent.parts()[i];
            const StrictPart& part = parsed.parts[i];
            QCOMPARE(QString::fromUtf8(part.name), want.name);
            // In the form, an empty file name marks a plain field; such a part must carry no
            // filename parameter at all.
            QCOMPARE(part.hasFileName, !want.fileName.isEmpty());
            if (part.hasFileName) QCOMPARE(QString::fromUtf8(part.fileName), want.fileName);
            // For a file added without a type both sides are empty, so a default type put in on
            // the way would fail here.
            QCOMPARE(QString::fromUtf8(part.contentType), want.contentType);
            // Compared byte for byte, including NULs, line breaks and the dashes.
            QCOMPARE(part.data, want.data);
        }
    }

    // Two bodies never share a boundary.
    void eachBodyHasABoundaryOfItsOwn() {
        FakeBackend backend;
        QVERIFY(backend.start());
        backend.onJson(QStringLiteral("POST"), QStringLiteral("/up"), Json::object());
        // The same client sends the same form twice, so the boundary is what can differ between
        // the two content types.
        HttpClient client(backend.baseUrl());
        vok::test::wait(client.postForm(QStringLiteral("/up"), sampleForm()));
        // Kept before the second upload, after which lastRequest() means the other body.
        const QByteArray first = backend.lastRequest().header("content-type");
        vok::test::wait(client.postForm(QStringLiteral("/up"), sampleForm()));
        QVERIFY(first != backend.lastRequest().header("content-type"));
    }
};

VOK_TEST(MultipartUploadsTest)

#include "multipart_uploads_tests.moc"
