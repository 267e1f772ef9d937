/*
 * Builds the catalogue side of a sale screen: a search field, a foldable block of sale parameters
 * and the product grid. Data comes in through mostrar, which copies the screen's state into the
 * controls, and leaves as signals that say what the cashier chose; the panel doesn't change the
 * state itself. While mostrar runs, syncing_ mutes the signals of the controls that also fire on
 * changes made by code. Lists are refilled only when their ids differ from the stored keys, so a
 * refresh doesn't disturb controls that are already right. The same widgets serve two layouts, the
 * point of sale and the editor, which differ in order and in one row of menus.
 */
#include "screens/ventas/pos/catalogo_panel.h"

#include <set>

#include <cmath>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/ventas/pos/catalogo_grid.h"
#include "screens/ventas/pos/pos_logic.h"
#include "screens/ventas/pos/pos_state.h"
#include "utils/theme_style.h"
#include "widgets/busy_indicator.h"
#include "widgets/material_icons.h"
#include "widgets/styled_frame.h"

namespace {

// Stacks a small caption over the field and returns the box holding both, so hiding the box hides
// the caption too. The layout makes the field a child of the box, and the caption doubles as its
// accessible name.
QWidget* catalogoLabeled(const QString& label, QWidget* field, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(2);
    auto* l = new QLabel(label, box);
    l->setStyleSheet(QStringLiteral("color: #757575; font-size: 11px;"));
    l->setBuddy(field);
    col->addWidget(l);
    col->addWidget(field);
    field->setAccessibleName(label);
    return box;
}

}  // namespace

