#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "screens/flujo_caja/cerrar_caja_screen.h"
#include "screens/inicio/inicio_caja.h"
#include "shell/layout_screen.h"
#include "support/demo_walk.h"
#include "support/test_registry.h"
#include "screens/ventas/lista/ventas_table_model.h"
#include "widgets/record_card.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/table_cards_view.h"

using demotest::DemoWalk;

namespace {

// Closes whatever a press opened over the page (a dialog, a menu): the walk follows
// links, it answers no question.
class ReachDialogCloser : public QObject {
public:
    ReachDialogCloser() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, this, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
            if (QWidget* modal = QApplication::activeModalWidget()) {
                if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
                else modal->close();
            }
        });
        timer_.start();
    }

private:
    QTimer timer_;
};

// Buttons that send or end something rather than lead anywhere.
bool reachSkipped(const QString& name) {
    if (name.isEmpty()) return true;
    // The cash-closing form's button closes the flow (a dialog's "Cerrar" leads nowhere):
    // the walk closes the flow once, on purpose, and walks what that offers.
    if (name == QLatin1String("Cerrar")) return true;
    for (const char* start : {"Guardar", "Actualizar", "Eliminar", "Anular", "Cerrar sesión", "Reintentar"})
        if (name.startsWith(QString::fromUtf8(start))) return true;
    return false;
}

QString reachName(QAbstractButton* b) {
    const QString t = b->text().remove(QLatin1Char('&')).trimmed();
    return t.isEmpty() ? b->accessibleName().trimmed() : t;
}

bool isDrawerButton(QAbstractButton* b) {
    return b->objectName() == QLatin1String("drawerEntry") || b->objectName() == QLatin1String("drawerSection");
}

// Runs each menu entry of `menu` not pressed yet (by its text).
void pressMenu(QMenu* menu, QSet<QString>& pressed) {
    QList<QPointer<QAction>> actions;
    for (QAction* a : menu->actions()) actions << a;
    for (const QPointer<QAction>& a : actions) {
        const QString key = QStringLiteral("menu:") + a->text();
        if (!a || !a->isEnabled() || reachSkipped(a->text()) || pressed.contains(key)) continue;
        pressed << key;
        a->trigger();
        QTest::qWait(0);
    }
}

// Presses every control of the page shown now that may lead elsewhere: its buttons and
// their menus' entries, each list's rows (activated) and their row actions, each card's
// buttons and menu entries. Each name is pressed once per page.
void pressEverything(const QPointer<QWidget>& page, QSet<QString>& pressed, bool withDrawer = false) {
    constexpr int kRows = 30;  // rows differ in what they offer (a draft, a paid sale…)
    // A press may rebuild the page's controls: each is held by a guard.
    QList<QPointer<QAbstractButton>> buttons;
    for (QAbstractButton* b : page->findChildren<QAbstractButton*>()) buttons << b;
    for (const QPointer<QAbstractButton>& b : buttons) {
        if (!page) return;
        if (!b || !b->isVisibleTo(page) || !b->isEnabled() || (!withDrawer && isDrawerButton(b))) continue;
        const QString name = reachName(b);
        if (reachSkipped(name) || pressed.contains(name)) continue;
        pressed << name;
        QMenu* menu = nullptr;
        if (auto* tool = qobject_cast<QToolButton*>(b)) menu = tool->menu();
        if (auto* push = qobject_cast<QPushButton*>(b)) menu = push->menu();
        if (menu) pressMenu(menu, pressed);
        else b->click();
        QTest::qWait(0);
    }
    if (!page) return;
    QList<QPointer<TableCardsView>> lists;
    for (TableCardsView* v : page->findChildren<TableCardsView*>()) lists << v;
    for (const QPointer<TableCardsView>& v : lists) {
        if (!page) return;
        if (!v || !v->isVisibleTo(page)) continue;
        QTableView* table = v->table();
        QAbstractItemModel* model = table->model();
        const int rows = model ? std::min(model->rowCount(), kRows) : 0;
        if (rows > 0) {
            emit table->activated(model->index(0, 0));
            if (v) emit table->doubleClicked(model->index(0, 0));
            QTest::qWait(0);
            if (!v) continue;
        }
        const QPointer<QAbstractItemDelegate> d = table->itemDelegate();
        for (int row = 0; row < rows && d && v; ++row) {
            QList<QPair<QString, QString>> actions;  // what the row offers: name, key
            if (auto* general = qobject_cast<RowActionsDelegate*>(d.data())) {
                for (const RowAction& a : general->rowActions(row))
                    if (a.enabled) actions.append({a.name, a.name});
            } else if (auto* ventas = qobject_cast<VentasTableModel*>(model)) {
                for (const auto& a : ventas->actionsAt(row)) actions.append({a.text, a.key});
            }
            for (const auto& [name, key] : actions) {
                if (!d || reachSkipped(name) || pressed.contains(QStringLiteral("row:") + name)) continue;
                pressed << QStringLiteral("row:") + name;
                QMetaObject::invokeMethod(d.data(), "actionTriggered", Q_ARG(int, row), Q_ARG(QString, key));
                QTest::qWait(0);
            }
        }
        if (!v) continue;
        QList<QPointer<RecordCard>> cards;
        for (QWidget* w : v->cards()) {
            if (auto* card = qobject_cast<RecordCard*>(w)) cards << card;
            for (RecordCard* inner : w->findChildren<RecordCard*>()) cards << inner;
        }
        for (int i = 0; i < cards.size() && i < kRows; ++i) {
            if (!cards[i]) continue;
            for (QPushButton* b : cards[i]->buttons())
                if (b->isEnabled() && !reachSkipped(b->text()) && !pressed.contains(QStringLiteral("card:") + b->text())) {
                    pressed << QStringLiteral("card:") + b->text();
                    emit cards[i]->actionTriggered(b->text());
                    QTest::qWait(0);
                    if (!cards[i]) break;
                }
            if (cards[i] && cards[i]->menuButton() && cards[i]->menuButton()->menu())
                pressMenu(cards[i]->menuButton()->menu(), pressed);
        }
    }
}

