#pragma once

#include <vector>

#include <algorithm>

#include <QAbstractItemModel>
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QUrlQuery>
#include <QChildEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMap>
#include <QMultiMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include "router/route_builders.h"
#include "router/route_table.h"
#include "router/router_error_page.h"
#include "support/demo_run.h"
#include "support/shown_texts.h"
#include "support/test_registry.h"
#include "support/toast_recorder.h"
#include "widgets/pdf_preview_widget.h"
#include "widgets/searchable_select_field.h"
#include "widgets/table_cards_view.h"

namespace demotest {

// The backend's answer to `target` (JSON, discarded when it is not), as the demo
// administrator asks for it.
inline Json adminGet(vok::test::FakeBackend& backend, const QString& target) {
    QNetworkAccessManager nam;
    QNetworkRequest req(QUrl(backend.baseUrl() + target));
    req.setRawHeader("Authorization", "Bearer dev-token-admin");
    req.setRawHeader("X-Tenant", "demo");
    req.setRawHeader("Accept", "application/json");
    QNetworkReply* reply = nam.get(req);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    const QByteArray body = reply->readAll();
    reply->deleteLater();
    return Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
}

// A route of the table that builds a real screen, and where the walks open it.
struct LiveRoute {
    QString pattern;
    QString path;
};

// The demo record each route with an id opens: ids of the dev backend's demo data. A new
// route with an id that is not here fails the walk, naming it.
inline QString demoIdFor(const QString& pattern) {
    static const QList<QPair<QString, QString>> ids = {
        {"/productos/", "1"},         {"/combos/", "2"},           {"/marcas/", "1"},
        {"/categorias/", "1"},        {"/unidades/", "1"},         {"/ventas/pos/editar/", "1002"},
        {"/apartados/editar/", "1007"}, {"/ventas/", "1003"},      {"/mesas/", "1"},
        {"/cajas/", "1"},             {"/flujo-caja/", "7"},       {"/clientes/", "2"},
        {"/devoluciones/", "1"},      {"/proveedores/", "1"},      {"/gastos/", "23"},
        {"/compras/", "1"},           {"/ingredientes/", "8"},     {"/insumos/", "1"},
        {"/inventario/transferencias/", "TR-0003"}, {"/damaged-stock/", "1"},
        {"/actividades/", "1"},       {"/deducciones/", "1"},      {"/beneficios/", "1"},
        {"/empleados/", "5"},
        {"/cotizaciones/", "5"},
        {"/pedidos/", "4"},           {"/oportunidades/", "3"},
        {"/monedas/", "2"},           {"/periodos-contables/", "3"}, {"/balances/", "1"},
        {"/cuentas-contables/", "13"}, {"/asientos/", "5"},
        {"/departamentos/", "1"},     {"/puestos/", "1"},          {"/contratos/", "1"},
        {"/asistencias/", "1"},       {"/vacaciones/", "1"},       {"/planillas/", "1"},
        {"/sucursales/", "1"},        {"/usuarios/", "2"},
        {"/roles/", "2"},
        {"/impuestos/", "1"},         {"/cai/", "1"},
    };
    for (const auto& [prefix, id] : ids)
        if (pattern.startsWith(prefix)) return id;
    return {};
}

// What the walks' "bigids" mode raises every id of the demo by: past what 32 bits hold.
inline constexpr qint64 kBigIdOffset = qint64(1) << 32;

// Who walks: the shop's administrator, or the maker's operator, who alone opens the
// operator console.
enum class Audience { Shop, Operator };

// Every route of the table that builds a screen (a route that always goes home is left
// out), in the table's order, with its ids
// filled from the demo; the operator console's routes for the operator only. "/login" is
// left out: it is the signed-out page. `missing` gets the patterns no demo id serves.
// "/registro-empresa" is left out too: it stands before any session and walks on its own.
// With `idOffset`, the numeric ids are the demo's raised by it, as a backend that
// gives ids so raised answers them.
inline std::vector<LiveRoute> liveRoutes(QStringList* missing = nullptr, Audience audience = Audience::Shop,
                                         qint64 idOffset = 0) {
    std::vector<LiveRoute> out;
    for (const RouteDef& r : buildRouteTable()) {
        if (r.guard.kind == Guard::Kind::AlwaysHome ||
            r.pattern == QLatin1String("/login") || r.pattern == QLatin1String("/registro-empresa"))
            continue;
        if ((r.guard.kind == Guard::Kind::OperatorConsole) != (audience == Audience::Operator)) continue;
        QStringList seg = r.pattern.split(QLatin1Char('/'));
        bool ok = true;
        for (QString& s : seg)
            if (s.startsWith(QLatin1Char(':'))) {
                QString id = demoIdFor(r.pattern);
                if (id.isEmpty()) ok = false;
                bool numeric = false;
                const qint64 n = id.toLongLong(&numeric);
                s = numeric ? QString::number(n + idOffset) : id;
            }
        if (!ok) {
            if (missing) *missing << r.pattern;
            continue;
        }
        out.push_back({r.pattern, seg.join(QLatin1Char('/'))});
    }
    return out;
}

// The live routes of this run's shard of a walk (every route without `--shard`): route i
// of the table goes to shard i mod N, so that the heavy screens of one module spread over
// the shards. A walk's modes are columns of its rows over these same routes.
inline std::vector<LiveRoute> shardRoutes(Audience audience = Audience::Shop, qint64 idOffset = 0) {
    const vok::test::WalkShard& shard = vok::test::walkShard();
    std::vector<LiveRoute> out;
    const std::vector<LiveRoute> all = liveRoutes(nullptr, audience, idOffset);
    for (std::size_t i = 0; i < all.size(); ++i)
        if (shard.takes(qsizetype(i))) out.push_back(all[i]);
    return out;
}

// A list page: no id, no form ("/productos", "/ventas/cocina").
inline bool isListRoute(const QString& pattern) {
    if (pattern.contains(QLatin1Char(':'))) return false;
    for (const char* form : {"/nuevo", "/nueva", "/crear", "/abrir", "/masiva", "/contar-dinero", "/tour-kernova",
                             "/rapida", "/pos", "/puntos"})
        if (pattern.endsWith(QLatin1String(form))) return false;
    return true;
}

// Every network reply of the program, seen as it is made (a reply is born a child of its
// client's network manager), whichever object holds the client: a page's, the session's,
// or a client made for one call.
class DemoReplyWatch : public QObject {
public:
    DemoReplyWatch() { qApp->installEventFilter(this); }
    ~DemoReplyWatch() override { qApp->removeEventFilter(this); }
    DemoReplyWatch(const DemoReplyWatch&) = delete;
    DemoReplyWatch& operator=(const DemoReplyWatch&) = delete;