// Creates all widgets first, arranges the parameters next and connects last. ordenarParametros
// needs each box it places, the failure boxes included, to exist by then.
CatalogoPanel::CatalogoPanel(RemoteImageCache* cache, QWidget* parent) : QFrame(parent) {
    setFrameLook(this, QStringLiteral("CatalogoPanel"), outlinedLook(10, QStringLiteral("#E0E0E0")));
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(8, 8, 8, 8);
    col->setSpacing(6);

    toggle_ = new QToolButton(this);
    toggle_->setText(QStringLiteral("⚙ Parámetros de venta"));
    toggle_->setAccessibleName(QStringLiteral("Parámetros de venta"));
    toggle_->setCheckable(true);
    toggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle_->setArrowType(Qt::DownArrow);
    toggle_->setAutoRaise(true);
    toggle_->setFocusPolicy(Qt::StrongFocus);
    col->addWidget(toggle_);

    // The search field stays in view while the parameters are folded away: the scanner
    // and the keyboard work through it at all times.
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(QStringLiteral("Buscar productos o escanear código..."));
    search_->setAccessibleName(QStringLiteral("Buscar productos o escanear código..."));
    search_->addAction(QIcon(), QLineEdit::LeadingPosition)->setText(QStringLiteral("Buscar"));
    search_->setClearButtonEnabled(true);
    // eventFilter takes Down and Enter from this field before the line edit handles them.
    search_->installEventFilter(this);
    col->addWidget(search_);

    params_ = new QWidget(this);
    paramsColumn_ = new QVBoxLayout(params_);
    paramsColumn_->setContentsMargins(0, 0, 0, 0);
    paramsColumn_->setSpacing(6);
    clientesBox_ = new QWidget(params_);
    clientesRow_ = new QBoxLayout(QBoxLayout::TopToBottom, clientesBox_);
    clientesRow_->setContentsMargins(0, 0, 0, 0);
    clientesRow_->setSpacing(6);
    comboBox_ = new QWidget(params_);
    comboSlot_ = new QVBoxLayout(comboBox_);
    comboSlot_->setContentsMargins(0, 0, 0, 0);
    buscarCliente_ = new QPushButton(MaterialIcons::icon(QStringLiteral("search"), themeIconColor()),
                                     QStringLiteral("Buscar Cliente"), clientesBox_);
    buscarCliente_->setAccessibleName(QStringLiteral("Buscar Cliente"));
    buscarCliente_->setStyleSheet(QStringLiteral("QPushButton { border: 1px solid #BDBDBD; border-radius: 6px;"
                                                 " padding: 6px 10px; background: transparent; }"));
    nuevoCliente_ = new QPushButton(MaterialIcons::icon(QStringLiteral("person_add"), Qt::white),
                                    QStringLiteral("Nuevo Cliente"), clientesBox_);
    nuevoCliente_->setAccessibleName(QStringLiteral("Nuevo Cliente"));
    nuevoCliente_->setStyleSheet(QStringLiteral("QPushButton { background: palette(highlight); color:"
                                                " palette(highlighted-text); border-radius: 6px; padding: 6px 10px; }"));
    // Hidden until setPuedeCrearClientes allows it; mostrar leaves it alone.
    nuevoCliente_->setVisible(false);
    // In one row the search button takes the room that "Nuevo Cliente" leaves.
    clientesRow_->addWidget(buscarCliente_, 1);
    clientesRow_->addWidget(nuevoCliente_, 0);
    combo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("inventory_2"), themeIconColor()),
                             QStringLiteral("Agregar combo"), comboBox_);
    combo_->setAccessibleName(QStringLiteral("Agregar combo"));
    combo_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // While the list loads, a small moving bar stands where the icon was.
    auto* comboInner = new QHBoxLayout(combo_);
    comboInner->setContentsMargins(8, 0, 0, 0);
    comboSpinner_ = busy_indicator::makeBar(combo_, 16, QStringLiteral("Cargando combos"));
    comboSpinner_->setFixedSize(16, 6);
    comboSpinner_->setVisible(false);
    comboInner->addWidget(comboSpinner_, 0, Qt::AlignVCenter | Qt::AlignLeft);
    comboInner->addStretch(1);
    comboSlot_->addWidget(combo_);
    seleccionado_ = new QLabel(QStringLiteral("Seleccionado: (ninguno)"), params_);
    seleccionado_->setStyleSheet(QStringLiteral("color: #757575; font-size: 11px;"));
    vendedor_ = new QComboBox(params_);
    vendedorBox_ = catalogoLabeled(QStringLiteral("Vendedor"), vendedor_, params_);
    tipo_ = new QComboBox(params_);
    // The visible label and the stored value differ: the code compares and emits the item data,
    // "Recibo" or "Factura", so the labels can be reworded freely.
    tipo_->addItem(QStringLiteral("Recibo sin CAI"), QStringLiteral("Recibo"));
    tipo_->addItem(QStringLiteral("Factura con CAI"), QStringLiteral("Factura"));
    tipoBox_ = catalogoLabeled(QStringLiteral("Tipo de documento"), tipo_, params_);
    mesa_ = new QComboBox(params_);
    mesaBox_ = catalogoLabeled(QStringLiteral("Mesa (opcional)"), mesa_, params_);
    mesaBox_->setVisible(false);
    menusBox_ = new QWidget(params_);
    menusRow_ = new QBoxLayout(QBoxLayout::TopToBottom, menusBox_);
    menusRow_->setContentsMargins(0, 0, 0, 0);
    menusRow_->setSpacing(6);
    catHeading_ = new QLabel(QStringLiteral("Categorías"), params_);
    catHeading_->setStyleSheet(QStringLiteral("font-weight: bold;"));
    chipsArea_ = new QScrollArea(params_);
    chipsArea_->setAccessibleName(QStringLiteral("Categorías"));
    chipsArea_->setFrameShape(QFrame::NoFrame);
    chipsArea_->setWidgetResizable(true);
    chipsArea_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    chipsArea_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipsRow_ = new QWidget(chipsArea_);
    auto* chipsLayout = new QHBoxLayout(chipsRow_);
    chipsLayout->setContentsMargins(0, 0, 0, 4);
    chipsLayout->setSpacing(6);
    // The stretch at the end pushes the chips to the left; rebuildChips inserts each chip just
    // before it.
    chipsLayout->addStretch(1);
    chipsArea_->setWidget(chipsRow_);
    // The scroll bar is always on, so its height is added to the 40 pixels meant for the chips.
    // With a bar 14 high the area is 54 high, and the chips keep their room under any style.
    chipsArea_->setFixedHeight(chipsArea_->horizontalScrollBar()->sizeHint().height() + 40);
    // Dragged with the mouse, a trackpad, a finger or a pen (touch arrives as mouse events).
    chipsRow_->installEventFilter(this);
    falloVendedores_ = makeFallo(QStringLiteral("vendedores"));
    falloCategorias_ = makeFallo(QStringLiteral("categorias"));
    falloMesas_ = makeFallo(QStringLiteral("mesas"));
    ordenarParametros();
    // Starts folded, matching the unchecked toggle; from here on the toggled handler keeps the two
    // in step.
    params_->setVisible(false);
    col->addWidget(params_);

    grid_ = new ProductosGridView(cache, this);
    grid_->installEventFilter(this);
    falloProductos_ = makeFallo(QStringLiteral("productos"));
    // The failure box and the grid have the same stretch, and mostrar shows just one of them, so
    // the message fills the space where the grid would be.
    col->addWidget(falloProductos_.box, 1);
    col->addWidget(grid_, 1);

    rebuildChips({});

    // The arrow and the block follow every change of the toggle, also one made by mostrar, but the
    // signal goes out only for a change that mostrar didn't make.
    connect(toggle_, &QToolButton::toggled, this, [this](bool open) {
        toggle_->setArrowType(open ? Qt::UpArrow : Qt::DownArrow);
        params_->setVisible(open);
        if (!syncing_) emit parametrosAbiertos(open);
    });
    connect(search_, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (!syncing_) emit busquedaCambiada(t);
    });
    // A scanner ends its code with Enter: nothing is added, the text is selected for the next scan.
    connect(search_, &QLineEdit::returnPressed, search_, &QLineEdit::selectAll);
    // The three boxes listen to activated, which Qt sends only when the user picks an entry. That
    // is why mostrar can set their current index without an echo, and why these handlers don't
    // test syncing_.
    connect(vendedor_, &QComboBox::activated, this, [this](int i) { emit vendedorElegido(idOf(vendedor_->itemData(i))); });
    connect(tipo_, &QComboBox::activated, this, [this](int i) {
        const QString t = tipo_->itemData(i).toString();
        emit tipoDocumentoElegido(t.isEmpty() ? QStringLiteral("Recibo") : t);
    });
    connect(mesa_, &QComboBox::activated, this, [this](int i) { emit mesaElegida(idOf(mesa_->itemData(i))); });
    connect(buscarCliente_, &QPushButton::clicked, this, &CatalogoPanel::buscarClienteTocado);
    connect(nuevoCliente_, &QPushButton::clicked, this, &CatalogoPanel::nuevoClienteTocado);
    connect(combo_, &QPushButton::clicked, this, &CatalogoPanel::agregarComboTocado);
    // The grid speaks in rows of the filtered list, while listeners get the position in the whole
    // catalogue. A row that no longer maps to a product is dropped.
    connect(grid_, &ProductosGridView::tapped, this, [this](int row) {
        const int i = grid_->gridModel()->catalogIndex(row);
        if (i >= 0) emit productoTocado(i);
    });
}