// How far `location` agrees with `pattern` from its start, in path segments (a
// parameter of the pattern agrees with any segment): the screens of a module are reached
// from the module's own screens.
int reachLeadTo(const QString& location, const QString& pattern) {
    const QStringList at = location.section(QLatin1Char('?'), 0, 0).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList to = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    int n = 0;
    while (n < at.size() && n < to.size() && (to[n].startsWith(QLatin1Char(':')) || at[n] == to[n])) ++n;
    return n;
}

}  // namespace

// Every screen the demo administrator may open can be reached the way a desktop user
// reaches it, who types no path: from the drawer, or from a control of a screen reached
// so. The router is held while the walk presses a screen's controls, so each press only
// tells where it leads; each screen reached is then opened once and walked in turn.
// A shard answers for the screens of its modules (module i of the table, by first path
// segment, to shard i mod N): it walks first the screens that lead closest to those it
// has not reached yet and stops once it reached them all, so one shard walks a module's
// list once; what it cannot reach so it looks for among every screen reached.
class ReachWalkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<DemoWalk> walk_;

    QString patternOf(const QString& location) const {
        const RouteDef* r = walk_->run.router()->match(RouteLocation::parse(location));
        return r ? r->pattern : QString();
    }

    // The shop screens the administrator may open that this shard answers for.
    QStringList shardTargets() const {
        const vok::test::WalkShard& shard = vok::test::walkShard();
        QStringList modules;
        QStringList out;
        for (const RouteDef& r : buildRouteTable()) {
            if (r.guard.kind == Guard::Kind::AlwaysHome || r.guard.kind == Guard::Kind::OperatorConsole ||
                r.guard.kind == Guard::Kind::None)
                continue;  // the sign-in pages and the maker's console are no shop screen
            if (r.guard.evaluate(*walk_->run.view)) continue;  // the administrator is sent elsewhere
            const QString module = r.pattern.section(QLatin1Char('/'), 1, 1);
            if (!modules.contains(module)) modules << module;
            if (shard.takes(modules.indexOf(module))) out << r.pattern;
        }
        return out;
    }

    // Closes the signed-in user's open cash flow through the home's cash card and the
    // closing form; false, with the reason logged, when it cannot.
    bool closeOwnFlow() {
        Router* router = walk_->run.router();
        QPointer<QWidget> home = walk_->open(QStringLiteral("/"));
        if (!home) return false;
        InicioCajaCard* card = home ? home->findChild<InicioCajaCard*>() : nullptr;
        if (!card || !card->cerrarButton()->isEnabled()) {
            qWarning("the home's cash card offers no closing of an open flow");
            return false;
        }
        card->cerrarButton()->click();
        if (!demotest::waitUntil(
                [&] { return router->currentPage() && router->currentPage()->findChild<CerrarCajaScreen*>(); }, 5000)) {
            qWarning("the card's \"Cerrar\" opened no closing form, but %s", qPrintable(router->currentLocation()));
            return false;
        }
        QPointer<CerrarCajaScreen> form = router->currentPage()->findChild<CerrarCajaScreen*>();
        walk_->waitLoaded(router->currentPage());
        if (!form) return false;
        walk_->toastLog.clear();
        QTest::keyClicks(form->saldoField(), QStringLiteral("1000.00"));
        QTest::mouseClick(form->cerrarButton(), Qt::LeftButton);
        if (!demotest::waitUntil([&] { return router->currentLocation() == QLatin1String("/flujo-caja"); }, 10000)) {
            qWarning("the flow was not closed: %s", qPrintable(walk_->toastLog.texts().join(QLatin1Char('|'))));
            return false;
        }
        walk_->waitLoaded(router->currentPage());
        return true;
    }

