/*
 * Builds a screen's top row with makeBackTitleBar, then makes one text button per {icon, name}
 * pair and appends them in the order given; an empty list leaves just the back button and the
 * title.
 */
#include "screens/clientes/cliente_barra.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "widgets/busy_indicator.h"
#include "widgets/title_bar.h"

ClienteBarra clienteBarra(QWidget* screen, const QString& title, const QList<QPair<QString, QString>>& botones) {
    const BackTitleBar bar = makeBackTitleBar(title, screen, TitlePlace::BetweenStretches, 20);
    ClienteBarra b;
    b.row = bar.row;
    b.back = bar.back;
    b.title = bar.title;
    for (const auto& [icon, name] : botones) b.botones.append(makeBarTextButton(icon, name, screen, 20));
    for (QToolButton* boton : b.botones) b.row->addWidget(boton);
    return b;
}
