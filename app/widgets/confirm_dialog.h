#pragma once

#include <optional>

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

class QPushButton;

// A yes/no question before a destructive action. ask() opens it without blocking and
// completes with true (confirm), false (cancel) or none (dismissed with Esc or the
// window's close button).
class ConfirmDialog : public QDialog {
    Q_OBJECT
public:
    ConfirmDialog(const QString& title, const QString& text, const QString& cancelText, const QString& confirmText,
                  QWidget* parent = nullptr);
    ~ConfirmDialog() override;

    static QCoro::Task<std::optional<bool>> ask(QWidget* parent, QString title, QString text,
                                                QString cancelText = QStringLiteral("Cancelar"),
                                                QString confirmText = QStringLiteral("Eliminar"));

    QPushButton* cancelButton() const { return cancel_; }
    QPushButton* confirmButton() const { return confirm_; }
    std::optional<bool> answer() const { return answer_; }

signals:
    // Once: when the dialog finishes, or when it is destroyed unanswered (its screen closed).
    void ended();

private:
    void end();
    bool ended_ = false;
    QPushButton* cancel_;
    QPushButton* confirm_;
    std::optional<bool> answer_;
};
