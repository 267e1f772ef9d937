#include "screens/sucursales/sucursales_screen.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/sucursales/detalle_cai_dialog.h"
#include "services/sucursales_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/filtros_panel.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

const QString kSucVer = QStringLiteral("Ver");
const QString kSucEditar = QStringLiteral("Editar");
const QString kSucErrorLista = QStringLiteral("Error al obtener sucursales: ");

QString sucCampo(const Json& o, const char* key) { return json_readers::textAt(o, key); }

QString sucGuion(const Json& o, const char* key) { return json_readers::textAt(o, key, QStringLiteral("-")); }

// A paging number of `meta`: an integer as it is, another value through its text; the
// fallback when missing or unreadable.
long long sucPagina(const Json& meta, const char* key, long long fallback) {
    const Json& v = fieldOrNull(meta, key);
    if (v.is_number_integer()) return v.get<long long>();
    if (v.is_null()) return fallback;
    return json_readers::parseInteger(json_readers::textForm(v)).value_or(fallback);
}

std::optional<qint64> sucId(const Json& s) { return json_readers::jsonInteger(fieldOrNull(s, "id")); }

}  // namespace

SucursalesScreen::SucursalesScreen(SucursalesService& service, const SessionView& session, QWidget* parent)
    : QWidget(parent), service_(service), session_(session) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(QStringLiteral("Sucursales"), this));

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar sucursal..."));
    search_->setAccessibleName(QStringLiteral("Buscar sucursal..."));
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), themeIconColor(), 18), QLineEdit::LeadingPosition);
    perPage_ = new QComboBox(this);
    perPage_->setAccessibleName(QStringLiteral("Por página"));
    for (int n : {10, 20, 50}) perPage_->addItem(QString::number(n) + QStringLiteral(" por página"), n);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor(), 18),
                               QStringLiteral("Agregar"), this);
    agregar_->setAccessibleName(QStringLiteral("Agregar"));
    agregar_->setAutoDefault(false);

    // Wide: one row that scrolls sideways. Narrow: the "Filtros" card, one under another.
    rowScroll_ = new QScrollArea(this);
    rowScroll_->setFrameShape(QFrame::NoFrame);
    rowScroll_->setWidgetResizable(true);
    rowScroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rowScroll_->setAccessibleName(QStringLiteral("Filtros"));
    auto* rowBody = new QWidget(rowScroll_);
    row_ = new QHBoxLayout(rowBody);
    row_->setContentsMargins(0, 0, 0, 0);
    rowScroll_->setWidget(rowBody);
    col->addWidget(rowScroll_);
    panel_ = new FiltrosPanel(this);
    col->addWidget(panel_);

    model_ = new RowsTableModel(this);
    model_->setColumns(
        {{QStringLiteral("ID"), [](const Json& s) { return sucCampo(s, "id"); }},
         {QStringLiteral("Nombre"), [](const Json& s) { return sucCampo(s, "nombre"); }},
         {QStringLiteral("Dirección"), [](const Json& s) { return sucCampo(s, "direccion"); }},
         {QStringLiteral("Teléfono"), [](const Json& s) { return sucCampo(s, "telefono"); }},
         {QStringLiteral("Email"), [](const Json& s) { return sucCampo(s, "email"); }},
         {QStringLiteral("CAI"), [](const Json&) { return QStringLiteral("Ver CAI"); },
          [](const Json&) { return QStringLiteral("visibility"); }}});
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& s) { return actionsFor(s); });
    view_ = new TableCardsView(model_, this);
    view_->setBreakpoint(800);
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Sucursales"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int widths[] = {60, 200, 240, 130, 200, 110, 110};
    for (int c = 0; c < 7; ++c) table->setColumnWidth(c, widths[c]);
    view_->addPager(QStringLiteral("sucursales"), TableCardsView::PagerPlace::UnderView);
    view_->setEmptyText(QStringLiteral("Sin sucursales"), TableCardsView::EmptyPlace::Cards);
    view_->setCardFactory([this](int row, QWidget* p) { return buildCard(row, p); });
    col->addWidget(view_, 1);

    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.busqueda = text;
        applyFilter();
    });
    connect(perPage_, &QComboBox::activated, this, [this](int index) {
        const int n = perPage_->itemData(index).toInt();
        state_.perPage = n > 0 ? n : 10;
        _obtener(1);
    });
    connect(agregar_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/sucursales/nuevo")); });
    connect(view_->pager(), &PagerBar::pageRequested, this, [this](int page) {
        if (!state_.loading) _obtener(page);
    });
    connect(view_, &TableCardsView::retryRequested, this, [this] { _obtener(state_.currentPage); });
    connect(view_->delegate(), &RowActionsDelegate::actionTriggered, this, [this](int row, const QString& name) {
        if (row >= 0 && row < model_->rowCount()) runAction(model_->rowAt(row), name);
    });
    auto caiCell = [this](const QModelIndex& index) {
        if (index.column() == kColumnaCai && index.row() < model_->rowCount())
            _mostrarDetalleCaiDesdeSucursal(fieldOrNull(model_->rowAt(index.row()), "cai"));
    };
    connect(table, &QTableView::clicked, this, caiCell);
    connect(table, &QTableView::activated, this, caiCell);
    connect(view_, &TableCardsView::wideChanged, this, [this] { placeFilters(); });

    placeFilters();
    refresh();
    _obtener(1);
}

QCoro::Task<void> SucursalesScreen::_obtener(int page) {
    QPointer<SucursalesScreen> self(this);
    // Only the latest request fills the list: an older page arriving late is dropped.
    const int seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    Json reply;
    try {
        auto read = service_.leerSucursales(state_.busqueda, page, state_.perPage);
        reply = co_await std::move(read);
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString texto = kSucErrorLista + apiErrorText(e);
        ToastService::show(this, texto, true);
        state_.loading = false;
        refresh();
        // Rows already shown stay; a list that never had any says why, with "Reintentar".
        if (state_.rows.empty()) view_->setError(texto);
        co_return;
    }
    if (!self || seq != loadSeq_) co_return;
    applyReply(reply, page);
}

