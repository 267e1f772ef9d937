#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>
#include <QAbstractItemView>
#include <QTextDocument>
#include <QTextEdit>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

#include "core/formatters.h"
#include "core/honduras_clock.h"
#include "support/markup_shown.h"
#include "support/pc_zone.h"
#include "support/shown_texts.h"
#include "support/backend/fake_backend.h"
#include "support/demo_walk.h"
#include "support/pdf_reader.h"
#include "support/test_registry.h"

using demotest::DemoWalk;

namespace {

// The first sale in `estado` of the page the list asked the backend for.
Json walkListedSale(vok::test::FakeBackend& backend, const QString& estado) {
    QString target;
    for (const auto& r : backend.requests())
        if (r.method == QLatin1String("GET") && r.path == QLatin1String("/api/ventas")) target = r.target;
    if (target.isEmpty()) return Json();
    const Json page = demotest::adminGet(backend, target);
    for (const Json& v : page.value("data", Json::array()))
        if (v.value("estado", std::string()) == estado.toStdString()) return v;
    return Json();
}

// Each label of the page, or of a window it opened, that renders the backend's markup
// (bold, a link, a picture) instead of showing its characters.
QStringList walkRenderedMarkup(QWidget* page) {
    QStringList out;
    QList<QLabel*> labels = page->findChildren<QLabel*>();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != page->window()) labels << top->findChildren<QLabel*>();
    for (QLabel* l : labels) {
        const QString t = l->text();
        if (!t.contains(QLatin1String("<b>B</b>"))) continue;
        const bool rich = l->textFormat() == Qt::RichText || (l->textFormat() == Qt::AutoText && Qt::mightBeRichText(t));
        if (rich)
            out << QStringLiteral("markup rendered by %1 \"%2\"").arg(QString::fromLatin1(l->metaObject()->className()),
                                                                      l->objectName().isEmpty() ? t.left(60) : l->objectName());
    }
    // The tooltip a pointer resting on a widget or a table cell would show, which renders
    // markup whenever it looks like it; a text edit given the text as HTML holds the
    // picture as an element of its own.
    QList<QWidget*> widgets = page->findChildren<QWidget*>();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && top != page->window()) widgets << top->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        if (w->isVisible() && w->toolTip().contains(QLatin1String("<b>B</b>")) &&
            vok::test::shownToolTip(w, w->rect().center()).contains(QLatin1String("<b>B</b>")))
            out << QStringLiteral("markup rendered by the tooltip of %1 \"%2\"")
                       .arg(QString::fromLatin1(w->metaObject()->className()), w->toolTip().left(60));
        if (auto* edit = qobject_cast<QTextEdit*>(w); edit && edit->toHtml().contains(QLatin1String("<img src=\"http://127.0.0.1:9/")))
            out << QStringLiteral("markup rendered by %1").arg(QString::fromLatin1(w->metaObject()->className()));
    }
    for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>()) {
        QAbstractItemModel* model = view->model();
        if (!model || !view->isVisible()) continue;
        for (int r = 0; r < std::min(model->rowCount(), 50); ++r)
            for (int c = 0; c < model->columnCount(); ++c) {
                const QModelIndex index = model->index(r, c);
                const QRect cell = view->visualRect(index);
                if (!index.data(Qt::ToolTipRole).toString().contains(QLatin1String("<b>B</b>")) || cell.isEmpty() ||
                    !view->viewport()->rect().contains(cell.center()))
                    continue;
                const QString tip = vok::test::shownToolTip(view->viewport(), cell.center());
                if (tip.contains(QLatin1String("<b>B</b>")))
                    out << QStringLiteral("markup rendered by a cell's tooltip \"%1\"").arg(tip.left(60));
            }
    }
    out.removeDuplicates();
    return out;
}

}  // namespace

// The demo shop as a new user meets it: signed in as the demo administrator, every live
// route of the table opens on the demo's own records, with no placeholder, no error, no
// refused read, no empty list where the demo has rows and a window that keeps its size.
class RouteWalkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWalk> walk_;

