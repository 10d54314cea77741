/*
 * Recognizers that ignore the image and return preset results, after blocking the calling thread
 * on a Gate if one is set, so a test can choose which pass ends first. Gate pointers are read
 * without a lock, so set them before recognition starts on another thread.
 */
#pragma once

#include <condition_variable>
#include <mutex>
#include <vector>

#include "recognition/BarcodeRecognizer.h"
#include "recognition/TextRecognizer.h"

// A gate a fake recognition waits at until the test opens it.
class Gate
{
public:
    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        // Wakes all waiters, since several recognitions may share a gate; it never closes again.
        m_changed.notify_all();
    }
    void wait() const
    {
        std::unique_lock lock(m_mutex);
        // The predicate lets a wait that begins after open() return at once and ignores spurious
        // wakeups.
        m_changed.wait(lock, [this] { return m_open; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_open = false;
};

// Canned observations per pass; optionally waits at a gate before answering.
class FakeTextRecognizer : public TextRecognizer
{
public:
    RecognitionResult<std::vector<TextObservation>> withoutCorrection = std::vector<TextObservation> {};
    RecognitionResult<std::vector<TextObservation>> withCorrection = std::vector<TextObservation> {};
    // Not owned: a gate must outlive the calls waiting at it. Null answers at once.
    const Gate *gateWithoutCorrection = nullptr;
    const Gate *gateWithCorrection = nullptr;

    RecognitionResult<std::vector<TextObservation>> recognizeText(
        const QImage &, bool languageCorrection) const override
    {
        if (const Gate *gate = languageCorrection ? gateWithCorrection : gateWithoutCorrection)
            gate->wait();
        return languageCorrection ? withCorrection : withoutCorrection;
    }
};

class FakeBarcodeRecognizer : public BarcodeRecognizer
{
public:
    RecognitionResult<std::vector<BarcodeObservation>> result = std::vector<BarcodeObservation> {};
    const Gate *gate = nullptr;

    RecognitionResult<std::vector<BarcodeObservation>> detectBarcodes(const QImage &) const override
    {
        if (gate)
            gate->wait();
        return result;
    }
};
