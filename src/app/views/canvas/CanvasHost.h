#pragma once

#include <QWidget>

#include <vector>

#include "state/AppViewModel.h"

class EmptyCanvasView;
class ProgressBox;
class QStackedLayout;
class ZoomableCanvas;

// The left column of the main window: the image being worked on (the masked one, or the unmasked one
// while comparing) on the zoomable canvas, or the empty state while that image is absent; the progress
// box over both while an image is recognised; and the drop target for files and images.
//
// Zoom requests wait here for the image they were meant for. The View menu's zoom commands and the
// request to show a new image at actual size are taken from the moment they are made and applied once
// the canvas shows that image: not to the previous masked image still shown while a new one is being
// recognised, and not lost while the canvas is hidden behind the empty state. A request whose image
// has been replaced by another before it was shown is dropped.
class CanvasHost : public QWidget
{
    Q_OBJECT

public:
    explicit CanvasHost(AppViewModel &model, QWidget *parent = nullptr);
    ~CanvasHost() override;

    // The main window's answer to a change of the view model's unmasked image: show the new image at
    // actual size once (the user's default zoom) or fitted. The same picture published again, as when
    // its recognition runs anew, is no new image and keeps the zoom the user set.
    void showNewImageAtActualSize();
    void showNewImageFitted();

    // A drag with something to drop hovers over the column.
    bool isTargetedForDrop() const { return m_isTargetedForDrop; }
    // Whether the column shows the canvas (else the empty state).
    bool isShowingCanvas() const;

    ZoomableCanvas *canvas() const { return m_canvas; }
    EmptyCanvasView *emptyState() const { return m_empty; }
    ProgressBox *progressBox() const { return m_progress; }

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // A zoom request and the image it was made for.
    struct PendingZoom
    {
        std::optional<AppViewModel::CanvasZoomCommand> command; // none: actual size once
        qint64 imageKey = 0;
    };

    bool isNewImage();
    void takeZoomCommand();
    void applyPendingZoom();
    bool showsCurrentImage() const;
    void setTargetedForDrop(bool targeted);
    void placeProgressBox();

    AppViewModel &m_model;
    QStackedLayout *m_stack;
    EmptyCanvasView *m_empty;
    ZoomableCanvas *m_canvas;
    ProgressBox *m_progress;
    bool m_isTargetedForDrop = false;
    std::vector<PendingZoom> m_pendingZoom;
    // The unmasked image the masked one shown was made from (0: unknown or none).
    qint64 m_redactedImageKey = 0;
    // The unmasked image the main window last announced as new.
    qint64 m_announcedImageKey = 0;
};