private slots:
    void initTestCase() {
        walk_ = std::make_unique<DemoWalk>();
        QCOMPARE(walk_->run.loadError, QString());
        QCOMPARE(walk_->run.loginError, QString());
        QVERIFY(QTest::qWaitForWindowExposed(walk_->run.window.get()));
    }
    void cleanupTestCase() { walk_.reset(); }

    void everyRouteHasItsDemoRecord() {
        if (!vok::test::walkShard().first()) QSKIP("checked by the first shard");
        QStringList missing;
        const auto routes = demotest::liveRoutes(&missing);
        QCOMPARE(missing, QStringList());
        QVERIFY(routes.size() > 60);
    }

    // In its modes: the demo as it is ("open"), and with markup after every name, note and
    // address it sends ("markup"), which every label must show as the characters it is.
    void everyLiveRouteOpensOnTheDemo_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("markup");
        const vok::test::WalkShard& shard = vok::test::walkShard();
        for (const auto& r : demotest::shardRoutes()) {
            if (shard.runsMode(QStringLiteral("open")))
                QTest::addRow("open %s", qPrintable(r.path)) << r.pattern << r.path << false;
            if (shard.runsMode(QStringLiteral("markup")))
                QTest::addRow("markup %s", qPrintable(r.path)) << r.pattern << r.path << true;
        }
    }

    // With the clock pinned, what a route shows is the same with the PC ten hours behind
    // UTC and fourteen ahead: every moment is shown on the Honduras clock ("zone").
    void everyRouteShowsHondurasTimeInAnyPcZone_data() {
        QTest::addColumn<QString>("path");
        if (!vok::test::walkShard().runsMode(QStringLiteral("zone"))) return;
        for (const auto& r : demotest::shardRoutes()) QTest::addRow("zone %s", qPrintable(r.path)) << r.path;
    }
    void everyRouteShowsHondurasTimeInAnyPcZone() {
        if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
        QFETCH(QString, path);
        const QDateTime now = HondurasClock::nowUtc();
        const HondurasClock::Pinned pinned(now.addSecs(-now.time().second()));
        const auto shownIn = [&](const char* zone) {
            const vok::test::PcZone pc(zone);
            const QPointer<QWidget> page = walk_->open(path);
            if (!page) return QStringList{QStringLiteral("no page")};
            // What the page shows and what its documents print.
            QStringList texts = vok::test::shownTexts(page);
            for (PdfPreviewWidget* preview : page->findChildren<PdfPreviewWidget*>()) {
                vok::test::PdfReader pdf(preview->bytes());
                for (int i = 0; i < pdf.pageCount(); ++i) texts << pdf.text(i).split(QLatin1Char('\n'));
            }
            return texts;
        };
        // Read behind, ahead and behind again: what differs between the two reads behind
        // (the home's tour on its first opening, the kitchen's new order) is the demo
        // moving, not the zone; what the zone changes differs only ahead.
        const QStringList behind = shownIn("Pacific/Honolulu");
        const QStringList ahead = shownIn("Pacific/Kiritimati");
        if (ahead == behind) return;  // nothing the zone could have changed
        const QStringList again = shownIn("Pacific/Honolulu");
        QStringList faults;
        for (qsizetype i = 0; i < std::min({behind.size(), ahead.size(), again.size()}) && faults.size() < 5; ++i)
            if (behind[i] == again[i] && ahead[i] != behind[i])
                faults << QStringLiteral("UTC-10 \"%1\", UTC+14 \"%2\"").arg(behind[i].left(80), ahead[i].left(80));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    void everyLiveRouteOpensOnTheDemo() {
        if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(bool, markup);
        using vok::test::FakeBackend;
        walk_->run.backend.setOutage(markup ? FakeBackend::Outage::Markup : FakeBackend::Outage::None,
                                     [](const vok::test::RecordedRequest& r) { return r.method == QLatin1String("GET"); });
        const auto restore = qScopeGuard([this] { walk_->run.backend.setOutage(FakeBackend::Outage::None); });
        const QPointer<QWidget> page = walk_->open(path);
        const bool list = demotest::isListRoute(pattern);
        if (list) walk_->waitForRows(page);
        QStringList faults = walk_->faults(page, list, QSize(1280, 720));
        if (markup && page) faults << walkRenderedMarkup(page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // With every paged list served in pages of 5 ("paged"): each route opens without a
    // fault, and every picker offers the records of its lookup's last page, not only the
    // first page's.
    void everyPickerOffersItsLookupsLastPage_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        if (!vok::test::walkShard().runsMode(QStringLiteral("paged"))) return;
        for (const auto& r : demotest::shardRoutes()) QTest::addRow("paged %s", qPrintable(r.path)) << r.pattern << r.path;
    }
    void everyPickerOffersItsLookupsLastPage() {
        if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        walk_->run.backend.setPageCap(5);
        const auto restore = qScopeGuard([this] { walk_->run.backend.setPageCap(0); });
        const QPointer<QWidget> page = walk_->open(path);
        const bool list = demotest::isListRoute(pattern);
        if (list) walk_->waitForRows(page);
        QStringList faults = walk_->faults(page, list, QSize(1280, 720));
        faults << demotest::pagedLookupFaults(*walk_, page);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

    // A sale of the list opens in the editor and as its document with the list's total:
    // a pending one as a receipt without CAI, an invoiced one as an invoice with its CAI.
    void aListedSaleOpensEverywhereWithOneTotal_data() {
        QTest::addColumn<QString>("estado");
        QTest::addColumn<QString>("tipo");
        QTest::addColumn<QString>("editor");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("cai");
        QTest::newRow("pending sale") << "Pendiente" << "Venta" << "/ventas/pos/editar/" << "Comprobante #" << false;
        QTest::newRow("invoiced sale") << "Facturada" << "Venta" << QString() << "Factura #" << true;
        QTest::newRow("layaway") << "Apartado" << "Apartado" << "/apartados/editar/" << "Comprobante #" << false;
    }
    void aListedSaleOpensEverywhereWithOneTotal() {
        if (!vok::test::walkShard().first()) QSKIP("walked by the first shard");
        QFETCH(QString, estado);
        QFETCH(QString, tipo);
        QFETCH(QString, editor);
        QFETCH(QString, title);
        QFETCH(bool, cai);
        const QString lista = tipo == QLatin1String("Apartado") ? QStringLiteral("/apartados") : QStringLiteral("/ventas");
        QPointer<QWidget> page = walk_->open(lista);
        QVERIFY(page);
        const Json venta = walkListedSale(walk_->run.backend, estado);
        QVERIFY2(venta.is_object(), "no such sale on the list's first page");
        QCOMPARE(venta.value("tipo_registro", std::string()), tipo.toStdString());
        const QString id = QString::number(venta.value("id", 0LL));
        QVERIFY(vok::test::shownTexts(page).contains(id));
        const QString total = Formatters::formatMoney(venta["total"]);
        // The record the documents print is the listed one: same total, a CAI only once invoiced.
        const Json factura = demotest::adminGet(walk_->run.backend, QStringLiteral("/api/ventas/factura/") + id);
        QCOMPARE(factura["venta"]["total"], venta["total"]);
        QCOMPARE(factura["venta"].contains("cai"), cai);
        QCOMPARE(factura["venta"].value("tipo_documento", std::string()), std::string(cai ? "Factura" : "Recibo"));

        if (!editor.isEmpty()) {
            page = walk_->open(editor + id);
            QStringList faults = walk_->faults(page, false, QSize(1280, 720));
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
            const QString missing = demotest::DemoRun::missingFrom(page, {total});
            QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("editor without the total ") + total + QStringLiteral(": ") +
                                                   vok::test::shownTexts(page).join(QLatin1Char('|'))));
        }
        page = walk_->open(QStringLiteral("/ventas/factura/") + id);
        const QStringList faults = walk_->faults(page, false, QSize(1280, 720));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
        const QString missing = demotest::DemoRun::missingFrom(page, {title + id});
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not shown: ") + missing));
        // Both previews print the listed total; only an invoice carries the CAI.
        const auto previews = page->findChildren<PdfPreviewWidget*>();
        QCOMPARE(previews.size(), 2);
        for (PdfPreviewWidget* preview : previews) {
            vok::test::PdfReader pdf(preview->bytes());
            QVERIFY(pdf.pageCount() > 0);
            QString text;
            for (int i = 0; i < pdf.pageCount(); ++i) text += pdf.text(i);
            QVERIFY2(text.contains(total), qPrintable(total + QStringLiteral(" not in: ") + text));
            QVERIFY2(text.contains(QLatin1String("CAI")) == cai, qPrintable(text));
        }
    }

    // With every id of the demo past 32 bits ("bigids"), every route opens on its record
    // and every request it makes carries the ids the replies gave, none cut. The walk is
    // signed in anew against a backend that raises its ids: what the shell read of the
    // demo as it is (the session, the company) would carry the demo's own ids.
    void everyRouteCarriesTheIdsItWasGiven_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        if (!vok::test::walkShard().runsMode(QStringLiteral("bigids"))) return;
        for (const auto& r : demotest::shardRoutes(demotest::Audience::Shop, demotest::kBigIdOffset))
            QTest::addRow("bigids %s", qPrintable(r.path)) << r.pattern << r.path;
        // The links that carry their record in the query: a copy of a product or an
        // ingredient, one employee's records.
        const QList<QPair<QString, qint64>> links = {
            {"/productos/nuevo?duplicar=", 1},          {"/ingredientes/nuevo?duplicar=", 8},
            {"/contratos?empleado_id=", 5},             {"/asistencias?empleado_id=", 5},
            {"/vacaciones?empleado_id=", 5},            {"/contratos/nuevo?empleado_id=", 5},
            {"/asistencias/nuevo?empleado_id=", 5},     {"/vacaciones/nuevo?empleado_id=", 5}};
        for (qsizetype i = 0; i < links.size(); ++i)
            if (vok::test::walkShard().takes(i)) {
                const QString path = links[i].first + QString::number(links[i].second + demotest::kBigIdOffset);
                QTest::addRow("bigids %s", qPrintable(path)) << links[i].first.section(QLatin1Char('?'), 0, 0) << path;
            }
    }
    void everyRouteCarriesTheIdsItWasGiven() {
        if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        if (walk_->run.backend.idOffset() != demotest::kBigIdOffset) {
            walk_.reset();
            walk_ = std::make_unique<DemoWalk>(QSize(1280, 720), demotest::Audience::Shop, demotest::kBigIdOffset);
            QCOMPARE(walk_->run.loginError, QString());
            QVERIFY(QTest::qWaitForWindowExposed(walk_->run.window.get()));
        }
        const QPointer<QWidget> page = walk_->open(path);
        const bool list = demotest::isListRoute(pattern);
        if (list) walk_->waitForRows(page);
        const QStringList faults = walk_->faults(page, list, QSize(1280, 720));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};
