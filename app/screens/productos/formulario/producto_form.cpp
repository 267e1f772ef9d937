/*
 * Builds the product form for creating and for editing, and keeps its widgets in step with one
 * state object. Edits go from the widgets into the state through signal handlers. Code that
 * changes the state calls refreshFromState() for fields and lookup lists, which ends in rebuild(),
 * or rebuild() alone for visibility, attributes, recipe, photo and the save button. A filling flag
 * keeps values written by code from coming back as user edits. Loading, saving and leaving belong
 * to the owner, reached through handlers that are tested before each call.
 */
#include "utils/theme_style.h"
#include "screens/productos/formulario/producto_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

#include "screens/productos/formulario/producto_atributos_editor.h"
#include "screens/productos/formulario/producto_form_notify.h"
#include "widgets/material_icons.h"
#include "widgets/searchable_select_field.h"
#include "widgets/busy_indicator.h"
#include "widgets/retry_bar.h"
#include "widgets/form_field_row.h"

using namespace productos_form;

namespace {
// One relative path serves both places the placeholder is looked for: the data folder on disk and
// the built-in resources.
const QString kPlaceholder = QStringLiteral("assets/images/imagen-01.png");

QLabel* smallNote(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setPointSize(9);
    l->setFont(f);
    l->setStyleSheet(QStringLiteral("color: #616161;"));
    return l;
}

// Starts hidden; validateFields() sets the text and shows it.
QLabel* formErrorLabel(QWidget* parent) {
    auto* l = new QLabel(parent);
    l->setStyleSheet(QStringLiteral("color: #b3261e;"));
    l->setVisible(false);
    return l;
}

QLineEdit* lineEdit(const QString& label, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setPlaceholderText(label);
    e->setAccessibleName(label);
    return e;
}

QComboBox* combo(const QString& label, QWidget* parent) {
    auto* c = new QComboBox(parent);
    c->setAccessibleName(label);
    c->setPlaceholderText(QStringLiteral("Seleccione"));
    return c;
}

QCheckBox* check(const QString& label, QWidget* parent) {
    auto* c = new QCheckBox(label, parent);
    c->setAccessibleName(label);
    return c;
}

// Gives nothing both when no entry is selected and when the chosen entry carries no data, as "Sin
// marca" does. Callers can therefore store the result as "none" without telling the two apart.
std::optional<QString> comboId(QComboBox* c) {
    if (c->currentIndex() < 0) return std::nullopt;
    const QVariant v = c->currentData();
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toString();
}

QPixmap placeholderPixmap() {
    QPixmap pm;
    const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/data/") + kPlaceholder;
    // The file next to the program comes first, then the built-in resource. If neither loads, a
    // plain grey square stands in, so the preview still has something to show.
    if (!pm.load(path)) pm.load(QStringLiteral(":/") + kPlaceholder);
    if (pm.isNull()) {
        pm = QPixmap(120, 120);
        pm.fill(QColor(QStringLiteral("#e0e0e0")));
    }
    return pm;
}

QPixmap cover(const QPixmap& src, int side) {
    if (src.isNull()) return src;
    // Scales until the shorter side fits, then cuts the middle out. A 400 x 300 picture with side
    // 120 becomes 160 x 120, and the cut starts at x = 20, y = 0.
    const QPixmap scaled = src.scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    return scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
}
}  // namespace

ProductoForm::ProductoForm(Modo modo, Handlers handlers, QWidget* parent)
    : QWidget(parent), modo_(modo), handlers_(std::move(handlers)) {
    // Set before the first refresh, so an edit form opens on its loading page with saving disabled
    // instead of showing empty fields.
    if (modo_ == Modo::Editar) state_.loading = true;
    // Must come before the refresh, which uses the widgets without checking most of them.
    buildUi();
    refreshFromState();
}

void ProductoForm::toast(bool error, const QString& text) { ProductoFormToasts::instance().show(this, error, text); }

void ProductoForm::setTitle(const QString& title) { title_->setText(title); }

