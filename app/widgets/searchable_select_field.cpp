/*
 * Lets the user choose one integer id from a list, through a read-only box and a modal dialog. A
 * click or key on the box reaches openPicker() by way of the event filter, and the dialog gets the
 * field's options and current id. Typing there refills the list, and `listed_` ties each visible
 * row to its option. pickRow() stores the id and accepts; the field then reads it in the finished
 * handler and applyPick() updates the text before telling listeners. Setting the value from code
 * changes the text but notifies nobody.
 */
#include "widgets/searchable_select_field.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

QList<int> filterSearchableOptions(const QList<SearchableSelectOption>& options, const QString& query) {
    const QString q = query.trimmed().toLower();
    QList<int> out;
    for (int i = 0; i < options.size(); ++i) {
        if (q.isEmpty()) {
            out.append(i);
            continue;
        }
        // The space joins both texts into one, so a query may span them: "ana 12" finds the name
        // "Ana" with the extra "123".
        const QString haystack = (options[i].nombre + QLatin1Char(' ') + options[i].extra).toLower();
        if (haystack.contains(q)) out.append(i);
    }
    return out;
}

SearchableSelectDialog::SearchableSelectDialog(const QString& title, const QList<SearchableSelectOption>& options,
                                               std::optional<qint64> current, const QString& searchHint,
                                               const QString& emptyText, QWidget* parent)
    : QDialog(parent), options_(options), current_(current) {
    setWindowTitle(title);
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    search_ = new QLineEdit(this);
    search_->setPlaceholderText(searchHint);
    search_->setClearButtonEnabled(true);
    search_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::LeadingPosition);
    search_->setAccessibleName(searchHint.isEmpty() ? QStringLiteral("Buscar") : searchHint);
    search_->setMinimumWidth(560);
    layout->addWidget(search_);
    layout->addSpacing(12);

    stack_ = new QStackedWidget(this);
    list_ = new QListWidget(stack_);
    list_->setWordWrap(true);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setAccessibleName(title.isEmpty() ? QStringLiteral("Opciones") : title);
    empty_ = new QLabel(emptyText, stack_);
    empty_->setAlignment(Qt::AlignCenter);
    stack_->addWidget(list_);
    stack_->addWidget(empty_);
    layout->addWidget(stack_, 1);

    auto* buttons = new QDialogButtonBox(this);
    auto* cancel = buttons->addButton(QStringLiteral("Cancelar"), QDialogButtonBox::RejectRole);
    cancel->setAccessibleName(QStringLiteral("Cancelar"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(search_, &QLineEdit::textChanged, this, [this] { refill(); });
    // itemActivated serves the keyboard and itemClicked the mouse; both end in pickRow(), which
    // checks the row.
    connect(list_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) { pickRow(list_->row(item)); });
    connect(list_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) { pickRow(list_->row(item)); });
    // textChanged fires only on a change, so the first list is filled by hand, once the list,
    // label and stack exist.
    refill();
    search_->setFocus();
}

// Rebuilds `listed_` and the list widget together, in the same order, so that widget row n is
// option listed_[n]. pickRow() depends on this match, so neither may be sorted or changed alone.
void SearchableSelectDialog::refill() {
    listed_ = filterSearchableOptions(options_, search_->text());
    list_->clear();
    const QIcon check = style()->standardIcon(QStyle::SP_DialogApplyButton);
    for (int index : listed_) {
        const auto& option = options_[index];
        // Passing the list as parent appends the item and gives the list ownership; clear()
        // deletes it on the next refill.
        auto* item = new QListWidgetItem(option.nombre, list_);
        item->setToolTip(option.nombre);
        // Marks the id the dialog was opened with, by icon and by a flag in the item's data; with
        // no current id no row is marked.
        if (current_ && *current_ == option.value) {
            item->setIcon(check);
            item->setData(Qt::UserRole + 1, true);
        }
    }
    list_->setIconSize(QSize(18, 18));
    // The cast gives both branches of the conditional a common pointer type.
    stack_->setCurrentWidget(listed_.isEmpty() ? static_cast<QWidget*>(empty_) : list_);
}

void SearchableSelectDialog::pickRow(int row) {
    // QListWidget::row() gives -1 for an item it doesn't hold; such a row leaves the dialog open
    // and nothing picked.
    if (row < 0 || row >= listed_.size()) return;
    picked_ = options_[listed_[row]].value;
    accept();
}

