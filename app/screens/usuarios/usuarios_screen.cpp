#include "screens/usuarios/usuarios_screen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/json_cast.h"
#include "core/navigator.h"
#include "core/session_view.h"
#include "core/toast_service.h"
#include "models/json_readers.h"
#include "screens/usuarios/usuario_datos.h"
#include "services/users_service.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"
#include "widgets/record_card.h"
#include "widgets/rows_table_model.h"
#include "widgets/table_cards_view.h"

namespace {

const QString kUsVer = QStringLiteral("Ver");
const QString kUsEditar = QStringLiteral("Editar");

QString usEmpleado(const Json& u) {
    const QString n = usuarios::empleadoNombre(fieldOrNull(u, "empleado"));
    return n.isEmpty() ? QStringLiteral("-") : n;
}

}  // namespace

UsuariosScreen::UsuariosScreen(UsersService& service, const SessionView& session, QWidget* parent)
    : QWidget(parent), service_(service), session_(session) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(12, 8, 12, 12);
    col->setSpacing(8);
    col->addWidget(makeScreenTitle(QStringLiteral("Usuarios"), this));

    auto* header = new QHBoxLayout();
    listado_ = new QLabel(QStringLiteral("Listado de usuarios"), this);
    QFont bold = listado_->font();
    bold.setBold(true);
    listado_->setFont(bold);
    actualizar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("refresh"), themeIconColor(), 18),
                                  QStringLiteral("Actualizar"), this);
    actualizar_->setAccessibleName(QStringLiteral("Actualizar"));
    actualizar_->setAutoDefault(false);
    agregar_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor(), 18), QString(), this);
    agregar_->setAutoDefault(false);
    header->addWidget(listado_);
    header->addStretch();
    header->addWidget(actualizar_);
    header->addWidget(agregar_);
    col->addLayout(header);

    model_ = new RowsTableModel(this);
    model_->setColumns({{QStringLiteral("ID"), [](const Json& u) { return usuarios::texto(u, "id"); }},
                        {QStringLiteral("Nombre"), [](const Json& u) { return usuarios::textoOGuion(u, "name"); }},
                        {QStringLiteral("Usuario"), [](const Json& u) { return usuarios::textoOGuion(u, "username"); }},
                        {QStringLiteral("Email"), [](const Json& u) { return usuarios::textoOGuion(u, "email"); }},
                        {QStringLiteral("Empleado"), usEmpleado}});
    model_->setActions(QStringLiteral("Acciones"), [this](const Json& u) { return actionsFor(u); });
    view_ = new TableCardsView(model_, this);
    view_->setBreakpoint(800);
    QTableView* table = view_->table();
    table->setAccessibleName(QStringLiteral("Usuarios"));
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const int widths[] = {60, 200, 160, 220, 200, 110};
    for (int c = 0; c < 6; ++c) table->setColumnWidth(c, widths[c]);
    view_->addPager(QStringLiteral("usuarios"));
    view_->setEmptyText(QStringLiteral("Sin usuarios"));
    view_->setCardFactory([this](int row, QWidget* p) { return buildCard(row, p); });
    col->addWidget(view_, 1);

    // Each header button takes half of a narrow row.
    actualizar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    agregar_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    connect(actualizar_, &QPushButton::clicked, this, [this] {
        if (!state_.loading) _obtenerUsuarios(state_.currentPage);
    });
    connect(agregar_, &QPushButton::clicked, this, [] { Navigator::go(QStringLiteral("/usuarios/nuevo")); });
    connect(view_->pager(), &PagerBar::pageRequested, this, [this](int page) { _irPagina(page); });
    connect(view_, &TableCardsView::retryRequested, this, [this] { _obtenerUsuarios(state_.currentPage); });
    connect(view_->delegate(), &RowActionsDelegate::actionTriggered, this, [this](int row, const QString& name) {
        if (row >= 0 && row < model_->rowCount()) runAction(model_->rowAt(row), name);
    });
    connect(view_, &TableCardsView::wideChanged, this, [this] { placeHeader(); });

    placeHeader();
    refresh();
    _obtenerUsuarios(1);
}

