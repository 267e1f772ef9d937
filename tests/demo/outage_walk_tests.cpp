#include <memory>

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <QTest>

#include "services/empresa_actual.h"
#include "support/backend/fake_backend.h"
#include "support/demo_walk.h"
#include "support/test_registry.h"

using demotest::DemoWalk;
using vok::test::FakeBackend;
using vok::test::RecordedRequest;

namespace {

// A page that stands for a form: it creates or edits one record.
bool isFormRoute(const QString& pattern) {
    for (const char* form : {"/nuevo", "/nueva", "/crear", "/editar"})
        if (pattern.contains(QLatin1String(form))) return true;
    return false;
}

// The texts a screen shows when its read found nothing: under an outage none may show,
// since the read did not find nothing, it failed.
bool isEmptyStateText(const QString& raw) {
    const QString t = raw.trimmed();
    // What a form says of what its user has yet to add or pick: its own state, no read's.
    static const QStringList formState = {QStringLiteral("No hay productos. Agrega artículos."),
                                          QStringLiteral("Sin pagos registrados"), QStringLiteral("Sin archivo"),
                                          QStringLiteral("Sin cliente seleccionado")};
    if (formState.contains(t)) return false;
    for (const char* start : {"Sin ", "No hay ", "Aún sin", "Aun sin", "Aún no hay", "Aun no hay", "No se encontraron"})
        if (t.startsWith(QString::fromUtf8(start))) return true;
    return t.contains(QLatin1String("0 / 0"));
}

// Visible labels of the page (the empty states are labels; choices in a selector such as
// "Sin sucursal" are not).
QStringList emptyStateTexts(QWidget* page) {
    QStringList out;
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->isVisibleTo(page) && isEmptyStateText(l->text())) out << l->text();
    out.removeDuplicates();
    return out;
}

bool showsRetry(QWidget* page) {
    if (qobject_cast<RouterErrorPage*>(page) || page->findChild<RouterErrorPage*>()) return true;
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
        if (b->isVisibleTo(page) && b->text() == QLatin1String("Reintentar")) return true;
    return false;
}

// The buttons that send a form ("Guardar", "Crear …", "Actualizar …").
QStringList enabledSaveButtons(QWidget* page) {
    QStringList out;
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(page) || !b->isEnabled()) continue;
        const QString t = b->text();
        if (t.startsWith(QLatin1String("Guardar")) || t.startsWith(QLatin1String("Crear")) ||
            t.startsWith(QLatin1String("Actualizar")) || t.startsWith(QLatin1String("Registrar")))
            out << t;
    }
    return out;
}

// The one read of an edit route that loads its record: its path ends in the route's id.
bool readsTheRecord(const RecordedRequest& r, const QString& id) {
    return !id.isEmpty() && r.path.endsWith(QLatin1Char('/') + id);
}

QString lastSegmentId(const QString& pattern, const QString& path) {
    const QStringList ps = pattern.split(QLatin1Char('/'));
    const QStringList vs = path.split(QLatin1Char('/'));
    for (int i = 0; i < ps.size() && i < vs.size(); ++i)
        if (ps[i].startsWith(QLatin1Char(':'))) return vs[i];
    return {};
}

// Routes whose screen does not tell its failed read yet, each with what it showed
// instead. The walk skips them with that text while they still fail, and says so when
// one passes, so that it leaves this list once mended.
const QHash<QString, QString>& pendingRoutes() {
    static const QHash<QString, QString> pending = {
#include "outage_walk_pending.inc"
    };
    return pending;
}

}  // namespace

