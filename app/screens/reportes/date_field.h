#pragma once

#include <QAbstractButton>
#include <QString>

// The date control of the report screens: an outlined field with its label floating on
// the outline, the date text and a calendar icon at its end. The whole field is one
// button (click, Space or Enter) named by its label.
class DateField : public QAbstractButton {
    Q_OBJECT
public:
    DateField(const QString& label, QWidget* parent = nullptr);

    QString label() const { return label_; }
    void setDateText(const QString& text);
    QString dateText() const { return text(); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString label_;
};