void SucursalesScreen::applyReply(const Json& reply, int page) {
    state_.loading = false;
    const Json& data = fieldOrNull(reply, "data");
    const Json& meta = fieldOrNull(reply, "meta");
    // A page that holds no list of branches is a failed read: told with "Reintentar" in
    // place of a list that has no rows yet, never as an empty list under a toast.
    if (!data.is_array() || (!meta.is_null() && !meta.is_object())) {
        const QString que = !data.is_array() ? json_readers::kInvalidReply
                                             : QStringLiteral("los datos de página no son un objeto (%1)")
                                                   .arg(json_readers::kindName(meta));
        ToastService::show(this, kSucErrorLista + que, true);
        refresh();
        if (state_.rows.empty()) view_->setError(kSucErrorLista + que);
        return;
    }
    state_.rows = data;
    state_.currentPage = static_cast<int>(sucPagina(meta, "current_page", page));
    state_.lastPage = static_cast<int>(sucPagina(meta, "last_page", 1));
    state_.total = sucPagina(meta, "total", static_cast<long long>(state_.rows.size()));
    view_->setError(QString());
    applyFilter();
    refresh();
}

Json SucursalesScreen::_sucursalesFiltradas() const {
    if (state_.busqueda.trimmed().isEmpty()) return state_.rows;
    const QString q = state_.busqueda.toLower();
    Json out = Json::array();
    for (const Json& s : state_.rows) {
        for (const char* key : {"nombre", "direccion", "telefono", "email"}) {
            if (sucCampo(s, key).toLower().contains(q)) {
                out.push_back(s);
                break;
            }
        }
    }
    return out;
}

void SucursalesScreen::applyFilter() { model_->setRows(_sucursalesFiltradas()); }

DetalleCaiDialog* SucursalesScreen::_mostrarDetalleCaiDesdeSucursal(const Json& cai) {
    return DetalleCaiDialog::mostrar(this, cai);
}

QList<RowAction> SucursalesScreen::actionsFor(const Json& sucursal) const {
    // A row without an integer id has no page to open.
    const bool conId = sucId(sucursal).has_value();
    QList<RowAction> out;
    if (session_.hasPermission(QStringLiteral("sucursales.ver")))
        out << RowAction(kSucVer, conId, QStringLiteral("visibility"));
    if (session_.hasPermission(QStringLiteral("sucursales.editar")))
        out << RowAction(kSucEditar, conId, QStringLiteral("edit"));
    return out;
}

void SucursalesScreen::runAction(const Json& sucursal, const QString& name) {
    const std::optional<qint64> id = sucId(sucursal);
    if (!id) return;
    if (name == kSucVer) Navigator::go(QStringLiteral("/sucursales/ver/") + QString::number(*id));
    else if (name == kSucEditar) Navigator::go(QStringLiteral("/sucursales/editar/") + QString::number(*id));
}

void SucursalesScreen::placeFilters() {
    const bool wide = view_->isWide();
    QWidget* controls[] = {search_, perPage_, agregar_};
    while (QLayoutItem* item = row_->takeAt(0)) delete item;  // widgets stay; their places go
    for (QWidget* w : controls) panel_->bodyLayout()->removeWidget(w);
    if (wide) {
        search_->setFixedWidth(300);
        perPage_->setFixedWidth(200);
        for (QWidget* w : controls) row_->addWidget(w);
        row_->addStretch();
        rowScroll_->setFixedHeight(row_->sizeHint().height() + rowScroll_->horizontalScrollBar()->sizeHint().height());
    } else {
        for (QWidget* w : {static_cast<QWidget*>(search_), static_cast<QWidget*>(perPage_)}) {
            w->setMinimumWidth(0);
            w->setMaximumWidth(QWIDGETSIZE_MAX);
        }
        for (QWidget* w : controls) panel_->bodyLayout()->addWidget(w);
    }
    rowScroll_->setVisible(wide);
    panel_->setVisible(!wide);
    refresh();
}

void SucursalesScreen::refresh() {
    agregar_->setVisible(session_.hasPermission(QStringLiteral("sucursales.crear")));
    view_->setBusy(state_.loading);
    if (PagerBar* pager = view_->pager()) {
        pager->setPage(state_.currentPage, state_.lastPage, state_.total);
        pager->setEnabled(!state_.loading);
    }
}

QWidget* SucursalesScreen::buildCard(int row, QWidget* parent) {
    const Json& s = model_->rowAt(row);
    auto* card = new RecordCard(sucGuion(s, "nombre"), parent);
    card->addLine(QStringLiteral("Dirección: ") + sucGuion(s, "direccion"));
    card->addLine(QStringLiteral("Teléfono: ") + sucGuion(s, "telefono"));
    card->addLine(QStringLiteral("Email: ") + sucGuion(s, "email"));
    const bool conId = sucId(s).has_value();
    card->addButton(RowAction(kSucVer, conId, QStringLiteral("visibility")), RecordCard::ButtonStyle::Outlined);
    if (session_.hasPermission(QStringLiteral("sucursales.editar")))
        card->addButton(RowAction(kSucEditar, conId, QStringLiteral("edit")), RecordCard::ButtonStyle::Filled);
    const Json copia = s;
    connect(card, &RecordCard::actionTriggered, this, [this, copia](const QString& name) { runAction(copia, name); });
    return card;
}

QList<RecordCard*> SucursalesScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

#include "moc_sucursales_screen.cpp"
