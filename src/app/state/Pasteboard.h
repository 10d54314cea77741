#pragma once

class QMimeData;

// The general clipboard as the view model reads and writes it. The application uses the system's
// clipboard; tests use one of their own.
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;

    // What the clipboard offers now, or nullptr.
    virtual const QMimeData *mimeData() const = 0;
    // Replaces the contents with `data` (taking it over); true when the clipboard then offers every
    // format of it.
    virtual bool setMimeData(QMimeData *data) = 0;

    static Pasteboard &general();
};
