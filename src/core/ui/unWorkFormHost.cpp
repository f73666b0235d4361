/*
 * Keeps two process-wide tables, form factories by command code and menu dialogs by item name, and
 * a dispatcher that shows forms in the view panel. OpenWorkForm looks for a live form of the
 * code's class, makes one through the registered factory if there is none, shows it and then
 * closes the other work forms. A form is recognised by a class name stored as a dynamic property.
 * A form being closed carries a second property, so that searches pass over it until it is
 * deleted.
 */
#include "unWorkFormHost.h"

#include <QApplication>
#include <QHash>
#include <QLayout>
#include <QVBoxLayout>

namespace {

// Set on a form created by the dispatcher (its class in the code table), and
// on a form already closed while it waits for deletion.
constexpr char kClassProperty[] = "vudovorWorkFormClass";
constexpr char kClosedProperty[] = "vudovorWorkFormClosed";

QHash<int, TWorkFormFactory> &registry()
{
    // A function-local static is made at first use, so registering from another source file's
    // static initialiser works in any order.
    static QHash<int, TWorkFormFactory> factories;
    return factories;
}

bool isLive(const QWidget *w)
{
    return w && !w->property(kClosedProperty).toBool();
}

} // namespace

void RegisterWorkForm(int code, TWorkFormFactory factory)
{
    registry().insert(code, std::move(factory));
}

void UnregisterWorkForm(int code)
{
    registry().remove(code);
}

bool IsWorkFormRegistered(int code)
{
    const auto it = registry().constFind(code);
    // An entry with an empty create function counts as unregistered, which keeps OpenWorkForm from
    // calling an empty std::function.
    return it != registry().constEnd() && bool(it->create);
}

TWorkFormFactory WorkFormFactory(int code)
{
    return registry().value(code);
}

namespace {
QHash<QString, TMenuDialog> &menuDialogs()
{
    static QHash<QString, TMenuDialog> dialogs;
    return dialogs;
}
} // namespace

void RegisterMenuDialog(const QString &itemName, TMenuDialog dialog)
{
    menuDialogs().insert(itemName, std::move(dialog));
}

void UnregisterMenuDialog(const QString &itemName)
{
    menuDialogs().remove(itemName);
}

TMenuDialog MenuDialog(const QString &itemName)
{
    return menuDialogs().value(itemName);
}

QStringList RegisteredMenuDialogs()
{
    return menuDialogs().keys();
}

TWorkFormDispatcher::TWorkFormDispatcher(QWidget *viewPanel, QObject *parent) : QObject(parent), m_view(viewPanel)
{
    if (m_view && !m_view->layout()) {
        auto *layout = new QVBoxLayout(m_view);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
    }
}

QString TWorkFormDispatcher::FormClassName(const QWidget *form)
{
    if (!form) {
        return {};
    }
    const QVariant declared = form->property(kClassProperty);
    return declared.isValid() ? declared.toString() : QString::fromLatin1(form->metaObject()->className());
}

bool TWorkFormDispatcher::isAvailable(int code) const
{
    return WorkFormInfo(code).has_value() && IsWorkFormRegistered(code);
}

QWidget *TWorkFormDispatcher::FindFormByClass(const QString &className) const
{
    // Children of the panel are searched before top-level windows, so an embedded form wins over a
    // separate window of the same class.
    if (m_view) {
        const auto children = m_view->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
        for (QWidget *w : children) {
            if (isLive(w) && FormClassName(w) == className) {
                return w;
            }
        }
    }
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (isLive(w) && FormClassName(w) == className) {
            return w;
        }
    }
    return nullptr;
}

void TWorkFormDispatcher::CloseOtherWorkForms(QWidget *keep)
{
    for (const QString &cls : WorkFormClasses()) {
        // A class may have several windows open (a modal message form beside the
        // embedded one): close each of them.
        while (QWidget *form = FindFormByClass(cls)) {
            // The search would return this same form again, so the loop for its class has to end
            // here.
            if (form == keep) {
                break;
            }
            // Marked before close(), because WA_DeleteOnClose deletes later through the event
            // loop; unmarked, the closed form would be found again on the next pass.
            form->setProperty(kClosedProperty, true);
            if (!form->close()) {
                // The form refused (an unsaved edit it asks about): it stays open.
                form->setProperty(kClosedProperty, QVariant());
                break;
            }
        }
    }
}

QWidget *TWorkFormDispatcher::ReopenWorkForm(int code)
{
    const auto info = WorkFormInfo(code);
    QWidget *form = info ? FindFormByClass(info->className) : nullptr;
    if (!form) {
        return nullptr;
    }
    form->setProperty(kClosedProperty, true);
    if (!form->close()) {
        form->setProperty(kClosedProperty, QVariant());
        return nullptr;
    }
    return OpenWorkForm(code);
}

QWidget *TWorkFormDispatcher::OpenWorkForm(int code)
{
    Q_EMIT aboutToOpen(code);
    const auto info = WorkFormInfo(code);
    if (!info || !IsWorkFormRegistered(code) || !m_view) {
        return nullptr;
    }
    const TWorkFormFactory factory = registry().value(code);
    QWidget *form = FindFormByClass(info->className);
    if (!form) {
        // The gate is asked only when a form has to be made; one that is already open is shown
        // again without it.
        if (info->needsPassword && !(m_gate && m_gate())) {
            return nullptr;
        }
        form = factory.create(m_view);
        if (!form) {
            return nullptr;
        }
        form->setProperty(kClassProperty, info->className);
        form->setAttribute(Qt::WA_DeleteOnClose);
        // FindFormByClass looks at direct children of the panel, so a form made with another
        // parent is moved there.
        if (form->parentWidget() != m_view.data()) {
            form->setParent(m_view, Qt::Widget);
        }
        m_view->layout()->addWidget(form);
    }
    if (info->page && factory.selectPage) {
        factory.selectPage(form, *info->page);
    }
    // show() does nothing on a visible widget; hiding first makes the form get a fresh show event.
    if (info->hideBeforeShow && form->isVisible()) {
        form->hide();
    }
    form->show();
    CloseOtherWorkForms(form);
    Q_EMIT formOpened(code, form);
    return form;
}