CatalogoPanel::~CatalogoPanel() = default;

// Makes a hidden message with a "Reintentar" button for one load. The key passed in comes back
// through reintentarCarga, so one signal serves all four loads, and it also tells a screen reader
// which of the identical buttons this is. The box starts as a child of the panel and moves under
// params_ when ordenarParametros adds it there.
CatalogoPanel::FalloCarga CatalogoPanel::makeFallo(const QString& which) {
    FalloCarga f;
    f.box = new QWidget(this);
    auto* col = new QVBoxLayout(f.box);
    col->setContentsMargins(0, 4, 0, 4);
    f.text = new QLabel(f.box);
    f.text->setWordWrap(true);
    f.text->setAlignment(Qt::AlignCenter);
    f.text->setProperty("variant", QStringLiteral("error"));
    f.retry = new QPushButton(QStringLiteral("Reintentar"), f.box);
    f.retry->setAccessibleName(QStringLiteral("Reintentar"));
    f.retry->setAccessibleDescription(which);
    col->addStretch(1);
    col->addWidget(f.text);
    col->addWidget(f.retry, 0, Qt::AlignHCenter);
    col->addStretch(1);
    f.box->setVisible(false);
    connect(f.retry, &QPushButton::clicked, this, [this, which] { emit reintentarCarga(which); });
    return f;
}

