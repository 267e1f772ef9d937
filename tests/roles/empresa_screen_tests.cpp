/*
 * Drives EmpresaScreen against a fake backend: loading the company record, validating and posting
 * the form, picking logos, and what the screen does when a load or save fails. Each test registers
 * its replies first, opens the screen, and waits for state().loading to clear before it touches
 * the fields, as the first GET fills them. Saves are then judged by the recorded POST parts, the
 * toasts and the number of further GETs. The file picker comes from PluginRegistry, which outlives
 * a single test and is therefore emptied after each one.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "engine/plugin_registry.h"
#include "engine/plugins.h"
#include "screens/empresa/empresa_screen.h"
#include "services/empresa_service.h"
#include "support/bodiless_replies.h"
#include "support/screen_fixture.h"
#include "support/test_registry.h"
#include "widgets/form_field_row.h"
#include "widgets/remote_photo.h"

using vok::test::FakeResponse;
using EmpresaFixture = vok::test::ScreenFixture<EmpresaService>;

namespace {

// Answers in place of the file dialog: openFile returns a preset path at once, and the other calls
// return nothing. Set path before moving the object into the registry, because the test's own
// pointer is null afterwards.
class EmpresaFileSelector : public vok::engine::FileSelectorPlugin {
public:
    QString path;
    QString openFile(const QString&, const QList<TypeGroup>&) override { return path; }
    QStringList openFiles(const QString&, const QList<TypeGroup>&) override { return {}; }
    QString saveFile(const QString&, const QString&, const QList<TypeGroup>&) override { return {}; }
    QString directory(const QString&) override { return {}; }
};

// The flags come in three shapes, a bool, the string "1" and the number 0, so the loading test
// covers how each is read. The logos differ in form too: a storage path, a deeper relative path
// and a bare file name. Fields such as rtn and direccion are absent.
Json empresaDemo() {
    return {{"id", 3},
            {"razon_social", "Panadería La Espiga S. de R.L."},
            {"nombre_comercial", "La Espiga"},
            {"email", "info@espiga.hn"},
            {"actividad_economica", "Panadería"},
            {"propinas_habilitadas", false},
            {"propinas_modo_pago", "planilla"},
            {"venta_rapida", "1"},
            {"modo_isv", "inclusivo"},
            {"nubrapay_enabled", 0},
            {"logo", "storage/x.png"},
            {"logo_light", "logos/imagenes/a.png"},
            {"logo_ticket", "a.png"}};
}

QStringList empresaPartNames(const vok::test::RecordedRequest& r) {
    QStringList out;
    for (const auto& p : r.parts) out << p.name;
    return out;
}

QString empresaPart(const vok::test::RecordedRequest& r, const QString& name) {
    for (const auto& p : r.parts)
        if (p.name == name) return p.text();
    return QStringLiteral("<none>");
}

}  // namespace

class EmpresaScreenTest : public QObject {
    Q_OBJECT
private slots:
    // QTest runs this after each test function and each data row, also after a failed one. Without
    // it a selector from one test would still be registered in the next, holding a path in a
    // deleted temporary folder.
    void cleanup() { vok::engine::PluginRegistry::instance().clear(); }

    void theRecordReadsFromAnyWrapper_data() {
        QTest::addColumn<Json>("reply");
        QTest::newRow("empresa") << Json{{"empresa", empresaDemo()}};
        QTest::newRow("data") << Json{{"data", empresaDemo()}};
        QTest::newRow("bare") << empresaDemo();
    }
    void theRecordReadsFromAnyWrapper() {
        QFETCH(Json, reply);
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), reply);
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(s->field("razon_social")->text(), QStringLiteral("Panadería La Espiga S. de R.L."));
        QCOMPARE(s->actividadCombo()->currentText(), QStringLiteral("Panadería"));
        QCOMPARE(s->actividadCombo()->count(), 4);
        QVERIFY(!s->propinasSwitch()->isChecked());
        // propinas_habilitadas is false, so the payment mode cannot be edited, yet the combo still
        // holds the stored value, and the save test expects that value to be sent.
        QVERIFY(!s->modoPagoCombo()->isEnabled());
        QCOMPARE(s->modoPagoCombo()->currentData().toString(), QStringLiteral("planilla"));
        QVERIFY(s->ventaRapidaSwitch()->isChecked());
        QCOMPARE(s->modoIsvCombo()->currentData().toString(), QStringLiteral("inclusivo"));
        QVERIFY(!s->nubrapaySwitch()->isChecked());
    }

    void logosLoadFromTheirAddresses() {
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        Json e = empresaDemo();
        // Replaces the bare name with a full address, which must come through as it is; the bare
        // name is tried below through logoAddress.
        e["logo_ticket"] = "https://cdn.example.com/t.png";
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), e);
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);
        const QString base = f.client->baseUrl();
        QCOMPARE(s->logoPreview(EmpresaScreen::Logo::Color)->url(), base + QStringLiteral("/storage/x.png"));
        QCOMPARE(s->logoPreview(EmpresaScreen::Logo::Light)->url(), base + QStringLiteral("/logos/imagenes/a.png"));
        QCOMPARE(s->logoPreview(EmpresaScreen::Logo::Ticket)->url(), QStringLiteral("https://cdn.example.com/t.png"));
        // A bare name gets the imagenes folder put in front, whereas the relative paths above,
        // which already contain a folder, are only joined to the base.
        QCOMPARE(EmpresaScreen::logoAddress(base, QStringLiteral("a.png")), base + QStringLiteral("/imagenes/a.png"));
    }

    void aListReplyFailsInPlaceAndCannotSave() {
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), Json::array());
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);
        QCOMPARE(f.lastToast(), QStringLiteral("Error al cargar empresa: Formato de empresa inesperado: List<dynamic>"));
        QVERIFY(s->loadFailed());
        QVERIFY(s->loadErrorLabel()->isVisibleTo(s));
        QVERIFY(s->retryButton()->isVisibleTo(s));
        // Called directly, so the guard inside guardar is what is tested, not the state of a
        // button.
        s->guardar();
        // A POST sent by mistake could arrive only once the event loop runs, so some time passes
        // before checking that none came.
        QTest::qWait(30);
        QVERIFY(f.posts(QStringLiteral("/api/empresa/update")).isEmpty());
        QCOMPARE(f.lastToast(), QStringLiteral("No se pudo cargar el registro; vuelve a abrirlo."));
    }

    void theFormGoesInOrderAndAfterSavingReloads() {
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        Json e = empresaDemo();
        // Without an id in the record no id part is sent, which is why the list below begins with
        // razon_social. aRefusedUpdateKeepsTheInputAndDoesNotReload keeps the id and finds it sent
        // as 3.
        e.erase("id");
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), e);
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/empresa/update"), {{"data", e}});
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);

        // The folder must live until the picture has been read, as its destructor deletes the
        // files.
        QTemporaryDir dir;
        QImage img(40, 20, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(dir.filePath(QStringLiteral("logo.png")), "PNG"));
        auto selector = std::make_unique<EmpresaFileSelector>();
        selector->path = dir.filePath(QStringLiteral("logo.png"));
        vok::engine::PluginRegistry::instance().add(std::move(selector));
        s->logoButton(EmpresaScreen::Logo::Light)->click();
        // Slot 1 belongs to Light; slot 0 is Color, the one aVideoPickKeepsTheEarlierLogo looks
        // at.
        QTRY_VERIFY(s->state().logos[1].has_value());
        const int size = s->state().logos[1]->bytes.size();
        // The size is taken from the stored bytes, since a PNG's length depends on the encoder.
        // With 512 bytes the toast would read 0.50 KB.
        QCOMPARE(f.lastToast(), QStringLiteral("Logo Light cargado: %1 KB").arg(size / 1024.0, 0, 'f', 2));
        QVERIFY(s->logoName(EmpresaScreen::Logo::Light)->text().contains(QStringLiteral("logo")));

        // The switch is on with no key, so validation stops the save on the spot: the error is
        // there right after the click and no POST is recorded. Switching it off again lets the
        // same form pass.
        s->nubrapaySwitch()->setChecked(true);
        s->guardarButton()->click();
        QCOMPARE(s->row("nubrapay_api_key")->error(), QStringLiteral("API Key requerida cuando NubraPay está activo"));
        QVERIFY(f.posts(QStringLiteral("/api/empresa/update")).isEmpty());
        s->nubrapaySwitch()->setChecked(false);
        const int gets = f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).size();
        s->guardarButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Datos de empresa actualizados correctamente"));
        const auto post = f.posts(QStringLiteral("/api/empresa/update")).last();
        // Fields missing from the record, such as direccion, are still sent, while
        // nubrapay_api_key is not, its switch being off. Only the logo picked on this screen goes
        // along; the other two stored in the record are not among the parts.
        QCOMPARE(empresaPartNames(post),
                 (QStringList{"razon_social", "nombre_comercial", "direccion", "telefono", "email", "rtn", "sitio_web",
                              "representante_legal", "actividad_economica", "propinas_habilitadas",
                              "propinas_modo_pago", "venta_rapida", "modo_isv", "nubrapay_enabled", "logo_light"}));
        QCOMPARE(empresaPart(post, QStringLiteral("propinas_habilitadas")), QStringLiteral("0"));
        QCOMPARE(empresaPart(post, QStringLiteral("propinas_modo_pago")), QStringLiteral("planilla"));
        QCOMPARE(empresaPart(post, QStringLiteral("venta_rapida")), QStringLiteral("1"));
        QCOMPARE(empresaPart(post, QStringLiteral("actividad_economica")), QStringLiteral("Panadería"));
        // No waiting is needed here: the success toast comes after the reload has ended, as the
        // toast order in aFailedReloadAfterSavingKeepsTheForm shows.
        QCOMPARE(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).size(), gets + 1);
    }

    // A 2xx without the company is a stored save: told saved once, sent once, the form
    // read again.
    void aBodilessSaveIsStored_data() {
        vok::test::addBodilessReplyRows();
    }
    void aBodilessSaveIsStored() {
        QFETCH(int, reply);
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), empresaDemo());
        f.backend.on(QStringLiteral("POST"), QStringLiteral("/api/empresa/update"),
                     [reply](const vok::test::RecordedRequest&) { return vok::test::bodilessReply(reply); });
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);
        const int gets = f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).size();
        // No event loop runs between the two clicks, so the first save is still pending at the
        // second one.
        s->guardarButton()->click();
        s->guardarButton()->click();  // a second press sends nothing more
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Datos de empresa actualizados correctamente"));
        QCOMPARE(f.posts(QStringLiteral("/api/empresa/update")).size(), 1);
        QCOMPARE(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).size(), gets + 1);
    }

    void aRefusedUpdateKeepsTheInputAndDoesNotReload() {
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), empresaDemo());
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/empresa/update"),
                         {{"message", "El RTN no es válido"}, {"errors", {{"rtn", {"El RTN no es válido"}}}}}, 422);
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);
        s->field("razon_social")->setText(QStringLiteral("Nueva Razón"));
        // The address has no dot after the @ and is refused; an empty email is accepted further
        // down, so the field is optional.
        s->field("email")->setText(QStringLiteral("malo@sinpunto"));
        s->guardarButton()->click();
        QCOMPARE(s->row("email")->error(), QStringLiteral("Email inválido"));
        s->field("email")->setText(QString());
        const int gets = f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).size();
        s->guardarButton()->click();
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al actualizar empresa: ")));
        QVERIFY(f.lastToast().contains(QStringLiteral("El RTN no es válido")));
        QCOMPARE(empresaPart(f.posts(QStringLiteral("/api/empresa/update")).last(), QStringLiteral("id")),
                 QStringLiteral("3"));
        QCOMPARE(s->field("razon_social")->text(), QStringLiteral("Nueva Razón"));
        QTest::qWait(50);
        QCOMPARE(f.backend.requestsTo(QStringLiteral("GET"), QStringLiteral("/api/empresa")).size(), gets);
        QVERIFY(s->guardarButton()->isEnabled());
    }

    // The update is stored but the read after it fails: its error, then the success; the
    // form keeps what was sent, stays on the screen and can save again.
    void aFailedReloadAfterSavingKeepsTheForm() {
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), empresaDemo());
        f.backend.onJson(QStringLiteral("POST"), QStringLiteral("/api/empresa/update"),
                         {{"empresa", {{"id", 3}, {"razon_social", "Otra"}, {"propinas_habilitadas", "1"}}}});
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);
        // Switched to 500 only after the first load, so just the reload fails.
        f.backend.setStatus(QStringLiteral("GET"), QStringLiteral("/api/empresa"), 500, {{"message", "Caído"}});
        s->field("razon_social")->setText(QStringLiteral("Otra"));
        // Marks where this save's toasts begin, so that the two expected ones and their order can
        // be checked.
        const int seen = f.toasts->texts().size();
        s->guardarButton()->click();
        QTRY_COMPARE(f.lastToast(), QStringLiteral("Datos de empresa actualizados correctamente"));
        const QStringList after = f.toasts->texts().mid(seen);
        QCOMPARE(after.size(), 2);
        QVERIFY(after.first().startsWith(QStringLiteral("Error al cargar empresa: ")));
        // Unlike a failed first load, this one must not count as loadFailed, because guardar
        // refuses to send after a failed load.
        QVERIFY(!s->loadFailed());
        QCOMPARE(s->field("razon_social")->text(), QStringLiteral("Otra"));
        // The stored reply's switch stands; the button is back for another save.
        QVERIFY(s->propinasSwitch()->isChecked());
        // The record was loaded with propinas_habilitadas false, so an enabled combo shows that
        // the "1" in the POST reply reached the form.
        QVERIFY(s->modoPagoCombo()->isEnabled());
        QVERIFY(!s->state().saving);
        QVERIFY(s->guardarButton()->isEnabled());
        QVERIFY(!s->cancelButton()->isVisibleTo(s));
        s->guardarButton()->click();
        QTRY_COMPARE(f.posts(QStringLiteral("/api/empresa/update")).size(), 2);
        QCOMPARE(empresaPart(f.posts(QStringLiteral("/api/empresa/update")).last(), QStringLiteral("id")),
                 QStringLiteral("3"));
    }

    void theKeyIsMaskedUntilShown() {
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        Json e = empresaDemo();
        e["nubrapay_api_key"] = "sk_demo";
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), e);
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);
        // The field starts masked and one click on the eye button shows the key; the button's
        // label then changes to name what the next click does.
        QCOMPARE(s->apiKeyField()->echoMode(), QLineEdit::Password);
        QCOMPARE(s->eyeButton()->toolTip(), QStringLiteral("Mostrar API Key"));
        s->eyeButton()->click();
        QCOMPARE(s->apiKeyField()->echoMode(), QLineEdit::Normal);
        QCOMPARE(s->eyeButton()->accessibleName(), QStringLiteral("Ocultar API Key"));
    }

    void aVideoPickKeepsTheEarlierLogo() {
        EmpresaFixture f({QStringLiteral("empresa.editar")});
        f.backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/empresa"), empresaDemo());
        auto* s = f.open(new EmpresaScreen(*f.service), 1000);
        QTRY_VERIFY(!s->state().loading);
        QTemporaryDir dir;
        QFile video(dir.filePath(QStringLiteral("clip.mp4")));
        QVERIFY(video.open(QIODevice::WriteOnly));
        video.write("not a picture");
        video.close();
        auto selector = std::make_unique<EmpresaFileSelector>();
        selector->path = video.fileName();
        vok::engine::PluginRegistry::instance().add(std::move(selector));
        s->logoButton(EmpresaScreen::Logo::Color)->click();
        QTRY_VERIFY(f.lastToast().startsWith(QStringLiteral("Error al cargar logo: ")));
        QVERIFY(!s->state().logos[0].has_value());
    }
};

VOK_TEST(EmpresaScreenTest)
#include "empresa_screen_tests.moc"
