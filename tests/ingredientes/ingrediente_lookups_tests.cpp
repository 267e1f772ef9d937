// The ingredient forms after a failed read of their lists: the failure over the form with
// "Reintentar" (not only a passing toast beside empty selectors); "Reintentar" reads again.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "ingredientes/ingrediente_form_support.h"
#include "screens/ingredientes/crear_ingrediente_screen.h"
#include "screens/ingredientes/editar_ingrediente_screen.h"
#include "support/test_registry.h"
#include "widgets/retry_bar.h"

using namespace ingform_test;

namespace {

// A complete record for the edit form. Unit 2 and branch 3 both exist in the answers of lookups(),
// so once nothing fails the form can resolve the unit and branch it refers to.
Json lookupsRecord() {
    return Json::parse(R"({"id":7,"nombre":"Masa","tipo":"Simple","unidad_id":2,
        "sucursales":[{"sucursal":{"id":3,"nombre":"Centro"},"sucursal_id":3,"existencias":4}]})");
}

}  // namespace

class IngredienteLookupsTest : public QObject {
    Q_OBJECT
private slots:
    // The create form names the list that failed, while the edit form uses one wording whichever
    // of its three reads failed, the record's own included. "Sin base" is the message the fake
    // server sends.
    void failedListReadIsToldOverTheForm_data() {
        QTest::addColumn<bool>("editar");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("texto");
        QTest::newRow("create, units") << false << "/api/ingredientes/unidades" << "Error unidades: Sin base";
        QTest::newRow("create, branches") << false << "/api/productos/foraneas" << "Error sucursales: Sin base";
        QTest::newRow("edit, units") << true << "/api/ingredientes/unidades" << "Error cargando ingrediente: Sin base";
        QTest::newRow("edit, branches") << true << "/api/productos/foraneas" << "Error cargando ingrediente: Sin base";
        QTest::newRow("edit, record") << true << "/api/ingredientes/7" << "Error cargando ingrediente: Sin base";
    }
    void failedListReadIsToldOverTheForm() {
        QFETCH(bool, editar);
        QFETCH(QString, path);
        QFETCH(QString, texto);
        IngredientesFixture f;
        lookups(f);
        f.backend.onJson(kGet, QStringLiteral("/api/ingredientes/7"), lookupsRecord());
        // Set after the good answers so that it replaces the one for this path only. The other
        // reads still succeed, so the error shown can come from nowhere else.
        f.backend.onJson(kGet, path, {{"message", "Sin base"}}, 500);
        QWidget* screen = nullptr;
        RetryBar* bar = nullptr;
        QComboBox* unidad = nullptr;
        if (editar) {
            auto* s = new EditarIngredienteScreen(*f.ingredientes, *f.service, 7);
            screen = s;
            bar = s->cargaFallo();
            unidad = s->unidadCombo();
        } else {
            auto* s = new CrearIngredienteScreen(*f.ingredientes, *f.service, std::nullopt);
            screen = s;
            bar = s->lookupsFallo();
            unidad = s->unidadCombo();
        }
        f.open(screen, 1000);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(bar->error(), texto);
        QVERIFY(f.toasts->hasError(texto));
        // Counted before the click, so the later comparison proves that the failed path was really
        // read again and the bar was not merely hidden.
        const int antes = int(f.backend.requestsTo(kGet, path).size());

        // The good answers must be back before "Reintentar" is clicked, or the second read would
        // meet the same 500.
        lookups(f);
        f.backend.onJson(kGet, QStringLiteral("/api/ingredientes/7"), lookupsRecord());
        bar->retryButton()->click();
        QTRY_VERIFY(!bar->isVisible());
        QVERIFY(int(f.backend.requestsTo(kGet, path).size()) > antes);
        // Kilogramo and Litro from lookups(): the selector was filled by the retry, with no
        // duplicates from the two rounds of reading.
        QCOMPARE(unidad->count(), 2);
    }
};

VOK_TEST(IngredienteLookupsTest)
#include "ingrediente_lookups_tests.moc"
