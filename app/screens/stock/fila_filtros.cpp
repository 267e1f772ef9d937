/*
 * Builds an empty filter row whose holder has an ignored width, so its controls never dictate the
 * screen's minimum.
 */
#include "screens/stock/fila_filtros.h"

#include <QHBoxLayout>
#include <QWidget>

FilaFiltros makeFilaFiltros(QWidget* parent) {
    FilaFiltros f;
    f.holder = new QWidget(parent);
    f.row = new QHBoxLayout(f.holder);
    f.row->setContentsMargins(0, 0, 0, 0);
    f.holder->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    f.row->addStretch();
    f.row->addStretch();
    return f;
}
