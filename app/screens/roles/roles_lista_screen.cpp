#include "screens/roles/roles_lista_screen.h"

#include <QFrame>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include "core/navigator.h"
#include "core/session_view.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "services/roles_permisos_service.h"
#include "widgets/busy_indicator.h"
#include "widgets/filtros_panel.h"
#include "widgets/layout_place.h"
#include "widgets/material_icons.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

QString rolesCelda(const Json& row, const char* key) { return json_readers::textAt(row, key); }

// The error's text as the lists show it after their prefix.
QString rolesErrorText(const std::exception& e) {
    if (const auto* api = dynamic_cast<const ApiException*>(&e)) return api->text();
    if (const auto* read = dynamic_cast<const JsonReadError*>(&e)) return read->text();
    return QString::fromUtf8(e.what());
}

}  // namespace

RolesListaScreen::RolesListaScreen(Config config, QWidget* parent)
    : QWidget(parent), config_(std::move(config)), all_(std::make_shared<Json>(Json::array())) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(config_.titulo, this), 0, Qt::AlignHCenter);

    search_ = new QLineEdit(this);
    search_->setPlaceholderText(config_.hint);
    search_->setAccessibleName(config_.hint);
    search_->setClearButtonEnabled(true);
    search_->addAction(MaterialIcons::icon(QStringLiteral("search"), palette().color(QPalette::Text), 18),
                       QLineEdit::LeadingPosition);
    actualizar_ = new QPushButton(
        MaterialIcons::icon(QStringLiteral("refresh"), palette().color(QPalette::ButtonText), 18),
        QStringLiteral("Actualizar"), this);
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    actualizar_->setAutoDefault(false);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), palette().color(QPalette::ButtonText), 18),
                               config_.agregarAncho, this);
    agregar_->setAutoDefault(false);
    agregar_->setVisible(false);

    wideHolder_ = new QWidget(this);
    wideRow_ = new QHBoxLayout(wideHolder_);
    wideRow_->setContentsMargins(0, 0, 0, 0);
    wideHolder_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    col->addWidget(wideHolder_);
    filtros_ = new FiltrosPanel(this);
    col->addWidget(filtros_);
    narrowHolder_ = new QWidget(this);
    narrowRow_ = new QHBoxLayout(narrowHolder_);
    narrowRow_->setContentsMargins(0, 0, 0, 0);
    col->addWidget(narrowHolder_);
    col->addSpacing(8);

    model_ = new RowsTableModel(this);
    model_->setColumns({
        {QStringLiteral("#"), [](const Json& r) { return rolesCelda(r, "id"); }, {}, Qt::AlignCenter},
        {QStringLiteral("Nombre"), [](const Json& r) { return rolesCelda(r, "nombre"); }},
        {QStringLiteral("Descripción"), [](const Json& r) { return rolesCelda(r, "descripcion"); }},
    });
    if (config_.acciones)
        model_->setActions(QStringLiteral("Acciones"), [this](const Json&) { return config_.acciones(); });
    view_ = new TableCardsView(model_, this);
    view_->setSecondaryHeading();
    view_->setEmptyText(config_.vacio);
    view_->setCardFactory([this](int row, QWidget* parent) { return buildCard(row, parent); });
    view_->setView(TableCardsView::View::Table);
    view_->table()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->table()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view_->table()->setAccessibleName(config_.titulo);
    col->addWidget(view_, 1);
    // The table is at least 800 px wide and scrolls sideways in less.
    view_->table()->horizontalHeader()->setStretchLastSection(true);
    view_->table()->horizontalHeader()->resizeSection(0, 80);
    view_->table()->horizontalHeader()->resizeSection(1, 280);
    view_->table()->horizontalHeader()->resizeSection(2, config_.acciones ? 340 : 440);
    footer_ = new QLabel(this);
    footer_->setObjectName(QStringLiteral("RolesFooter"));
    footer_->setStyleSheet(QStringLiteral("#RolesFooter { padding: 6px 10px; background: palette(alternate-base); }"));
    col->addWidget(footer_);

    if (view_->delegate())
        connect(view_->delegate(), &RowActionsDelegate::actionTriggered, this, [this](int row, const QString& name) {
            const auto id = json_readers::idOf(model_->rowAt(row));
            if (id && config_.ejecutar) {
                const qint64 picked = *id;
                QTimer::singleShot(0, this, [this, picked, name] { config_.ejecutar(picked, name); });
            }
        });
    connect(view_, &TableCardsView::retryRequested, this, [this] { _cargar(); });
    connect(view_, &TableCardsView::wideChanged, this, [this](bool) { refresh(); });
    connect(actualizar_, &QPushButton::clicked, this, [this] { _cargar(); });
    connect(agregar_, &QPushButton::clicked, this, [this] {
        if (config_.agregar) config_.agregar();
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& text) {
        state_.busqueda = text;
        _aplicarFiltro();
    });
    connect(filtros_, &FiltrosPanel::openChanged, this, [this](bool open) { state_.filtrosAbiertos = open; });
    refresh();
    QTimer::singleShot(0, this, [this] { _cargar(); });
}

