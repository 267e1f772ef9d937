#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QVBoxLayout>

#include "support/demo_walk.h"
#include "support/test_registry.h"
#include "shell/layout_screen.h"
#include "widgets/row_actions_accessible.h"
#include "core/auth_service.h"
#include "screens/login/login_screen.h"
#include <QToolButton>

namespace {

bool privateUseOnly(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) return false;
    for (char32_t c : t.toUcs4()) {
        const bool privateUse = (c >= 0xE000 && c <= 0xF8FF) || c >= 0xF0000;
        if (!privateUse && c != U' ') return false;
    }
    return true;
}

QString accessibleText(QWidget* w, QAccessible::Text which) {
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
    return a ? a->text(which) : QString();
}

QString describe(QWidget* w) {
    return QStringLiteral("%1 \"%2\" (%3)").arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(),
                                                 accessibleText(w, QAccessible::Name));
}

// The row actions a view's delegate paints (a delegate that reports actionTriggered(row,
// name)), as a screen reader meets them in the first rows: each a named button under its
// cell, which it can press when the action can be used.
QStringList paintedActionFaults(QAbstractItemView* view) {
    QAbstractItemDelegate* d = view->itemDelegate();
    if (!d || d->metaObject()->indexOfSignal("actionTriggered(int,QString)") < 0 || !view->model()) return {};
    const RowActionsAccessible::Source* source = RowActionsAccessible::sourceOf(view);
    if (!source) return {QStringLiteral("row actions painted but not told: ") + describe(view)};
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = a ? a->tableInterface() : nullptr;
    if (!table) return {QStringLiteral("no table for a screen reader: ") + describe(view)};
    QStringList faults;
    QAbstractItemModel* m = view->model();
    for (int r = 0; r < std::min(m->rowCount(), 3); ++r)
        for (int c = 0; c < m->columnCount(); ++c) {
            const QList<RowAction> actions = source->actionsAt(m->index(r, c));
            if (actions.isEmpty()) continue;
            QAccessibleInterface* cell = table->cellAt(r, c);
            if (!cell || cell->childCount() != actions.size()) {
                faults << QStringLiteral("row %1: its actions are no buttons: ").arg(r) + describe(view);
                continue;
            }
            for (int i = 0; i < actions.size(); ++i) {
                QAccessibleInterface* b = cell->child(i);
                if (!b || b->role() != QAccessible::Button || b->text(QAccessible::Name) != actions[i].name ||
                    b->parent() != cell || (actions[i].enabled && !b->actionInterface()))
                    faults << QStringLiteral("row %1: \"%2\" is no named button: ").arg(r).arg(actions[i].name) + describe(view);
            }
        }
    return faults;
}

// What is wrong with the page for a screen reader: interactive widgets without a name,
// names made of icon-font glyphs, labels whose accessible text lacks what they show.
QStringList accessibilityFaults(QWidget* page) {
    QStringList faults;
    for (QWidget* w : page->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(page)) continue;
        const QString name = accessibleText(w, QAccessible::Name);
        if (privateUseOnly(name)) faults << QStringLiteral("glyph as name: ") + describe(w);
        const bool interactive = (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w) ||
                                  qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                                  qobject_cast<QAbstractSlider*>(w) || qobject_cast<QAbstractItemView*>(w)) &&
                                 w->focusPolicy() != Qt::NoFocus;
        if (interactive && !qobject_cast<QComboBox*>(w) && name.trimmed().isEmpty()) faults << QStringLiteral("no name: ") + describe(w);
        if (auto* l = qobject_cast<QLabel*>(w)) {
            const QString shown = l->text().trimmed();
            if (shown.isEmpty() || Qt::mightBeRichText(shown) || privateUseOnly(shown)) continue;
            const QString said = name + QLatin1Char(' ') + accessibleText(w, QAccessible::Description);
            if (!said.contains(shown)) faults << QStringLiteral("label \"%1\" read as \"%2\"").arg(shown, said.trimmed());
        }
        // A combo box is named by what it chooses, not by the entry it shows. On Linux Qt
        // reports a combo's value as its name and names it through its label, so the name
        // is its own accessible name or the label it is the buddy of.
        if (auto* c = qobject_cast<QComboBox*>(w)) {
            QString own = c->accessibleName().trimmed();
            if (own.isEmpty())
                for (QLabel* l : page->findChildren<QLabel*>())
                    if (l->buddy() == c) own = l->text().trimmed();
            if (own.isEmpty()) faults << QStringLiteral("named only by its value: ") + describe(w);
        }
        // Buttons a delegate paints in a table's cells are buttons for a screen reader too.
        if (auto* view = qobject_cast<QAbstractItemView*>(w)) faults << paintedActionFaults(view);
        // Buttons inside a table's cells are reached by the keyboard.
        if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            for (QWidget* p = b->parentWidget(); p && p != page; p = p->parentWidget())
                if (qobject_cast<QAbstractItemView*>(p) && !(b->focusPolicy() & Qt::TabFocus)) {
                    faults << QStringLiteral("row action out of the keyboard's reach: ") + describe(w);
                    break;
                }
        }
    }
    return faults;
}