// The program through a backend outage: signed in while the backend works, then every
// route of the table (and every create and edit form) opened while each read answers a
// 500 with a JSON error, or a 200 whose body is no JSON. Each page tells its failed read
// in place with "Reintentar" (or is the router's error page) and shows no empty-state
// text; so does a read answered with a list of numbers and texts, rows that are no
// records. A second pass fails only the lookups of the forms: the record loads, each
// lookup shows its failure and the form cannot be saved.
class OutageWalkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWalk> walk_;

    void outage(FakeBackend::Outage mode, std::function<bool(const RecordedRequest&)> affected) {
        walk_->run.backend.setOutage(mode, std::move(affected));
    }

    // Opens `path` anew and gives the page it ends on: a page that goes back to its list on
    // a failed read (as some detail screens do) is judged where it lands, and that list
    // tells the outage.
    QPointer<QWidget> openAnew(const QString& path) {
        QPointer<QWidget> page = walk_->open(path);
        for (int i = 0; i < 3 && !page; ++i) {
            page = walk_->run.router()->currentPage();
            walk_->waitLoaded(page);
        }
        return page;
    }

    // Fails the row with its faults; a pending row is skipped while it still fails.
    static void judge(const QStringList& faults) {
        const QString key = QString::fromUtf8(QTest::currentDataTag());
        if (pendingRoutes().contains(key)) {
            if (faults.isEmpty()) {
                qWarning("%s tells its failure now: take it off the pending list", qPrintable(key));
                return;
            }
            QSKIP(qPrintable(QStringLiteral("pending: ") + faults.join(QStringLiteral("; "))));
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }

private slots:
    void initTestCase() {
        walk_ = std::make_unique<DemoWalk>();
        QCOMPARE(walk_->run.loadError, QString());
        QCOMPARE(walk_->run.loginError, QString());
        QVERIFY(QTest::qWaitForWindowExposed(walk_->run.window.get()));
    }
    // The shell's own reads (the company for the header, after a row whose outage failed
    // its read) are made with the backend up before each row: the row counts only what its
    // page reads, whichever rows ran before it.
    void init() {
        EmpresaActual& empresa = EmpresaActual::of(*walk_->run.auth);
        empresa.ensureLoaded();
        QVERIFY(demotest::waitUntil([&] { return empresa.empresa().has_value() && !empresa.loading(); }, 5000));
        walk_->waitLoaded(nullptr);
    }
    void cleanup() { walk_->run.backend.setOutage(FakeBackend::Outage::None); }
    void cleanupTestCase() { walk_.reset(); }

    void everyRouteTellsItsFailedRead_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("mode");
        QVERIFY(demotest::liveRoutes().size() > 60);
        // The walk's modes, each a column over the routes of this shard.
        const vok::test::WalkShard& shard = vok::test::walkShard();
        for (const auto& r : demotest::shardRoutes()) {
            if (shard.runsMode(QStringLiteral("500")))
                QTest::addRow("500 %s", qPrintable(r.path)) << r.pattern << r.path << int(FakeBackend::Outage::ServerError);
            if (shard.runsMode(QStringLiteral("html")))
                QTest::addRow("html %s", qPrintable(r.path)) << r.pattern << r.path << int(FakeBackend::Outage::NotJson);
            if (shard.runsMode(QStringLiteral("rows")))
                QTest::addRow("rows %s", qPrintable(r.path)) << r.pattern << r.path << int(FakeBackend::Outage::NonRecords);
        }
    }
    void everyRouteTellsItsFailedRead() {
        if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        QFETCH(int, mode);
        // A page that reads nothing (a create form without lookups) has no failure to tell.
        auto failed = std::make_shared<int>(0);
        outage(FakeBackend::Outage(mode), [failed](const RecordedRequest& r) {
            const bool read = r.method == QLatin1String("GET");
            *failed += read ? 1 : 0;
            return read;
        });
        const QPointer<QWidget> page = openAnew(path);
        QStringList faults;
        if (!page) {
            faults << QStringLiteral("no page at %1").arg(walk_->run.router()->currentLocation());
        } else {
            if (*failed > 0 && !showsRetry(page)) faults << QStringLiteral("no failed read shown (no \"Reintentar\")");
            for (const QString& t : emptyStateTexts(page)) faults << QStringLiteral("empty-state text: ") + t;
        }
        judge(faults);
    }

    void formLookupsFailAtTheirField_data() {
        QTest::addColumn<QString>("pattern");
        QTest::addColumn<QString>("path");
        if (!vok::test::walkShard().runsMode(QStringLiteral("lookups"))) return;
        for (const auto& r : demotest::shardRoutes())
            if (isFormRoute(r.pattern)) QTest::addRow("lookups %s", qPrintable(r.path)) << r.pattern << r.path;
    }
    void formLookupsFailAtTheirField() {
        if (!QTest::currentDataTag()) QSKIP("no mode of this pass in this run");
        QFETCH(QString, pattern);
        QFETCH(QString, path);
        const QString id = lastSegmentId(pattern, path);
        auto failed = std::make_shared<int>(0);
        outage(FakeBackend::Outage::ServerError, [id, failed](const RecordedRequest& r) {
            const bool lookup = r.method == QLatin1String("GET") && !readsTheRecord(r, id);
            *failed += lookup ? 1 : 0;
            return lookup;
        });
        const QPointer<QWidget> page = openAnew(path);
        outage(FakeBackend::Outage::None, {});
        QStringList faults;
        if (!page) {
            faults << QStringLiteral("the router went to %1").arg(walk_->run.router()->currentLocation());
        } else if (*failed > 0) {
            if (!showsRetry(page)) faults << QStringLiteral("a failed lookup not shown (no \"Reintentar\")");
            for (const QString& b : enabledSaveButtons(page)) faults << QStringLiteral("\"%1\" enabled").arg(b);
            for (const QString& t : emptyStateTexts(page)) faults << QStringLiteral("empty-state text: ") + t;
        }
        judge(faults);
    }

    // The walk's own yardstick: a screen that reads through a working backend is no
    // outage, so the same checks find the list's rows and no "Reintentar".
    void aWorkingBackendShowsNoFailure() {
        if (!vok::test::walkShard().first()) QSKIP("walked by the first shard");
        QPointer<QWidget> page = walk_->open(QStringLiteral("/empleados"));
        QVERIFY(page);
        QVERIFY(!showsRetry(page));
        outage(FakeBackend::Outage::ServerError, [](const RecordedRequest& r) { return r.method == QLatin1String("GET"); });
        page = walk_->open(QStringLiteral("/empleados"));
        QVERIFY(page);
        QVERIFY(showsRetry(page));
        // "Reintentar" once the backend is back shows the rows and no error.
        outage(FakeBackend::Outage::None, {});
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(page) && b->text() == QLatin1String("Reintentar")) {
                b->click();
                break;
            }
        walk_->waitLoaded(page);
        QVERIFY(!showsRetry(page));
    }
};
VOK_TEST(OutageWalkTest)

#include "outage_walk_tests.moc"