// Turns item data into an optional id. "Sin mesa" and sellers without an integer id store an empty
// QVariant and give no value, which keeps them apart from an id of 0.
std::optional<qint64> CatalogoPanel::idOf(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// Activates the window first, because a field in an inactive window gets no keys. Selecting the
// text lets the next scan replace the old code instead of adding to it.
void CatalogoPanel::focusSearch() {
    if (window() && !window()->isActiveWindow()) window()->activateWindow();
    search_->setFocus(Qt::OtherFocusReason);
    search_->selectAll();
}

// Scrolls the chips by dragging. Returning true swallows the event, while false lets the chip
// under the pointer have it. The event is cast before its type is checked, so call this with mouse
// events only, as eventFilter does.
bool CatalogoPanel::dragChips(QObject* watched, QEvent* event) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    QScrollBar* bar = chipsArea_->horizontalScrollBar();
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (mouse->button() != Qt::LeftButton) return false;
        // Global coordinates are used because the chips move under the pointer while they scroll;
        // positions relative to a chip would shift along with it.
        dragStart_ = mouse->globalPosition().toPoint();
        dragValue_ = bar->value();
        dragging_ = false;
        pressed_ = true;
        // The press goes on to the chip, since it isn't known yet whether this will be a tap or a
        // drag.
        return false;
    case QEvent::MouseMove: {
        if (!pressed_ || !(mouse->buttons() & Qt::LeftButton)) return false;
        const int dx = mouse->globalPosition().toPoint().x() - dragStart_.x();
        // Small movements still count as a tap. Once a drag has begun this test is skipped, so
        // coming back close to the start keeps scrolling.
        if (!dragging_ && std::abs(dx) < QApplication::startDragDistance()) return false;
        dragging_ = true;
        // Measured from the press and not from the last move, so no error builds up. Pressed at x
        // 300 with the bar at 50, then moved to 260: dx is -40 and the bar goes to 90. The bar
        // clamps values past its ends.
        bar->setValue(dragValue_ - dx);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        pressed_ = false;
        if (!dragging_) return false;
        dragging_ = false;
        // A drag is no tap: the chip under the pointer lets go without a click.
        if (auto* chip = qobject_cast<QPushButton*>(watched)) chip->setDown(false);
        return true;
    }
    default:
        return false;
    }
}