// Every live page, walked widget by widget as a screen reader would meet it, with its
// drawer open, in one signed-in shell per mode.
void addPageRows() {
    QTest::addColumn<QString>("path");
    for (const auto& r : demotest::shardRoutes()) QTest::newRow(qPrintable(r.path)) << r.path;
}

void checkPage(demotest::DemoWalk& walk) {
    QFETCH(QString, path);
    const QPointer<QWidget> page = walk.open(path);
    QVERIFY2(page, qPrintable(walk.run.router()->currentLocation()));
    if (auto* shell = qobject_cast<LayoutScreen*>(page.data())) {
        shell->openDrawer(false);
        for (QAbstractButton* b : shell->drawerButtons())
            if (b->isCheckable()) b->setChecked(true);
    }
    const QStringList faults = accessibilityFaults(page);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
}

}  // namespace

// Light and dark mode are two classes so that they run side by side.
class AccessibleNamesLightTest : public QObject {
    Q_OBJECT
    std::unique_ptr<demotest::DemoWalk> walk_;
private slots:
    void initTestCase() {
        walk_ = std::make_unique<demotest::DemoWalk>();
        if (walk_->run.theme->isDark()) walk_->run.theme->toggleTheme();
    }
    void cleanupTestCase() { walk_.reset(); }
    void everyControlIsNamed_data() { addPageRows(); }
    void everyControlIsNamed() { checkPage(*walk_); }
};
VOK_TEST(AccessibleNamesLightTest)

class AccessibleNamesDarkTest : public QObject {
    Q_OBJECT
    std::unique_ptr<demotest::DemoWalk> walk_;
private slots:
    void initTestCase() {
        walk_ = std::make_unique<demotest::DemoWalk>();
        if (!walk_->run.theme->isDark()) walk_->run.theme->toggleTheme();
    }
    void cleanupTestCase() { walk_.reset(); }
    void everyControlIsNamed_data() { addPageRows(); }
    void everyControlIsNamed() { checkPage(*walk_); }
};
VOK_TEST(AccessibleNamesDarkTest)

// The operator console's pages, walked as the maker's operator.
class AccessibleNamesOperatorTest : public QObject {
    Q_OBJECT
    std::unique_ptr<demotest::DemoWalk> walk_;
private slots:
    void initTestCase() { walk_ = std::make_unique<demotest::DemoWalk>(QSize(1280, 720), demotest::Audience::Operator); }
    void cleanupTestCase() { walk_.reset(); }
    void everyControlIsNamed_data() {
        QTest::addColumn<QString>("path");
        for (const auto& r : demotest::liveRoutes(nullptr, demotest::Audience::Operator))
            QTest::newRow(qPrintable(r.path)) << r.path;
    }
    void everyControlIsNamed() { checkPage(*walk_); }
};
VOK_TEST(AccessibleNamesOperatorTest)

// The sign-in page stands before any session, so the walks above never meet it: its
// controls, down to the icon buttons inside its text fields, carry their names.
class AccessibleNamesLoginTest : public QObject {
    Q_OBJECT
private slots:
    void everyControlIsNamed() {
        AuthService auth;
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* screen = new LoginScreen(auth, &window);
        layout->addWidget(screen);
        window.resize(1280, 720);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList faults = accessibilityFaults(screen);
        int icons = 0;
        for (QLineEdit* field : screen->findChildren<QLineEdit*>())
            for (QToolButton* icon : field->findChildren<QToolButton*>()) {
                if (!icon->isVisibleTo(screen)) continue;
                ++icons;
                if (accessibleText(icon, QAccessible::Name).trimmed().isEmpty())
                    faults << QStringLiteral("icon of \"%1\" without a name").arg(field->accessibleName());
            }
        QVERIFY(icons >= 2);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1Char('\n'))));
    }
};
VOK_TEST(AccessibleNamesLoginTest)

#include "accessible_names_tests.moc"