void ProductoForm::buildUi() {
    const bool editar = modo_ == Modo::Editar;
    auto* outer = new QVBoxLayout(this);
    auto* bar = new QHBoxLayout();
    QToolButton* back = makeBarButton(QStringLiteral("arrow_back"), QStringLiteral("Volver"), this, 24);
    connect(back, &QToolButton::clicked, this, [this] {
        if (handlers_.onVolver) handlers_.onVolver();
    });
    bar->addWidget(back);
    title_ = new QLabel(editar ? QStringLiteral("Editar Producto") : QStringLiteral("Nuevo Producto"), this);
    QFont tf = title_->font();
    tf.setPointSize(16);
    tf.setBold(true);
    title_->setFont(tf);
    bar->addWidget(title_, 1);
    outer->addLayout(bar);

    stack_ = new QStackedWidget(this);
    outer->addWidget(stack_, 1);
    // The order of adding matters: the loading page gets index 0 and the scrolling form index 1,
    // the numbers rebuild() switches between.
    QWidget* loadingPage = busy_indicator::makePage(stack_, 200);
    stack_->addWidget(loadingPage);

    auto* scroll = new QScrollArea(stack_);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    scroll->setWidget(page);
    stack_->addWidget(scroll);
    formLayout_ = new QVBoxLayout(page);
    auto* L = formLayout_;

    cargaIncompleta_ = new QLabel(page);
    cargaIncompleta_->setWordWrap(true);
    cargaIncompleta_->setStyleSheet(QStringLiteral("color: #b3261e; font-weight: bold;"));
    cargaIncompleta_->setVisible(false);
    L->addWidget(cargaIncompleta_);
    cargaBar_ = new RetryBar(page);
    connect(cargaBar_, &RetryBar::retryRequested, this, [this] {
        if (handlers_.onReintentar) handlers_.onReintentar();
    });
    L->addWidget(cargaBar_);

    // 1. Nombre
    nombre_ = lineEdit(QStringLiteral("Nombre"), page);
    nombreError_ = formErrorLabel(page);
    L->addWidget(labelledField(QStringLiteral("Nombre"), nombre_, page, nombreError_));
    // textChanged also fires on setText(), so without the flag a refresh would write back into the
    // state it is reading. The fields below follow the same pattern.
    connect(nombre_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.nombre = t; });

    // 2. Descripción
    descripcion_ = new QPlainTextEdit(page);
    descripcion_->setAccessibleName(QStringLiteral("Descripción"));
    // Tab moves on to the next field instead of inserting a tab character.
    descripcion_->setTabChangesFocus(true);
    // Heights follow the font. With a line spacing of 16 pixels the edit form allows 60 to 140
    // pixels (3 and 8 lines plus 12), and the create form is fixed at 44.
    const int line = descripcion_->fontMetrics().lineSpacing();
    if (editar) {
        auto* tools = new QHBoxLayout();
        auto addTool = [&](const QString& icon, const QString& tip, const QString& text) {
            auto* b = new QToolButton(page);
            b->setIcon(MaterialIcons::icon(icon, themeIconColor()));
            b->setToolTip(tip);
            b->setAccessibleName(tip);
            // The text is captured by value, because the button outlives this call and its
            // parameters.
            connect(b, &QToolButton::clicked, this, [this, text] { insertIntoDescripcion(text); });
            tools->addWidget(b);
        };
        addTool(QStringLiteral("keyboard_return"), QStringLiteral("Nueva línea"), QStringLiteral("\n"));
        addTool(QStringLiteral("format_list_bulleted"), QStringLiteral("Viñeta"), QStringLiteral("\u2022 "));
        addTool(QStringLiteral("playlist_add"), QStringLiteral("Viñeta en nueva línea"), QStringLiteral("\n\u2022 "));
        tools->addStretch(1);
        tools->addWidget(smallNote(QStringLiteral("Soporta saltos y viñetas"), page));
        L->addLayout(tools);
        descripcion_->setMinimumHeight(line * 3 + 12);
        descripcion_->setMaximumHeight(line * 8 + 12);
    } else {
        descripcion_->setFixedHeight(line * 2 + 12);
    }
    L->addWidget(labelledField(QStringLiteral("Descripción"), descripcion_, page));
    connect(descripcion_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_) state_.descripcion = descripcion_->toPlainText();
    });

    // 3. Catalogue: a collapsible section when creating, a card and a dialog when editing.
    slug_ = lineEdit(QStringLiteral("Slug de catalogo (opcional)"), page);
    // The catalogue fields are built in both modes, so a refresh can fill them without asking
    // which mode it is in.
    descripcionCatalogo_ = new QPlainTextEdit(page);
    descripcionCatalogo_->setAccessibleName(QStringLiteral("Descripcion de catalogo"));
    descripcionCatalogo_->setTabChangesFocus(true);
    descripcionCatalogo_->setFixedHeight(line * 3 + 12);
    precioCatalogo_ = lineEdit(QStringLiteral("Precio de catalogo (opcional)"), page);
    publicar_ = check(QStringLiteral("Publicar producto"), page);
    mostrarPrecio_ = check(QStringLiteral("Mostrar precio"), page);
    mostrarStock_ = check(QStringLiteral("Mostrar stock"), page);
    destacado_ = check(QStringLiteral("Producto destacado"), page);
    connect(slug_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.catalogoSlug = t; });
    connect(descripcionCatalogo_, &QPlainTextEdit::textChanged, this, [this] {
        if (!filling_) state_.descripcionCatalogo = descripcionCatalogo_->toPlainText();
    });
    connect(precioCatalogo_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.precioCatalogo = t; });
    connect(publicar_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        state_.publicadoCatalogo = on;
        // The card's title and icon depend on this flag. When creating there is no card, and the
        // call returns at once.
        refreshCatalogoCard();
    });
    connect(mostrarPrecio_, &QCheckBox::toggled, this, [this](bool on) { if (!filling_) state_.mostrarPrecioCatalogo = on; });
    connect(mostrarStock_, &QCheckBox::toggled, this, [this](bool on) { if (!filling_) state_.mostrarStockCatalogo = on; });
    connect(destacado_, &QCheckBox::toggled, this, [this](bool on) { if (!filling_) state_.catalogoDestacado = on; });
    auto* catalogoBody = new QWidget(page);
    auto* cb = new QVBoxLayout(catalogoBody);
    cb->addWidget(publicar_);
    cb->addWidget(labelledField(QStringLiteral("Slug de catalogo (opcional)"), slug_, catalogoBody));
    cb->addWidget(labelledField(QStringLiteral("Descripcion de catalogo"), descripcionCatalogo_, catalogoBody));
    cb->addWidget(labelledField(QStringLiteral("Precio de catalogo (opcional)"), precioCatalogo_, catalogoBody));
    cb->addWidget(mostrarPrecio_);
    cb->addWidget(mostrarStock_);
    cb->addWidget(destacado_);
    if (editar) {
        // The fields live in the "Configurar catalogo" dialog, which borrows them.
        catalogoBody->setVisible(false);
        auto* card = new QFrame(page);
        card->setFrameShape(QFrame::StyledPanel);
        auto* cl = new QHBoxLayout(card);
        catalogoIcon_ = new QLabel(card);
        cl->addWidget(catalogoIcon_);
        auto* texts = new QVBoxLayout();
        catalogoTitulo_ = new QLabel(card);
        QFont bf = catalogoTitulo_->font();
        bf.setBold(true);
        catalogoTitulo_->setFont(bf);
        catalogoConteo_ = new QLabel(card);
        texts->addWidget(catalogoTitulo_);
        texts->addWidget(catalogoConteo_);
        cl->addLayout(texts, 1);
        configurarCatalogo_ = new QPushButton(MaterialIcons::icon(QStringLiteral("storefront"), themeIconColor()),
                                              QStringLiteral("Configurar"), card);
        configurarCatalogo_->setAccessibleName(QStringLiteral("Configurar"));
        connect(configurarCatalogo_, &QPushButton::clicked, this, [this] {
            if (handlers_.onConfigurarCatalogo) handlers_.onConfigurarCatalogo();
        });
        cl->addWidget(configurarCatalogo_);
        L->addWidget(card);
        L->addWidget(catalogoBody);

        // This card and the locked branch field exist only when editing, and the branch list only
        // when creating. Code that uses them outside this method has to test the pointer first.
        stocksCard_ = new QFrame(page);
        auto* sl = new QVBoxLayout(stocksCard_);
        auto* sh = new QLabel(QStringLiteral("Resumen actual por sucursal"), stocksCard_);
        sh->setFont(bf);
        sl->addWidget(sh);
        stocksChips_ = new QLabel(stocksCard_);
        stocksChips_->setWordWrap(true);
        sl->addWidget(stocksChips_);
        L->addWidget(stocksCard_);

        sucursalAsignada_ = lineEdit(QStringLiteral("Sucursal asignada"), page);
        sucursalAsignada_->setEnabled(false);
        sucursalAsignada_->addAction(MaterialIcons::icon(QStringLiteral("lock"), themeIconColor()),
                                     QLineEdit::TrailingPosition);
        L->addWidget(labelledField(QStringLiteral("Sucursal asignada"), sucursalAsignada_, page,
                              smallNote(QStringLiteral("La sucursal no se puede cambiar desde Editar producto."), page)));
        auto* note = smallNote(QStringLiteral("Los cambios de sucursal y stock se realizan solo desde Movimientos del producto."), page);
        L->addWidget(note);
    } else {
        auto* toggle = new QToolButton(page);
        toggle->setText(QStringLiteral("Catalogo"));
        toggle->setAccessibleName(QStringLiteral("Catalogo"));
        toggle->setIcon(MaterialIcons::icon(QStringLiteral("storefront"), themeIconColor()));
        toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        toggle->setCheckable(true);
        toggle->setChecked(false);
        catalogoBody->setVisible(false);
        // Folding the section only hides the fields; what was typed stays in the state and is
        // still part of it when saving.
        connect(toggle, &QToolButton::toggled, catalogoBody, &QWidget::setVisible);
        L->addWidget(toggle);
        L->addWidget(catalogoBody);

        sucursal_ = combo(QStringLiteral("Sucursal"), page);
        L->addWidget(labelledField(QStringLiteral("Sucursal"), sucursal_, page,
                              smallNote(QStringLiteral("El stock inicial que ingreses abajo aplica solo a esta sucursal."), page)));
        connect(sucursal_, &QComboBox::currentIndexChanged, this, [this] {
            if (filling_) return;
            // The state is updated before the handler runs, so the owner already finds the new
            // branch there. No selection is passed on as an empty string.
            state_.sucursalId = comboId(sucursal_);
            if (handlers_.onSucursalChanged) handlers_.onSucursalChanged(state_.sucursalId.value_or(QString()));
        });
    }

    codigo_ = lineEdit(QStringLiteral("Código de barra"), page);
    L->addWidget(labelledField(QStringLiteral("Código de barra"), codigo_, page));
    connect(codigo_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.codigoBarra = t; });

    tipo_ = combo(QStringLiteral("Tipo"), page);
    // Each entry's data equals its text, so comboId() returns the very words that rebuild() and
    // rebuildReceta() compare with.
    for (const char* t : {"Estandar", "Compuesto", "Servicio"}) tipo_->addItem(QString::fromLatin1(t), QString::fromLatin1(t));
    L->addWidget(labelledField(QStringLiteral("Tipo"), tipo_, page));
    connect(tipo_, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        state_.tipo = comboId(tipo_).value_or(QStringLiteral("Estandar"));
        // The type decides whether unit, stock and recipe are shown, so the whole form is derived
        // again.
        rebuild();
    });

    categoria_ = combo(QStringLiteral("Categoría"), page);
    L->addWidget(labelledField(QStringLiteral("Categoría"), categoria_, page));
    connect(categoria_, &QComboBox::currentIndexChanged, this, [this] {
        if (filling_) return;
        state_.categoriaId = comboId(categoria_);
        // Called after the state has the new category; the owner can react, for instance by
        // reloading the attributes.
        if (handlers_.onCategoriaChanged) handlers_.onCategoriaChanged(state_.categoriaId.value_or(QString()));
    });
    marca_ = combo(QStringLiteral("Marca"), page);
    L->addWidget(labelledField(QStringLiteral("Marca"), marca_, page));
    connect(marca_, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) state_.marcaId = comboId(marca_); });
    proveedor_ = combo(QStringLiteral("Proveedor (Opcional)"), page);
    // The whole row is kept, so that rebuild() can hide the label together with the list.
    proveedorRow_ = labelledField(QStringLiteral("Proveedor (Opcional)"), proveedor_, page);
    L->addWidget(proveedorRow_);
    connect(proveedor_, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) state_.proveedorId = comboId(proveedor_); });

    // A lasting holder that keeps the section's place in the form while the editor inside it is
    // replaced on each rebuild.
    atributosHost_ = new QWidget(page);
    auto* ah = new QVBoxLayout(atributosHost_);
    ah->setContentsMargins(0, 0, 0, 0);
    L->addWidget(atributosHost_);

    precioCompra_ = lineEdit(QStringLiteral("Precio de compra"), page);
    precioCompra_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    L->addWidget(labelledField(QStringLiteral("Precio de compra"), precioCompra_, page));
    connect(precioCompra_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.precioCompra = t; });
    precio_ = lineEdit(QStringLiteral("Precio"), page);
    precio_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    precioError_ = formErrorLabel(page);
    L->addWidget(labelledField(QStringLiteral("Precio"), precio_, page, precioError_));
    connect(precio_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.precio = t; });
    precioMayorista_ = lineEdit(QStringLiteral("Precio mayorista"), page);
    precioMayorista_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    L->addWidget(labelledField(QStringLiteral("Precio mayorista"), precioMayorista_, page));
    connect(precioMayorista_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.precioMayorista = t; });
    impuesto_ = combo(QStringLiteral("Impuesto"), page);
    L->addWidget(labelledField(QStringLiteral("Impuesto"), impuesto_, page));
    connect(impuesto_, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) state_.impuestoId = comboId(impuesto_); });

    unidad_ = combo(QStringLiteral("Unidad"), page);
    unidadRow_ = labelledField(QStringLiteral("Unidad"), unidad_, page);
    L->addWidget(unidadRow_);
    connect(unidad_, &QComboBox::currentIndexChanged, this, [this] { if (!filling_) state_.unidadId = comboId(unidad_); });
    const QString stockLabel = editar ? QStringLiteral("Stock actual en sucursal seleccionada") : QStringLiteral("Stock inicial en sucursal");
    existencias_ = lineEdit(stockLabel, page);
    if (editar) {
        // Stock is shown but cannot be typed when editing, in line with the note below the field.
        existencias_->setEnabled(false);
        existencias_->addAction(MaterialIcons::icon(QStringLiteral("lock"), themeIconColor()), QLineEdit::TrailingPosition);
        existenciasRow_ = labelledField(stockLabel, existencias_, page,
                                   smallNote(QStringLiteral("El stock se ajusta solo desde Movimientos del producto."), page));
    } else {
        // The hint picks a suitable on-screen keyboard; it does not reject other characters from a
        // normal one.
        existencias_->setInputMethodHints(Qt::ImhDigitsOnly);
        existenciasRow_ = labelledField(stockLabel, existencias_, page);
    }
    L->addWidget(existenciasRow_);
    connect(existencias_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.existencias = t; });

    checksRow_ = new QWidget(page);
    auto* chl = new QHBoxLayout(checksRow_);
    chl->setContentsMargins(0, 0, 0, 0);
    sinLimite_ = check(QStringLiteral("Sin límite de Stock"), checksRow_);
    acumulaPuntos_ = check(QStringLiteral("¿Acumula puntos?"), checksRow_);
    chl->addWidget(sinLimite_);
    chl->addWidget(acumulaPuntos_);
    chl->addStretch(1);
    L->addWidget(checksRow_);
    if (editar) sinLimite_->setEnabled(false);  // only the movements change it
    connect(sinLimite_, &QCheckBox::toggled, this, [this](bool on) {
        // When editing, the box only displays the stored value, so a change of it must not reach
        // the state.
        if (filling_ || modo_ == Modo::Editar) return;
        state_.sinLimite = on;
        // A new product without a stock limit cannot be producible: refreshFlags() hides that
        // option, so a tick left behind would be invisible to the user.
        if (on) state_.producible = false;
        rebuild();
    });
    connect(acumulaPuntos_, &QCheckBox::toggled, this, [this](bool on) { if (!filling_) state_.acumulaPuntos = on; });
    producible_ = check(editar ? QStringLiteral("Producible (descuenta ingredientes al producir y genera stock real)")
                               : QStringLiteral("Producible (se elabora con receta)"),
                        page);
    L->addWidget(producible_);
    producibleNote_ = smallNote(QStringLiteral("Al producir se descuentan los ingredientes de la receta y se suma stock real del "
                                               "producto. La venta ya no descuenta ingredientes."),
                                page);
    L->addWidget(producibleNote_);
    connect(producible_, &QCheckBox::toggled, this, [this](bool on) {
        if (filling_) return;
        state_.producible = on;
        // Only the note under the box depends on this value, so a full rebuild is not needed.
        refreshFlags();
    });

    // Commission and photo.
    auto* fotoRow = new QHBoxLayout();
    comision_ = lineEdit(QStringLiteral("Comisión"), page);
    comision_->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(comision_, &QLineEdit::textChanged, this, [this](const QString& t) { if (!filling_) state_.comision = t; });
    fotoRow->addWidget(labelledField(QStringLiteral("Comisión"), comision_, page), 1);
    const QString fotoText = editar ? QStringLiteral("Cambiar imagen") : QStringLiteral("Seleccionar imagen");
    fotoButton_ = new QPushButton(MaterialIcons::icon(QStringLiteral("image"), themeIconColor()), fotoText, page);
    fotoButton_->setAccessibleName(fotoText);
    auto* menu = new QMenu(fotoButton_);
    for (const auto& [label, source] : {std::pair{QStringLiteral("Galería"), QStringLiteral("gallery")},
                                        std::pair{QStringLiteral("Cámara"), QStringLiteral("camera")},
                                        std::pair{QStringLiteral("Archivo"), QStringLiteral("file")}}) {
        auto* a = menu->addAction(label);
        // The action fires long after the loop has ended, so it needs its own copy of the source
        // word.
        const QString src = source;
        connect(a, &QAction::triggered, this, [this, src] {
            if (handlers_.onPickFoto) handlers_.onPickFoto(src);
        });
    }
    fotoButton_->setMenu(menu);
    fotoRow->addWidget(fotoButton_);
    fotoNombre_ = new QLabel(QStringLiteral("Sin archivo"), page);
    fotoNombre_->setMaximumWidth(220);
    fotoRow->addWidget(fotoNombre_, 1);
    L->addLayout(fotoRow);
    fotoPreview_ = new QLabel(page);
    fotoPreview_->setFixedSize(120, 120);
    fotoPreview_->setStyleSheet(QStringLiteral("background: #eeeeee; border-radius: 8px;"));
    fotoPreview_->setAccessibleName(QStringLiteral("Vista previa de la imagen"));
    L->addWidget(fotoPreview_, 0, Qt::AlignLeft);

    // Recipe.
    recetaSection_ = new QWidget(page);
    auto* rl = new QVBoxLayout(recetaSection_);
    rl->setContentsMargins(0, 0, 0, 0);
    auto* rh = new QLabel(QStringLiteral("Ingredientes"), recetaSection_);
    QFont rf = rh->font();
    rf.setBold(true);
    rh->setFont(rf);
    rl->addWidget(rh);
    // The rows have a host of their own, so they can be thrown away and built again without
    // touching the heading or the add button.
    recetaRowsHost_ = new QWidget(recetaSection_);
    auto* rrl = new QVBoxLayout(recetaRowsHost_);
    rrl->setContentsMargins(0, 0, 0, 0);
    rl->addWidget(recetaRowsHost_);
    agregarIngrediente_ = new QPushButton(MaterialIcons::icon(QStringLiteral("add"), themeIconColor()),
                                          QStringLiteral("Agregar ingrediente"), recetaSection_);
    agregarIngrediente_->setAccessibleName(QStringLiteral("Agregar ingrediente"));
    connect(agregarIngrediente_, &QPushButton::clicked, this, &ProductoForm::agregarIngrediente);
    rl->addWidget(agregarIngrediente_, 0, Qt::AlignLeft);
    L->addWidget(recetaSection_);
    L->addStretch(1);

    // Footer.
    auto* foot = new QHBoxLayout();
    // The footer sits outside the scrolling page: its buttons stay in view while scrolling and
    // also during loading, which is why the save button is switched off separately.
    foot->addStretch(1);
    const QString save = editar ? QStringLiteral("Actualizar") : QStringLiteral("Guardar");
    guardar_ = new QPushButton(save, this);
    guardar_->setAccessibleName(save);
    guardar_->setDefault(true);
    connect(guardar_, &QPushButton::clicked, this, [this] {
        if (handlers_.onGuardar) handlers_.onGuardar();
    });
    volver_ = new QPushButton(QStringLiteral("Volver"), this);
    volver_->setAccessibleName(QStringLiteral("Volver"));
    connect(volver_, &QPushButton::clicked, this, [this] {
        if (handlers_.onVolver) handlers_.onVolver();
    });
    foot->addWidget(guardar_);
    foot->addWidget(volver_);
    foot->addStretch(1);
    outer->addLayout(foot);
}

