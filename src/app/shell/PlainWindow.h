#pragma once

#include <QMainWindow>
#include <QUndoStack>

class AppViewModel;
class QAction;
class QLabel;
class QScrollArea;

// A plain stand-in for the main window until the real one arrives: a toolbar with the file, clipboard
// and undo commands, the masked image fitted to the window, and the status line.
class PlainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit PlainWindow(AppViewModel &model, QWidget *parent = nullptr);

    QUndoStack &undoStack() { return m_undoStack; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void retranslate();
    void showImage();

    AppViewModel &m_model;
    QUndoStack m_undoStack;
    QAction *m_open;
    QAction *m_paste;
    QAction *m_copy;
    QAction *m_saveAs;
    QAction *m_overwrite;
    QAction *m_undo;
    QAction *m_redo;
    QScrollArea *m_scroll;
    QLabel *m_image;
    QLabel *m_status;
    QLabel *m_toast;
};