QCoro::Task<void> UsuariosScreen::_obtenerUsuarios(int page) {
    QPointer<UsuariosScreen> self(this);
    // Only the latest request fills the list: an older page arriving late is dropped.
    const int seq = ++loadSeq_;
    state_.loading = true;
    refresh();
    Json reply;
    try {
        auto read = service_.obtenerUsuarios(page);
        reply = co_await std::move(read);
        // A reply whose `data` is no list of users is a failed read, not "Sin usuarios".
        json_readers::recordRows(fieldOrNull(reply, "data"));
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString texto = QStringLiteral("Error al obtener usuarios: ") + apiErrorText(e);
        ToastService::show(this, texto, true);
        state_.loading = false;
        refresh();
        // Rows already shown stay; a list that never had any says why, with "Reintentar".
        if (state_.rows.empty()) view_->setError(texto);
        co_return;
    }
    if (!self || seq != loadSeq_) co_return;
    const Json& data = fieldOrNull(reply, "data");
    const Json& meta = fieldOrNull(reply, "meta");
    state_.rows = data;
    state_.currentPage = static_cast<int>(json_readers::pageNumberOr(meta, "current_page", 1));
    state_.lastPage = static_cast<int>(json_readers::pageNumberOr(meta, "last_page", 1));
    state_.total = json_readers::pageNumberOr(meta, "total", static_cast<long long>(state_.rows.size()));
    state_.loading = false;
    view_->setError(QString());
    model_->setRows(state_.rows);
    refresh();
}

void UsuariosScreen::_irPagina(int page) {
    if (page < 1 || page > state_.lastPage || page == state_.currentPage) return;
    _obtenerUsuarios(page);
}

QList<RowAction> UsuariosScreen::actionsFor(const Json& usuario) const {
    const bool conId = usuarios::idDe(fieldOrNull(usuario, "id")).has_value();
    return {RowAction(kUsVer, conId, QStringLiteral("visibility")),
            RowAction(kUsEditar, conId && session_.hasPermission(QStringLiteral("usuarios.editar")),
                      QStringLiteral("edit"))};
}

QList<RowAction> UsuariosScreen::menuFor(const Json& usuario) const {
    const bool conId = usuarios::idDe(fieldOrNull(usuario, "id")).has_value();
    QList<RowAction> out;
    if (session_.hasPermission(QStringLiteral("usuarios.ver"))) out << RowAction(kUsVer, conId);
    if (session_.hasPermission(QStringLiteral("usuarios.editar"))) out << RowAction(kUsEditar, conId);
    return out;
}

void UsuariosScreen::runAction(const Json& usuario, const QString& name) {
    const std::optional<qint64> id = usuarios::idDe(fieldOrNull(usuario, "id"));
    if (!id) return;
    if (name == kUsVer) Navigator::go(QStringLiteral("/usuarios/ver/") + QString::number(*id));
    else if (name == kUsEditar && session_.hasPermission(QStringLiteral("usuarios.editar")))
        Navigator::go(QStringLiteral("/usuarios/editar/") + QString::number(*id));
}

void UsuariosScreen::placeHeader() {
    const bool wide = view_->isWide();
    listado_->setVisible(wide);
    const QString texto = wide ? QStringLiteral("Agregar Usuario") : QStringLiteral("Nuevo");
    agregar_->setText(texto);
    agregar_->setAccessibleName(texto);
    const auto policy = wide ? QSizePolicy::Preferred : QSizePolicy::Expanding;
    actualizar_->setSizePolicy(policy, QSizePolicy::Fixed);
    agregar_->setSizePolicy(policy, QSizePolicy::Fixed);
    refresh();
}

void UsuariosScreen::refresh() {
    agregar_->setVisible(session_.hasPermission(QStringLiteral("usuarios.crear")));
    actualizar_->setEnabled(!state_.loading);
    view_->setBusy(state_.loading);
    if (PagerBar* pager = view_->pager()) pager->setPage(state_.currentPage, state_.lastPage, state_.total);
}

QWidget* UsuariosScreen::buildCard(int row, QWidget* parent) {
    const Json& u = model_->rowAt(row);
    QString titulo = usuarios::texto(u, "name");
    if (titulo.isEmpty()) titulo = QStringLiteral("Usuario #") + usuarios::texto(u, "id");
    auto* card = new RecordCard(titulo, parent);
    card->setTrailingMenu(menuFor(u));
    card->addDivider();
    const QString username = usuarios::texto(u, "username");
    const QString email = usuarios::texto(u, "email");
    const QString empleado = usuarios::empleadoNombre(fieldOrNull(u, "empleado"));
    if (!username.isEmpty()) card->addChip(QStringLiteral("Usuario: ") + username, QStringLiteral("person"));
    if (!email.isEmpty()) card->addChip(QStringLiteral("Email: ") + email, QStringLiteral("email"));
    if (!empleado.isEmpty()) card->addChip(QStringLiteral("Empleado: ") + empleado, QStringLiteral("badge"));
    const Json copia = u;
    connect(card, &RecordCard::actionTriggered, this, [this, copia](const QString& name) { runAction(copia, name); });
    return card;
}

QList<RecordCard*> UsuariosScreen::cards() const {
    QList<RecordCard*> out;
    for (QWidget* w : view_->cards())
        if (auto* c = qobject_cast<RecordCard*>(w)) out << c;
    return out;
}

#include "moc_usuarios_screen.cpp"