VOK_TEST(RouteWalkTest)

// The operator console as the maker's operator meets it: signed in to the super tenant,
// its pages open on the demo's businesses without a fault; the shop's administrator is
// sent home from them.
class OperatorWalkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWalk> walk_;

private slots:
    void initTestCase() {
        walk_ = std::make_unique<DemoWalk>(QSize(1280, 720), demotest::Audience::Operator);
        QCOMPARE(walk_->run.loginError, QString());
        QVERIFY(walk_->run.auth->isMasterTenantAdmin());
        QVERIFY(QTest::qWaitForWindowExposed(walk_->run.window.get()));
    }
    void cleanupTestCase() { walk_.reset(); }

    void everyConsoleRouteOpens_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        const auto routes = demotest::liveRoutes(nullptr, demotest::Audience::Operator);
        QVERIFY(!routes.empty());
        for (const auto& r : routes) QTest::newRow(qPrintable(r.path)) << r.pattern << r.path;
    }
    void everyConsoleRouteOpens() {
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        const QPointer<QWidget> page = walk_->open(path);
        const QStringList faults = walk_->faults(page, demotest::isListRoute(pattern), QSize(1280, 720));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
    void theConsoleShowsTheBusinesses() {
        const QPointer<QWidget> page = walk_->open(QStringLiteral("/master/tenants"));
        const QString missing = demotest::DemoRun::missingFrom(page, {"Comercial Demo (demo)", "Super tenant: Si"});
        QVERIFY2(missing.isEmpty(), qPrintable(missing));
    }
};
VOK_TEST(OperatorWalkTest)

