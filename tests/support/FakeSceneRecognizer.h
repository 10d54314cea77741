#pragma once

#include <exception>
#include <memory>
#include <vector>

#include <QCoreApplication>
#include <QPromise>

#include "state/SceneRecognizer.h"

// A recognizer whose recognitions end when the test says so: each request waits until finish() or
// fail() is called for it, so a test can end an earlier image's recognition after a later one's.
class FakeSceneRecognizer : public SceneRecognizer
{
public:
    QFuture<RecognitionResult<VisionScene>> recognizeScene(const QImage &image) override
    {
        m_images.push_back(image);
        auto promise = std::make_unique<QPromise<RecognitionResult<VisionScene>>>();
        promise->start();
        QFuture<RecognitionResult<VisionScene>> future = promise->future();
        m_promises.push_back(std::move(promise));
        return future;
    }

    // How many recognitions were asked for so far.
    std::size_t requestCount() const { return m_promises.size(); }
    const QImage &image(std::size_t request) const { return m_images.at(request); }
    // Whether the view model cancelled the request (it no longer wants its result).
    bool cancelledByCaller(std::size_t request) const { return m_promises.at(request)->isCanceled(); }

    void finish(std::size_t request, const VisionScene &scene) { end(request, scene); }
    void fail(std::size_t request, const QString &message) { end(request, RecognitionError { message }); }
    // Ends the latest request.
    void finishLatest(const VisionScene &scene) { finish(m_promises.size() - 1, scene); }
    // Ends a request by an exception instead of a result.
    void throwIn(std::size_t request, std::exception_ptr exception)
    {
        QPromise<RecognitionResult<VisionScene>> &promise = *m_promises.at(request);
        promise.setException(std::move(exception));
        promise.finish();
        QCoreApplication::processEvents();
    }
    // Ends a request cancelled, without a result.
    void cancel(std::size_t request)
    {
        QPromise<RecognitionResult<VisionScene>> &promise = *m_promises.at(request);
        promise.future().cancel();
        promise.finish();
        QCoreApplication::processEvents();
    }

private:
    void end(std::size_t request, RecognitionResult<VisionScene> result)
    {
        QPromise<RecognitionResult<VisionScene>> &promise = *m_promises.at(request);
        promise.addResult(std::move(result));
        promise.finish();
        // The view model takes the result on the main thread's event loop.
        QCoreApplication::processEvents();
    }

    std::vector<std::unique_ptr<QPromise<RecognitionResult<VisionScene>>>> m_promises;
    std::vector<QImage> m_images;
};
