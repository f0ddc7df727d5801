#pragma once
// The plug-in menu: one entry for each plug-in that names one, under the
// main window's popup item "PlugIns", then a separator and the entry that
// opens the plug-in list. Built once during the main window's creation and
// taken down at its close.

#include <QAction>
#include <array>
#include <cstddef>

#include "plugins/PluginHost.h"

class QMenu;
class QWidget;

// The entries the program created under "PlugIns", in order: the plug-ins'
// entries, the separator and the list entry.
struct PluginMenuItemsData {
    std::array<QAction*, kPluginCapacity + 2> items{};
    int count = 0;
};
extern PluginMenuItemsData PluginMenuItems;

// The tag of the list entry; a plug-in's entry carries its module handle.
inline constexpr long long kPluginListTag = -1;

// Builds the entries under `addin1` (the "PlugIns" item's menu of the
// main window `mainWindow`), making it visible when there are any.
void BuildPluginMenu(QMenu* addin1, QWidget* mainWindow);

// The click of any created entry: the list entry opens the plug-in list,
// a plug-in's entry calls its "_DoMenuClick".
void PluginMenuClick(QWidget* mainWindow, QAction* entry);

// Removes and destroys every created entry; "PlugIns" keeps its visibility.
void RemovePluginMenu(QMenu* addin1);