void ProductoForm::fillCombo(QComboBox* c, const Json& list, const std::optional<QString>& selected, const QString& noneLabel) {
    // clear() and the lines after it change the current index and so fire the list's signal. Call
    // this only with the filling flag set, or the handlers would overwrite the stored id.
    c->clear();
    // The "none" entry carries no data, which comboId() reads back as no value.
    if (!noneLabel.isEmpty()) c->addItem(noneLabel, QVariant());
    if (list.is_array()) {
        for (const auto& r : list) c->addItem(textOf(r, "nombre"), textOf(r, "id"));
    }
    int index = -1;
    // With "12" selected but absent from the list, an entry "#12" is added and chosen. An empty id
    // that is not found adds nothing and leaves the list unselected.
    if (selected) {
        index = c->findData(*selected);
        if (index < 0 && !selected->isEmpty()) {
            // The id is kept even when the lookup list lacks it (a failed lookup load).
            c->addItem(QStringLiteral("#") + *selected, *selected);
            index = c->count() - 1;
        }
    } else if (!noneLabel.isEmpty()) {
        // No value selects the "none" entry where there is one; otherwise the index stays at -1
        // and the list shows its "Seleccione" hint.
        index = 0;
    }
    c->setCurrentIndex(index);
}

void ProductoForm::refreshFromState() {
    // Held until all fields and lists are written, so none of their signals reach the state or the
    // owner.
    filling_ = true;
    auto setText = [](QLineEdit* e, const QString& t) {
        // setText() moves the cursor and drops the undo history, so a field that already shows the
        // right text is left alone.
        if (e->text() != t) e->setText(t);
    };
    setText(nombre_, state_.nombre);
    // The same care for the multi-line text, where a needless rewrite would also throw the cursor
    // back to the start.
    if (descripcion_->toPlainText() != state_.descripcion) descripcion_->setPlainText(state_.descripcion);
    setText(codigo_, state_.codigoBarra);
    setText(precioCompra_, state_.precioCompra);
    setText(precio_, state_.precio);
    setText(precioMayorista_, state_.precioMayorista);
    setText(existencias_, state_.existencias);
    setText(comision_, state_.comision);
    setText(slug_, state_.catalogoSlug);
    if (descripcionCatalogo_->toPlainText() != state_.descripcionCatalogo)
        descripcionCatalogo_->setPlainText(state_.descripcionCatalogo);
    setText(precioCatalogo_, state_.precioCatalogo);
    publicar_->setChecked(state_.publicadoCatalogo);
    mostrarPrecio_->setChecked(state_.mostrarPrecioCatalogo);
    mostrarStock_->setChecked(state_.mostrarStockCatalogo);
    destacado_->setChecked(state_.catalogoDestacado);
    if (sucursal_) fillCombo(sucursal_, state_.sucursales, state_.sucursalId, QString());
    if (sucursalAsignada_) {
        QString nombre;
        // The locked field shows the branch's name, looked up by id. If there is no id, or the
        // list lacks it, the field stays empty.
        const QString id = state_.sucursalId.value_or(QString()).trimmed();
        if (!id.isEmpty() && state_.sucursales.is_array()) {
            for (const auto& s : state_.sucursales)
                if (textOf(s, "id") == id) {
                    nombre = textOf(s, "nombre");
                    break;
                }
        }
        sucursalAsignada_->setText(nombre);
    }
    // A type that is not in the list gives -1, which is raised to 0 and shows as "Estandar"; the
    // state itself is not changed.
    tipo_->setCurrentIndex(std::max(0, tipo_->findData(state_.tipo)));
    fillCombo(categoria_, state_.categorias, state_.categoriaId, QString());
    // Brand, tax and supplier can be set back to none.
    fillCombo(marca_, state_.marcas, state_.marcaId, QStringLiteral("Sin marca"));
    fillCombo(proveedor_, state_.proveedores, state_.proveedorId, QStringLiteral("Sin proveedor"));
    fillCombo(impuesto_, state_.impuestos, state_.impuestoId, QStringLiteral("Sin impuesto"));
    fillCombo(unidad_, state_.unidades, state_.unidadId, QString());
    // Dropped before the rebuild, which raises and drops the flag itself.
    filling_ = false;
    rebuild();
}

