#include "screens/clientes/cliente_barra.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "widgets/busy_indicator.h"

ClienteBarra clienteBarra(QWidget* screen, const QString& title, const QList<QPair<QString, QString>>& botones) {
    ClienteBarra b;
    b.row = new QHBoxLayout();
    b.back = makeBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), screen, 20);
    b.row->addWidget(b.back);
    b.row->addStretch();
    b.title = makeScreenTitle(title, screen);
    b.row->addWidget(b.title);
    b.row->addStretch();
    for (const auto& [icon, name] : botones) b.botones.append(makeBarTextButton(icon, name, screen, 20));
    for (QToolButton* boton : b.botones) b.row->addWidget(boton);
    return b;
}
