#include "screens/suscripciones_clientes/suscripciones_lista.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QBoxLayout>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/api_error.h"
#include "core/auth_service.h"
#include "core/json_cast.h"
#include "core/toast_service.h"
#include "screens/suscripciones_clientes/suscripciones_clientes_screen.h"
#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "screens/suscripciones_clientes/suscripciones_valores.h"
#include "widgets/confirm_dialog.h"
#include "widgets/material_icons.h"
#include "widgets/pager_bar.h"

SuscripcionesListaPagina::SuscripcionesListaPagina(const QStringList& headings, const QList<int>& widths,
                                                   const QString& tableName, const QString& noun,
                                                   const QString& emptyText, QWidget* parent)
    : QWidget(parent) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    table_ = suscripciones_ui::makeTable(headings, widths, tableName, this);
    view_ = new TableCardsView(table_, this);
    view_->setEmptyText(emptyText, TableCardsView::EmptyPlace::Cards);
    // The cards' column keeps the style's margins and 8 px between cards.
    view_->cardsArea()->layout()->unsetContentsMargins();
    view_->cardsArea()->layout()->setSpacing(8);
    PagerBar* pager = view_->addPager(noun);
    pager->paintSecondary();
    connect(pager, &PagerBar::pageRequested, this, &SuscripcionesListaPagina::paginaPedida);
    connect(view_, &TableCardsView::retryRequested, this, &SuscripcionesListaPagina::reintentar);
    col->addWidget(view_);
}

void SuscripcionesListaPagina::setPage(int currentPage, int lastPage, long long total) {
    view_->pager()->setPage(currentPage, lastPage, total);
}

void SuscripcionesListaPagina::mostrar(bool cargando, bool tabla, const QString& fallo) {
    const bool vacia = table_->rowCount() == 0;
    view_->setView(tabla ? TableCardsView::View::Table : TableCardsView::View::Cards);
    view_->setError(vacia ? fallo : QString());
    if (view_->isBusy() != cargando) view_->setBusy(cargando);
    // An empty list's text stands alone under the cards; the empty table keeps its pager.
    view_->pager()->setVisible(tabla || !vacia);
}

void SuscripcionesListaPagina::setCardFactory(TableCardsView::CardFactory factory) {
    view_->setCardFactory(std::move(factory));
}

bool SuscripcionesListaPagina::loadingShown() const { return view_->currentPage() == view_->busyPage(); }
PagerBar* SuscripcionesListaPagina::pager() const { return view_->pager(); }
QLabel* SuscripcionesListaPagina::emptyLabel() const { return view_->emptyLabel(); }
QList<QWidget*> SuscripcionesListaPagina::cards() const { return view_->cards(); }

namespace svl = suscripciones_valores;

SuscripcionesTabBase::SuscripcionesTabBase(SuscripcionesClientesScreen& frame, int tablaDesde, const QString& buscar,
                                           QWidget* parent)
    : QWidget(parent), frame_(frame), tablaDesde_(tablaDesde) {
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 8, 0, 0);

    auto* filterCard = new QFrame(this);
    filterCard->setFrameShape(QFrame::StyledPanel);
    filters_ = new QBoxLayout(QBoxLayout::LeftToRight, filterCard);
    search_ = new QLineEdit(filterCard);
    search_->setPlaceholderText(buscar);
    search_->setAccessibleName(buscar);
    search_->setClearButtonEnabled(true);
    connect(search_, &QLineEdit::returnPressed, this, [this] {
        pagina_->busqueda = search_->text().trimmed();
        cargar(1);
    });
    filters_->addWidget(search_, 1);
    estado_ = new QComboBox(filterCard);
    estado_->setAccessibleName(QStringLiteral("Estado"));
    connect(estado_, &QComboBox::activated, this, [this](int) {
        const QString v = estado_->currentData().toString();
        pagina_->estado = v.isEmpty() ? QStringLiteral("all") : v;
        cargar(1);
    });
    filters_->addWidget(estado_);
    col->addWidget(filterCard);
    connect(&frame_, &SuscripcionesClientesScreen::foraneasChanged, this, &SuscripcionesTabBase::refreshView);
}

SuscripcionesTabBase::~SuscripcionesTabBase() = default;

void SuscripcionesTabBase::enlazar(Pagina& pagina, Json& filas) {
    pagina_ = &pagina;
    filas_ = &filas;
}

QPushButton* SuscripcionesTabBase::addNuevoButton(const QString& text, const QString& permission) {
    if (!frame_.auth().hasPermission(permission)) return nullptr;
    auto* b = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), QColor(Qt::white)), text,
                              filters_->parentWidget());
    b->setAccessibleName(text);
    filters_->addWidget(b);
    return b;
}