private slots:
    void initTestCase() {
        walk_ = std::make_unique<DemoWalk>();
        QCOMPARE(walk_->run.loginError, QString());
        QVERIFY(QTest::qWaitForWindowExposed(walk_->run.window.get()));
    }
    void cleanupTestCase() { walk_.reset(); }

    void everyAllowedRouteIsReachable() {
        ReachDialogCloser closer;
        Router* router = walk_->run.router();
        const QStringList targets = shardTargets();
        QVERIFY(!targets.isEmpty());
        QSet<QString> reached;
        QStringList queue;  // locations reached whose controls are still to press
        connect(router, &Router::navigationRequested, this, [&](const QString& location) {
            const QString path = location.section(QLatin1Char('?'), 0, 0);
            const QString pattern = patternOf(path);
            if (pattern.isEmpty() || reached.contains(pattern)) return;
            reached << pattern;
            queue << path;
        });
        auto unreached = [&] {
            QStringList out;
            for (const QString& t : targets)
                if (!reached.contains(t)) out << t;
            return out;
        };

        const QPointer<QWidget> start = walk_->open(QStringLiteral("/"));
        auto* shell = qobject_cast<LayoutScreen*>(start.data());
        QVERIFY(shell);
        reached << QStringLiteral("/");
        queue << QStringLiteral("/");
        shell->openDrawer(false);
        for (QAbstractButton* b : shell->drawerButtons())
            if (b->isCheckable()) b->setChecked(true);
        // Held for the whole walk but while a screen opens: a reply that arrives late and
        // moves on (a form going back to its list) is told too, and leaves no screen.
        router->holdNavigation(true);
        int entries = 0;
        for (QAbstractButton* b : shell->drawerButtons())
            if (b->objectName() == QLatin1String("drawerEntry") && !reachSkipped(b->text())) {
                b->click();
                ++entries;
            }
        QVERIFY(entries > 40);
        shell->closeDrawer(false);

        auto walkOne = [&](const QString& location) {
            router->holdNavigation(false);
            QPointer<QWidget> page = walk_->open(location);
            router->holdNavigation(true);
            if (!page) return;
            walk_->waitForRows(page);
            // The screen itself, without the shell around it (its drawer was walked above),
            // but on the home page, whose app bar carries the quick sale.
            const bool home = location == QLatin1String("/");
            if (auto* framed = qobject_cast<LayoutScreen*>(page.data()); framed && !home) page = framed->body();
            QSet<QString> pressed;
            pressEverything(page, pressed);
            if (!page) return;  // a press took it away (a page going back)
            if (auto* framed = qobject_cast<LayoutScreen*>(page.data()); framed && home) page = framed->body();
            // Controls of the other tabs, too.
            QList<QPointer<QTabWidget>> tabWidgets;
            for (QTabWidget* tabs : page->findChildren<QTabWidget*>()) tabWidgets << tabs;
            for (const QPointer<QTabWidget>& tabs : tabWidgets) {
                for (int i = 0; tabs && page && i < tabs->count(); ++i) {
                    if (!tabs->isVisibleTo(page)) break;
                    tabs->setCurrentIndex(i);
                    walk_->waitLoaded(page);
                    walk_->waitForRows(page);
                    if (page) pressEverything(page, pressed);
                }
            }
        };
        // Walks the queued screens, closest lead to an unreached target first (in the order
        // reached among equals), until every target is reached; only screens that lead
        // somewhere near one unless `everything`.
        auto walkQueue = [&](bool everything) {
            for (QStringList left = unreached(); !left.isEmpty() && !queue.isEmpty(); left = unreached()) {
                qsizetype best = everything ? 0 : -1;
                int bestLead = 0;
                for (qsizetype i = 0; i < queue.size(); ++i)
                    for (const QString& t : left)
                        if (const int lead = reachLeadTo(queue[i], t); lead > bestLead) {
                            best = i;
                            bestLead = lead;
                        }
                if (best < 0) return;
                walkOne(queue.takeAt(best));
            }
        };
        walkOne(queue.takeFirst());  // the home, where the walk starts as a user's day does
        walkQueue(false);

        // The home's cash card offers opening a register and counting money only while the
        // user's register has no open flow, and the demo administrator's is open: the walk
        // closes it as a user does (the card's "Cerrar", the closing form's button) and
        // walks the home again.
        if (!unreached().isEmpty()) {
            router->holdNavigation(false);
            QVERIFY(closeOwnFlow());
            router->holdNavigation(true);
            walkOne(QStringLiteral("/"));
            walkQueue(false);
        }
        walkQueue(true);
        router->holdNavigation(false);

        const QStringList unreachable = unreached();
        QVERIFY2(unreachable.isEmpty(),
                 qPrintable(QStringLiteral("no control leads to:\n") + unreachable.join(QLatin1Char('\n'))));
    }
};
VOK_TEST(ReachWalkTest)

#include "reach_walk_tests.moc"
