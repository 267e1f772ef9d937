/*
 * Applies one fixed look to the table that a cards view holds.
 */
#include "widgets/wide_table.h"

#include <QTableView>

#include "widgets/table_cards_view.h"

void setUpWideTable(TableCardsView* view, const QString& name, std::initializer_list<int> widths) {
    QTableView* table = view->table();
    table->setAccessibleName(name);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    view->setSecondaryHeading();
    int column = 0;
    // Widths go by position from column 0; Qt ignores one for a column the model does not have
    // yet.
    for (int w : widths) table->setColumnWidth(column++, w);
}
