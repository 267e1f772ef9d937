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
#include "router/navigator.h"
#include "router/session_view.h"
#include "screens/mesas/mesas_table_model.h"
#include "services/mesas_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/row_actions_delegate.h"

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
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar mesas"));
    search_->setAccessibleName(QStringLiteral("Buscar mesas"));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    top->addWidget(search_, 1);
    actualizar_ = mesasListaBoton(QStringLiteral("refresh"), QStringLiteral("Actualizar"), this);
    top->addWidget(actualizar_);
    if (session.hasPermission(QStringLiteral("mesas.crear"))) {
        nueva_ = mesasListaBoton(QStringLiteral("add"), QStringLiteral("Nueva"), this);
        top->addWidget(nueva_);
        connect(nueva_, &QPushButton::clicked, this, [] {
            if (Navigator* n = Navigator::instance()) n->go(QStringLiteral("/mesas/nueva"));
        });
    }
    col->addLayout(top);

    stack_ = new QStackedWidget(this);
    loadingPage_ = busy_indicator::makePage(stack_);
    stack_->addWidget(loadingPage_);
    vacio_ = new QLabel(QStringLiteral("Sin mesas"), stack_);
    vacio_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(vacio_);

    auto* card = new QFrame(stack_);
    card->setFrameShape(QFrame::StyledPanel);
    auto* cardCol = new QVBoxLayout(card);
    cardCol->setContentsMargins(0, 0, 0, 0);
    model_ = new MesasTableModel(puedeVer, puedeEditar, this);
    view_ = new QTableView(card);
    view_->setModel(model_);
    view_->setAccessibleName(QStringLiteral("Mesas"));
    view_->setFrameShape(QFrame::NoFrame);
    view_->setShowGrid(false);
    view_->setSelectionBehavior(QAbstractItemView::SelectRows);
    view_->setSelectionMode(QAbstractItemView::SingleSelection);
    view_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view_->setWordWrap(false);
    view_->horizontalHeader()->hide();
    view_->verticalHeader()->hide();
    view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    view_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view_->verticalHeader()->setDefaultSectionSize(fontMetrics().lineSpacing() * 2 + 18);
    // Thin dividers between the rows, none between the columns.
    view_->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid palette(midlight); }"));
    auto* delegate = new RowActionsDelegate(view_);
    cardCol->addWidget(view_);
    listPage_ = card;
    stack_->addWidget(listPage_);
    col->addWidget(stack_, 1);

    pager_ = new PagerBar(QStringLiteral("mesas"), this);
    col->addWidget(pager_);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) { state_.busqueda = t; });
    connect(search_, &QLineEdit::returnPressed, this, [this] { _cargarMesas(); });
    connect(actualizar_, &QPushButton::clicked, this, [this] { _cargarMesas(); });
    connect(delegate, &RowActionsDelegate::actionTriggered, this,
            [this](int row, const QString& name) { runAction(row, name); });

    refresh();
    _cargarMesas();
}

MesasScreen::~MesasScreen() = default;

QWidget* MesasScreen::currentPage() const { return stack_->currentWidget(); }

QCoro::Task<void> MesasScreen::_cargarMesas() {
    QPointer<MesasScreen> self(this);
    // Enter may start a search while one runs: only the latest one's answer counts.
    const unsigned seq = ++loadSeq_;
    state_.cargando = true;
    refresh();
    try {
        QCoro::Task<Json> request = service_.obtenerMesas(state_.busqueda.trimmed());
        const Json reply = co_await std::move(request);
        if (!self || seq != loadSeq_) co_return;
        std::vector<mesas_model::Mesa> mesas;
        for (const Json& entry : reply)
            if (entry.is_object()) mesas.push_back(mesas_model::Mesa::fromMap(entry));
        state_.mesas = std::move(mesas);
        model_->setMesas(state_.mesas);
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        ToastService::show(this,
                           QStringLiteral("Error cargando mesas: ") + apiErrorMessage(e, QString::fromUtf8(e.what())),
                           true);
    }
    if (!self || seq != loadSeq_) co_return;
    state_.cargando = false;
    refresh();
}

void MesasScreen::refresh() {
    actualizar_->setEnabled(!state_.cargando);
    if (state_.cargando)
        stack_->setCurrentWidget(loadingPage_);
    else
        stack_->setCurrentWidget(state_.mesas.empty() ? static_cast<QWidget*>(vacio_) : listPage_);
    // One request brings every table: the pager never leaves "1 / 1".
    pager_->setPage(1, 1, static_cast<long long>(state_.mesas.size()));
}

void MesasScreen::runAction(int row, const QString& name) {
    if (row < 0 || row >= int(state_.mesas.size())) return;
    const auto& id = state_.mesas[size_t(row)].id;
    Navigator* n = Navigator::instance();
    if (!id || !n) return;
    const QString tipo = MesasTableModel::tipoDeAccion(name);
    if (tipo == QLatin1String("Ver")) n->go(QStringLiteral("/mesas/ver/") + QString::number(*id));
    else if (tipo == QLatin1String("Editar")) n->go(QStringLiteral("/mesas/editar/") + QString::number(*id));
}

#include "moc_mesas_screen.cpp"