// `value_` is read from `params_`, not from the moved-from argument, which works because `params_`
// is declared first and so initialised first.
SearchableSelectField::SearchableSelectField(Params params, QWidget* parent)
    : QWidget(parent), params_(std::move(params)), value_(params_.value) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    caption_ = new QLabel(params_.label, this);
    caption_->setVisible(!params_.label.isEmpty());
    layout->addWidget(caption_);
    box_ = new QLineEdit(this);
    box_->setReadOnly(true);
    box_->setPlaceholderText(params_.hint);
    box_->setAccessibleName(params_.label.isEmpty() ? params_.hint : params_.label);
    box_->setFocusPolicy(Qt::StrongFocus);
    box_->setCursor(Qt::PointingHandCursor);
    auto* action = box_->addAction(style()->standardIcon(QStyle::SP_FileDialogContentsView), QLineEdit::TrailingPosition);
    // The icon is a button inside the box with its own mouse events, so it needs its own
    // connection beside the event filter.
    connect(action, &QAction::triggered, this, &SearchableSelectField::openPicker);
    box_->installEventFilter(this);
    layout->addWidget(box_);
    caption_->setBuddy(box_);
    error_ = new QLabel(this);
    error_->setTextFormat(Qt::PlainText);
    error_->setStyleSheet(QStringLiteral("color: #b3261e;"));
    error_->setVisible(false);
    layout->addWidget(error_);
    setFocusProxy(box_);
    refreshText();
}

void SearchableSelectField::setFieldAccessibleName(const QString& name) { box_->setAccessibleName(name); }

void SearchableSelectField::setValue(std::optional<qint64> value) {
    value_ = value;
    refreshText();
}

void SearchableSelectField::setOptions(const QList<SearchableSelectOption>& options) {
    params_.options = options;
    refreshText();
}

void SearchableSelectField::setSelectedLabel(const QString& text) {
    params_.selectedLabel = text;
    refreshText();
}

// The first option with the id gives the text; failing that, `selectedLabel` does. With id 7 and
// an option 7 named "Norte" it is "Norte", without that option the label, and with no id it is
// empty.
QString SearchableSelectField::shownText() const {
    if (value_) {
        for (const auto& option : params_.options) {
            if (option.value == *value_) return option.nombre;
        }
        return params_.selectedLabel;
    }
    return QString();
}

void SearchableSelectField::refreshText() {
    const QString text = shownText();
    box_->setText(text);
    // Shows a long name from its beginning; setText() leaves the cursor at the end.
    box_->setCursorPosition(0);
    box_->setToolTip(text);
}

// Without a validator the field is always valid. The message stays until the next call, as a new
// pick doesn't run the check again.
bool SearchableSelectField::validate() {
    const QString message = params_.validator ? params_.validator(value_) : QString();
    error_->setText(message);
    error_->setVisible(!message.isEmpty());
    return message.isEmpty();
}

QString SearchableSelectField::errorText() const { return error_->text(); }

void SearchableSelectField::openPicker() {
    // A non-null `dialog_` means a picker is still open, so a second click or key press doesn't
    // open another.
    if (dialog_) return;
    dialog_ = new SearchableSelectDialog(params_.label, params_.options, value_, params_.searchHint, params_.emptyText,
                                         window());
    dialog_->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog_, &QDialog::finished, this, [this](int) {
        // `dialog_` is cleared before the pick is applied, so a listener may open the picker again
        // and a repeated finished signal does nothing. The dialog deletes itself after closing, so
        // its pick must be read here.
        auto* dialog = dialog_;
        dialog_ = nullptr;
        if (!dialog) return;
        if (auto picked = dialog->pickedValue()) applyPick(*picked);
    });
    dialog_->open();
}

// The id and text are set first, so listeners to the signal and the callback already read the new
// value. Picking the same id again notifies them too.
void SearchableSelectField::applyPick(qint64 value) {
    value_ = value;
    refreshText();
    emit valueChanged(value);
    if (params_.onChanged) params_.onChanged(value);
}

bool SearchableSelectField::eventFilter(QObject* watched, QEvent* event) {
    if (watched == box_) {
        if (event->type() == QEvent::MouseButtonRelease) {
            openPicker();
            // Returning true keeps the event from the line edit; keys not listed below, such as
            // Tab, go on to it as usual.
            return true;
        }
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space || key == Qt::Key_F4) {
                openPicker();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

#include "moc_searchable_select_field.cpp"