// The demo business as it starts: one handler per route, and a fixture that is not JSON
// stops it with the file's name.
class DemoStartTest : public QObject {
    Q_OBJECT
private slots:
    void aSecondHandlerForARouteIsRefused() {
        vok::test::FakeBackend backend;
        QCOMPARE(vok::devbackend::loadDemoBusiness(backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        try {
            backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ventas/:venta"), Json::object());
            QFAIL("a second GET /api/ventas/:id was accepted");
        } catch (const vok::test::DuplicateRouteError& e) {
            const QString text = QString::fromUtf8(e.what());
            QVERIFY2(text.contains(QLatin1String("demo_ventas.cpp:")), qPrintable(text));
            QVERIFY2(text.contains(QLatin1String("route_walk_tests.cpp:")), qPrintable(text));
        }
        // A test changes an answer through the call made for it.
        backend.replaceJson(QStringLiteral("GET"), QStringLiteral("/api/ventas/:id"), Json{{"id", 1}});
        QVERIFY(backend.routeList().count(QStringLiteral("GET /api/ventas/:id")) == 1);
    }

    // "/api/ventas/cocina" answers as the kitchen board whatever was registered first.
    void theFixedPathBeatsTheRecordOfTheSameShape() {
        vok::test::FakeBackend backend;
        backend.setUniqueRoutes(true);
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ventas/cocina"), Json{{"board", true}});
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/ventas/:id"), Json{{"sale", true}});
        backend.onJson(QStringLiteral("GET"), QStringLiteral("/api/*"), Json{{"any", true}});
        QVERIFY(backend.start());
        QNetworkAccessManager nam;
        auto get = [&](const QString& path) {
            QNetworkReply* r = nam.get(QNetworkRequest(QUrl(backend.baseUrl() + path)));
            QEventLoop loop;
            connect(r, &QNetworkReply::finished, &loop, &QEventLoop::quit);
            loop.exec();
            const QByteArray body = r->readAll();
            r->deleteLater();
            return QString::fromUtf8(body);
        };
        QCOMPARE(get(QStringLiteral("/api/ventas/cocina")), QStringLiteral("{\"board\":true}"));
        QCOMPARE(get(QStringLiteral("/api/ventas/12")), QStringLiteral("{\"sale\":true}"));
        QCOMPARE(get(QStringLiteral("/api/otra")), QStringLiteral("{\"any\":true}"));
    }

    // With a page cap, every paged list of the demo comes in pages of at most the cap
    // whose meta tells the truth, and its pages followed hold the same rows as without
    // it: a handler that honours "per_page", one with a page size of its own, emulated
    // resources with the meta apart or beside the rows, a handler that answers a page
    // past its last with none.
    void pagedListsComeInPagesOfTheCap_data() {
        QTest::addColumn<QString>("target");
        QTest::newRow("per_page honoured") << "/api/empleados?per_page=200";
        QTest::newRow("own page size") << "/api/clientes?orden=Nombre";
        QTest::newRow("meta beside the rows") << "/api/unidad?per_page=200";
        QTest::newRow("meta apart") << "/api/cuentas-contables?per_page=200";
        QTest::newRow("a page past the handler's one") << "/api/cajas?per_page=100";
    }
    void pagedListsComeInPagesOfTheCap() {
        QFETCH(QString, target);
        vok::test::FakeBackend backend;
        QCOMPARE(vok::devbackend::loadDemoBusiness(backend, QStringLiteral(VOK_DEV_FIXTURES_DIR)), QString());
        QVERIFY(backend.start());
        // The ids of every page of the list, each page checked against its meta.
        const auto followed = [&](int cap) {
            backend.setPageCap(cap);
            QList<long long> ids;
            long long last = 1;
            for (long long page = 1; page <= last && page <= 100; ++page) {
                const Json reply = demotest::adminGet(backend, target + QStringLiteral("&page=") + QString::number(page));
                const Json& meta = reply.contains("meta") ? reply["meta"] : reply;
                [&] {
                    QVERIFY2(reply.is_object() && reply["data"].is_array(), reply.dump().c_str());
                    last = meta.value("last_page", 0LL);
                    const long long perPage = meta.value("per_page", 0LL), total = meta.value("total", 0LL);
                    QCOMPARE(meta.value("current_page", 0LL), page);
                    QCOMPARE(last, std::max(1LL, (total + perPage - 1) / perPage));
                    if (cap > 0) QVERIFY(perPage <= cap && reply["data"].size() <= std::size_t(cap));
                    QCOMPARE(backend.lastRequest().replyPage, page);
                    QCOMPARE(backend.lastRequest().replyLastPage, last);
                    for (const Json& row : reply["data"]) ids << row.value("id", 0LL);
                    if (page == last) QCOMPARE(ids.size(), qsizetype(total));
                }();
                if (QTest::currentTestFailed()) break;
            }
            return ids;
        };
        const QList<long long> whole = followed(0);
        QVERIFY(whole.size() > 5);
        const QList<long long> capped = followed(5);
        QCOMPARE(capped, whole);
    }

    void aFixtureThatIsNotJsonStopsTheStart_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("company") << "empresa.json";
        QTest::newRow("session") << "session.json";
        QTest::newRow("a resource") << "marcas.json";
    }
    void aFixtureThatIsNotJsonStopsTheStart() {
        QFETCH(QString, file);
        QTemporaryDir dir;
        const QDir src(QStringLiteral(VOK_DEV_FIXTURES_DIR));
        for (const QString& name : src.entryList(QDir::Files)) QVERIFY(QFile::copy(src.filePath(name), dir.filePath(name)));
        QFile broken(dir.filePath(file));
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write("{\"id\": 1,");
        broken.close();
        vok::test::FakeBackend backend;
        const QString error = vok::devbackend::loadDemoBusiness(backend, dir.path());
        QVERIFY2(error.contains(file) && error.contains(QLatin1String("not valid JSON")), qPrintable(error));
        // Nothing of the shop was loaded.
        QCOMPARE(backend.routeList(), QStringList());
    }
};
VOK_TEST(DemoStartTest)

#include "route_walk_tests.moc"
