/*
 * Turns the table of loaded plug-ins into menu entries and routes a click on one back to its
 * library. Building asks each library for its texts and stores the module handle in the entry as a
 * number; a click looks that number up in PluginTable again, so an entry whose library has left
 * the table does nothing. PluginMenuItems records what was created, and removal deletes exactly
 * those entries.
 */
#include "plugins/PluginMenu.h"

#include <QMenu>
#include <QWidget>
#include <cstdint>
#include <string>

#include "qt/QtText.h"
#include "plugins/Unit_DLL_Liste.h"

PluginMenuItemsData PluginMenuItems;

namespace {

// The entries belong to the popup menu that holds "PlugIns".
QObject* EntryOwner(QMenu* addin1) { return addin1->parent() != nullptr ? addin1->parent() : addin1; }

QAction* NewEntry(QMenu* addin1, const QString& caption, const QString& hint, long long tag) {
    auto* entry = new QAction(caption, EntryOwner(addin1));
    entry->setStatusTip(hint);
    entry->setToolTip(hint);
    entry->setData(tag);
    return entry;
}

void Append(QMenu* addin1, QAction* entry) {
    addin1->addAction(entry);
    // No bounds check is needed after a reset count: at most 100 plug-in entries, the separator
    // and the list entry make 102, the array's size.
    PluginMenuItems.items[PluginMenuItems.count++] = entry;
}

void AttachClick(QAction* entry, QWidget* mainWindow) {
    QObject::connect(entry, &QAction::triggered, mainWindow,
                     [mainWindow, entry] { PluginMenuClick(mainWindow, entry); });
}

long long TagOf(dynlib::Handle library) { return static_cast<long long>(reinterpret_cast<std::intptr_t>(library)); }

}  // namespace

void BuildPluginMenu(QMenu* addin1, QWidget* mainWindow) {
    if (PluginsDisabled) return;
    // This only forgets earlier entries without deleting them, so RemovePluginMenu has to run
    // before a second build.
    PluginMenuItems.count = 0;
    // The menu has no status bar to show a hint in; its entries show theirs.
    addin1->setToolTipsVisible(true);
    for (int i = 0; i < PluginTable.count; ++i) {
        std::string caption;
        std::string hint;
        // A plug-in without menu texts gets no entry but still counts below: three plug-ins, one
        // of them without texts, give two entries, the separator and the list entry, four in all.
        if (!PluginMenuTexts(PluginTable.handles[i], caption, hint)) continue;
        addin1->menuAction()->setVisible(true);
        QAction* entry =
            NewEntry(addin1, FromProgramText(caption), FromProgramText(hint), TagOf(PluginTable.handles[i]));
        AttachClick(entry, mainWindow);
        Append(addin1, entry);
    }
    if (PluginTable.count > 0) {
        addin1->menuAction()->setVisible(true);
        // No caption: a style draws a separator's text as a section heading.
        QAction* separator = NewEntry(addin1, QString(), QString(), 0);
        separator->setSeparator(true);
        Append(addin1, separator);
        QAction* list = NewEntry(addin1, QStringLiteral("Installierte PlugIns..."),
                                 QStringLiteral("Informationen über installierte PlugIns"), kPluginListTag);
        AttachClick(list, mainWindow);
        Append(addin1, list);
    }
}

void PluginMenuClick(QWidget* mainWindow, QAction* entry) {
    if (PluginsDisabled) return;
    const long long tag = entry->data().toLongLong();
    if (tag == kPluginListTag) {
        ShowPluginList(mainWindow);
        return;
    }
    // Only a library of the table is ever called, whatever the tag holds.
    for (int i = 0; i < PluginTable.count; ++i) {
        if (TagOf(PluginTable.handles[i]) == tag) {
            CallPluginEntry(PluginTable.handles[i], entry::kDoMenuClick, static_cast<void*>(mainWindow),
                            PluginSettingsPath());
            return;
        }
    }
}

void RemovePluginMenu(QMenu* addin1) {
    if (PluginsDisabled || PluginMenuItems.count == 0) return;
    // A copy of the menu's list, since removeAction changes the original during the loop.
    const QList<QAction*> children = addin1->actions();
    for (auto it = children.rbegin(); it != children.rend(); ++it) addin1->removeAction(*it);
    for (int i = PluginMenuItems.count - 1; i >= 0; --i) {
        delete PluginMenuItems.items[i];
        PluginMenuItems.items[i] = nullptr;
    }
    PluginMenuItems.count = 0;
}