    // Replies made so far: a new one since a moment tells that something started a read.
    quint64 made() const { return made_; }
    bool inFlight() {
        std::erase_if(replies_, [](const QPointer<QObject>& r) {
            auto* reply = qobject_cast<QNetworkReply*>(r.data());
            return !reply || reply->isFinished();
        });
        return !replies_.empty();
    }
    // The addresses of the replies on their way, for a wait that ran out.
    QStringList inFlightUrls() {
        QStringList out;
        if (inFlight())
            for (const QPointer<QObject>& r : replies_) out << qobject_cast<QNetworkReply*>(r.data())->url().toString();
        return out;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ChildAdded && qobject_cast<QNetworkAccessManager*>(watched)) {
            replies_.emplace_back(static_cast<QChildEvent*>(event)->child());
            ++made_;
        }
        return false;
    }

private:
    std::vector<QPointer<QObject>> replies_;
    quint64 made_ = 0;
};

// Runs the event loop until `done` holds, waking on events rather than on a clock; false
// when `timeoutMs` passed first.
template <class Done>
bool waitUntil(Done done, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!done()) {
        if (deadline.hasExpired()) return false;
        QTimer wake;  // the deadline is an event too
        wake.setSingleShot(true);
        wake.start(int(std::max<qint64>(1, deadline.remainingTime())));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// One shell signed in for a whole walk (a shard of it): each page is opened in it in turn
// and checked as it stands once its data arrived.
struct DemoWalk {
    DemoReplyWatch replies;
    DemoRun run;
    vok::test::ToastLog toastLog;

    explicit DemoWalk(QSize windowSize = QSize(1280, 720), Audience audience = Audience::Shop, qint64 idOffset = 0)
        : run(true, windowSize, audience == Audience::Operator ? QStringLiteral("operador") : QStringLiteral("admin"),
              audience == Audience::Operator ? QStringLiteral("nubra") : QStringLiteral("demo"), idOffset),
          toastLog(run.toasts) {}

    static bool busy(QWidget* page) {
        for (TableCardsView* v : page->findChildren<TableCardsView*>())
            if (v->isBusy() && v->isVisibleTo(page)) return true;
        for (PdfPreviewWidget* p : page->findChildren<PdfPreviewWidget*>())
            if (p->isLoading() && p->isVisibleTo(page)) return true;
        for (QProgressBar* b : page->findChildren<QProgressBar*>())
            if (b->minimum() == 0 && b->maximum() == 0 && b->isVisibleTo(page)) return true;
        return false;
    }

    // Until the page is loaded: no reply of the program on its way, the page out of its
    // busy state, and what the last reply set off (posted events, zero timers, the frame
    // a page paints before it reads) run without starting another read; at most
    // `timeoutMs`. Without a page, until the program is idle so.
    void waitLoaded(QWidget* page, int timeoutMs = 8000) {
        // A page may go while it loads (a failed read that leads back to its list).
        const QPointer<QWidget> guard(page);
        auto idle = [&] { return !replies.inFlight() && !(guard && busy(guard)); };
        QDeadlineTimer deadline(timeoutMs);
        while (!deadline.hasExpired()) {
            if (!waitUntil(idle, int(std::max<qint64>(1, deadline.remainingTime())))) {
                qWarning("still loading after %d ms: %s%s", timeoutMs,
                         qPrintable(replies.inFlightUrls().join(QLatin1Char(' '))),
                         guard && busy(guard) ? " (the page is busy)" : "");
                return;
            }
            const quint64 made = replies.made();
            const auto seen = run.backend.requests().size();
            if (run.window) run.window->repaint();
            for (int i = 0; i < 3; ++i) {
                QCoreApplication::processEvents();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            }
            if (replies.made() == made && run.backend.requests().size() == seen && idle()) return;
        }
    }

    // A list that is still empty once loaded: the rows of a reply may be laid out a
    // moment after it came; at most 3 s.
    void waitForRows(QWidget* page) {
        const QPointer<QWidget> guard(page);
        auto filled = [&guard] {
            if (!guard) return true;
            for (TableCardsView* v : guard->findChildren<TableCardsView*>())
                if (v->isVisibleTo(guard) && v->table()->model() && v->table()->model()->rowCount() == 0) return false;
            return true;
        };
        waitUntil(filled, 3000);
    }

    // Opens `path` and waits for its data; the page, held by a guard (a page may leave
    // while it loads), or null when the router went elsewhere. The page is built anew
    // also when it is the one shown: the wait is for a page other than the one before.
    QPointer<QWidget> open(const QString& path) {
        run.toasts->hideMessage();
        toastLog.clear();
        requestsBefore = run.backend.requests().size();
        Router* router = run.router();
        const QString from = router->currentLocation();
        const QWidget* const fromPage = router->currentPage();  // compared, never used
        int shown = 0;
        const QMetaObject::Connection counting =
            QObject::connect(router, &Router::pageShown, router, [&shown] { ++shown; });
        router->go(path);
        waitUntil([&] {
            const QString at = router->currentLocation();
            if (at == path) return router->currentPage() != fromPage;
            return shown > 0 && at != from;  // sent elsewhere (a guard sends home)
        }, 5000);
        QObject::disconnect(counting);
        QPointer<QWidget> page = router->currentLocation() == path ? router->currentPage() : nullptr;
        waitLoaded(page);
        return page;
    }

    // What is wrong with the page just opened: the router's error page,
    // an error toast or text, a read the backend refused, an empty list (`expectRows`), a
    // window grown past `window`.
    QStringList faults(QWidget* page, bool expectRows, QSize window) const {
        QStringList out;
        if (!page) return {QStringLiteral("the router went to %1").arg(run.router()->currentLocation())};
        if (qobject_cast<RouterErrorPage*>(page) || page->findChild<RouterErrorPage*>()) out << QStringLiteral("error page");
        for (const auto& e : toastLog.seen)
            if (e.kind == ToastHost::Kind::Error) out << QStringLiteral("error toast: ") + e.text;
        for (const QString& text : vok::test::shownTexts(page))
            if (text.startsWith(QLatin1String("Error")) || text.contains(QLatin1String("No se pudo")) ||
                text.contains(QLatin1String("no encontrad"), Qt::CaseInsensitive))
                out << QStringLiteral("error text: ") + text;
        for (QAbstractButton* b : page->findChildren<QAbstractButton*>())
            if (b->isVisibleTo(page) && b->text() == QLatin1String("Reintentar")) out << QStringLiteral("a failed load (Reintentar)");
        const auto& requests = run.backend.requests();
        for (qsizetype i = requestsBefore; i < requests.size(); ++i)
            if (requests[i].status >= 400)
                out << QStringLiteral("%1 %2 answered %3").arg(requests[i].method, requests[i].target).arg(requests[i].status);
        for (qsizetype i = requestsBefore; i < requests.size(); ++i) out << requests[i].idFaults;
        if (expectRows)
            for (TableCardsView* v : page->findChildren<TableCardsView*>())
                if (v->isVisibleTo(page) && v->table()->model() && v->table()->model()->rowCount() == 0)
                    out << QStringLiteral("empty list");
        if (run.window->size() != window)
            out << QStringLiteral("window pushed to %1x%2").arg(run.window->width()).arg(run.window->height());
        out.removeDuplicates();
        return out;
    }

    qsizetype requestsBefore = 0;
};

}  // namespace demotest

