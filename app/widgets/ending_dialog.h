#pragma once

#include <QDialog>

#include "core/qt_fwd.h"

// A dialog that says exactly once that it is over, whether it was answered, closed or
// destroyed with its parent, so that a coroutine awaiting it always resumes. A subclass
// whose listeners read its members calls end() in its own destructor as well, while
// those members still exist.
class EndingDialog : public QDialog {
    Q_OBJECT
public:
    explicit EndingDialog(QWidget* parent = nullptr);
    ~EndingDialog() override;

    bool isEnded() const { return ended_; }

    // A right-aligned "Cerrar" button at the bottom of `column` that accepts the dialog.
    QPushButton* addCloseRow(QVBoxLayout* column);
    // A right-aligned "Cancelar" that rejects the dialog and `ok` (the default button) that
    // accepts it, at the bottom of `column`.
    struct AnswerRow {
        QPushButton* cancel;
        QPushButton* ok;
    };
    AnswerRow addAnswerRow(QVBoxLayout* column, const QString& ok);

signals:
    void ended();

protected:
    void end();

private:
    bool ended_ = false;
};

// How a dialog's heading stands out: bold at 1.2 times the text size, bold at the text size,
// or bold at a fixed 14 pt or 16 px, the sizes some dialogs chose.
enum class HeadingLook { Larger, Bold, Bold14pt, Bold16px };

// The column of a dialog headed by its title: `title` becomes the dialog's window title and
// accessible name, and stands at the top of the column as `look` says (that label in
// `heading`, when asked for).
QVBoxLayout* addTitledColumn(QDialog* dialog, const QString& title, HeadingLook look = HeadingLook::Larger,
                             QLabel** heading = nullptr);
