#include "screens/suscripciones_clientes/suscripciones_lista.h"

#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

#include "screens/suscripciones_clientes/suscripciones_ui.h"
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
    suscripciones_ui::paintPager(pager);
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

#include "moc_suscripciones_lista.cpp"