RolesListaScreen::~RolesListaScreen() = default;

void RolesListaScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const bool wide = event->size().width() >= 800;
    if (wide != wide_ || placedWide_ < 0) {
        wide_ = wide;
        refresh();
    }
}

bool RolesListaScreen::coincide(const Json& row, const QString& q) {
    if (q.isEmpty()) return true;
    if (json_readers::textAt(row, "nombre").toLower().contains(q)) return true;
    if (json_readers::textAt(row, "descripcion").toLower().contains(q)) return true;
    return json_readers::textAt(row, "id") == q;
}

void RolesListaScreen::_aplicarFiltro() {
    const QString q = state_.busqueda.toLower();
    shown_.clear();
    for (size_t i = 0; i < all_->size(); ++i)
        if (coincide((*all_)[i], q)) shown_.push_back(i);
    model_->setRowsOf(all_, shown_);
    refresh();
}

QList<qint64> RolesListaScreen::shownIds() const {
    QList<qint64> out;
    for (size_t i : shown_) out << json_readers::idOf((*all_)[i]).value_or(0);
    return out;
}

QList<RecordCard*> RolesListaScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards()) {
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
        else if (auto* inner = w->findChild<RecordCard*>()) out << inner;
    }
    return out;
}

void RolesListaScreen::refresh() {
    const std::initializer_list<QBoxLayout*> all = {wideRow_, filtros_->bodyLayout(), narrowRow_};
    const int placed = wide_ ? 1 : 0;
    if (placed != placedWide_) {
        if (wide_) {
            placeInLayout(wideRow_, search_, 0, all);
            placeInLayout(wideRow_, actualizar_, 1, all);
            placeInLayout(wideRow_, agregar_, 2, all);
            wideRow_->setStretchFactor(search_, 1);
            wideRow_->setStretchFactor(actualizar_, 0);
            wideRow_->setStretchFactor(agregar_, 0);
        } else {
            placeInLayout(filtros_->bodyLayout(), search_, 0, all);
            placeInLayout(narrowRow_, actualizar_, 0, all);
            placeInLayout(narrowRow_, agregar_, 1, all);
            narrowRow_->setStretchFactor(actualizar_, 1);
            narrowRow_->setStretchFactor(agregar_, 1);
        }
        placedWide_ = placed;
    }
    view_->setView(wide_ ? TableCardsView::View::Table : TableCardsView::View::Cards);
    wideHolder_->setVisible(wide_);
    filtros_->setVisible(!wide_);
    narrowHolder_->setVisible(!wide_);
    filtros_->setOpen(state_.filtrosAbiertos);
    const QString label = wide_ ? config_.agregarAncho : config_.agregarAngosto;
    agregar_->setText(label);
    agregar_->setAccessibleName(label);
    // The right to add is asked afresh each time the list is drawn.
    agregar_->setVisible(config_.puedeAgregar && config_.puedeAgregar());
    actualizar_->setEnabled(!state_.loading);
    view_->setBusy(state_.loading);
    footer_->setText(QStringLiteral("Total: %1 %2").arg(shown_.size()).arg(config_.sustantivo));
    footer_->setVisible(!state_.loading && !view_->hasError() && !shown_.empty() && view_->showsTable());
}