// Watches the chips and the search field. An object that isn't a button casts to null, which
// chips_ doesn't hold, so the chip test simply fails for it.
bool CatalogoPanel::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == chipsRow_ || chips_.contains(qobject_cast<QPushButton*>(watched))) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseMove ||
         event->type() == QEvent::MouseButtonRelease))
        return dragChips(watched, event);
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Down moves from the search to the grid, but only when there is a tile to land on. A
        // current tile is kept; otherwise the first one becomes current, so Enter or Space has
        // something to tap.
        if (watched == search_ && key->key() == Qt::Key_Down && grid_->model()->rowCount() > 0) {
            grid_->setFocus(Qt::TabFocusReason);
            if (!grid_->currentIndex().isValid()) grid_->setCurrentIndex(grid_->model()->index(0, 0));
            return true;
        }
        if (watched == search_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            // Handled here so the key never reaches a default button of the window.
            search_->selectAll();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Takes the window's width, not the panel's. At 1024 the grid has 3 columns and the customer
// buttons share one row; at 1200 it has 4 columns, and below 800 it has 2 with the buttons
// stacked.
void CatalogoPanel::setAnchoVentana(int w) {
    grid_->setColumns(w >= 1200 ? 4 : (w >= 800 ? 3 : 2));
    clientesRow_->setDirection(w >= 800 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // The editor puts its two menus in one row from 800 on; the point of sale never does.
    menusRow_->setDirection(editor_ && w >= 800 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

// Empties both layouts and fills them again in the order for the current mode. Deleting what
// takeAt returns frees the layout item only; the widgets live on as children of their parent, so
// the same ones are added again. It can therefore run more than once.
void CatalogoPanel::ordenarParametros() {
    while (paramsColumn_->count() > 0) delete paramsColumn_->takeAt(0);
    while (menusRow_->count() > 0) delete menusRow_->takeAt(0);
    // Both screens: search, customer buttons, ... categories; the middle differs.
    paramsColumn_->addWidget(clientesBox_);
    if (editor_) {
        paramsColumn_->addWidget(seleccionado_);
        paramsColumn_->addWidget(vendedorBox_);
        paramsColumn_->addWidget(falloVendedores_.box);
        paramsColumn_->addWidget(comboBox_);
        menusRow_->addWidget(mesaBox_, 1);
        menusRow_->addWidget(falloMesas_.box, 1);
        menusRow_->addWidget(tipoBox_, 1);
    } else {
        paramsColumn_->addWidget(comboBox_);
        paramsColumn_->addWidget(seleccionado_);
        paramsColumn_->addWidget(vendedorBox_);
        paramsColumn_->addWidget(falloVendedores_.box);
        menusRow_->addWidget(tipoBox_, 1);
        menusRow_->addWidget(mesaBox_, 1);
        menusRow_->addWidget(falloMesas_.box, 1);
    }
    paramsColumn_->addWidget(menusBox_);
    paramsColumn_->addWidget(catHeading_);
    paramsColumn_->addWidget(chipsArea_);
    paramsColumn_->addWidget(falloCategorias_.box);
}

// Replaces all chips. chips_ and chipIds_ must stay the same length and in the same order, because
// mostrar matches them by index. Every new chip gets the event filter, so a drag can start on a
// chip as well as between them.
void CatalogoPanel::rebuildChips(const std::vector<categorias_model::Categoria>& categorias) {
    for (QPushButton* c : chips_) delete c;
    chips_.clear();
    chipIds_.clear();
    auto* layout = static_cast<QHBoxLayout*>(chipsRow_->layout());
    auto add = [&](const QString& label, std::optional<qint64> id) {
        auto* chip = new QPushButton(label, chipsRow_);
        chip->setCheckable(true);
        chip->setAccessibleName(label);
        chip->setStyleSheet(QStringLiteral(
            "QPushButton { border: 1px solid #BDBDBD; border-radius: 14px; padding: 4px 12px; }"
            " QPushButton:checked { background: palette(highlight); color: palette(highlighted-text); }"));
        // The last layout item is the stretch, so inserting at count - 1 keeps the chips in order
        // ahead of it.
        layout->insertWidget(layout->count() - 1, chip);
        chip->installEventFilter(this);
        connect(chip, &QPushButton::clicked, this, [this, chip, id] {
            // A chip is not unselected by a second tap.
            chip->setChecked(true);
            emit categoriaElegida(id);
        });
        chips_ << chip;
        chipIds_ << id;
    };
    add(QStringLiteral("Todos"), std::nullopt);
    for (const auto& c : categorias) add(c.nombre, c.id);
}

// Brings every control in line with the state and may run after any change. The grid is the
// exception: it is refreshed only as the two flags say, so pass filtroCambio whenever the
// products, the search text or the category differ. The grid keeps a pointer to s.productos, so s
// must outlive its use here and can't be a temporary.
void CatalogoPanel::mostrar(const PosState& s, bool filtroCambio, bool preciosCambio) {
    syncing_ = true;
    if (toggle_->isChecked() != s.parametrosExpandidos) toggle_->setChecked(s.parametrosExpandidos);
    // Setting the text moves the cursor to the end, so it is skipped when the field already holds
    // it; otherwise typing in the middle of a word would jump.
    if (search_->text() != s.busqueda) search_->setText(s.busqueda);

    combo_->setEnabled(!s.cargandoCombos);
    combo_->setText(s.cargandoCombos ? QStringLiteral("Cargando combos...") : QStringLiteral("Agregar combo"));
    combo_->setAccessibleName(combo_->text());
    combo_->setIcon(s.cargandoCombos ? QIcon() : MaterialIcons::icon(QStringLiteral("inventory_2"), themeIconColor()));
    comboSpinner_->setVisible(s.cargandoCombos);

    const auto* cliente = s.clienteSeleccionado();
    seleccionado_->setText(cliente ? QStringLiteral("Seleccionado: ") + cliente->nombre
                                   : QStringLiteral("Seleccionado: (ninguno)"));

    // One key per seller, empty when the entry isn't an object or has no integer id. Entries
    // without an id still get their place, so vkey[i] always belongs to s.vendedores[i].
    std::vector<QVariant> vkey;
    for (const Json& v : s.vendedores) {
        const auto it = v.is_object() ? v.find("usuario_id") : v.end();
        vkey.push_back(it != v.end() && it->is_number_integer() ? QVariant(it->get<qint64>()) : QVariant());
    }
    if (vkey != vendedorKey_) {
        vendedorKey_ = vkey;
        vendedor_->clear();
        for (size_t i = 0; i < s.vendedores.size(); ++i)
            vendedor_->addItem(pos_logic::nombreVendedor(s.vendedores[i]), vkey[i]);
    }
    // An index of -1 leaves the box blank when the chosen seller isn't in the list. Testing
    // s.vendedorId first matters: without it, no choice would equal a seller that has no id and
    // select that one.
    int vi = -1;
    for (int i = 0; i < vendedor_->count(); ++i)
        if (s.vendedorId && idOf(vendedor_->itemData(i)) == s.vendedorId) vi = i;
    vendedor_->setCurrentIndex(vi);
    // Looks the entry up by its data, as the editor lists the two types in the opposite order. Any
    // value other than "Factura" shows as "Recibo".
    tipo_->setCurrentIndex(tipo_->findData(s.tipoDocumento == QStringLiteral("Factura") ? QStringLiteral("Factura")
                                                                                          : QStringLiteral("Recibo")));

    std::vector<qint64> mkey;
    for (const auto& m : s.mesas) mkey.push_back(m.id);
    // The flag forces the first build. With no tables at all, both keys are empty and equal, and
    // "Sin mesa" would otherwise never be added.
    if (!mesasBuilt_ || mkey != mesaKey_) {
        mesasBuilt_ = true;
        mesaKey_ = mkey;
        mesa_->clear();
        mesa_->addItem(QStringLiteral("Sin mesa"), QVariant());
        for (const auto& m : s.mesas) mesa_->addItem(m.nombre, QVariant(m.id));
    }
    // Index 0 is "Sin mesa", for a sale without a table. A table that isn't in the list gives -1,
    // a blank box, so it isn't mistaken for no table; the search starts at 1 for the same reason.
    int mi = 0;
    if (s.mesaId) {
        mi = -1;
        for (int i = 1; i < mesa_->count(); ++i)
            if (idOf(mesa_->itemData(i)) == s.mesaId) mi = i;
    }
    mesa_->setCurrentIndex(mi);
    mesaBox_->setVisible(s.esRestaurante());
    // The other panels' controls go into the slots; an empty slot takes no room.
    clientesBox_->setVisible(clientesRow_->count() > 0);
    comboBox_->setVisible(comboSlot_->count() > 0);

    // Chips: the categories that hold at least one product of the whole catalogue.
    std::set<qint64> usadas;
    for (const auto& p : s.productos) usadas.insert(p.categoriaId);
    std::vector<categorias_model::Categoria> conProductos;
    std::vector<qint64> ckey;
    for (const auto& c : s.categorias)
        if (usadas.count(c.id)) {
            conProductos.push_back(c);
            ckey.push_back(c.id);
        }
    // Compares ids in order, so new or reordered categories rebuild the chips while a mere change
    // of selection only moves the check mark below.
    if (!chipsBuilt_ || ckey != chipKey_) {
        chipsBuilt_ = true;
        chipKey_ = ckey;
        rebuildChips(conProductos);
    }
    // Sets every chip on each pass, since the chips aren't in an exclusive group and nothing else
    // would uncheck the previous one.
    for (int i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(chipIds_[i] == s.categoriaSeleccionada);

    // A failed load says so where its list would be.
    auto fallo = [](const FalloCarga& f, const std::optional<QString>& texto, QWidget* lista) {
        if (texto) f.text->setText(*texto);
        f.box->setVisible(texto.has_value());
        lista->setVisible(!texto);
    };
    fallo(falloProductos_, s.falloProductos, grid_);
    fallo(falloCategorias_, s.falloCategorias, chipsArea_);
    fallo(falloVendedores_, s.falloVendedores, vendedorBox_);
    // Only a restaurant offers tables, so only there is their failure told.
    if (s.falloMesas) falloMesas_.text->setText(*s.falloMesas);
    falloMesas_.box->setVisible(s.esRestaurante() && s.falloMesas);
    mesaBox_->setVisible(s.esRestaurante() && !s.falloMesas);

    // A filter change wins over a price change, because the reset reads the prices again anyway.
    // With neither flag the grid isn't touched, and its current tile and scroll position stay.
    if (filtroCambio)
        grid_->gridModel()->setRows(&s.productos, pos_logic::filtrar(s.productos, s.busqueda, s.categoriaSeleccionada));
    else if (preciosCambio)
        grid_->gridModel()->pricesChanged();
    // Must be reached on every path: if syncing_ stayed true, typing in the search and folding the
    // parameters would no longer be reported.
    syncing_ = false;
}

void CatalogoPanel::setPuedeCrearClientes(bool puede) { nuevoCliente_->setVisible(puede); }

// Switches to the editor's layout for good; later calls do nothing. Refilling the type box makes
// its first entry current, so mostrar has to run afterwards to show the sale's own type. The
// menus' row takes its direction from setAnchoVentana, which reads editor_, so that changes at its
// next call.
void CatalogoPanel::setOrdenEditor() {
    if (editor_) return;
    editor_ = true;
    ordenarParametros();
    // The editor lists "Factura con CAI" first.
    tipo_->clear();
    tipo_->addItem(QStringLiteral("Factura con CAI"), QStringLiteral("Factura"));
    tipo_->addItem(QStringLiteral("Recibo sin CAI"), QStringLiteral("Recibo"));
}

#include "moc_catalogo_panel.cpp"
