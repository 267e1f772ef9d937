/*
 * Shows the list of tables and keeps it in step with the service. The constructor builds the
 * widgets and starts the first load; Enter in the search field, "Actualizar" and the list's retry
 * all lead to the same coroutine, _cargarMesas(). That coroutine updates state_, hands the rows to
 * the model and calls refresh() to bring the controls in line with state_. A click on a row's
 * action comes back through the delegate to runAction(), which looks the row up in state_.mesas,
 * so state_ and the model must hold the same tables in the same order.
 */
#include "screens/mesas/mesas_screen.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/toast_service.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "screens/mesas/mesas_table_model.h"
#include "services/mesas_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_delegate.h"
#include "widgets/search_field.h"
#include "widgets/table_cards_view.h"

namespace {

QPushButton* mesasListaBoton(const QString& icon, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(MaterialIcons::icon(icon, parent->palette().color(QPalette::ButtonText), 18), text, parent);
    b->setAccessibleName(text);
    b->setAutoDefault(false);
    return b;
}

}  // namespace

MesasScreen::MesasScreen(MesasService& service, const SessionView& session, QWidget* parent)
    : QWidget(parent), service_(service) {
    const bool puedeVer = session.hasPermission(QStringLiteral("mesas.ver"));
    const bool puedeEditar = session.hasPermission(QStringLiteral("mesas.editar"));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 8);
    col->addWidget(makeScreenTitle(QStringLiteral("Mesas"), this), 0, Qt::AlignHCenter);

    auto* top = new QHBoxLayout();
    search_ = makeSearchField(QStringLiteral("Buscar mesas"), this, false);
    top->addWidget(search_, 1);
    actualizar_ = mesasListaBoton(QStringLiteral("refresh"), QStringLiteral("Actualizar"), this);
    top->addWidget(actualizar_);
    // Without the permission the button is not built at all and nueva_ stays null, so code that
    // uses nuevaButton() has to check it.
    if (session.hasPermission(QStringLiteral("mesas.crear"))) {
        nueva_ = mesasListaBoton(QStringLiteral("add"), QStringLiteral("Nueva"), this);
        top->addWidget(nueva_);
        connect(nueva_, &QPushButton::clicked, this, [] {
            Navigator::go(QStringLiteral("/mesas/nueva"));
        });
    }
    col->addLayout(top);

    model_ = new MesasTableModel(puedeVer, puedeEditar, this);
    list_ = new TableCardsView(model_, this);
    // One column of tables at every width, with their count always under them.
    list_->setBreakpoint(0);
    list_->setEmptyText(QStringLiteral("Sin mesas"));
    connect(list_, &TableCardsView::retryRequested, this, [this] { _cargarMesas(); });
    static_cast<QFrame*>(list_->tablePage())->setFrameShape(QFrame::StyledPanel);
    view_ = list_->table();
    view_->setAccessibleName(QStringLiteral("Mesas"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setShowGrid(false);
    view_->horizontalHeader()->hide();
    view_->horizontalHeader()->setStretchLastSection(false);
    // The name column takes the width left over, and the actions column is only as wide as its
    // buttons need.
    view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Each row holds two text lines, the name and its subtitle, plus 18 pixels of padding: a line
    // spacing of 16 gives rows of 50.
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() * 2 + 18);
    // Thin dividers between the rows, none between the columns.
    view_->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid palette(midlight); }"));
    auto* delegate = list_->delegate();
    pager_ = list_->addPager(QStringLiteral("mesas"), TableCardsView::PagerPlace::UnderView);
    col->addWidget(list_, 1);

    // Typing only records the text; no request starts until Enter or a button asks for one.
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.busqueda = t; });
    connect(search_, &QLineEdit::returnPressed, this, [this] { _cargarMesas(); });
    connect(actualizar_, &QPushButton::clicked, this, [this] { _cargarMesas(); });
    connect(delegate, &RowActionsDelegate::actionTriggered, this,
            [this](int row, const QString& name) { runAction(row, name); });

    refresh();
    // This has to come after the widgets are built: the coroutine calls refresh() at once, and
    // that uses actualizar_, list_ and pager_.
    _cargarMesas();
}

MesasScreen::~MesasScreen() = default;

QWidget* MesasScreen::currentPage() const { return list_->currentPage(); }
QLabel* MesasScreen::vacioLabel() const { return list_->emptyLabel(); }
QWidget* MesasScreen::loadingPage() const { return list_->busyPage(); }

// Each call takes the next number from loadSeq_ and compares it after the wait. If load 1 is still
// running when load 2 starts, loadSeq_ is 2, so the reply or error of load 1 is dropped and the
// busy state stays until load 2 ends.
QCoro::Task<void> MesasScreen::_cargarMesas() {
    QPointer<MesasScreen> self(this);
    // Enter may start a search while one runs: only the latest one's answer counts.
    const unsigned seq = ++loadSeq_;
    state_.cargando = true;
    refresh();
    try {
        QCoro::Task<Json> request = service_.obtenerMesas(state_.busqueda.trimmed());
        const Json reply = co_await std::move(request);
        // The screen may have been destroyed during the wait, so self is tested first; loadSeq_ is
        // a member and can be read only while the screen exists.
        if (!self || seq != loadSeq_) co_return;
        std::vector<mesas_model::Mesa> mesas;
        for (const Json& entry : reply)
            if (entry.is_object()) mesas.push_back(mesas_model::Mesa::fromMap(entry));
        state_.mesas = std::move(mesas);
        // The model gets its own copy in the same order, which lets runAction() use a view row as
        // an index into state_.mesas.
        model_->setMesas(state_.mesas);
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString text = QStringLiteral("Error cargando mesas: ") + apiErrorText(e);
        ToastService::show(this, text, true);
        // Only the latest load gets this far, so clearing the flag cannot hide the busy state of a
        // newer one.
        state_.cargando = false;
        refresh();
        // The tables already shown stay; a list that holds none says why, not "Sin mesas".
        if (state_.mesas.empty()) list_->setError(text);
        co_return;
    }
    if (!self || seq != loadSeq_) co_return;
    state_.cargando = false;
    refresh();
}

void MesasScreen::refresh() {
    actualizar_->setEnabled(!state_.cargando);
    list_->setBusy(state_.cargando);
    // One request brings every table: the pager never leaves "1 / 1".
    pager_->setPage(1, 1, static_cast<long long>(state_.mesas.size()));
}

void MesasScreen::runAction(int row, const QString& name) {
    // The row comes from the view, so it is checked against the current list before it is used as
    // an index.
    if (row < 0 || row >= int(state_.mesas.size())) return;
    const auto& id = state_.mesas[size_t(row)].id;
    if (!id) return;
    // The action name also carries the table's name, so the verb is taken out of it first; a name
    // with neither verb leads nowhere.
    const QString tipo = MesasTableModel::tipoDeAccion(name);
    if (tipo == QLatin1String("Ver")) Navigator::go(QStringLiteral("/mesas/ver/") + QString::number(*id));
    else if (tipo == QLatin1String("Editar")) Navigator::go(QStringLiteral("/mesas/editar/") + QString::number(*id));
}

#include "moc_mesas_screen.cpp"