// Derives everything that depends on the state but is not plain field text. Call it after changing
// the state directly. Attribute and recipe widgets are discarded and made again, so a field being
// typed in there would lose its focus.
void ProductoForm::rebuild() {
    const bool editar = modo_ == Modo::Editar;
    const bool servicio = state_.tipo == QLatin1String("Servicio");
    stack_->setCurrentIndex(state_.loading ? 0 : 1);
    // Without any supplier to choose from, the row is left out altogether.
    proveedorRow_->setVisible(state_.proveedores.is_array() && !state_.proveedores.empty());
    unidadRow_->setVisible(!servicio);
    // A stock figure makes sense neither for a service nor for a product without a stock limit.
    existenciasRow_->setVisible(!servicio && !state_.sinLimite);
    sinLimite_->setVisible(!servicio);
    // A service loses this box only in the create form; the edit form keeps showing it.
    acumulaPuntos_->setVisible(editar || !servicio);
    checksRow_->setVisible(true);
    filling_ = true;
    if (existencias_->text() != state_.existencias) existencias_->setText(state_.existencias);
    // The boxes are written here as well as the stock text, because a handler may have changed the
    // state behind them, as choosing no stock limit does with the producible flag.
    sinLimite_->setChecked(state_.sinLimite);
    acumulaPuntos_->setChecked(state_.acumulaPuntos);
    producible_->setChecked(state_.producible);
    filling_ = false;
    refreshFlags();
    cargaIncompleta_->setText(state_.motivoCargaIncompleta);
    cargaIncompleta_->setVisible(state_.cargaIncompleta);
    cargaBar_->setError(state_.errorCarga);
    if (editar) {
        refreshCatalogoCard();
        refreshStocksCard();
    }
    rebuildAtributos();
    rebuildReceta();
    refreshPhoto();
    updateSaveEnabled();
    // Sent last, so a listener finds the new attribute and recipe widgets in place.
    emit rebuilt();
}

