#pragma once

#include <memory>

#include <QMimeData>

#include "state/Pasteboard.h"

// A clipboard of the test's own; it can refuse writes like a clipboard another program holds on to.
class FakePasteboard : public Pasteboard
{
public:
    const QMimeData *mimeData() const override { return m_data.get(); }

    bool setMimeData(QMimeData *data) override
    {
        ++writeCount;
        if (refuseWrites) {
            delete data;
            return false;
        }
        m_data.reset(data);
        return true;
    }

    // Puts data there as another program would.
    void put(QMimeData *data) { m_data.reset(data); }

    bool refuseWrites = false;
    int writeCount = 0;

private:
    std::unique_ptr<QMimeData> m_data;
};