QWidget* RolesListaScreen::buildCard(int row, QWidget* parent) {
    const Json& r = model_->rowAt(row);
    auto* card = new RecordCard(rolesCelda(r, "nombre"), parent);
    card->titleLabel()->setStyleSheet(QStringLiteral("font-weight: bold;"));
    card->addDivider();
    card->addChip(QStringLiteral("ID: ") + rolesCelda(r, "id"), QStringLiteral("tag"));
    const QString descripcion = rolesCelda(r, "descripcion");
    if (!descripcion.isEmpty()) card->addChip(QStringLiteral("Descripción: ") + descripcion, QStringLiteral("notes"));
    if (config_.acciones) {
        QList<RowAction> menu;
        // The card menu names the actions shortly ("Editar" for "Editar rol").
        for (const RowAction& a : config_.acciones()) menu.append({a.name.section(QLatin1Char(' '), 0, 0), a.enabled});
        if (!menu.isEmpty()) card->setTrailingMenu(menu);
        const auto id = json_readers::idOf(r);
        const QList<RowAction> full = config_.acciones();
        connect(card, &RecordCard::actionTriggered, this, [this, id, full](const QString& name) {
            if (!id || !config_.ejecutar) return;
            for (const RowAction& a : full) {
                if (a.name.section(QLatin1Char(' '), 0, 0) != name) continue;
                const qint64 picked = *id;
                const QString accion = a.name;
                QTimer::singleShot(0, this, [this, picked, accion] { config_.ejecutar(picked, accion); });
            }
        });
    }
    return card;
}

QCoro::Task<void> RolesListaScreen::_cargar() {
    const unsigned seq = ++loadSeq_;
    state_.loading = true;
    view_->setError(QString());
    refresh();
    QPointer<RolesListaScreen> self(this);
    try {
        auto request = config_.cargar();
        Json rows = co_await request;
        if (!self || seq != loadSeq_) co_return;
        *all_ = rows.is_array() ? std::move(rows) : Json::array();
        state_.loading = false;
        _aplicarFiltro();
        co_return;
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString text = config_.errorCarga + rolesErrorText(e);
        ToastService::show(this, text, true);
        // A list that never loaded says why, with "Reintentar", rather than look empty.
        state_.loading = false;
        if (all_->empty()) view_->setError(text);
    }
    refresh();
}

// ---- the two lists ----

namespace {
template <class T>
Json rolesAsRows(const std::vector<T>& list) {
    Json rows = Json::array();
    for (const T& e : list) rows.push_back(e.toJson());
    return rows;
}
}  // namespace

RolesScreen::RolesScreen(RolesPermisosService& service, const SessionView& session, QWidget* parent)
    : RolesListaScreen(
          Config{
              QStringLiteral("Roles"),
              QStringLiteral("Buscar rol..."),
              QStringLiteral("roles"),
              QStringLiteral("Sin roles"),
              QStringLiteral("Error al obtener roles: "),
              [&service]() -> QCoro::Task<Json> {
                  auto task = service.getRoles();
                  const auto roles = co_await std::move(task);
                  co_return rolesAsRows(roles);
              },
              [&session]() {
                  QList<RowAction> out;
                  if (session.hasPermission(QStringLiteral("roles.editar")))
                      out.append({QStringLiteral("Editar rol"), true, QStringLiteral("edit")});
                  return out;
              },
              {},
              QStringLiteral("Agregar Rol"),
              QStringLiteral("Nuevo"),
              [&session]() { return session.hasPermission(QStringLiteral("roles.crear")); },
              {},
          },
          parent) {
    // Set here: both open a route over this list and reload it on return.
    config_.ejecutar = [this](qint64 id, const QString&) { abrir(QStringLiteral("/roles/editar/") + QString::number(id)); };
    config_.agregar = [this] { abrir(QStringLiteral("/roles/nuevo")); };
}

QCoro::Task<void> RolesScreen::abrir(QString ruta) {
    QPointer<RolesScreen> self(this);
    Navigator* nav = Navigator::instance();
    if (!nav) co_return;
    auto pushed = nav->pushAndWait(ruta);
    co_await pushed;
    // Whatever happened there (saved, cancelled), the list loads again.
    if (self) _cargar();
}

PermisosScreen::PermisosScreen(RolesPermisosService& service, QWidget* parent)
    : RolesListaScreen(
          Config{
              QStringLiteral("Permisos"),
              QStringLiteral("Buscar permiso..."),
              QStringLiteral("permisos"),
              QStringLiteral("Sin permisos"),
              QStringLiteral("Error al obtener permisos: "),
              [&service]() -> QCoro::Task<Json> {
                  auto task = service.getPermisos();
                  const auto permisos = co_await std::move(task);
                  co_return rolesAsRows(permisos);
              },
              {}, {}, {}, {}, {}, {},
          },
          parent) {}

#include "moc_roles_lista_screen.cpp"
