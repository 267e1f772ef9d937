#pragma once

#include <functional>
#include <optional>

#include <QColor>
#include <QString>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include "core/qt_fwd.h"

class HttpClient;
class ThemeNotifier;

// "Colores del sistema" ("/configuracion/tema"): the three theme colours, each by picker
// or as hex text, applied at once app-wide; the save writes them to the business's colour
// record, which every PC applies at sign-in.
class TemaScreen : public QWidget {
    Q_OBJECT
public:
    using ClientFactory = std::function<HttpClient*()>;
    // `makeClient` gives a new session client per save (owned by the screen from then on).
    TemaScreen(ThemeNotifier& theme, ClientFactory makeClient, QWidget* parent = nullptr);
    ~TemaScreen() override;

    // "0x", then "#", dropped; every non-hex character removed; 6 digits opaque, 8 ARGB.
    static std::optional<QColor> tryParseHexToColor(const QString& text);
    static QString colorToRgb(const QColor& color);

    enum Section { Primario = 0, Secundario = 1, Terciario = 2 };
    QLineEdit* hexField(Section s) const { return sections_[s].field; }
    QLabel* captionLabel(Section s) const { return sections_[s].caption; }
    QPushButton* elegirButton(Section s) const { return sections_[s].elegir; }
    QToolButton* saveButton() const { return save_; }
    QLabel* noteLabel() const { return note_; }

    // Applies the three fields in order; false at the first one that does not parse.
    bool applyHexFieldsToTheme();
    QCoro::Task<void> guardar();

signals:
    void saveFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct SectionUi {
        QString title;
        std::function<void(const QColor&)> setter;
        std::function<QColor()> current;
        QLabel* swatch = nullptr;
        QLabel* caption = nullptr;
        QLineEdit* field = nullptr;
        QPushButton* elegir = nullptr;
    };
    void buildUi();
    void buildSection(QWidget* parent, class QVBoxLayout* col, SectionUi& s);
    void refresh();
    void setFromHex(SectionUi& s);
    void openColorPickerDialog(SectionUi& s);

    ThemeNotifier& theme_;
    ClientFactory makeClient_;
    SectionUi sections_[3];
    QToolButton* save_ = nullptr;
    QLabel* note_ = nullptr;
    bool saving_ = false;
};
