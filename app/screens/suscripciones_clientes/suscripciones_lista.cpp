#include "screens/suscripciones_clientes/suscripciones_lista.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTableWidget>
#include <QVBoxLayout>

#include "screens/suscripciones_clientes/suscripciones_ui.h"
#include "widgets/busy_indicator.h"
#include "widgets/pager_bar.h"

SuscripcionesListaPagina::SuscripcionesListaPagina(const QStringList& headings, const QList<int>& widths,
                                                   const QString& tableName, const QString& noun,
                                                   const QString& emptyText, QWidget* parent)
    : QStackedWidget(parent) {
    addWidget(busy_indicator::makePage(this));

    auto* tablePage = new QWidget(this);
    auto* tpl = new QVBoxLayout(tablePage);
    tpl->setContentsMargins(0, 0, 0, 0);
    table_ = suscripciones_ui::makeTable(headings, widths, tableName, tablePage);
    tpl->addWidget(table_, 1);
    tablePager_ = new PagerBar(noun, tablePage);
    tpl->addWidget(tablePager_);
    addWidget(tablePage);

    auto* cardsPage = new QWidget(this);
    auto* cpl = new QVBoxLayout(cardsPage);
    cpl->setContentsMargins(0, 0, 0, 0);
    auto* cardsScroll = new QScrollArea(cardsPage);
    cardsScroll->setWidgetResizable(true);
    cardsScroll->setFrameShape(QFrame::NoFrame);
    cardsBody_ = new QWidget(cardsScroll);
    auto* cbl = new QVBoxLayout(cardsBody_);
    cbl->setSpacing(8);
    cardsScroll->setWidget(cardsBody_);
    cpl->addWidget(cardsScroll, 1);
    cardsPager_ = new PagerBar(noun, cardsPage);
    cpl->addWidget(cardsPager_);
    addWidget(cardsPage);

    empty_ = new QLabel(emptyText, this);
    empty_->setAlignment(Qt::AlignCenter);
    addWidget(empty_);

    const busy_indicator::RetryPage fallida = busy_indicator::makeRetryPage(this, QString(), QString());
    fallo_ = fallida.text;
    connect(fallida.retry, &QPushButton::clicked, this, &SuscripcionesListaPagina::reintentar);
    addWidget(fallida.page);

    for (PagerBar* p : {tablePager_, cardsPager_}) {
        suscripciones_ui::paintPager(p);
        connect(p, &PagerBar::pageRequested, this, &SuscripcionesListaPagina::paginaPedida);
    }
}

void SuscripcionesListaPagina::setPage(int currentPage, int lastPage, long long total) {
    for (PagerBar* p : {tablePager_, cardsPager_}) p->setPage(currentPage, lastPage, total);
}

void SuscripcionesListaPagina::mostrar(bool cargando, bool tabla, bool vacia, const QString& fallo) {
    fallo_->setText(fallo);
    if (cargando) setCurrentIndex(Cargando);
    else if (vacia && !fallo.isEmpty()) setCurrentIndex(Fallida);
    else if (tabla) setCurrentIndex(Tabla);
    else setCurrentIndex(vacia ? Vacia : Tarjetas);
}

QVBoxLayout* SuscripcionesListaPagina::vaciarTarjetas() {
    auto* layout = static_cast<QVBoxLayout*>(cardsBody_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) w->deleteLater();
        delete item;
    }
    return layout;
}

#include "moc_suscripciones_lista.cpp"
