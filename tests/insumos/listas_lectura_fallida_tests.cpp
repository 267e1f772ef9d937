// The back office's lists after a failed first read: the error in place of the rows with
// "Reintentar", never an empty list once the toast is gone; "Reintentar" reads again.

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "productos_stock/stock_test_support.h"
#include "router/fake_session.h"
#include "screens/catalogo/atributos/atributos_screen.h"
#include "screens/catalogo/maestros/catalogo_maestros_screens.h"
#include "screens/damaged_stock/damaged_stock_screen.h"
#include "screens/devoluciones/devoluciones_screen.h"
#include "screens/ingredientes/ingredientes_screen.h"
#include "screens/insumos/insumos_screen.h"
#include "screens/insumos/inventario_operativo_screen.h"
#include "services/atributos_service.h"
#include "services/categorias_service.h"
#include "services/damaged_stock_service.h"
#include "services/devoluciones_service.h"
#include "services/ingredientes_service.h"
#include "services/insumos_service.h"
#include "services/inventario_operativo_service.h"
#include "services/reportes_service.h"
#include "services/unidades_service.h"
#include "support/test_registry.h"
#include "widgets/table_cards_view.h"

namespace {

// Every service a row of the table may need, on the fixture's one client.
struct ListasRun {
    stock_test::Fixture f;
    FakeSession session;
    AtributosService atributos{*f.client};
    ReportesService reportes{*f.client};
    CategoriasService categorias{*f.client};
    UnidadesService unidades{*f.client};
    DamagedStockService danado{*f.client};
    DevolucionesService devoluciones{*f.client};
    IngredientesService ingredientes{*f.client};
    InsumosService insumos{*f.client};
    InventarioOperativoService operativo{*f.client};
    ListasRun() {
        for (const char* k : {"atributos.ver", "categorias.ver", "damaged_stock.ver", "devoluciones.ver",
                              "ingredientes.ver", "insumos.ver", "inventario_operativo.ver"})
            session.keys.insert(QString::fromLatin1(k));
    }
    std::pair<QWidget*, TableCardsView*> build(const QString& lista) {
        if (lista == QLatin1String("devoluciones")) {
            auto* s = new DevolucionesScreen(devoluciones, session, std::nullopt);
            return {s, s->view()};
        }
        if (lista == QLatin1String("categorias")) {
            auto* s = new CategoriasScreen(categorias, session);
            return {s, s->view()};
        }
        if (lista == QLatin1String("atributos")) {
            auto* s = new AtributosScreen(atributos, reportes, session);
            return {s, s->view()};
        }
        if (lista == QLatin1String("ingredientes")) {
            auto* s = new IngredientesScreen(ingredientes, *f.service, session, std::nullopt);
            return {s, s->view()};
        }
        if (lista == QLatin1String("insumos")) {
            auto* s = new InsumosScreen(insumos, categorias, unidades);
            return {s, s->view()};
        }
        if (lista == QLatin1String("inventario-operativo")) {
            auto* s = new InventarioOperativoScreen(operativo, session);
            return {s, s->view()};
        }
        auto* s = new DamagedStockScreen(danado, session);
        return {s, s->view()};
    }
};

}  // namespace

class ListasLecturaFallidaTest : public QObject {
    Q_OBJECT
private slots:
    void failedFirstReadIsToldInPlace_data() {
        QTest::addColumn<QString>("lista");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("prefijo");
        QTest::newRow("categories") << "categorias" << "/api/categorias" << "Error al obtener categorías: ";
        QTest::newRow("attributes") << "atributos" << "/api/atributos" << "Error al obtener atributos: ";
        QTest::newRow("ingredients") << "ingredientes" << "/api/ingredientes" << "Error al obtener ingredientes: ";
        QTest::newRow("supplies") << "insumos" << "/api/insumos" << "Error al cargar insumos: ";
        QTest::newRow("operational inventory") << "inventario-operativo" << "/api/inventario-operativo"
                                               << "Error cargando inventario: ";
        QTest::newRow("damaged stock") << "damaged-stock" << "/api/damaged-stock" << "Error cargando inventario dañado: ";
    }
    void failedFirstReadIsToldInPlace() {
        QFETCH(QString, lista);
        QFETCH(QString, path);
        QFETCH(QString, prefijo);
        ListasRun run;
        run.f.backend.setStatus(QStringLiteral("GET"), path, 500, {{"message", "Servidor caído"}});
        auto [screen, view] = run.build(lista);
        run.f.open(screen, 1200);
        QTRY_VERIFY(view->hasError());
        QTRY_VERIFY(!view->isBusy());
        QVERIFY(view->errorLabel()->text().startsWith(prefijo));
        QVERIFY(view->errorLabel()->text().size() > prefijo.size());
        QCOMPARE(view->currentPage(), view->errorPage());
        QVERIFY(view->retryButton()->isVisible());
        const int antes = run.f.backend.requestsTo(QStringLiteral("GET"), path).size();
        run.f.backend.clearOverrides();
        run.f.backend.onJson(QStringLiteral("GET"), path,
                             {{"data", Json::array()}, {"meta", {{"current_page", 1}, {"last_page", 1}, {"total", 0}}}});
        view->retryButton()->click();
        QTRY_VERIFY(run.f.backend.requestsTo(QStringLiteral("GET"), path).size() > antes);
        QTRY_VERIFY(!view->hasError());
    }
};

VOK_TEST(ListasLecturaFallidaTest)
#include "listas_lectura_fallida_tests.moc"
