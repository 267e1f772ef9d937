#pragma once

#include <optional>

#include <QString>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"
#include "widgets/ending_dialog.h"

// A yes/no question before a destructive action. ask() opens it without blocking and
// completes with true (confirm), false (cancel) or none (dismissed with Esc or the
// window's close button).
class ConfirmDialog : public EndingDialog {
    Q_OBJECT
public:
    // A confirming button that destroys (a delete) is filled red.
    enum class Tone { Plain, Danger };
    // An empty `cancelText` leaves a notice with the one button. `cancelIsDefault` puts the
    // focus and Enter on the cancel button, so a stray Enter (a scanner's) confirms nothing.
    ConfirmDialog(const QString& title, const QString& text, const QString& cancelText, const QString& confirmText,
                  QWidget* parent = nullptr, bool cancelIsDefault = false, Tone tone = Tone::Plain);
    ~ConfirmDialog() override;

    static QCoro::Task<std::optional<bool>> ask(QWidget* parent, QString title, QString text,
                                                QString cancelText = QStringLiteral("Cancelar"),
                                                QString confirmText = QStringLiteral("Eliminar"),
                                                bool cancelIsDefault = false, Tone tone = Tone::Plain);

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }
    std::optional<bool> answer() const { return answer_; }

private:
    QPushButton* cancel_;
    QPushButton* confirm_;
    std::optional<bool> answer_;
};