void SuscripcionesTabBase::addLista(const QStringList& headings, const QList<int>& widths, const QString& tableName,
                                    const QString& noun, const QString& emptyText) {
    stack_ = new SuscripcionesListaPagina(headings, widths, tableName, noun, emptyText, this);
    static_cast<QVBoxLayout*>(layout())->addWidget(stack_, 1);
    connect(stack_, &SuscripcionesListaPagina::paginaPedida, this, [this](int page) { cargar(page); });
    connect(stack_, &SuscripcionesListaPagina::reintentar, this, [this] { cargar(pagina_->currentPage); });
}

bool SuscripcionesTabBase::usaTabla() const { return width() >= tablaDesde_; }

QCoro::Task<void> SuscripcionesTabBase::cargarPagina(int page, QString fallo) {
    const unsigned seq = ++loadSeq_;
    QPointer<SuscripcionesTabBase> self(this);
    pagina_->loading = true;
    refreshView();
    try {
        QCoro::Task<Json> read = leerPagina(page);
        const Json reply = co_await std::move(read);
        if (!self || seq != loadSeq_) co_return;  // a newer read owns the list
        *filas_ = svl::asMapList(fieldOrNull(reply, "data"));
        const Json meta = svl::asMap(fieldOrNull(reply, "meta"));
        pagina_->currentPage = int(std::clamp<qint64>(svl::asInt(fieldOrNull(meta, "current_page"), 1), 1, 1000000000));
        pagina_->lastPage = int(std::clamp<qint64>(svl::asInt(fieldOrNull(meta, "last_page"), 1), 1, 1000000000));
        pagina_->total = svl::asInt(fieldOrNull(meta, "total"), 0);
        pagina_->loadError.clear();
        filasLeidas();
    } catch (const std::exception& e) {
        if (!self || seq != loadSeq_) co_return;
        const QString texto = apiErrorMessage(e, fallo);
        ToastService::show(this, texto, true);
        // A list that holds no rows says why, with "Reintentar", rather than look empty.
        if (filas_->empty()) pagina_->loadError = texto;
    }
    if (!self || seq != loadSeq_) co_return;
    pagina_->loading = false;
    refreshView();
    emit loadFinished();
}

QCoro::Task<void> SuscripcionesTabBase::eliminarFila(QString titulo, QString pregunta,
                                                     std::function<QCoro::Task<Json>()> borrar, QString fallo,
                                                     QString hecho) {
    QPointer<SuscripcionesTabBase> self(this);
    if (pagina_->eliminando) co_return;
    QCoro::Task<std::optional<bool>> ask = ConfirmDialog::ask(this, titulo, pregunta);
    const std::optional<bool> answer = co_await ask;
    if (!self) co_return;
    if (answer && *answer && !pagina_->eliminando) {
        bool ok = false;
        setEliminando(true);
        try {
            QCoro::Task<Json> call = borrar();
            co_await std::move(call);
            ok = true;
        } catch (const std::exception& e) {
            if (self) ToastService::show(this, apiErrorMessage(e, fallo), true);
        }
        if (!self) co_return;
        setEliminando(false);
        if (ok) {
            ToastService::show(this, hecho, false, true);
            QCoro::Task<void> reload = recargarTrasEliminar();
            co_await std::move(reload);
            if (!self) co_return;
        }
    }
    emit actionFinished();
}

void SuscripcionesTabBase::setEliminando(bool eliminando) {
    pagina_->eliminando = eliminando;
    if (!stack_) return;
    // The table's buttons and the cards' buttons and menu entries alike.
    for (QAbstractButton* b : stack_->findChildren<QAbstractButton*>())
        if (b->accessibleName() == QLatin1String("Eliminar")) b->setEnabled(!eliminando);
    for (QAction* a : stack_->findChildren<QAction*>())
        if (a->text() == QLatin1String("Eliminar")) a->setEnabled(!eliminando);
}

void SuscripcionesTabBase::refreshView() {
    const bool tabla = usaTabla();
    tablaShown_ = tabla;
    filters_->setDirection(tabla ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    estado_->setMinimumWidth(tabla ? 170 : 0);
    estado_->setMaximumWidth(tabla ? 170 : QWIDGETSIZE_MAX);
    ajustarFiltros(tabla);
    stack_->setPage(pagina_->currentPage, pagina_->lastPage, pagina_->total);
    stack_->mostrar(pagina_->loading || frame_.foraneasLoading(), tabla, pagina_->loadError);
}

void SuscripcionesTabBase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (usaTabla() != tablaShown_) refreshView();
}

QTableWidget* SuscripcionesTabBase::table() const { return stack_->table(); }
PagerBar* SuscripcionesTabBase::tablePager() const { return stack_->pager(); }
PagerBar* SuscripcionesTabBase::cardsPager() const { return stack_->pager(); }
bool SuscripcionesTabBase::loadingShown() const { return stack_->loadingShown(); }
QLabel* SuscripcionesTabBase::emptyLabel() const { return stack_->emptyLabel(); }

QList<QFrame*> SuscripcionesTabBase::cards() const {
    QList<QFrame*> out;
    for (QWidget* c : stack_->cards())
        if (auto* f = qobject_cast<QFrame*>(c)) out << f;
    return out;
}

#include "moc_suscripciones_lista.cpp"
