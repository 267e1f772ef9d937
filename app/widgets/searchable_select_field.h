#pragma once

// A form field that picks one record (an integer id) out of a long list: it shows the
// picked record's name like a read-only text box and opens a searchable picker.

#include <functional>
#include <optional>

#include <QDialog>
#include <QList>
#include <QString>
#include <QWidget>

#include "core/qt_fwd.h"

struct SearchableSelectOption {
    qint64 value = 0;
    QString nombre;
    QString extra;  // searched along with the name, never shown
};

// Indexes of the options that the picker lists for a query: all when the trimmed
// query is empty, else those whose lower-cased "nombre extra" contains it.
QList<int> filterSearchableOptions(const QList<SearchableSelectOption>& options, const QString& query);

class SearchableSelectDialog : public QDialog {
    Q_OBJECT
public:
    SearchableSelectDialog(const QString& title, const QList<SearchableSelectOption>& options,
                           std::optional<qint64> current, const QString& searchHint, const QString& emptyText,
                           QWidget* parent = nullptr);

    // The id picked, or none when the dialog was cancelled.
    std::optional<qint64> pickedValue() const { return picked_; }

    QLineEdit* searchBox() const { return search_; }
    QListWidget* list() const { return list_; }
    QLabel* emptyLabel() const { return empty_; }
    // Rows listed for the current query (their option indexes, in order).
    QList<int> listedOptions() const { return listed_; }
    void pickRow(int row);

private:
    void refill();

    QList<SearchableSelectOption> options_;
    std::optional<qint64> current_;
    std::optional<qint64> picked_;
    QLineEdit* search_ = nullptr;
    QListWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QStackedWidget* stack_ = nullptr;
    QList<int> listed_;
};

class SearchableSelectField : public QWidget {
    Q_OBJECT
public:
    struct Params {
        QString label;
        QString hint;
        QString searchHint;
        QString emptyText;
        QList<SearchableSelectOption> options;
        std::optional<qint64> value;
        std::function<void(qint64)> onChanged;
        QString selectedLabel;
        std::function<QString(std::optional<qint64>)> validator;  // empty text: valid
    };

    explicit SearchableSelectField(Params params, QWidget* parent = nullptr);

    std::optional<qint64> value() const { return value_; }
    // The field keeps its own id; a caller that must show another one sets it here
    // (the same as building the field anew under another key).
    void setValue(std::optional<qint64> value);
    void setOptions(const QList<SearchableSelectOption>& options);
    void setSelectedLabel(const QString& text);
    const QList<SearchableSelectOption>& options() const { return params_.options; }

    QString shownText() const;
    QString label() const { return params_.label; }
    // The name a screen reader gives the field, where several fields share one label or
    // hint (the numbered lines of a form).
    void setFieldAccessibleName(const QString& name);

    // Runs the caller's validator and shows its message under the field.
    bool validate();
    QString errorText() const;

    // Opens the picker (non-blocking); the pick is applied when it closes.
    void openPicker();
    SearchableSelectDialog* openDialog() const { return dialog_; }

signals:
    void valueChanged(qint64 value);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshText();
    void applyPick(qint64 value);

    Params params_;
    std::optional<qint64> value_;
    QLabel* caption_ = nullptr;
    QLineEdit* box_ = nullptr;
    QLabel* error_ = nullptr;
    SearchableSelectDialog* dialog_ = nullptr;
};
