#pragma once

class QAction;

// The application's commands that the main window's toolbar carries. They are made once, with their
// shortcuts, by the application's command set and shared with the menus; the window gives them their
// toolbar icons and tool tips.
struct MainWindowActions
{
    QAction *open = nullptr;
    QAction *paste = nullptr;
    QAction *compare = nullptr;
    QAction *draw = nullptr;
    QAction *saveAs = nullptr;
    QAction *overwrite = nullptr;
    QAction *copy = nullptr;
};