namespace demotest {

// What the pickers of `page` offer: every entry of its drop-downs (choice fields among
// them) and every option of its searchable selects, shown or not.
inline QStringList pickerOffers(QWidget* page) {
    QStringList out;
    for (QComboBox* c : page->findChildren<QComboBox*>())
        for (int i = 0; i < c->count(); ++i) out << c->itemText(i);
    for (SearchableSelectField* f : page->findChildren<SearchableSelectField*>())
        for (const SearchableSelectOption& o : f->options()) out << o.nombre;
    return out;
}

// The names that tell each record of `rows` apart (its name, code, title, e-mail… that no
// other of these rows has), by row.
inline std::vector<QStringList> pagedRecordNames(const Json& rows) {
    std::vector<QStringList> names;
    QMap<QString, int> seen;
    for (const Json& row : rows) {
        QStringList own;
        if (row.is_object())
            for (auto it = row.begin(); it != row.end(); ++it) {
                const QString key = QString::fromStdString(it.key());
                if (!it.value().is_string()) continue;
                if (!key.contains(QLatin1String("nombre")) && !key.contains(QLatin1String("name")) &&
                    !key.contains(QLatin1String("razon_social")) && !key.contains(QLatin1String("titulo")) &&
                    !key.contains(QLatin1String("codigo")) && !key.contains(QLatin1String("email")))
                    continue;
                const QString text = QString::fromStdString(it.value().get<std::string>()).trimmed();
                if (text.size() >= 4 && !own.contains(text)) own << text;
            }
        for (const QString& t : own) ++seen[t];
        names.push_back(own);
    }
    for (QStringList& own : names) own.removeIf([&seen](const QString& t) { return seen.value(t) > 1; });
    return names;
}

// Whether a picker entry names one of `names`.
inline bool pickerOffersAny(const QStringList& offers, const QStringList& names) {
    for (const QString& n : names)
        for (const QString& o : offers)
            if (o.contains(n)) return true;
    return false;
}

// The faults of the paged reads the page just opened made, with the backend serving lists
// in small pages: a read of several pages whose first page's records a picker offers
// while the program never asked for its last page ("offers only its first page"), and a
// read followed to its last page whose records a picker offers but not one of that last
// page's. A read not followed whose records no picker offers is the page's own list, read
// a page at a time.
inline QStringList pagedLookupFaults(DemoWalk& walk, QWidget* page) {
    QStringList out;
    if (!page) return out;
    const QStringList offers = pickerOffers(page);
    // A read is its path and query without the page number.
    const auto readOf = [](const vok::test::RecordedRequest& r) {
        QUrlQuery q = r.query;
        q.removeAllQueryItems(QStringLiteral("page"));
        return r.path + QLatin1Char('?') + q.toString(QUrl::FullyEncoded);
    };
    const QList<vok::test::RecordedRequest> made = walk.run.backend.requests().mid(walk.requestsBefore);
    QMap<QString, QString> lastTargets;      // read -> the target of its last page, once asked for
    QMap<QString, QString> firstTargets;     // read -> its first page, where it has more
    QMultiMap<QString, QString> wholeReads;  // path -> a read of it the program has all of
    for (const auto& r : made) {
        if (r.method != QLatin1String("GET") || r.replyLastPage < 1 || r.status >= 300) continue;
        const QString read = readOf(r);
        if (r.replyPage == r.replyLastPage) lastTargets[read] = r.target;
        if (r.replyPage == 1 && r.replyLastPage > 1) firstTargets[read] = r.target;
        if (r.replyPage == r.replyLastPage && r.replyPage > 0) wholeReads.insert(r.path, read);
    }
    const auto rowsOf = [&walk](const QString& target) {
        const Json reply = adminGet(walk.run.backend, target);
        return reply.is_object() && reply.contains("data") && reply["data"].is_array() ? reply["data"] : Json::array();
    };
    for (auto it = firstTargets.cbegin(); it != firstTargets.cend(); ++it) {
        const Json first = rowsOf(it.value());
        QStringList firstNames;
        for (const QStringList& n : pagedRecordNames(first)) firstNames << n;
        if (!pickerOffersAny(offers, firstNames)) continue;  // the page's own list, or no picker's
        const QString path = it.value().section(QLatin1Char('?'), 0, 0);
        if (!lastTargets.contains(it.key())) {
            // Another read of the same records that the program has whole may feed the picker.
            bool whole = false;
            for (const QString& other : wholeReads.values(path)) whole = whole || other != it.key();
            if (whole) continue;
            out << QStringLiteral("lookup %1 offers only its first page").arg(path);
            continue;
        }
        // The last record of the last page that has a name of its own.
        const std::vector<QStringList> lastNames = pagedRecordNames(rowsOf(lastTargets.value(it.key())));
        const auto named = std::find_if(lastNames.rbegin(), lastNames.rend(), [](const QStringList& n) { return !n.isEmpty(); });
        if (named != lastNames.rend() && !pickerOffersAny(offers, *named))
            out << QStringLiteral("lookup %1 does not offer its last page's record \"%2\"").arg(path, named->first());
    }
    out.removeDuplicates();
    return out;
}

}  // namespace demotest