void ProductoForm::refreshFlags() {
    const bool servicio = state_.tipo == QLatin1String("Servicio");
    // When creating, a product without a stock limit cannot be marked as producible; when editing,
    // that limit plays no part. Both need the restaurant flag and a type other than "Servicio".
    const bool visible = modo_ == Modo::Editar ? (state_.restaurante && !servicio)
                                                : (state_.restaurante && !servicio && !state_.sinLimite);
    producible_->setVisible(visible);
    producibleNote_->setVisible(modo_ == Modo::Crear && visible && state_.producible);
}

void ProductoForm::updateSaveEnabled() {
    // Saving needs all four: nothing being sent, nothing loading, no incomplete load and the
    // lookup tables present. A form whose tables have not arrived therefore stays locked even when
    // it is idle.
    guardar_->setEnabled(!state_.saving && !state_.loading && !state_.cargaIncompleta && state_.tablasCargadas);
}

void ProductoForm::refreshCatalogoCard() {
    if (!catalogoTitulo_) return;
    const bool pub = state_.publicadoCatalogo;
    catalogoTitulo_->setText(pub ? QStringLiteral("Producto publicado en catalogo") : QStringLiteral("Producto no publicado en catalogo"));
    catalogoIcon_->setPixmap(MaterialIcons::icon(pub ? QStringLiteral("public") : QStringLiteral("public_off"),
                                                 pub ? currentThemeColors().success : QColor(QStringLiteral("#ef6c00")))
                                 .pixmap(24, 24));
    // A picture list that is missing or not an array counts as 0; three pictures give "3/5
    // imagenes de catalogo".
    const int n = state_.catalogoImagenes.is_array() ? static_cast<int>(state_.catalogoImagenes.size()) : 0;
    catalogoConteo_->setText(QString::number(n) + QStringLiteral("/5 imagenes de catalogo"));
}

void ProductoForm::refreshStocksCard() {
    if (!stocksCard_) return;
    // The summary is hidden when there are no branch rows to list, and for a service.
    const bool show = state_.stocksPorSucursal.is_array() && !state_.stocksPorSucursal.empty() &&
                      state_.tipo != QLatin1String("Servicio");
    stocksCard_->setVisible(show);
    if (!show) return;
    QStringList chips;
    for (const auto& row : state_.stocksPorSucursal) {
        QString nombre;
        if (const Json* s = member(row, "sucursal")) nombre = textOf(*s, "nombre");
        // A row without a branch name still appears, under a general word.
        if (nombre.isEmpty()) nombre = QStringLiteral("Sucursal");
        const Json* e = member(row, "existencias");
        // A missing or unreadable amount is shown as zero rather than dropping the branch from the
        // summary.
        const double stock = e ? doubleOf(*e).value_or(0) : 0;
        chips.append(nombre + QStringLiteral(": ") + stockText(stock));
    }
    stocksChips_->setText(chips.join(QStringLiteral("   ·   ")));
}

void ProductoForm::rebuildAtributos() {
    if (atributosEditor_) {
        // Hidden at once because deleteLater() waits for the event loop; until then the old editor
        // would show beside the new one.
        atributosEditor_->hide();
        atributosEditor_->deleteLater();
    }
    ProductoAtributosEditor::Handlers h;
    h.onAtributoChanged = [this](int i, std::optional<qint64> id) {
        // The index dates from when the editor was built. A row may have been removed since, with
        // the rebuild still waiting in the queue, so each handler that takes an index checks the
        // range first.
        if (i < 0 || i >= static_cast<int>(state_.atributosFilas.size())) return;
        state_.atributosFilas[i].atributoId = id;
        // A chosen attribute replaces a custom name, just as a typed name below drops the chosen
        // attribute. That keeps a row from holding both.
        if (id) state_.atributosFilas[i].nombre.clear();
        // The call comes from a control inside the editor that rebuild() replaces. Queueing lets
        // that control finish its own work first.
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    h.onNombreChanged = [this](int i, const QString& t) {
        if (i < 0 || i >= static_cast<int>(state_.atributosFilas.size())) return;
        state_.atributosFilas[i].nombre = t;
        // Blank text does not count as a name and leaves the id alone. There is no rebuild here or
        // for the value, as it would take the focus away after each key.
        if (!t.trimmed().isEmpty()) state_.atributosFilas[i].atributoId.reset();
    };
    h.onValorChanged = [this](int i, const QString& t) {
        if (i < 0 || i >= static_cast<int>(state_.atributosFilas.size())) return;
        state_.atributosFilas[i].valor = t;
    };
    h.onEliminar = [this](int i) {
        if (i < 0 || i >= static_cast<int>(state_.atributosFilas.size())) return;
        // The rows after this one move up by one, so the indexes held by the current editor are
        // out of date until the rebuild.
        state_.atributosFilas.erase(state_.atributosFilas.begin() + i);
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    h.onAgregar = [this] {
        state_.atributosFilas.push_back(AtributoFila{});
        QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
    };
    h.onSugerido = [this](const QString& name) { agregarAtributoSugerido(name); };
    atributosEditor_ = new ProductoAtributosEditor(state_.atributos, state_.atributosSugeridos, state_.atributosFilas, h,
                                                   atributosHost_);
    atributosHost_->layout()->addWidget(atributosEditor_);
}

void ProductoForm::agregarAtributoSugerido(const QString& name) {
    const auto id = findAtributoIdByName(state_.atributos, name);
    // A name found among the available attributes becomes a row with its id and no custom name; an
    // unknown one becomes a custom row with that name. The value starts empty in both cases.
    state_.atributosFilas.push_back(AtributoFila{id, id ? QString() : name, QString()});
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

// Gives the id that the row's picker must show, in the same kind of id that opcionesIngrediente()
// offers: the ingredient's own when creating, the branch record's when editing. An index out of
// range gives nothing.
std::optional<qint64> ProductoForm::valorIngrediente(int row) const {
    if (row < 0 || row >= static_cast<int>(state_.receta.size())) return std::nullopt;
    const auto& r = state_.receta[row];
    if (modo_ == Modo::Crear) return r.ingredienteId;
    if (r.ingredienteSucursalId) return r.ingredienteSucursalId;
    // A row that knows only the ingredient, such as one just added, gets its branch record looked
    // up in the state.
    if (r.ingredienteId) return ingredienteSucursalIdFromIngredienteId(state_, *r.ingredienteId);
    return std::nullopt;
}

QList<SearchableSelectOption> ProductoForm::opcionesIngrediente(int row) const {
    QList<SearchableSelectOption> out;
    if (!state_.ingredientes.is_array()) return out;
    if (modo_ == Modo::Crear) {
        // Only the other rows count, so the ingredient chosen in this row stays in its own list
        // while theirs are left out.
        std::set<int> others;
        for (int i = 0; i < static_cast<int>(state_.receta.size()); ++i)
            if (i != row && state_.receta[i].ingredienteId) others.insert(*state_.receta[i].ingredienteId);
        for (const auto& rec : state_.ingredientes) {
            const auto id = disponibleIngredienteId(rec);
            if (!id || others.count(*id)) continue;
            // The last text joins id, name and unit: an ingredient 7 named "Harina" with unit "kg"
            // gives "7 Harina kg".
            out.append({*id, labelForIngrediente(rec, Modo::Crear),
                        QString::number(*id) + QLatin1Char(' ') + ingNombre(rec) + QLatin1Char(' ') + ingUnidad(rec)});
        }
        return out;
    }
    const auto value = valorIngrediente(row);
    // Holds ingredient ids, not branch record ids, and includes this row's own. Two branch records
    // of one ingredient thus count as the same choice.
    std::set<int> used;
    for (const auto& r : state_.receta) {
        if (r.ingredienteId) {
            used.insert(*r.ingredienteId);
        } else if (r.ingredienteSucursalId) {
            // A row with only a branch record id is traced back to its ingredient through the
            // list; if the record is not there, the row blocks nothing.
            for (const auto& rec : state_.ingredientes)
                if (ingId(rec) == r.ingredienteSucursalId) {
                    if (auto base = disponibleIngredienteId(rec)) used.insert(*base);
                    break;
                }
        }
    }
    for (const auto& rec : state_.ingredientes) {
        const auto own = ingId(rec);
        const auto base = disponibleIngredienteId(rec);
        // A record needs both ids: one to be stored as the choice, the other to detect duplicates.
        if (!own || !base) continue;
        // If this row holds record 31 of ingredient 7, then 31 stays on offer, while record 32 of
        // the same ingredient is skipped.
        if (used.count(*base) && own != value) continue;
        out.append({*own, labelForIngrediente(rec, Modo::Editar),
                    QString::number(*own) + QLatin1Char(' ') + QString::number(*base) + QLatin1Char(' ') + ingNombre(rec) +
                        QLatin1Char(' ') + ingUnidad(rec)});
    }
    return out;
}

void ProductoForm::elegirIngrediente(int row, qint64 value) {
    if (row < 0 || row >= static_cast<int>(state_.receta.size())) return;
    auto& r = state_.receta[row];
    if (modo_ == Modo::Crear) {
        r.ingredienteId = value;
    } else {
        // When editing, the row keeps the branch record and the ingredient it belongs to. The
        // second is read from the list, so that the duplicate check in opcionesIngrediente() works
        // on the new choice.
        r.ingredienteSucursalId = value;
        for (const auto& rec : state_.ingredientes) {
            if (ingId(rec) == value) {
                if (auto base = disponibleIngredienteId(rec)) r.ingredienteId = base;
                break;
            }
        }
    }
    // Queued because the picker that reports the choice sits in a row that the rebuild removes.
    QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
}

void ProductoForm::agregarIngrediente() {
    // The row starts with a suggested ingredient; when none is left, no row is added and the user
    // is told.
    const auto id = siguienteIngredienteDisponible(state_);
    if (!id) {
        toast(true, QStringLiteral("No hay más ingredientes disponibles"));
        return;
    }
    // The branch record is left open and valorIngrediente() works it out when editing. The rebuild
    // can run directly, since the add button is not among the widgets it replaces.
    state_.receta.push_back(RecetaFila{id, std::nullopt, 0.0});
    rebuild();
}

void ProductoForm::rebuildReceta() {
    const bool compuesto = state_.tipo == QLatin1String("Compuesto");
    recetaSection_->setVisible(compuesto);
    for (QObject* child : recetaRowsHost_->children()) {
        // The host's children include its layout, which must stay, so only widgets are taken.
        // deleteLater() leaves the child list unchanged during the loop; deleting at once would
        // alter it.
        if (auto* w = qobject_cast<QWidget*>(child)) {
            w->hide();
            w->deleteLater();
        }
    }
    // Cleared before the early return, so the lists never keep pointers to discarded rows.
    recetaPickers_.clear();
    recetaCantidades_.clear();
    // Other types show no rows, but the recipe stays in the state and reappears if the type goes
    // back to "Compuesto".
    if (!compuesto) return;
    for (int i = 0; i < static_cast<int>(state_.receta.size()); ++i) {
        auto* rowW = new QWidget(recetaRowsHost_);
        auto* rl = new QHBoxLayout(rowW);
        rl->setContentsMargins(0, 0, 0, 0);
        SearchableSelectField::Params p;
        p.label = QStringLiteral("Ingrediente");
        p.hint = QStringLiteral("Selecciona un ingrediente");
        p.searchHint = QStringLiteral("Buscar ingrediente...");
        p.emptyText = QStringLiteral("No hay ingredientes disponibles");
        p.options = opcionesIngrediente(i);
        p.value = valorIngrediente(i);
        // The row index is fixed here, which holds because each change in the number of rows is
        // followed by a rebuild.
        p.onChanged = [this, i](qint64 v) { elegirIngrediente(i, v); };
        auto* picker = new SearchableSelectField(p, rowW);
        rl->addWidget(picker, 2);
        const auto& row = state_.receta[i];
        auto* cantidad = lineEdit(QStringLiteral("Cantidad"), rowW);
        cantidad->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        // An unset amount leaves the field empty, whereas an amount of zero is written out.
        cantidad->setText(row.cantidad ? realText(*row.cantidad) : QString());
        connect(cantidad, &QLineEdit::textEdited, this, [this, i](const QString& t) {
            // Text that is not a number is stored as 0 while the field keeps what was typed. Only
            // the upper bound needs a test, as the index starts at 0 and the recipe can only have
            // become shorter.
            if (i < static_cast<int>(state_.receta.size())) state_.receta[i].cantidad = parseDoubleText(t).value_or(0);
        });
        rl->addWidget(cantidad, 1);
        auto* del = new QToolButton(rowW);
        del->setIcon(MaterialIcons::icon(QStringLiteral("delete"), currentThemeColors().error));
        del->setToolTip(QStringLiteral("Eliminar"));
        del->setAccessibleName(QStringLiteral("Eliminar"));
        connect(del, &QToolButton::clicked, this, [this, i] {
            if (i < static_cast<int>(state_.receta.size())) state_.receta.erase(state_.receta.begin() + i);
            // The button being clicked belongs to a row that goes away, so the rebuild waits until
            // the click has been handled.
            QMetaObject::invokeMethod(this, [this] { rebuild(); }, Qt::QueuedConnection);
        });
        rl->addWidget(del);
        recetaRowsHost_->layout()->addWidget(rowW);
        recetaPickers_.append(picker);
        recetaCantidades_.append(cantidad);
    }
}

void ProductoForm::showPreviewBytes(const QByteArray& bytes) {
    QPixmap pm;
    // Empty data and data that is not a readable picture both end in the placeholder, so callers
    // can pass an empty array to ask for it.
    if (bytes.isEmpty() || !pm.loadFromData(bytes)) pm = placeholderPixmap();
    fotoPreview_->setPixmap(cover(pm, 120));
}

void ProductoForm::refreshPhoto() {
    if (state_.foto && !state_.foto->name.isEmpty()) {
        // 220 pixels is also the label's maximum width. A longer name is cut with dots at the end,
        // and the tooltip gives it in full.
        fotoNombre_->setText(fontMetrics().elidedText(state_.foto->name, Qt::ElideRight, 220));
        fotoNombre_->setToolTip(state_.foto->name);
    } else {
        fotoNombre_->setText(QStringLiteral("Sin archivo"));
    }
    if (state_.foto && !state_.foto->bytes.isEmpty()) {
        showPreviewBytes(state_.foto->bytes);
    } else if (fotoPreview_->pixmap().isNull()) {
        // The placeholder is set only while the preview is empty. A stored picture that was
        // downloaded earlier is not in the state, so replacing it here would lose it on the next
        // rebuild.
        showPreviewBytes({});
    }
}

bool ProductoForm::validateFields() {
    // Both fields are checked before returning, so both messages can appear together. Spaces alone
    // count as empty; whether the price is a number is not tested here.
    const bool nombreOk = !state_.nombre.trimmed().isEmpty();
    const bool precioOk = !state_.precio.trimmed().isEmpty();
    nombreError_->setText(nombreOk ? QString() : QStringLiteral("Requerido"));
    // Also hides the message again once the field has been filled in and saving is tried anew.
    nombreError_->setVisible(!nombreOk);
    precioError_->setText(precioOk ? QString() : QStringLiteral("Requerido"));
    precioError_->setVisible(!precioOk);
    return nombreOk && precioOk;
}

void ProductoForm::insertIntoDescripcion(const QString& text) {
    QTextCursor c = descripcion_->textCursor();
    if (!descripcion_->hasFocus() && c.position() == 0 && !c.hasSelection() && !descripcion_->toPlainText().isEmpty()) {
        c.movePosition(QTextCursor::End);
    }
    // Selected text is replaced by the insertion, as it would be when typing.
    c.insertText(text);
    descripcion_->setTextCursor(c);
    state_.descripcion = descripcion_->toPlainText();
}

#include "moc_producto_form.cpp"
